#include "platform/ui/SystemTray.h"

#include <QMenu>

namespace platform {

SystemTray::SystemTray(const QIcon& icon, const QString& tip, QMenu* menu) : QSystemTrayIcon(icon)
{
    setToolTip(tip);
    setContextMenu(menu);
    menu->setDefaultAction(menu->actions().value(0));
    // The trays of most desktops report no double clicks, so a single one counts too.
    connect(this, &QSystemTrayIcon::activated, menu, [menu](ActivationReason reason) {
        if (reason == Trigger || reason == DoubleClick)
            menu->defaultAction()->trigger();
    });
}

} // namespace platform
