#pragma once

#include <QRect>
#include <QWidget>

#include <utility>

class QLabel;

namespace platform {

// Lays a dialog out in units that grow with its font: a quarter of a letter's width, an eighth of a line's height.
class DialogUnits {
public:
    explicit DialogUnits(QWidget* dialog);

    int X(int units) const;
    int Y(int units) const;
    QSize Size(int width, int height) const { return {X(width), Y(height)}; }
    QRect Pixels(const QRect& units) const;

    // Makes a control that belongs to the dialog: Add<QLabel>({7, 7, 50, 8}, "Name:").
    template <typename Control, typename... Arguments>
    Control* Add(const QRect& units, Arguments&&... arguments) const
    {
        auto* control = new Control(std::forward<Arguments>(arguments)..., m_dialog);
        control->setGeometry(Pixels(units));
        return control;
    }

    // A label that wraps its text and never takes it for markup, as it may come from the network.
    QLabel* AddLabel(const QRect& units, const QString& text = {}) const;

private:
    QWidget* m_dialog;
    int m_letterWidth;
    int m_lineHeight;
};

} // namespace platform
