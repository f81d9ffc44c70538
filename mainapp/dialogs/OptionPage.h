#pragma once

#include "mainapp/AppSettings.h"

#include <QWidget>

// A page of the options dialog. It shows its part of the settings as they are when it is made.
class COptionPage : public QWidget {
public:
    // In dialog units.
    static constexpr QSize kSize{259, 166};

    // Writes the page's fields into the settings; false, after telling the user why, when it refuses them.
    virtual bool Apply() = 0;

protected:
    COptionPage(QWidget* parent, AppSettings& settings) : QWidget(parent), m_settings(settings) {}

    AppSettings& m_settings;
};
