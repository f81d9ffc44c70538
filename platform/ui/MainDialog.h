#pragma once

#include <QDialog>
#include <QKeyEvent>

namespace platform {

// A dialog that is a program's main window, and that Enter ends. Left to itself, Qt would look for a default button,
// and find either none or that of an open question.
class MainDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            accept();
        else
            QDialog::keyPressEvent(event);
    }
};

} // namespace platform
