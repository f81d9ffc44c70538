#include "mainapp/dialogs/DownloadPage.h"

#include "engine/settings/StoredProxy.h"
#include "mainapp/dialogs/DialogParts.h"
#include "mainapp/dialogs/PathRules.h"
#include "mainapp/widgets/ValueSpinButton.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "resources/mainapp/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

#include <algorithm>
#include <limits>

namespace {

constexpr int kLeft = 8;

void SetUpWholeNumber(CValueSpinButton& spin, double minimum, double maximum)
{
    spin.SetFormat("%.0f");
    spin.SetRange(minimum, maximum, 1);
    spin.AcceptDigitsOnly();
}

} // namespace

CDownloadPage::CDownloadPage(QWidget* parent, AppSettings& settings) : COptionPage(parent, settings)
{
    AddDownloadControls();
    AddProxyControls();
    FillEdit(*m_location, settings.Location, AppSettings::kMaxLocationLength);
    m_maxTasks->SetPos(settings.MaxTasks);
    ShowProxy(settings.Proxy);
}

void CDownloadPage::AddDownloadControls()
{
    const platform::DialogUnits units(this);
    const auto* group = units.Add<QGroupBox>({0, 0, kSize.width(), 40}, "Default download location");
    m_location = units.Add<QLineEdit>({kLeft, 20, 220, kFieldHeight});
    m_location->setAccessibleName(group->title());
    AddBrowseButton(units, {231, 20}, *m_location);

    m_maxTasks = AddField<CValueSpinButton>(units, 0, "Maximal number of download task At the same time",
                                            {190, 47, 32, kFieldHeight});
    SetUpWholeNumber(*m_maxTasks, AppSettings::kFewestTasks, AppSettings::kMostTasks);
    units.AddLabel({226, 47, 33, kFieldHeight}, "(1 - 10)");
}

void CDownloadPage::AddProxyControls()
{
    const platform::DialogUnits units(this);
    units.Add<QGroupBox>({0, 64, kSize.width(), 102}, "Connection");
    m_useProxy = units.Add<QCheckBox>({kLeft, 80, 100, 12}, "Use Proxy");
    connect(m_useProxy, &QCheckBox::toggled, this, &CDownloadPage::UpdateProxyControls);

    m_proxyAddress = AddField<QLineEdit>(units, kLeft, "Proxy Address", {66, 96, 116, kFieldHeight});
    m_proxyPort = AddField<CValueSpinButton>(units, 190, "Port", {210, 96, 41, kFieldHeight});
    SetUpWholeNumber(*m_proxyPort, 1, std::numeric_limits<std::uint16_t>::max());

    m_proxyType = AddField<QComboBox>(units, kLeft, "Proxy Type", {66, 113, 116, kFieldHeight});
    m_proxyType->addItem("HTTP", static_cast<int>(ProxyType::Http));
    m_proxyType->addItem("Socket4", static_cast<int>(ProxyType::Socks4));
    m_proxyType->addItem("Socket5", static_cast<int>(ProxyType::Socks5));

    m_proxyUser = AddField<QLineEdit>(units, kLeft, "User Name", {66, 130, 116, kFieldHeight});
    m_proxyPassword = AddField<QLineEdit>(units, kLeft, "Password", {66, 147, 116, kFieldHeight});
    m_proxyPassword->setEchoMode(QLineEdit::Password);
}

void CDownloadPage::ShowProxy(const ProxySettings& proxy)
{
    m_useProxy->setChecked(proxy.use);
    FillEdit(*m_proxyAddress, proxy.address, StoredProxy::kMaxTextLength);
    m_proxyPort->SetPos(proxy.port);
    m_proxyType->setCurrentIndex(std::max(m_proxyType->findData(static_cast<int>(proxy.type)), 0));
    FillEdit(*m_proxyUser, proxy.user, StoredProxy::kMaxTextLength);
    FillEdit(*m_proxyPassword, proxy.password, StoredProxy::kMaxTextLength);
    UpdateProxyControls();
}

ProxySettings CDownloadPage::ReadProxy() const
{
    return {.use = m_useProxy->isChecked(),
            .address = m_proxyAddress->text().toStdString(),
            .port = m_proxyPort->text().toInt(),
            .type = static_cast<ProxyType>(m_proxyType->currentData().toInt()),
            .user = m_proxyUser->text().toStdString(),
            .password = m_proxyPassword->text().toStdString()};
}

void CDownloadPage::UpdateProxyControls()
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_proxyAddress, m_proxyPort, m_proxyType, m_proxyUser, m_proxyPassword})
        control->setEnabled(m_useProxy->isChecked());
}

bool CDownloadPage::Apply()
{
    const std::string location = platform::NormalPath(FieldText(*m_location));
    if (!CheckPath(location) || !platform::CreateFolder(location))
        return RefuseField(*m_location, strings::kLocationInvalid);
    const std::uint32_t maxTasks = m_maxTasks->text().toUInt();
    if (maxTasks < AppSettings::kFewestTasks || maxTasks > AppSettings::kMostTasks)
        return RefuseField(*m_maxTasks, strings::kMaxTasksInvalid);

    m_settings.Location = platform::AsFolder(location);
    m_settings.MaxTasks = maxTasks;
    m_settings.Proxy = ReadProxy();
    return true;
}
