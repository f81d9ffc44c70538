#include "mainapp/dialogs/DetailEdit.h"

#include "engine/download/TaskRecord.h"
#include "platform/core/Text.h"

#include <QKeyEvent>

DetailEdit::DetailEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, &DetailEdit::DropExcess);
}

void DetailEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->ignore();
    else
        QPlainTextEdit::keyPressEvent(event);
}

// The excess is taken from the end of what was just typed or pasted, so the text after the cursor stays.
void DetailEdit::DropExcess()
{
    const QString text = toPlainText();
    const std::size_t length = platform::CountCharacters(text.toStdString());
    if (length <= TaskRecord::kMaxDetailLength)
        return;

    QTextCursor cursor = textCursor();
    const std::size_t excess = length - TaskRecord::kMaxDetailLength;
    if (platform::CountCharacters(text.left(cursor.position()).toStdString()) < excess)
        cursor.movePosition(QTextCursor::End);
    const std::string before = text.left(cursor.position()).toStdString();
    const std::string kept(platform::CutToCharacters(before, platform::CountCharacters(before) - excess));
    cursor.setPosition(static_cast<int>(QString::fromStdString(kept).size()), QTextCursor::KeepAnchor);
    cursor.joinPreviousEditBlock();
    cursor.removeSelectedText();
    cursor.endEditBlock();
}
