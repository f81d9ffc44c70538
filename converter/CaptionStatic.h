#pragma once

#include <QLabel>

// One centred line of white text on the colour of the video panel.
class CCaptionStatic : public QLabel {
public:
    using QLabel::QLabel;

    void SetText(const QString& text) { setText(text); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
