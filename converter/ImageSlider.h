#pragma once

#include "platform/ui/Picture.h"

#include <QWidget>

#include <cstdint>
#include <optional>

enum SliderMessage { WM_SLIDER_MOVING = 10449, WM_SLIDER_MOVED = 10450 };

// A horizontal slider drawn from pictures.
class CImageSlider : public QWidget {
    Q_OBJECT

public:
    explicit CImageSlider(QWidget* parent = nullptr);

    // The active channel shows left of the thumb, the active thumb while it is dragged. When a picture that was given
    // cannot be loaded, these give false and leave the slider without that part. The slider takes the channel's size.
    bool SetChannelBitmaps(const platform::Picture& channel, const std::optional<platform::Picture>& active = {});
    bool SetThumbBitmaps(const platform::Picture& thumb, const std::optional<platform::Picture>& active = {});

    // The position is brought into the range only by the next SetPos.
    void SetRange(int minimum, int maximum, bool redraw);
    void SetPos(std::int64_t position);
    int GetPos() const { return m_position; }
    bool IsDragging() const { return m_dragOffset.has_value(); }

    // The pixel is that of the thumb's centre.
    int PosToPixel(int position) const;
    int PixelToPos(int x) const;

signals:
    // Only for what the user does: MOVING during a drag, MOVED at its end and after a key.
    void Scrolled(SliderMessage message, int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Part {
        platform::Picture normal;
        platform::Picture active;

        bool Load(const platform::Picture& normalPicture, const std::optional<platform::Picture>& activePicture);
    };

    int HalfThumb() const { return m_thumb.normal.Size().width() / 2; }
    int Travel() const { return width() - m_thumb.normal.Size().width(); }
    void DragTo(int x);
    std::optional<std::int64_t> TargetOfKey(int key) const;

    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 0;
    // How far from the thumb's centre it was taken; present during a drag.
    std::optional<int> m_dragOffset;
    Part m_channel;
    Part m_thumb;
};
