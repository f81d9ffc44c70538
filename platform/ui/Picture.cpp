#include "platform/ui/Picture.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace platform {

Picture::Picture(const char* name) : m_name(name)
{
    if (QFile::exists(m_name))
        m_size = QSvgRenderer(m_name).defaultSize();
}

QPixmap Picture::Render(QSize size, qreal pixelRatio) const
{
    QPixmap pixmap;
    const QString key = QString::asprintf("%dx%d@%g", size.width(), size.height(), pixelRatio) + m_name;
    if (IsNull() || size.isEmpty() || QPixmapCache::find(key, &pixmap))
        return pixmap;

    pixmap = QPixmap(size * pixelRatio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        QSvgRenderer(m_name).render(&painter);
    }
    pixmap.setDevicePixelRatio(pixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void Picture::DrawStretched(QPainter& painter, const QRect& area) const
{
    painter.drawPixmap(area.topLeft(), Render(area.size(), painter.device()->devicePixelRatio()));
}

void Picture::DrawCentred(QPainter& painter, const QRect& area) const
{
    const QPoint offset(area.width() / 2 - m_size.width() / 2, area.height() / 2 - m_size.height() / 2);
    Draw(painter, area.topLeft() + offset);
}

void Picture::DrawTiled(QPainter& painter, const QRect& area) const
{
    painter.drawTiledPixmap(area, Render(m_size, painter.device()->devicePixelRatio()));
}

} // namespace platform
