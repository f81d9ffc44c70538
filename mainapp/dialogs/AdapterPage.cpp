#include "mainapp/dialogs/AdapterPage.h"

#include "engine/capture/TrafficCapture.h"
#include "mainapp/dialogs/AdapterDetectDlg.h"
#include "mainapp/dialogs/DialogParts.h"
#include "resources/mainapp/Strings.h"

#include <QComboBox>
#include <QGroupBox>

CAdapterPage::CAdapterPage(QWidget* parent, AppSettings& settings, CTrafficCapture& capture, std::string probePage)
    : COptionPage(parent, settings), m_capture(capture), m_probePage(std::move(probePage))
{
    const platform::DialogUnits units(this);
    units.Add<QGroupBox>({QPoint(), kSize}, "Network Adapter ");
    m_devices = units.Add<QComboBox>({8, 20, 243, kFieldHeight});
    m_devices->setAccessibleName(strings::kAdapterPage);
    auto* detect = units.Add<QPushButton>({191, 39, 60, kButtonSize.height()}, "Auto Detect");
    detect->setAutoDefault(false);
    connect(detect, &QPushButton::clicked, this, &CAdapterPage::OnAutoDetect);

    // Adapters come and go while the program runs.
    m_capture.Refresh();
    ListDevices();
}

void CAdapterPage::ListDevices()
{
    m_devices->clear();
    for (int index = 0; const std::optional<CaptureDevice> device = m_capture.GetDevice(index); ++index)
        m_devices->addItem(QString::fromStdString(device->description));
    if (m_devices->count() == 0)
        m_devices->addItem(strings::kNoAdapter);
    SelectSavedAdapter();
}

bool CAdapterPage::Apply()
{
    const std::optional<CaptureDevice> device = m_capture.GetDevice(m_devices->currentIndex());
    m_settings.NetAdapter = device ? device->description : std::string();
    return true;
}

void CAdapterPage::OnAutoDetect()
{
    // The detection lists the devices anew.
    CAdapterDetectDlg(this, m_capture, true, m_settings.NetAdapter, m_probePage).exec();
    ListDevices();
}

void CAdapterPage::SelectSavedAdapter()
{
    if (const std::optional<CaptureDevice> device = m_capture.FindDevice(m_settings.NetAdapter))
        m_devices->setCurrentIndex(device->index);
}
