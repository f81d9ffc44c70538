#pragma once

#include <QDialog>

#include <string>

class CAboutDlg : public QDialog {
public:
    CAboutDlg(QWidget* parent, const std::string& version, const std::string& homePage);
};
