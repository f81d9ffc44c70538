#pragma once

#include "platform/core/Messages.h"
#include "platform/ui/Picture.h"

#include <QPointer>
#include <QWidget>

// The picture that stands in for the main dialog while the program starts. There is at most one.
class CStartupSplash : public QWidget {
public:
    static void Enable(bool allow) { s_allowed = allow; }
    // Returns when the picture is on the screen. It gives way to the first modal window that opens.
    static void Show(QWidget* parent, const platform::Picture& picture);
    // Removes the splash on WM_HIDE_SPLASH; false for any other message, and without a splash.
    static bool PreTranslate(const platform::Message& message);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CStartupSplash(QWidget* parent, platform::Picture picture);

    void WaitUntilPainted();

    static inline bool s_allowed = false;
    static inline QPointer<QWidget> s_current;

    platform::Picture m_picture;
};
