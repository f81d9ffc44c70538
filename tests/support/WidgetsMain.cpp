#include "platform/ui/Application.h"
#include "tests/support/FreshHome.h"
#include "tests/support/Wait.h"

int main(int argc, char** argv)
{
    const support::TempHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const platform::Application application(argc, argv, "Test", {});
    support::SetEventPump([] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    return support::RunTestsInFreshHomes(argc, argv);
}
