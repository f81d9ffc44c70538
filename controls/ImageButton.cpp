#include "controls/ImageButton.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr QRgb kOutsideShape = qRgb(255, 255, 255);
constexpr int kCaptionInset = 2;
constexpr QColor kDownTint(12, 96, 128, 200);
constexpr QColor kOverTint(255, 255, 255, 90);
constexpr QColor kFocusTint(53, 180, 217, 110);
constexpr QColor kDisabledTint(236, 240, 242, 175);

} // namespace

ButtonSkin TextButtonSkin()
{
    const platform::Picture face = ":/common/button-face.svg";
    return {face, face, face, face, face, ":/common/button-mask.svg"};
}

CImageButton::CImageButton(const QString& caption, QWidget* parent) : QAbstractButton(parent)
{
    setText(caption);
    setAttribute(Qt::WA_Hover);
}

void CImageButton::SetSkin(const ButtonSkin& skin, DrawMode mode, bool border, int margin)
{
    m_skin = skin;
    if (m_skin.disabled.IsNull())
        m_skin.disabled = m_skin.normal;
    m_mode = std::clamp(mode, DrawMode::OwnSize, DrawMode::Tiled);
    m_border = border;
    m_margin = std::max(margin, 0);
    if (!m_skin.mask.IsNull() && m_mode == DrawMode::OwnSize)
        resize(m_skin.mask.Size());
    ApplyMask();
    update();
}

QRegion CImageButton::RegionFromMask(const QImage& mask, QRgb transparent)
{
    QRegion region;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            const int first = x;
            while (x < mask.width() && mask.pixel(x, y) != transparent)
                ++x;
            region += QRect(first, y, x - first, 1);
        }
    }
    return region;
}

void CImageButton::paintEvent(QPaintEvent* /*event*/)
{
    const Look look = CurrentLook();
    QPainter painter(this);
    DrawFace(painter, look);
    if (m_border)
        qDrawWinButton(&painter, rect(), palette(), look == Look::Down);
    DrawCaption(painter, look);
    if (hasFocus() && m_margin > 0) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect.adjust(m_margin, m_margin, -m_margin, -m_margin);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CImageButton::resizeEvent(QResizeEvent* /*event*/)
{
    if (m_mode == DrawMode::Stretched)
        ApplyMask();
}

bool CImageButton::hitButton(const QPoint& position) const
{
    return rect().contains(position) && (mask().isEmpty() || mask().contains(position));
}

CImageButton::Look CImageButton::CurrentLook() const
{
    if (!isEnabled())
        return Look::Disabled;
    if (isDown())
        return Look::Down;
    if (underMouse() && !m_skin.over.IsNull())
        return Look::Over;
    const bool byKeyboard = window()->testAttribute(Qt::WA_KeyboardFocusChange);
    if (hasFocus() && !m_skin.focus.IsNull() && (byKeyboard || m_skin.focus != m_skin.normal))
        return Look::Focus;
    return Look::Normal;
}

const platform::Picture& CImageButton::FaceOf(Look look) const
{
    switch (look) {
    case Look::Down:
        return m_skin.down;
    case Look::Disabled:
        return m_skin.disabled;
    case Look::Over:
        return m_skin.normal.IsNull() ? m_skin.normal : m_skin.over;
    case Look::Focus:
        return m_skin.normal.IsNull() ? m_skin.normal : m_skin.focus;
    default:
        return m_skin.normal;
    }
}

void CImageButton::DrawFace(QPainter& painter, Look look) const
{
    const platform::Picture& face = FaceOf(look);
    if (face.IsNull()) {
        painter.fillRect(rect(), palette().button());
        return;
    }

    QPixmap pixmap = face.Render(m_mode == DrawMode::Stretched ? size() : face.Size(), devicePixelRatio());
    if (look != Look::Normal && face == m_skin.normal && !pixmap.isNull()) {
        const QColor tints[] = {Qt::transparent, kDownTint, kOverTint, kFocusTint, kDisabledTint};
        QPainter tinter(&pixmap);
        tinter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        tinter.fillRect(pixmap.rect(), tints[static_cast<int>(look)]);
    }
    if (m_mode == DrawMode::Tiled)
        painter.drawTiledPixmap(rect(), pixmap);
    else
        painter.drawPixmap(0, 0, pixmap);
}

void CImageButton::DrawCaption(QPainter& painter, Look look) const
{
    const int inset = m_margin + kCaptionInset;
    const QRect area = rect().adjusted(inset, 0, -inset, 0);
    const auto draw = [&](const QColor& colour, int shift) {
        painter.setPen(colour);
        painter.drawText(area.translated(shift, shift), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         text());
    };

    if (look == Look::Disabled) {
        draw(Qt::white, 0);
        draw(palette().color(QPalette::Disabled, QPalette::ButtonText), -1);
    } else if (look == Look::Down) {
        draw(Qt::white, 1);
    } else {
        draw(Qt::black, 0);
    }
}

void CImageButton::ApplyMask()
{
    if (m_skin.mask.IsNull())
        return;
    const QSize maskSize = m_mode == DrawMode::Stretched ? size() : m_skin.mask.Size();
    setMask(RegionFromMask(m_skin.mask.Render(maskSize, 1).toImage(), kOutsideShape));
}
