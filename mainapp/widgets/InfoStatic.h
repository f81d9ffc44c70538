#pragma once

#include <QLabel>

// One centred line of text on a light, framed panel.
class CInfoStatic : public QLabel {
public:
    explicit CInfoStatic(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

    void SetText(const QString& text) { setText(text); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
