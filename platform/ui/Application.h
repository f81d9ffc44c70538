#pragma once

#include "platform/core/SingleInstance.h"

#include <QApplication>

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The base of each program's application object. It gives the windows the suite's look, delivers messages from other
// threads through the event loop, and turns SIGTERM, SIGINT, SIGHUP and a logout into Quit.
class Application : public QApplication {
    Q_OBJECT

public:
    // `name` is the caption of the program's message boxes; `icon` is a picture's name.
    Application(int& argc, char** argv, const QString& name, const QString& icon);
    ~Application() override;

    // The arguments after the program's name, byte for byte.
    const std::vector<std::string>& Arguments() const { return m_arguments; }

    // Takes the name for the rest of the program's life. False when it cannot be had; when that is because another
    // copy holds it, the user has been shown `alreadyRunning`.
    bool BecomeSingleInstance(std::string_view name, const QString& alreadyRunning);

    // Runs the event loop until Quit, which may have come already. Closing a window does not end it.
    void Run();

    // Ends every event loop, those of open dialogs too, which count as cancelled.
    static void Quit();
    static bool IsQuitting();
    // Once it is, nothing can be shown any more.
    static bool IsDisplayLost();

signals:
    // The display has gone and Qt is ending the process, so Run will not return: the last chance to save.
    void DisplayLost();

private:
    void WatchSignals();

    std::vector<std::string> m_arguments;
    std::optional<SingleInstance> m_singleInstance;
    bool m_quitting = false;
};

} // namespace platform
