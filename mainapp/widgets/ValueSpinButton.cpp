#include "mainapp/widgets/ValueSpinButton.h"

#include "platform/core/Text.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Fractional steps add up with rounding errors, which must not count as passing a bound.
bool Exceeds(double value, double bound)
{
    constexpr double kTolerance = 1e-9;
    return value - bound > std::max(std::abs(std::max(value, bound)), 1.0) * kTolerance;
}

std::string WithoutTrailingZeros(std::string number)
{
    const std::size_t point = number.find('.');
    if (point == std::string::npos)
        return number;
    const std::size_t end = std::min(number.find('e'), number.size());
    const std::size_t last = number.find_last_not_of('0', end - 1);
    const std::size_t kept = last == point ? point : last + 1;
    return number.erase(kept, end - kept);
}

} // namespace

void CValueSpinButton::SetRange(double minimum, double maximum, double step)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_step = step;
}

void CValueSpinButton::SetPos(double value)
{
    const std::string text = m_format.empty() ? FormatValue(value) : platform::Format(m_format.c_str(), value);
    lineEdit()->setText(QString::fromStdString(text));
}

double CValueSpinButton::GetPos() const
{
    const std::string typed = text().toStdString();
    const std::string_view number = platform::Trim(typed, " \t+");
    double value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

std::string CValueSpinButton::FormatValue(double value) const
{
    std::string text = platform::Format("%g", value);
    if (m_decimals == kAutomaticDecimals)
        return text;
    text = platform::Format(text.find('e') == std::string::npos ? "%.*f" : "%.*e", m_decimals, value);
    return m_trimZeros ? WithoutTrailingZeros(text) : text;
}

void CValueSpinButton::AcceptDigitsOnly()
{
    lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), this));
}

void CValueSpinButton::stepBy(int steps)
{
    double value = GetPos() + steps * m_step;
    if (steps < 0 && Exceeds(m_minimum, value))
        value = wrapping() ? m_maximum : m_minimum;
    else if (steps >= 0 && Exceeds(value, m_maximum))
        value = wrapping() ? m_minimum : m_maximum;
    SetPos(value);
}
