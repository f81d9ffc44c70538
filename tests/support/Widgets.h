#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// For tests that run windows in their own process.
namespace support {

// The child whose text, tooltip or accessible name this is.
template <typename Control = QAbstractButton>
Control& Child(const QWidget& window, const QString& label)
{
    for (Control* child : window.findChildren<Control*>()) {
        if (child->property("text") == label || child->toolTip() == label || child->accessibleName() == label)
            return *child;
    }
    throw std::runtime_error("no control is labelled " + label.toStdString());
}

// Answers for the user while it lives: closes every message box with its default button and notes the text, and
// hands every other modal dialog to `useDialog`, once.
class DialogUser {
public:
    explicit DialogUser(std::function<void(QDialog&)> useDialog = {}) : m_useDialog(std::move(useDialog))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(1);
    }

    // The texts since the last call.
    std::vector<std::string> TakeMessages() { return std::exchange(m_messages, {}); }

private:
    void Look()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->property("used").toBool())
            return;
        dialog->setProperty("used", true);
        if (const auto* box = qobject_cast<QMessageBox*>(dialog)) {
            m_messages.push_back(box->text().toStdString());
            box->button(box->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok)->click();
        } else if (m_useDialog) {
            // Outside this slot, or the timer could not answer the boxes that the dialog raises.
            QTimer::singleShot(0, dialog, [this, dialog] { m_useDialog(*dialog); });
        }
    }

    std::function<void(QDialog&)> m_useDialog;
    QTimer m_timer;
    std::vector<std::string> m_messages;
};

} // namespace support
