#pragma once

#include "platform/ui/Picture.h"

#include <QPainter>
#include <QWidget>

// Shows one picture, stretched over itself.
class CBitmapStatic : public QWidget {
public:
    using QWidget::QWidget;

    void SetBitmap(const platform::Picture& picture) { m_picture = picture; }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        m_picture.DrawStretched(painter, rect());
    }

private:
    platform::Picture m_picture;
};
