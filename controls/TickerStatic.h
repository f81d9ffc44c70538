#pragma once

#include "controls/SegmentStatic.h"
#include "platform/ui/Picture.h"

#include <QBasicTimer>

// Shows its segments on one line and scrolls them a pixel at a time. It stands still until it is given a speed, and
// leaves mouse clicks to its parent.
class CTickerStatic : public CSegmentStatic {
public:
    static constexpr int kDefaultSpeed = 300;
    static constexpr int kMaxSpeed = 1000;

    explicit CTickerStatic(QWidget* parent = nullptr);

    // Positive moves the text left and negative right; 0 stops it where it is. Beyond kMaxSpeed nothing changes.
    void SetSpeed(int speed);
    // The last speed other than 0.
    int GetSpeed() const { return m_speed; }

    void SetTextColor(const QColor& colour) { m_textColour = colour; }
    void SetOutlineColor(const QColor& colour) { m_outlineColour = colour; }
    void SetBkBitmap(const platform::Picture& picture) { m_backgroundPicture = picture; }

    // Where the text begins.
    int GetOffset() const { return m_offset; }

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateTiming();
    void OnTimer();
    int TextWidth() const;

    platform::Picture m_backgroundPicture;
    int m_speed = kDefaultSpeed;
    QBasicTimer m_timer;
    int m_offset = 0;
    QColor m_textColour{127, 127, 127};
    QColor m_outlineColour;
};
