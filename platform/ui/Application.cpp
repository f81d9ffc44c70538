#include "platform/ui/Application.h"

#include "platform/core/Messages.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Theme.h"

#include <QIcon>
#include <QSessionManager>
#include <QSocketNotifier>

#include <sys/eventfd.h>

#include <cerrno>
#include <csignal>

namespace platform {
namespace {

// Never closed: a signal may come at any time, also while the program is saving on its way out.
int signalEvent = -1;
bool displayLost = false;

void OnSignal(int /*number*/)
{
    const int savedError = errno;
    eventfd_write(signalEvent, 1);
    errno = savedError;
}

Application* Instance()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

// When the display goes, Qt calls exit, which destroys the thread's objects but never returns to main.
struct ExitWatch {
    ~ExitWatch()
    {
        displayLost = true;
        if (Application* application = Instance())
            emit application->DisplayLost();
    }
};

} // namespace

Application::Application(int& argc, char** argv, const QString& name, const QString& icon)
    : QApplication(argc, argv), m_arguments(argv + 1, argv + argc)
{
    setApplicationName(name);
    setWindowIcon(QIcon(icon));
    setQuitOnLastWindowClosed(false);
    theme::Apply();
    PlaceWindowsOnScreen(*this);

    MessageQueue::OfThisThread()->SetWakeup([this] {
        QMetaObject::invokeMethod(
            this, [] { MessageQueue::OfThisThread()->DispatchOne(); }, Qt::QueuedConnection);
    });

    WatchSignals();
    connect(this, &QGuiApplication::commitDataRequest, this, &Quit);
    // The autostart entry alone decides what comes back at the next login.
    connect(this, &QGuiApplication::saveStateRequest, this,
            [](QSessionManager& session) { session.setRestartHint(QSessionManager::RestartNever); });
    // Made after the message queue, and so destroyed while that can still serve the handlers.
    thread_local const ExitWatch exitWatch;
}

Application::~Application()
{
    MessageQueue::OfThisThread()->SetWakeup({});
}

bool Application::BecomeSingleInstance(std::string_view name, const QString& alreadyRunning)
{
    const SingleInstance::State state = m_singleInstance.emplace(name).GetState();
    if (state == SingleInstance::State::HeldByAnother)
        ShowMessage(nullptr, alreadyRunning);
    return state == SingleInstance::State::Held;
}

void Application::Run()
{
    if (!m_quitting)
        exec();
}

void Application::Quit()
{
    Instance()->m_quitting = true;
    exit();
}

bool Application::IsQuitting()
{
    return Instance()->m_quitting;
}

bool Application::IsDisplayLost()
{
    return displayLost;
}

void Application::WatchSignals()
{
    signalEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    auto* notifier = new QSocketNotifier(signalEvent, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        eventfd_t count = 0;
        eventfd_read(signalEvent, &count);
        Quit();
    });
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        std::signal(number, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace platform
