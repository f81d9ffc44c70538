#pragma once

#include "platform/ui/DialogUnits.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <string_view>

// What the main program's dialogs are built from. Sizes and places are in dialog units.

inline constexpr int kDialogMargin = 7;
inline constexpr int kFieldHeight = 13;
inline constexpr QSize kButtonSize(50, 14);

// Gives the dialog its title and fixed size.
platform::DialogUnits SetUpDialog(QDialog& dialog, const QString& title, QSize size);
// The same, with the product's picture across the top.
platform::DialogUnits SetUpBannerDialog(QDialog& dialog, const QString& title, QSize size);
// Puts the two buttons into the bottom right corner of a dialog of that size.
void AddOkAndCancel(QDialog& dialog, QSize size);

void Embolden(QWidget& control);

// A control with its label, which reaches from `labelLeft` to the control.
template <typename Control>
Control* AddField(const platform::DialogUnits& units, int labelLeft, const QString& label, const QRect& place)
{
    QLabel* caption = units.AddLabel({labelLeft, place.y(), place.x() - labelLeft, kFieldHeight}, label);
    auto* control = units.Add<Control>(place);
    caption->setBuddy(control);
    control->setAccessibleName(label);
    return control;
}

// Shows the beginning of a text that is too long for the edit. A path comes back byte for byte from FieldText.
void FillEdit(QLineEdit& edit, std::string_view text, std::size_t maxLength);
// Without the blanks at either end, which are hard to see, and would name another file than the user sees.
std::string FieldText(const QLineEdit& edit);

// Adds the "..." button that puts a chosen folder into the edit, and then calls `onChosen`.
QPushButton* AddBrowseButton(const platform::DialogUnits& units, QPoint place, QLineEdit& edit,
                             const std::function<void()>& onChosen = {});

// Tells the user why the field's content is not accepted, and takes them there if it is in view. Gives false, for
// the check to return.
bool RefuseField(QWidget& field, const QString& reason);
