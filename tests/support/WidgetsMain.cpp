#include "platform/ui/Application.h"
#include "tests/support/FreshHome.h"
#include "tests/support/Wait.h"

// ThreadSanitizer cannot see the locks inside these libraries, and would report the work of their own threads.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libgio-2.0.so.0\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libgobject-2.0.so.0\n"
           "called_from_lib:libsecret-1.so.0\n";
}

int main(int argc, char** argv)
{
    support::LeaveNothingBehind();
    const support::TempHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const platform::Application application(argc, argv, "Test", {});
    support::SetEventPump([] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    return support::RunTestsInFreshHomes(argc, argv);
}
