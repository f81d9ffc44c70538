#pragma once

#include "platform/core/BackgroundCall.h"

#include <QTextDocument>
#include <QUrl>

#include <list>
#include <string_view>

bool IsWebAddress(const QUrl& url);

// Whether the window can lay out a page in a moment: the work of a table grows with its cells, their spans and, as a
// power, the depth of the tables around it.
bool IsLightPage(std::string_view html);

// A page from the web. Its pictures and style sheets come from the web too, in the background and bounded in number and
// size, and never from this machine's files.
class RemoteDocument : public QTextDocument {
public:
    RemoteDocument(const QUrl& address, QString html, QObject* parent);

protected:
    QVariant loadResource(int type, const QUrl& url) override;

private:
    void Fetch(int type, const QUrl& url);

    const QString m_html;
    // Null for one that has not come.
    QHash<QUrl, QVariant> m_resources;
    std::list<platform::BackgroundCall> m_fetches;
};
