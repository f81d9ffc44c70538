#pragma once

#include "converter/BackdropDialog.h"
#include "converter/ListFile.h"
#include "converter/ProfileCatalogue.h"
#include "mediagraph/MediaGraph.h"
#include "platform/core/Messages.h"
#include "platform/ui/ProgressList.h"

#include <QTimer>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class CCaptionStatic;
class CImageButton;
class CImageSlider;
class CTickerStatic;
class CVideoPane;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace platform {
class DialogUnits;
}

// The converter's main window: a list of FLV files, the preview of one, and the conversion of all.
class CConverterDlg : public CBackdropDialog {
public:
    // The list is kept in `programFolder`. Given files take the place of the saved list, even when there are none.
    CConverterDlg(std::string programFolder, const std::optional<std::vector<std::string>>& files);
    ~CConverterDlg() override;

    // Ends what runs, and saves the list and the choices.
    void OnDestroy();

protected:
    void OnEraseBkgnd(QPainter& painter) override;

private:
    enum Mode { MODE_READY = 0, MODE_PLAYING = 1, MODE_CONVERTING = 2, MODE_PAUSED = 3, MODE_COMPLETED = 5 };
    enum Column { kInputColumn, kStatusColumn, kOutputColumn };
    static constexpr int kNoRow = platform::ProgressList::kNoRow;
    static constexpr std::chrono::milliseconds kPollPeriod{50};

    // ConverterDlg.cpp: the mode, and the graph's events
    void ConnectControls();
    void WindowProc(const platform::Message& message);
    void OnGraphComplete();
    void OnGraphError();
    bool RunGraph();
    bool IsPreviewing() const { return m_nMode == MODE_PLAYING || m_nMode == MODE_PAUSED; }
    void SetMode(Mode mode);
    void SetRowStatus(int row, Mode mode);
    static QString StatusText(Mode mode);
    void UpdateButtons();

    // ConverterDlgLayout.cpp
    void CreateControls();
    void CreateListControls(const platform::DialogUnits& units);
    void CreatePreviewControls(const platform::DialogUnits& units);
    void CreateChoiceControls(const platform::DialogUnits& units);
    void CreateBatchButtons(const platform::DialogUnits& units);
    void DrawDecorations(QPainter& painter) const;

    // ConverterDlgList.cpp
    void InitListColumns();
    void LoadFileList();
    void SaveFileList();
    void AddFiles(const std::vector<std::string>& paths);
    void AddListRow(FileEntry entry);
    bool IsInList(const std::string& path) const;
    void OnBrowse();
    void OnDelete();
    void OnDeleteAll();
    void OnListClick(int row);
    void ShowRowOutput(int row);
    void SetRowOutput(int row, std::string output);
    // The path itself when no other row has it and nothing but the row's own output stands there, else one made free.
    std::string FreeOutput(int row, const std::string& path) const;
    void OnBrowseOutput();
    void OnOutputChanged();
    void OnSetDefaultFolder();
    void RenameOutputs();

    // ConverterDlgChoices.cpp
    void LoadSettings();
    void SaveSettings() const;
    void FillVersionCombo();
    void OnVersionChanged();
    void OnStreamsChanged();
    void FillProfileCombo();
    void ShowProfileDetails();
    std::string ProfileName() const;

    // ConverterDlgPreview.cpp
    void StartPreview();
    bool OpenPreview(int row);
    void PausePreview();
    void StopPreview();
    void OnListDblClk();
    void OnHScroll();
    void OnPreviewTimer();
    void SetPreviewMode(Mode mode);
    void EnablePreviewButtons(bool enabled);
    void SetTickerText();
    void ShowTimes(int position, int duration);

    // ConverterDlgBatch.cpp
    void OnStart();
    void OnNext();
    void OnStop();
    void ContinueBatch(int row, const char* failureMessage);
    bool ConvertItem(int row);
    bool IsAnInput(const std::string& path) const;
    bool MakeWayForOutput(int row);
    void StopConversion(bool completed);
    void OnConvertTimer();

    CImageButton* m_btnBrowse = nullptr;
    CImageButton* m_btnDelete = nullptr;
    CImageButton* m_btnDeleteAll = nullptr;
    platform::ProgressList* m_list = nullptr;
    QLineEdit* m_edOutput = nullptr;
    CImageButton* m_btnBrowseOutput = nullptr;
    CImageButton* m_btnDefaultFolder = nullptr;

    CVideoPane* m_videoPane = nullptr;
    CImageSlider* m_slider = nullptr;
    CCaptionStatic* m_stPosition = nullptr;
    CCaptionStatic* m_stDuration = nullptr;
    CImageButton* m_btnPlay = nullptr;
    CImageButton* m_btnPause = nullptr;
    CImageButton* m_btnStopPreview = nullptr;
    CTickerStatic* m_ticker = nullptr;

    QRect m_choicePanel;
    QCheckBox* m_chkIncludeVideo = nullptr;
    QCheckBox* m_chkIncludeAudio = nullptr;
    QComboBox* m_cbVersion = nullptr;
    QComboBox* m_cbProfile = nullptr;
    QPlainTextEdit* m_edDetail = nullptr;
    QLineEdit* m_edAudioFormat = nullptr;
    QLineEdit* m_edVideoFormat = nullptr;

    CImageButton* m_btnStart = nullptr;
    CImageButton* m_btnNext = nullptr;
    CImageButton* m_btnStop = nullptr;
    CImageButton* m_btnCancel = nullptr;
    const platform::Picture m_topStrip = ":/common/top-strip.svg";

    const std::string m_programFolder;
    // One for each row of the list, in its order.
    std::vector<FileEntry> m_entries;

    const std::vector<Profile> m_profiles = LoadProfileCatalogue();
    int m_nVersion = 0;
    StreamType m_nStreamType = StreamType::AudioAndVideo;
    QString m_strSavedProfile;

    Mode m_nMode = MODE_READY;
    // The row being previewed or converted. Its path would not do: the list may hold that twice.
    int m_nCurrentRow = kNoRow;
    platform::MessageReceiver m_receiver{[this](const platform::Message& message) { WindowProc(message); }};
    MediaGraphPtr m_pGraph;
    QTimer m_previewTimer;
    QTimer m_convertTimer;
};
