#pragma once

#include "engine/capture/TrafficCapture.h"
#include "platform/core/Messages.h"
#include "platform/core/Worker.h"

#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QPushButton;

// Finds the first capture device through which the probe page can be fetched, and writes its description to `result`.
// How the dialog was closed means nothing.
class CAdapterDetectDlg : public QDialog {
public:
    CAdapterDetectDlg(QWidget* parent, CTrafficCapture& capture, bool autoStart, std::string& result,
                      const std::string& probePage);

    // None when the last detection failed or was cancelled.
    std::optional<CaptureDevice> FoundDevice() const { return m_found; }

    void done(int result) override;

private:
    void StartDetect();
    void DetectThread(const platform::MessageTarget& dialog, const std::stop_token& stop) const;
    bool TestDevice(const CaptureDevice& device, const std::stop_token& stop) const;
    void OnDetectDone(const platform::Message& message);

    CTrafficCapture& m_capture;
    std::string& m_result;
    const std::string m_probePage;
    std::optional<CaptureDevice> m_found;
    QLabel* m_statusLine;
    QLabel* m_resultLine;
    QPushButton* m_detect;
    QPushButton* m_close;
    platform::MessageReceiver m_receiver;
    // Last, so that the thread ends before the members that it reads.
    platform::Worker m_thread;
};
