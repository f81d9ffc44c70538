#pragma once

#include <QMessageBox>

#include <optional>
#include <string>

// Modal boxes. Their texts are shown as they are, never as markup; the caption is the program's name unless one is
// given. A filter has the form "Name (*.x)|*.x|Other (*.*)|*.*||".
namespace platform {

void ShowMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon = QMessageBox::Warning,
                 const QString& caption = {});

// Says that a file could not be saved, and why: the text, then the path and the system's reason for `error`. Modal, or
// left open while the program goes on.
void ShowNotSaved(QWidget* parent, const QString& text, const std::string& path, int error, bool modal);

// A question with Yes and No, for the caller to show; closing it is No.
QMessageBox* NewQuestion(QWidget* parent, const QString& text);
bool AskYesNo(QWidget* parent, const QString& text);

std::optional<std::string> ChooseFolder(QWidget* parent, const QString& title, const QString& start);
std::optional<std::string> ChooseFileToOpen(QWidget* parent, const QString& filter);
// Asks nothing about a file that exists: the caller saves under a name of its own rather than replace it.
std::optional<std::string> ChooseFileToSave(QWidget* parent, const QString& proposal, const QString& filter);

} // namespace platform
