#include "platform/ui/DialogUnits.h"

#include <QFontMetrics>
#include <QLabel>

#include <cmath>

namespace platform {
namespace {

constexpr double kUnitsPerLetter = 4;
constexpr double kUnitsPerLine = 8;

int AverageLetterWidth(const QFont& font)
{
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(letters) / letters.size()));
}

} // namespace

DialogUnits::DialogUnits(QWidget* dialog)
    : m_dialog(dialog), m_letterWidth(AverageLetterWidth(dialog->font())), m_lineHeight(dialog->fontMetrics().height())
{}

int DialogUnits::X(int units) const
{
    return qRound(units * m_letterWidth / kUnitsPerLetter);
}

int DialogUnits::Y(int units) const
{
    return qRound(units * m_lineHeight / kUnitsPerLine);
}

QRect DialogUnits::Pixels(const QRect& units) const
{
    return {X(units.x()), Y(units.y()), X(units.width()), Y(units.height())};
}

QLabel* DialogUnits::AddLabel(const QRect& units, const QString& text) const
{
    auto* label = Add<QLabel>(units, text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace platform
