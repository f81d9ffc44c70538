#pragma once

#include "mainapp/dialogs/OptionPage.h"

#include <vector>

class QCheckBox;

class CGeneralPage : public COptionPage {
public:
    CGeneralPage(QWidget* parent, AppSettings& settings);

    bool Apply() override;

private:
    std::vector<QCheckBox*> m_boxes;
};
