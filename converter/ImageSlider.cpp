#include "converter/ImageSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kPage = 20;
constexpr double kDisabledOpacity = 0.5;

} // namespace

bool CImageSlider::Part::Load(const platform::Picture& normalPicture,
                              const std::optional<platform::Picture>& activePicture)
{
    *this = {normalPicture, activePicture.value_or(normalPicture)};
    if (normal.IsNull() || active.IsNull())
        *this = {};
    return !normal.IsNull();
}

CImageSlider::CImageSlider(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

bool CImageSlider::SetChannelBitmaps(const platform::Picture& channel, const std::optional<platform::Picture>& active)
{
    update();
    if (!m_channel.Load(channel, active))
        return false;
    resize(channel.Size());
    return true;
}

bool CImageSlider::SetThumbBitmaps(const platform::Picture& thumb, const std::optional<platform::Picture>& active)
{
    update();
    return m_thumb.Load(thumb, active);
}

void CImageSlider::SetRange(int minimum, int maximum, bool redraw)
{
    m_minimum = minimum;
    m_maximum = maximum;
    if (redraw)
        update();
}

void CImageSlider::SetPos(std::int64_t position)
{
    m_position = static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(position, m_maximum), m_minimum));
    update();
}

int CImageSlider::PosToPixel(int position) const
{
    if (m_maximum == m_minimum)
        return HalfThumb();
    const double minimum = m_minimum;
    return HalfThumb() + static_cast<int>((position - minimum) / (m_maximum - minimum) * Travel());
}

int CImageSlider::PixelToPos(int x) const
{
    if (Travel() == 0)
        return m_minimum;
    const double minimum = m_minimum;
    return static_cast<int>(minimum + static_cast<double>(x - HalfThumb()) / Travel() * (m_maximum - minimum));
}

void CImageSlider::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1 : kDisabledOpacity);
    const int centre = PosToPixel(m_position);
    painter.setClipRect(0, 0, centre, height());
    m_channel.active.Draw(painter, {0, 0});
    painter.setClipRect(centre, 0, width() - centre, height());
    m_channel.normal.Draw(painter, {0, 0});
    painter.setClipping(false);
    (IsDragging() ? m_thumb.active : m_thumb.normal).Draw(painter, {centre - HalfThumb(), 0});
}

void CImageSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int fromCentre = event->pos().x() - PosToPixel(m_position);
    m_dragOffset = std::abs(fromCentre) <= HalfThumb() ? fromCentre : 0;
    DragTo(event->pos().x() - *m_dragOffset);
    update();
}

void CImageSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOffset)
        DragTo(event->pos().x() - *m_dragOffset);
}

void CImageSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragOffset.reset();
    update();
    emit Scrolled(WM_SLIDER_MOVED, m_position);
}

// Other keys end here too, so Enter and Escape do not close the dialog.
void CImageSlider::keyPressEvent(QKeyEvent* event)
{
    if (const std::optional<std::int64_t> target = TargetOfKey(event->key())) {
        SetPos(*target);
        emit Scrolled(WM_SLIDER_MOVED, m_position);
    }
}

// A disabled slider never learns that the button was released.
void CImageSlider::changeEvent(QEvent* event)
{
    if (!isEnabled())
        m_dragOffset.reset();
    QWidget::changeEvent(event);
}

void CImageSlider::DragTo(int x)
{
    const int centre = std::max(std::min(x, width() - HalfThumb()), HalfThumb());
    if (centre == PosToPixel(m_position))
        return;
    SetPos(PixelToPos(centre));
    emit Scrolled(WM_SLIDER_MOVING, m_position);
}

std::optional<std::int64_t> CImageSlider::TargetOfKey(int key) const
{
    const std::int64_t position = m_position;
    switch (key) {
    case Qt::Key_PageUp:
        return position - kPage;
    case Qt::Key_PageDown:
        return position + kPage;
    case Qt::Key_Home:
        return m_minimum;
    case Qt::Key_End:
        return m_maximum;
    case Qt::Key_Left:
    case Qt::Key_Up:
        return position - 1;
    case Qt::Key_Right:
    case Qt::Key_Down:
        return position + 1;
    default:
        return std::nullopt;
    }
}
