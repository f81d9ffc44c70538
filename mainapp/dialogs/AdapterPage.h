#pragma once

#include "mainapp/dialogs/OptionPage.h"

#include <string>

class CTrafficCapture;
class QComboBox;

class CAdapterPage : public COptionPage {
public:
    CAdapterPage(QWidget* parent, AppSettings& settings, CTrafficCapture& capture, std::string probePage);

    bool Apply() override;

private:
    void ListDevices();
    void OnAutoDetect();
    void SelectSavedAdapter();

    CTrafficCapture& m_capture;
    const std::string m_probePage;
    QComboBox* m_devices;
};
