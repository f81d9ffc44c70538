#include "converter/FlatComboBox.h"

#include "platform/ui/Theme.h"

#include <QStylePainter>

namespace {

constexpr QMargins kArrowMargins(4, 3, 4, 3);

} // namespace

void CFlatComboBox::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.fillRect(rect(), hasFocus() ? platform::theme::kSelection : palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    option.rect = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this) - kArrowMargins;
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, option);
}
