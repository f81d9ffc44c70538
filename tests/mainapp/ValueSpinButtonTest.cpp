#include "mainapp/widgets/ValueSpinButton.h"
#include "tests/support/Widgets.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ValueSpinButtonTest, StepsFromTheTypedTextAndStopsOrWrapsAtTheBounds)
{
    const struct {
        const char* typed;
        Qt::Key key;
        bool wrap;
        const char* shown;
    } cases[] = {
        {"7", Qt::Key_Up, false, "8"},   {"10", Qt::Key_Up, false, "10"},     {"1", Qt::Key_Down, false, "1"},
        {"10", Qt::Key_Up, true, "1"},   {"1", Qt::Key_Down, true, "10"},     {"x", Qt::Key_Up, false, "1"},
        {"55", Qt::Key_Up, false, "10"}, {"55", Qt::Key_Return, false, "55"}, {"2.5", Qt::Key_Down, false, "1.5"},
    };
    for (const auto& [typed, key, wrap, shown] : cases) {
        CValueSpinButton spin(nullptr);
        spin.SetRange(1, 10, 1);
        spin.setWrapping(wrap);
        QTest::keyClicks(&spin, typed);
        QTest::keyClick(&spin, key);
        EXPECT_EQ(spin.text(), shown) << typed;
    }
}

TEST(ValueSpinButtonTest, ARoundingErrorDoesNotWrap)
{
    CValueSpinButton spin(nullptr);
    spin.SetRange(0, 0.3, 0.1);
    spin.setWrapping(true);
    spin.SetPos(0.2);
    spin.stepUp();
    EXPECT_EQ(spin.text(), "0.3");
}

TEST(ValueSpinButtonTest, FormatsByItsDecimals)
{
    const std::tuple<int, bool, double, const char*> cases[] = {
        {-1, true, 8000, "8000"}, {0, true, 100, "100"},   {2, true, 2.5, "2.5"},
        {2, true, 30, "30"},      {2, false, 2.5, "2.50"}, {2, true, 1e-20, "1e-20"},
    };
    CValueSpinButton spin(nullptr);
    for (const auto& [decimals, trim, value, text] : cases) {
        spin.SetDecimals(decimals);
        spin.SetTrimTrailingZeros(trim);
        EXPECT_EQ(spin.FormatValue(value), text);
    }
}

} // namespace
