#include "platform/core/Paths.h"
#include "platform/ui/Application.h"
#include "resources/updater/Strings.h"
#include "updater/WizardDlg.h"

namespace {

class CWizardApp : public platform::Application {
public:
    CWizardApp(int& argc, char** argv) : Application(argc, argv, strings::kApplicationTitle, ":/updater/icon.svg") {}

    void InitInstance()
    {
        CWizardDlg dialog(platform::ProgramFolder());
        connect(&dialog, &QDialog::finished, &Quit);
        dialog.show();
        Run();
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Names the desktop entry that gives the windows their icon and their place in the menu.
    QGuiApplication::setDesktopFileName("Nivvick");
    CWizardApp(argc, argv).InitInstance();
}
