#pragma once

#include "platform/core/BackgroundCall.h"
#include "platform/ui/Picture.h"

#include <QTextBrowser>

#include <optional>
#include <string>

// The page across the top of the main dialog. Its links open in the user's browser.
class CWebBanner : public QTextBrowser {
public:
    explicit CWebBanner(QWidget* parent);

    // The built-in page shows until this one has come, and stays for an empty address or a page that fails.
    void Navigate(const std::string& address);
    void Place(const QRect& area) { setGeometry(area); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ShowPage(QTextDocument* page);
    void ShowBuiltInPage();
    void OpenLink(const QUrl& link) const;

    platform::Picture m_art = ":/mainapp/banner-art.svg";
    QTextDocument* m_page = nullptr;
    std::optional<platform::BackgroundCall> m_fetch;
};
