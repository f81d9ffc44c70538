#include "converter/ConverterDlg.h"

#include "controls/ImageButton.h"
#include "converter/ImageSlider.h"
#include "platform/ui/AboutBox.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Prompts.h"
#include "resources/converter/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <utility>

CConverterDlg::CConverterDlg(std::string programFolder, const std::optional<std::vector<std::string>>& files)
    : m_programFolder(std::move(programFolder))
{
    CreateControls();
    ConnectControls();
    InitListColumns();
    LoadSettings();
    FillVersionCombo();
    if (files)
        AddFiles(*files);
    else
        LoadFileList();
    OnVersionChanged();
}

CConverterDlg::~CConverterDlg()
{
    OnDestroy();
}

void CConverterDlg::OnDestroy()
{
    if (IsPreviewing())
        StopPreview();
    else if (m_nMode == MODE_CONVERTING)
        StopConversion(false);
    SaveFileList();
    SaveSettings();
}

void CConverterDlg::ConnectControls()
{
    const std::pair<QAbstractButton*, void (CConverterDlg::*)()> commands[] = {
        {m_btnBrowse, &CConverterDlg::OnBrowse},
        {m_btnDelete, &CConverterDlg::OnDelete},
        {m_btnDeleteAll, &CConverterDlg::OnDeleteAll},
        {m_btnBrowseOutput, &CConverterDlg::OnBrowseOutput},
        {m_btnDefaultFolder, &CConverterDlg::OnSetDefaultFolder},
        {m_btnPlay, &CConverterDlg::StartPreview},
        {m_btnPause, &CConverterDlg::PausePreview},
        {m_btnStopPreview, &CConverterDlg::StopPreview},
        {m_chkIncludeVideo, &CConverterDlg::OnStreamsChanged},
        {m_chkIncludeAudio, &CConverterDlg::OnStreamsChanged},
        {m_btnStart, &CConverterDlg::OnStart},
        {m_btnNext, &CConverterDlg::OnNext},
        {m_btnStop, &CConverterDlg::OnStop},
        {m_btnCancel, &CConverterDlg::reject},
    };
    for (const auto& [button, handler] : commands)
        connect(button, &QAbstractButton::clicked, this, handler);

    connect(m_list, &platform::ProgressList::SelectedRowChanged, this, &CConverterDlg::ShowRowOutput);
    connect(m_list, &platform::ProgressList::RowClicked, this, &CConverterDlg::OnListClick);
    connect(m_list, &platform::ProgressList::RowDoubleClicked, this, &CConverterDlg::OnListDblClk);
    connect(m_edOutput, &QLineEdit::textEdited, this, &CConverterDlg::OnOutputChanged);
    connect(m_cbVersion, &QComboBox::activated, this, &CConverterDlg::OnVersionChanged);
    connect(m_cbProfile, &QComboBox::activated, this, &CConverterDlg::ShowProfileDetails);
    connect(m_slider, &CImageSlider::Scrolled, this, &CConverterDlg::OnHScroll);
    connect(&m_previewTimer, &QTimer::timeout, this, &CConverterDlg::OnPreviewTimer);
    connect(&m_convertTimer, &QTimer::timeout, this, &CConverterDlg::OnConvertTimer);
    platform::AddSystemMenuItem(this, strings::kAboutItem, [this] {
        platform::AboutBox(strings::kProgramName, strings::kProgramVersion, this).exec();
    });
}

// A message may stem from a graph that has ended since; the present one then simply has no event.
void CConverterDlg::WindowProc(const platform::Message& message)
{
    if (message.id != WM_MEDIAGRAPH_EVENT || !m_pGraph)
        return;
    while (const std::optional<GraphEvent> event = m_pGraph->GetEvent()) {
        if (event->code == EC_COMPLETE)
            return OnGraphComplete();
        if (event->code == EC_ERRORABORT)
            return OnGraphError();
        m_pGraph->FreeEventParams(*event);
    }
}

void CConverterDlg::OnGraphComplete()
{
    if (m_nMode == MODE_PLAYING) {
        StopPreview();
    } else if (m_nMode == MODE_CONVERTING) {
        const int next = m_nCurrentRow + 1;
        StopConversion(true);
        ContinueBatch(next, strings::kActionFailed);
    }
}

void CConverterDlg::OnGraphError()
{
    if (m_nMode == MODE_PLAYING)
        StopPreview();
    else if (m_nMode == MODE_CONVERTING)
        StopConversion(false);
    platform::ShowMessage(this, strings::kActionFailed);
}

bool CConverterDlg::RunGraph()
{
    return m_pGraph->SetNotifyWindow(m_receiver.Target(), WM_MEDIAGRAPH_EVENT) && m_pGraph->Run();
}

void CConverterDlg::SetMode(Mode mode)
{
    m_nMode = mode;
    SetRowStatus(m_nCurrentRow, mode);
    if (mode == MODE_READY || mode == MODE_COMPLETED)
        m_nCurrentRow = kNoRow;
}

void CConverterDlg::SetRowStatus(int row, Mode mode)
{
    if (row == kNoRow)
        return;
    m_list->SetCellText(row, kStatusColumn, StatusText(mode));
    m_list->SetCellProgress(row, kStatusColumn, mode == MODE_CONVERTING ? std::optional(0) : std::nullopt);
}

QString CConverterDlg::StatusText(Mode mode)
{
    switch (mode) {
    case MODE_READY:
        return strings::kReady;
    case MODE_PLAYING:
        return strings::kPlaying;
    case MODE_PAUSED:
        return strings::kPaused;
    case MODE_COMPLETED:
        return strings::kCompleted;
    default:
        return {};
    }
}

void CConverterDlg::UpdateButtons()
{
    const std::initializer_list<QWidget*> lockedWhileConverting = {
        m_btnBrowse,       m_btnDelete,        m_btnDeleteAll,    m_list,      m_edOutput,
        m_btnBrowseOutput, m_btnDefaultFolder, m_slider,          m_btnPlay,   m_btnPause,
        m_btnStopPreview,  m_chkIncludeVideo,  m_chkIncludeAudio, m_cbVersion, m_cbProfile,
        m_edDetail,        m_edAudioFormat,    m_edVideoFormat,   m_btnStart};
    for (QWidget* control : lockedWhileConverting)
        control->setEnabled(m_nMode != MODE_CONVERTING);
}
