#pragma once

#include <QPlainTextEdit>

// The edit for a task's detail: wrapped text of limited length, which leaves Enter and Tab to the dialog.
class DetailEdit : public QPlainTextEdit {
public:
    explicit DetailEdit(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DropExcess();
};
