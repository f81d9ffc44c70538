#pragma once

#include <QSystemTrayIcon>

class QMenu;

namespace platform {

// An icon in the desktop's tray, hidden at first. A right click opens the menu; activating the icon triggers the
// menu's first item.
class SystemTray : public QSystemTrayIcon {
public:
    SystemTray(const QIcon& icon, const QString& tip, QMenu* menu);
};

} // namespace platform
