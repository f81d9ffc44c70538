#pragma once

#include <QPixmap>
#include <QString>

class QPainter;

namespace platform {

// A piece of the suite's artwork, such as ":/common/button-face.svg", drawn sharp at any size and pixel ratio.
// It is null when it has no name or cannot be loaded, and then draws nothing.
class Picture {
public:
    Picture() = default;
    Picture(const char* name);

    bool operator==(const Picture&) const = default;

    bool IsNull() const { return m_size.isEmpty(); }
    QSize Size() const { return m_size; }

    QPixmap Render(QSize size, qreal pixelRatio) const;

    void Draw(QPainter& painter, QPoint topLeft) const { DrawStretched(painter, QRect(topLeft, m_size)); }
    void DrawStretched(QPainter& painter, const QRect& area) const;
    void DrawCentred(QPainter& painter, const QRect& area) const;
    void DrawTiled(QPainter& painter, const QRect& area) const;

private:
    QString m_name;
    QSize m_size{0, 0};
};

} // namespace platform
