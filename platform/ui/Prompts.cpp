#include "platform/ui/Prompts.h"

#include "platform/ui/PathText.h"

#include <QApplication>
#include <QFileDialog>

#include <cstring>
#include <memory>

namespace platform {
namespace {

// Qt reads the pattern from a last pair of brackets, which this option hides.
constexpr QFileDialog::Option kNamesOnly = QFileDialog::HideNameFilterDetails;

QString NameFilters(const QString& filter)
{
    const QStringList fields = filter.split('|', Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        // To Qt, "*.*" means only the names that have a dot.
        const QString pattern = fields[i + 1] == "*.*" ? "*" : fields[i + 1];
        filters << fields[i] + " (" + pattern + ')';
    }
    return filters.join(";;");
}

std::optional<std::string> Chosen(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

} // namespace

void ShowMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon, const QString& caption)
{
    QMessageBox box(icon, caption.isEmpty() ? QApplication::applicationName() : caption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ShowNotSaved(QWidget* parent, const QString& text, const std::string& path, int error, bool modal)
{
    const QString message = text + "\n\n" + PathText(path) + ": " + std::strerror(error);
    if (modal)
        return ShowMessage(parent, message);
    auto* box =
        new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), message, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setModal(false);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

QMessageBox* NewQuestion(QWidget* parent, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Question, QApplication::applicationName(), text,
                                QMessageBox::Yes | QMessageBox::No, parent);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Yes);
    return box;
}

bool AskYesNo(QWidget* parent, const QString& text)
{
    return std::unique_ptr<QMessageBox>(NewQuestion(parent, text))->exec() == QMessageBox::Yes;
}

std::optional<std::string> ChooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    return Chosen(QFileDialog::getExistingDirectory(parent, title, start));
}

std::optional<std::string> ChooseFileToOpen(QWidget* parent, const QString& filter)
{
    return Chosen(QFileDialog::getOpenFileName(parent, {}, {}, NameFilters(filter), nullptr, kNamesOnly));
}

std::optional<std::string> ChooseFileToSave(QWidget* parent, const QString& proposal, const QString& filter)
{
    return Chosen(QFileDialog::getSaveFileName(parent, {}, proposal, NameFilters(filter), nullptr,
                                               kNamesOnly | QFileDialog::DontConfirmOverwrite));
}

} // namespace platform
