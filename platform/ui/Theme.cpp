#include "platform/ui/Theme.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTableView>
#include <QToolTip>

namespace platform::theme {
namespace {

constexpr int kFontPoints = 8;
constexpr int kBoxIconSize = 32;
constexpr QColor kButton(244, 249, 251);
constexpr QColor kDisabledText(134, 150, 158);
constexpr QColor kVisitedLink(104, 82, 160);

class SuiteStyle : public QProxyStyle {
public:
    SuiteStyle() : QProxyStyle("Fusion") {}

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (element != SE_HeaderLabel || !header)
            return QProxyStyle::subElementRect(element, option, widget);
        // A title lines up with its cells; a centred one may use the whole of a narrow column.
        const int margin = header->textAlignment.testFlag(Qt::AlignHCenter) ? 0 : kCellMargin;
        return header->rect.adjusted(margin, 0, -margin, 0);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        switch (hint) {
        case SH_ComboBox_Popup:
        case SH_DialogButtonBox_ButtonsHaveIcons:
        case SH_EtchDisabledText:
        case SH_ItemView_ActivateItemOnSingleClick:
            return 0;
        case SH_MessageBox_CenterButtons:
            return 1;
        default:
            return QProxyStyle::styleHint(hint, option, widget, data);
        }
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // A cell's text keeps one pixel more than this from its edges.
        if (metric == PM_FocusFrameHMargin && qobject_cast<const QTableView*>(widget))
            return kCellMargin - 1;
        return metric == PM_MessageBoxIconSize ? kBoxIconSize : QProxyStyle::pixelMetric(metric, option, widget);
    }

    // Qt's own are small bitmaps, which blur on a dense screen.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (icon) {
        case SP_MessageBoxCritical:
            return QIcon(":/common/box-error.svg");
        case SP_MessageBoxInformation:
            return QIcon(":/common/box-information.svg");
        case SP_MessageBoxQuestion:
            return QIcon(":/common/box-question.svg");
        case SP_MessageBoxWarning:
            return QIcon(":/common/box-warning.svg");
        default:
            return QProxyStyle::standardIcon(icon, option, widget);
        }
    }
};

QPalette SuitePalette()
{
    QPalette palette(kButton, kBackground);
    palette.setColor(QPalette::Highlight, kAccent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, kAccent);
    palette.setColor(QPalette::LinkVisited, kVisitedLink);
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, kDeep);
    palette.setColor(QPalette::Disabled, QPalette::Base, kBackground);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, kFrame);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, kDisabledText);
    return palette;
}

// The pictures of the menu items are drawn in the accent colour, and would vanish on it.
QPalette MenuPalette()
{
    QPalette palette = SuitePalette();
    palette.setColor(QPalette::Highlight, kSelection);
    palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    return palette;
}

} // namespace

QFont DialogFont()
{
    QFont font("Tahoma", kFontPoints);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void Apply()
{
    QApplication::setStyle(new SuiteStyle);
    QApplication::setPalette(SuitePalette());
    QApplication::setPalette(MenuPalette(), "QMenu");
    QToolTip::setPalette(SuitePalette());
    QApplication::setFont(DialogFont());
}

} // namespace platform::theme
