#include "mainapp/MainDlg.h"

#include "engine/helpers/FileList.h"
#include "engine/settings/CurrentVersion.h"
#include "engine/web/UrlTextReader.h"
#include "mainapp/Messages.h"
#include "platform/core/Process.h"
#include "platform/core/Text.h"
#include "platform/ui/Prompts.h"
#include "resources/mainapp/Strings.h"

#include <QAbstractButton>

#include <utility>

namespace {

constexpr const char* kPlayerProgram = "Lumbrel";
constexpr const char* kConverterProgram = "Tarnwick";
constexpr const char* kUpdaterProgram = "Nivvick";

} // namespace

CMainDlg::Paths CMainDlg::SelectedFiles() const
{
    const TaskRef task = SelectedTask();
    return task ? Paths{task->Record().OutputFilePath} : Paths{};
}

CMainDlg::Paths CMainDlg::AllFiles() const
{
    Paths paths;
    for (int row = 0; row < m_downloaded.RowCount(); ++row) {
        if (const TaskRef task = m_tasks.Get(m_downloaded.TaskIdOf(row)))
            paths.push_back(task->Record().OutputFilePath);
    }
    return paths;
}

void CMainDlg::PlaySelected()
{
    if (const Paths paths = SelectedFiles(); !paths.empty())
        RunPlayer(paths);
}

void CMainDlg::PlayAll()
{
    if (const Paths paths = AllFiles(); !paths.empty())
        RunPlayer(paths);
}

void CMainDlg::ConvertSelected()
{
    if (const Paths paths = SelectedFiles(); !paths.empty())
        RunConverter(paths);
}

void CMainDlg::ConvertAll()
{
    if (const Paths paths = AllFiles(); !paths.empty())
        RunConverter(paths);
}

void CMainDlg::OnRunConverter()
{
    platform::StartProgram({m_programFolder + kConverterProgram});
}

void CMainDlg::RunPlayer(const Paths& paths) const
{
    platform::StartProgram({m_programFolder + kPlayerProgram, std::string(kPlayerListOption), FormatFileList(paths)});
}

void CMainDlg::RunConverter(const Paths& paths) const
{
    platform::StartProgram(
        {m_programFolder + kConverterProgram, std::string(kConverterListOption), FormatFileList(paths)});
}

void CMainDlg::StartUpdateCheck()
{
    const std::string manifest = m_site.ManifestUrl();
    if (manifest.empty() || m_updateCheck)
        return;
    // The manifest begins with the version text.
    m_updateCheck.emplace(
        [manifest](std::stop_token stop) {
            return CUrlTextReader().ReadUrl(manifest, kMaxVersionLength, std::move(stop));
        },
        [this](const std::string& offered) { CheckForUpdate(offered); });
}

void CMainDlg::CheckForUpdate(const std::string& offered)
{
    if (offered.empty() || offered == m_settings.CurrentVersion)
        return;
    const std::string question =
        platform::Format("%s\r\n\r\n%s %s\r\n%s %s", strings::kUpdateQuestion, strings::kCurrentVersion,
                         m_settings.CurrentVersion.c_str(), strings::kNewVersion, offered.c_str());

    QMessageBox* box = platform::NewQuestion(this, QString::fromStdString(question));
    box->setModal(false);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box->button(QMessageBox::Yes), &QAbstractButton::clicked, this,
            [this] { Window().Post({WM_RUN_UPDATER}); });
    box->show();
}

bool CMainDlg::RunUpdater() const
{
    return platform::StartProgram({m_programFolder + kUpdaterProgram});
}
