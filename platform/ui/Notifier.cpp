#include "platform/ui/Notifier.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <utility>

namespace platform {
namespace {

constexpr int kSlideMs = 500;
constexpr int kStayMs = 5000;
constexpr int kScreenMargin = 8;
constexpr qreal kFontPoints = 8.5;
constexpr QColor kHoverColour(0, 0, 200);

bool IsWayland()
{
    return QGuiApplication::platformName().startsWith("wayland");
}

// An address has no blanks to break at, so lines end wherever they are full.
QString FitText(QString text, const QFontMetrics& metrics, const QSize& room)
{
    QStringList lines;
    for (int left = room.height() / metrics.lineSpacing(); left > 1 && !text.isEmpty(); --left) {
        const QString paragraph = text.section('\n', 0, 0);
        qsizetype length = 0;
        while (length < paragraph.size() && metrics.horizontalAdvance(paragraph.left(length + 1)) <= room.width())
            ++length;
        lines << paragraph.left(length);
        text.remove(0, length == paragraph.size() ? length + 1 : length);
    }
    if (!text.isEmpty())
        lines << metrics.elidedText(text, Qt::ElideLeft, room.width());
    return lines.join('\n');
}

} // namespace

Notifier::Notifier(Picture skin, const QRect& textArea, MessageTarget owner, QWidget* window)
    : QWidget(IsWayland() ? window : nullptr, Qt::ToolTip | Qt::WindowDoesNotAcceptFocus), m_skin(std::move(skin)),
      m_textArea(textArea), m_owner(std::move(owner))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    // Keeps the corners round on a desktop that does not blend windows.
    setMask(m_skin.Render(m_skin.Size(), 1).mask());
    QFont textFont = font();
    textFont.setPointSizeF(kFontPoints);
    setFont(textFont);

    m_slide.setStartValue(1);
    m_slide.setEndValue(m_skin.Size().height());
    m_slide.setDuration(kSlideMs);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { Reveal(value.toInt()); });
    connect(&m_slide, &QAbstractAnimation::finished, this, [this] {
        if (m_slide.direction() == QAbstractAnimation::Forward)
            m_stay.start();
        else
            hide();
    });
    m_stay.setSingleShot(true);
    m_stay.setInterval(kStayMs);
    connect(&m_stay, &QTimer::timeout, this, [this] { Slide(QAbstractAnimation::Backward); });
}

void Notifier::Show(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    update();
    if (m_stay.isActive()) {
        m_stay.start();
        return;
    }
    Slide(QAbstractAnimation::Forward);
    Reveal(m_slide.currentValue().toInt());
    show();
}

void Notifier::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    m_skin.Draw(painter, QPoint());
    QFont textFont = font();
    textFont.setUnderline(underMouse());
    painter.setFont(textFont);
    painter.setPen(underMouse() ? kHoverColour : QColor(Qt::black));
    painter.drawText(m_textArea, Qt::AlignCenter, FitText(m_text, fontMetrics(), m_textArea.size()));
}

void Notifier::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    m_owner.Post({kClickedMessage});
}

void Notifier::Slide(QAbstractAnimation::Direction direction)
{
    m_slide.setDirection(direction);
    m_slide.start();
}

void Notifier::Reveal(int height)
{
    // Inside a window the note cannot be moved once it shows, so it comes whole.
    const QWidget* window = parentWidget();
    const QRect room = window ? window->geometry() : QGuiApplication::primaryScreen()->availableGeometry();
    QRect place(QPoint(), window ? m_skin.Size() : QSize(m_skin.Size().width(), height));
    place.moveBottomRight(room.bottomRight() - QPoint(kScreenMargin, kScreenMargin));
    setGeometry(place);
}

} // namespace platform
