#include "platform/ui/Menus.h"

#include "platform/ui/Theme.h"

#include <QLinearGradient>
#include <QPainter>

#include <utility>

namespace platform {
namespace {

constexpr int kTitleWidth = 22;
constexpr int kTitleIndent = 8;

} // namespace

TitledMenu::TitledMenu(QString title, QWidget* parent) : QMenu(parent), m_title(std::move(title))
{
    setContentsMargins(kTitleWidth, 0, 0, 0);
}

void TitledMenu::paintEvent(QPaintEvent* event)
{
    QMenu::paintEvent(event);

    QPainter painter(this);
    painter.translate(0, height());
    painter.rotate(-90);
    const QRect band(0, 0, height(), kTitleWidth);
    QLinearGradient shade(band.topLeft(), band.topRight());
    shade.setColorAt(0, theme::kDeep);
    shade.setColorAt(1, theme::kAccent);
    painter.fillRect(band, shade);

    QFont bold = font();
    bold.setBold(true);
    bold.setStyleStrategy(QFont::NoSubpixelAntialias);
    painter.setFont(bold);
    painter.setPen(Qt::white);
    painter.drawText(band.adjusted(kTitleIndent, 0, 0, 0), Qt::AlignVCenter, m_title);
}

void AddSystemMenuItem(QWidget* window, const QString& text, const std::function<void()>& handler)
{
    window->addAction(text, window, handler);
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace platform
