#include "mainapp/widgets/BitmapStrip.h"

#include <QPainter>

void CBitmapStrip::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    m_picture.DrawStretched(painter, rect());
}
