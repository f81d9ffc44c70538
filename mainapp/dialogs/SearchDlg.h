#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// Asks for a text and for the list to look for it in.
class CSearchDlg : public QDialog {
public:
    explicit CSearchDlg(QWidget* parent);

    QString SearchText() const;
    // Otherwise the Downloaded list is meant.
    bool SearchDownloading() const;

    void accept() override;

private:
    QLineEdit* m_text;
    QComboBox* m_list;
};
