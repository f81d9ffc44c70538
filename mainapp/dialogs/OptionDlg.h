#pragma once

#include "mainapp/AppSettings.h"

#include <QDialog>

#include <string>
#include <vector>

class COptionPage;
class CTrafficCapture;

// Edits the settings. OK applies the pages in turn, so those before a page that refuses are written even if the dialog
// is then cancelled; so is the adapter that "Auto Detect" finds.
class COptionDlg : public QDialog {
public:
    COptionDlg(QWidget* parent, CTrafficCapture& capture, AppSettings& settings, const std::string& probePage);

    void accept() override;

private:
    // In the order in which they are applied.
    std::vector<COptionPage*> m_pages;
};
