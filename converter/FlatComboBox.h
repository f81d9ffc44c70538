#pragma once

#include <QComboBox>

// A drop-down list without a relief or a frame of its own.
class CFlatComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};
