#include "mainapp/dialogs/TaskDetailDlg.h"

#include "mainapp/ApplyUrlInfo.h"
#include "mainapp/Messages.h"
#include "mainapp/dialogs/DetailEdit.h"
#include "mainapp/dialogs/DialogParts.h"
#include "mainapp/dialogs/PathRules.h"
#include "mainapp/widgets/InfoStatic.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "resources/mainapp/Strings.h"
#include "webfile/UrlInfo.h"

namespace {

constexpr QSize kSize(312, 177);
constexpr std::size_t kMaxPathFieldLength = 259;

std::string ProposedPath(const std::string& downloadFolder)
{
    platform::CreateFolder(downloadFolder);
    return platform::AsFolder(downloadFolder) + "new flv file.flv";
}

void ProbeUrl(const std::string& url, const platform::MessageTarget& dialog, const std::stop_token& stop)
{
    platform::Message answer{.id = WM_URL_PROBE_DONE};
    if (const std::optional<UrlInfo> info = QueryUrlInfo(url, stop)) {
        answer.code = 1;
        answer.data = *info;
    }
    dialog.Send(std::move(answer), stop);
}

} // namespace

CTaskDetailDlg::CTaskDetailDlg(QWidget* parent, TaskRecord& record, Mode mode, const std::string& downloadFolder)
    : QDialog(parent), m_record(record), m_mode(mode),
      m_receiver([this](const platform::Message& message) { OnProbeDone(message); })
{
    AddControls();
    const std::string path = record.OutputFilePath.empty() ? ProposedPath(downloadFolder) : record.OutputFilePath;
    FillEdit(*m_url, record.InputFilePath, TaskRecord::kMaxUrlLength);
    FillEdit(*m_directory, platform::FolderOf(path), kMaxPathFieldLength);
    FillEdit(*m_saveName, platform::FileNameOf(path), kMaxPathFieldLength);
    m_detail->setPlainText(QString::fromStdString(record.FileDetail));
    ShowFreeSpace();
}

void CTaskDetailDlg::AddControls()
{
    const platform::DialogUnits units = SetUpBannerDialog(*this, "Task Detail", kSize);
    m_url = AddField<QLineEdit>(units, kDialogMargin, "FLV URL:", {55, 53, 250, kFieldHeight});
    m_directory = AddField<QLineEdit>(units, kDialogMargin, "Directory:", {55, 70, 227, kFieldHeight});
    QPushButton* browse = AddBrowseButton(units, {285, 70}, *m_directory, [this] { ShowFreeSpace(); });
    m_saveName = AddField<QLineEdit>(units, kDialogMargin, "Save name:", {55, 87, 250, kFieldHeight});
    m_detail = AddField<DetailEdit>(units, kDialogMargin, "File Detail:", {55, 104, 250, 45});
    m_freeSpace = units.Add<CInfoStatic>({55, 156, 130, 14});
    AddOkAndCancel(*this, kSize);

    for (QWidget* control : std::initializer_list<QWidget*>{m_url, m_directory, browse, m_saveName})
        control->setEnabled(m_mode == Mode::NewTask);
}

void CTaskDetailDlg::ShowFreeSpace()
{
    constexpr int kBitsPerMebibyte = 20;
    const std::uint64_t bytes = FreeSpace(FieldText(*m_directory));
    m_freeSpace->SetText(QString("Free space: %1Mbs").arg(bytes >> kBitsPerMebibyte));
}

void CTaskDetailDlg::accept()
{
    if (m_probing)
        return;
    if (m_mode == Mode::Detail) {
        m_record.FileDetail = m_detail->toPlainText().toStdString();
        QDialog::accept();
    } else if (StoreNewTask()) {
        StartProbe();
    }
}

void CTaskDetailDlg::done(int result)
{
    m_probe.Cancel();
    m_receiver.Close();
    QDialog::done(result);
}

bool CTaskDetailDlg::StoreNewTask()
{
    const std::string url = FieldText(*m_url);
    if (url.empty())
        return RefuseField(*m_url, strings::kUrlMissing);
    const std::string directory = FieldText(*m_directory);
    if (!CheckPath(directory))
        return RefuseField(*m_directory, strings::kDirectoryInvalid);
    const std::optional<std::string> path = JoinSavePath(directory, FieldText(*m_saveName));
    if (!path)
        return RefuseField(*m_saveName, strings::kFileNameInvalid);

    m_record.InputFilePath = url;
    m_record.OutputFilePath = *path;
    m_record.FileDetail = m_detail->toPlainText().toStdString();
    return true;
}

void CTaskDetailDlg::StartProbe()
{
    m_probing = true;
    setCursor(Qt::BusyCursor);
    if (!m_probe.Start(std::bind_front(ProbeUrl, m_record.InputFilePath, m_receiver.Target())))
        OnProbeDone({.id = WM_URL_PROBE_DONE});
}

void CTaskDetailDlg::OnProbeDone(const platform::Message& message)
{
    m_probing = false;
    unsetCursor();
    const auto* info = message.Data<UrlInfo>();
    if (!info) {
        RefuseField(*m_url, strings::kUrlUnanswered);
        return;
    }
    ApplyUrlInfo(*info, m_record);
    QDialog::accept();
}
