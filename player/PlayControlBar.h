#pragma once

#include "controls/ImageButton.h"
#include "controls/TickerStatic.h"
#include "player/BitmapStatic.h"
#include "player/PlayerTypes.h"

#include <functional>
#include <string_view>

// The skinned bar under the video. A drag of either thumb ends in a message that is posted to the frame.
class CPlayControlBar : public QWidget {
    Q_OBJECT

public:
    CPlayControlBar(platform::MessageTarget frame, std::function<PlayState()> playState, QWidget* parent);

    void SetTitle(std::string_view title);
    void SetPlayLook(bool pauseLook);
    void SetMuteLook(bool muted);
    void SetVolumeThumb(std::uint32_t range, std::uint32_t value);
    // In seconds. A duration of 0 puts the seek thumb home and leaves the time as it was.
    void UpdateTime(double duration, double position);

signals:
    void Command(CommandId id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Drag { None, Seek, Volume };

    void CreateButtons();
    void LayOut();
    void PlaceThumbs();
    void SetDrag(Drag drag);
    int SeekTravel() const;

    const platform::MessageTarget m_frame;
    const std::function<PlayState()> m_playState;
    const platform::Picture m_background = ":/player/bar.svg";

    CImageButton m_playPause{this};
    CImageButton m_previous{this};
    CImageButton m_next{this};
    CTickerStatic m_time{this};
    CTickerStatic m_title{this};
    CImageButton m_mute{this};
    CBitmapStatic m_volumeTrack{this};
    CImageButton m_volumeThumb{this};
    CImageButton m_fullScreen{this};
    CImageButton m_seekThumb{this};

    Drag m_drag = Drag::None;
    double m_duration = 0;
    double m_position = 0;
    int m_volumeOffset = 0;
    std::string m_timeText;
    int m_timeWidth;
};
