#pragma once

#include "platform/core/Messages.h"
#include "platform/ui/Picture.h"

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace platform {

// A note that rises in the corner of the screen, stays a while and sinks again. It never takes the focus. Wayland
// lets a program place things only relative to its own windows, so there the note stands in the corner of `window`.
class Notifier : public QWidget {
public:
    // Posted to the owner when the note is clicked.
    static constexpr MessageId kClickedMessage = 1147;

    Notifier(Picture skin, const QRect& textArea, MessageTarget owner, QWidget* window);

    // Takes the place of a text that is still showing.
    void Show(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Slide(QAbstractAnimation::Direction direction);
    void Reveal(int height);

    Picture m_skin;
    QRect m_textArea;
    MessageTarget m_owner;
    QString m_text;
    QVariantAnimation m_slide;
    QTimer m_stay;
};

} // namespace platform
