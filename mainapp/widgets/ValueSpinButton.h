#pragma once

#include <QAbstractSpinBox>

#include <string>

// An edit with up and down arrows. Its text carries the value: only a step is held to the range, so the owner can
// refuse a typed value in its own words.
class CValueSpinButton : public QAbstractSpinBox {
public:
    static constexpr int kAutomaticDecimals = -1;

    explicit CValueSpinButton(QWidget* parent) : QAbstractSpinBox(parent) {}

    void SetRange(double minimum, double maximum, double step);
    void SetPos(double value);
    // The number that the text begins with, else 0.
    double GetPos() const;

    void SetDecimals(int decimals) { m_decimals = decimals; }
    void SetTrimTrailingZeros(bool trim) { m_trimZeros = trim; }
    // A printf format for one double, used in place of FormatValue unless it is empty.
    void SetFormat(std::string format) { m_format = std::move(format); }
    std::string FormatValue(double value) const;

    void AcceptDigitsOnly();

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    double m_minimum = 0;
    double m_maximum = 100;
    double m_step = 1;
    int m_decimals = kAutomaticDecimals;
    bool m_trimZeros = true;
    std::string m_format;
};
