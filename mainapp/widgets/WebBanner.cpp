#include "mainapp/widgets/WebBanner.h"

#include "engine/helpers/Shell.h"
#include "mainapp/widgets/RemoteDocument.h"
#include "platform/core/Text.h"
#include "platform/net/HttpResponse.h"

#include <QFile>
#include <QPainter>
#include <QStringDecoder>
#include <QWheelEvent>

namespace {

constexpr std::size_t kMaxPageBytes = 256 << 10;
// Continues the picture in a window that is wider.
constexpr QColor kArtRightEdge(20, 108, 140);

QString DecodeHtml(const std::string& bytes)
{
    return QStringDecoder(QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8))(bytes);
}

bool IsPage(const platform::HttpDocument& document)
{
    return !document.body.empty() &&
           (document.contentType.empty() || platform::ToLower(document.contentType).find("html") != std::string::npos);
}

} // namespace

CWebBanner::CWebBanner(QWidget* parent) : QTextBrowser(parent)
{
    setFrameShape(NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::NoFocus);
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &CWebBanner::OpenLink);
    ShowBuiltInPage();
}

void CWebBanner::Navigate(const std::string& address)
{
    m_fetch.reset();
    ShowBuiltInPage();
    if (address.empty())
        return;
    m_fetch.emplace(std::bind_front(platform::FetchDocument, address, kMaxPageBytes),
                    [this](const std::optional<platform::HttpDocument>& page) {
                        if (!page || !IsPage(*page))
                            return;
                        // A page that would hold up the window is refused like one that did not come.
                        QString html = DecodeHtml(page->body);
                        if (IsLightPage(html.toStdString())) {
                            const QUrl base(QString::fromStdString(page->finalUrl));
                            ShowPage(new RemoteDocument(base, std::move(html), this));
                        }
                    });
}

void CWebBanner::ShowPage(QTextDocument* page)
{
    setDocument(page);
    delete std::exchange(m_page, page);
}

void CWebBanner::ShowBuiltInPage()
{
    QFile file(":/mainapp/banner.html");
    file.open(QIODevice::ReadOnly);
    auto* page = new QTextDocument(this);
    page->setHtml(QString::fromUtf8(file.readAll()));
    ShowPage(page);
}

void CWebBanner::OpenLink(const QUrl& link) const
{
    const QUrl target = document()->baseUrl().resolved(link);
    if (IsWebAddress(target) || target.scheme() == "mailto")
        OpenUrl(target.toEncoded().toStdString());
}

void CWebBanner::paintEvent(QPaintEvent* event)
{
    // As the page's own background the picture would be tiled, and blurred on a dense screen.
    if (document()->baseUrl().isEmpty()) {
        QPainter painter(viewport());
        painter.fillRect(rect(), kArtRightEdge);
        m_art.Draw(painter, {});
    }
    QTextBrowser::paintEvent(event);
}

void CWebBanner::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
