#pragma once

#include <QMenu>

#include <functional>

namespace platform {

// A pop-up menu with a title running up its left side.
class TitledMenu : public QMenu {
public:
    TitledMenu(QString title, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};

// The menu of a window's title bar belongs to the window manager, which takes no items from programs. The item is
// offered by a right click on the window's background, and by the menu key, instead.
void AddSystemMenuItem(QWidget* window, const QString& text, const std::function<void()>& handler);

} // namespace platform
