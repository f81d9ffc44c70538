#include "mainapp/dialogs/AdapterDetectDlg.h"

#include "engine/capture/HttpProbe.h"
#include "mainapp/Messages.h"
#include "mainapp/dialogs/DialogParts.h"
#include "resources/mainapp/Strings.h"

CAdapterDetectDlg::CAdapterDetectDlg(QWidget* parent, CTrafficCapture& capture, bool autoStart, std::string& result,
                                     const std::string& probePage)
    : QDialog(parent), m_capture(capture), m_result(result), m_probePage(probePage),
      m_receiver([this](const platform::Message& message) { OnDetectDone(message); })
{
    const platform::DialogUnits units = SetUpBannerDialog(*this, "Detemine Network Adapter", {311, 130});
    m_statusLine = units.AddLabel({kDialogMargin, 54, 297, 26});
    m_resultLine = units.AddLabel({kDialogMargin, 80, 297, 18});
    m_resultLine->setAlignment(Qt::AlignTop);
    Embolden(*m_resultLine);

    m_detect = units.Add<QPushButton>({175, 109, 75, kButtonSize.height()}, "Auto Detect now");
    m_detect->setDefault(true);
    connect(m_detect, &QPushButton::clicked, this, &CAdapterDetectDlg::StartDetect);
    m_close = units.Add<QPushButton>({QPoint(254, 109), kButtonSize}, strings::kCancel);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    if (autoStart)
        StartDetect();
}

void CAdapterDetectDlg::done(int result)
{
    m_thread.Cancel();
    m_receiver.Close();
    QDialog::done(result);
}

void CAdapterDetectDlg::StartDetect()
{
    // Adapters come and get their addresses after the program has started.
    m_capture.Refresh();
    m_found.reset();
    m_resultLine->clear();
    m_statusLine->setText(strings::kDetecting);
    m_close->setText(strings::kCancel);
    m_close->setFocus();
    m_detect->setEnabled(false);
    if (!m_thread.Start(std::bind_front(&CAdapterDetectDlg::DetectThread, this, m_receiver.Target())))
        OnDetectDone({.id = WM_ADAPTER_DETECT_DONE});
}

void CAdapterDetectDlg::DetectThread(const platform::MessageTarget& dialog, const std::stop_token& stop) const
{
    for (int index = 0; index < m_capture.GetDeviceCount() && !stop.stop_requested(); ++index) {
        const std::optional<CaptureDevice> device = m_capture.GetDevice(index);
        if (device && TestDevice(*device, stop))
            return dialog.Post({.id = WM_ADAPTER_DETECT_DONE, .code = 1, .data = *device});
    }
    dialog.Post({.id = WM_ADAPTER_DETECT_DONE});
}

bool CAdapterDetectDlg::TestDevice(const CaptureDevice& device, const std::stop_token& stop) const
{
    return device.address != 0 && CHttpProbe().Fetch(device.address, m_probePage, stop);
}

void CAdapterDetectDlg::OnDetectDone(const platform::Message& message)
{
    m_detect->setEnabled(true);
    const auto* device = message.Data<CaptureDevice>();
    if (!device) {
        m_statusLine->setText(strings::kDetectFailed);
        return;
    }
    m_found = *device;
    m_result = device->description;
    m_statusLine->setText(strings::kAdapterFound);
    m_resultLine->setText(QString::fromStdString(device->description));
    m_close->setText(strings::kOk);
}
