#pragma once

#include "platform/ui/Picture.h"

#include <QWidget>

// A band filled with the program's backdrop.
class CBitmapStrip : public QWidget {
public:
    explicit CBitmapStrip(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::Picture m_picture = ":/common/backdrop.svg";
};
