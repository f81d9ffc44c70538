#pragma once

#include "mediagraph/MediaGraph.h"
#include "platform/audio/MasterVolume.h"
#include "player/PlayControlBar.h"
#include "player/PlayerMenus.h"
#include "player/VideoView.h"

#include <QTimer>

#include <string>
#include <vector>

// The player's window, which also drives the playback. A graph exists exactly while a file is playing or paused.
class CMainFrame : public QWidget {
    Q_OBJECT

public:
    // The files are played one after another, and the window closes after the last.
    explicit CMainFrame(std::vector<std::string> playlist = {});
    ~CMainFrame() override;

    // Shows the window and plays the first file of the list.
    void Start();

    // An empty path resumes a paused file. After a failure the player is stopped.
    bool PlayFile(std::string_view path);
    bool PausePlayback();
    void StopPlayback();
    PlayState GetPlayState() const { return m_state; }
    // Empty when there is no list.
    std::string GetPlaylistItem() const;

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // MainFrame.cpp
    void PlayFirstItem();
    void WindowProc(const platform::Message& message);
    void ShowContextMenu(QPoint point);
    void OnMixerChange();
    void OnSetVolume(const ThumbPosition& thumb);

    // MainFramePlayback.cpp
    bool OpenGraph(std::string_view path);
    void CloseGraph();
    void SetPlayState(PlayState state);
    void PlayOrReport(std::string_view path);
    void PlayListItem(std::size_t index);
    void OnPrevious();
    void OnNext();
    void OnGraphEvents();
    void OnEndOfFile(bool failed);
    void OnTimer();
    void OnSeekTo(const ThumbPosition& thumb);

    // MainFrameCommands.cpp
    void OnCommand(CommandId id);
    void UpdateCommands();
    void OnOpenFile();
    void OnPlayPause();
    void OnFastPlay();
    void OnVolumeStep(int direction);
    void OnMute();
    void OnSnapshot();

    // MainFrameModes.cpp
    void TakeInitialPlacement();
    // Normal size takes the place that the frame had when it was made, double size the middle of the screen.
    void TakePlacement(WindowMode mode);
    void OnFullScreen();
    void ShowFullScreen(bool on);
    void OnAlwaysOnTop();
    void SetTopmost(bool topmost);
    static bool IsAlwaysOnTop();

    const std::vector<std::string> m_playlist;
    std::size_t m_listIndex = 0;
    PlayState m_state = PlayState::Stopped;
    bool m_fastPlay = false;
    bool m_started = false;
    bool m_muted = false;
    WindowMode m_mode = WindowMode::Normal;
    WindowMode m_modeBeforeFullScreen = WindowMode::Normal;
    QRect m_normalPlacement;

    platform::MessageReceiver m_receiver;
    PlayerMenus m_menus;
    CVideoView m_view;
    CPlayControlBar m_bar;
    platform::MasterVolume m_mixer;
    QTimer m_positionTimer;
    MediaGraphPtr m_graph;
};
