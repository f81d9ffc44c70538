#pragma once

#include "mainapp/dialogs/OptionPage.h"

class CValueSpinButton;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CDownloadPage : public COptionPage {
public:
    CDownloadPage(QWidget* parent, AppSettings& settings);

    bool Apply() override;

private:
    void AddDownloadControls();
    void AddProxyControls();
    void ShowProxy(const ProxySettings& proxy);
    ProxySettings ReadProxy() const;
    void UpdateProxyControls();

    QLineEdit* m_location = nullptr;
    CValueSpinButton* m_maxTasks = nullptr;
    QCheckBox* m_useProxy = nullptr;
    QLineEdit* m_proxyAddress = nullptr;
    CValueSpinButton* m_proxyPort = nullptr;
    QComboBox* m_proxyType = nullptr;
    QLineEdit* m_proxyUser = nullptr;
    QLineEdit* m_proxyPassword = nullptr;
};
