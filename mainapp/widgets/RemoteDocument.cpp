#include "mainapp/widgets/RemoteDocument.h"

#include "platform/core/Text.h"
#include "platform/net/HttpResponse.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace {

constexpr std::size_t kMaxResources = 16;
constexpr int kMaxTableDepth = 3;
constexpr int kMaxCells = 300;
constexpr int kMaxSpan = 16;
constexpr std::size_t kMaxResourceBytes = 1 << 20;
constexpr qint64 kMaxPixels = 2 << 20;

QVariant DecodePicture(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // No SVG, which can draw local files.
    const QByteArrayList formats{"png", "jpeg", "gif", "bmp"};
    if (!formats.contains(reader.format()) || qint64{reader.size().width()} * reader.size().height() > kMaxPixels)
        return {};
    const QImage picture = reader.read();
    return picture.isNull() ? QVariant() : picture;
}

QVariant FetchResource(int type, const std::string& url, const std::stop_token& stop)
{
    const std::optional<platform::HttpDocument> document = platform::FetchDocument(url, kMaxResourceBytes, stop);
    if (!document)
        return {};
    if (type == QTextDocument::ImageResource)
        return DecodePicture(QByteArray::fromStdString(document->body));
    return QString::fromStdString(document->body);
}

// Given nothing at all, Qt would try the resource's name as a local file.
QVariant Blank(int type)
{
    if (type != QTextDocument::ImageResource)
        return QString(" ");
    QImage picture(1, 1, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    return picture;
}

bool IsNameEnd(std::string_view html, std::size_t at)
{
    return at >= html.size() || !platform::IsLetter(html[at]);
}

// The number after `name=`, with or without quotes; 1 for a missing or unreadable one.
std::int64_t SpanAt(std::string_view html, std::size_t at)
{
    while (at < html.size() && (html[at] == ' ' || html[at] == '=' || html[at] == '"' || html[at] == '\''))
        ++at;
    return at < html.size() && platform::IsDigit(html[at]) ? platform::LeadingNumber(html.substr(at)) : 1;
}

} // namespace

bool IsLightPage(std::string_view html)
{
    const std::string text = platform::ToLower(html);
    int depth = 0;
    int cells = 0;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        const std::string_view tag = std::string_view(text).substr(at + 1);
        if (tag.starts_with("table") && IsNameEnd(tag, 5))
            ++depth;
        else if (tag.starts_with("/table") && IsNameEnd(tag, 6))
            depth = std::max(depth - 1, 0);
        else if ((tag.starts_with("td") || tag.starts_with("th")) && IsNameEnd(tag, 2))
            ++cells;
        if (depth > kMaxTableDepth || cells > kMaxCells)
            return false;
    }
    for (const std::string_view name : {"rowspan", "colspan"}) {
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
            if (SpanAt(text, at + name.size()) > kMaxSpan)
                return false;
        }
    }
    return true;
}

bool IsWebAddress(const QUrl& url)
{
    return url.scheme() == "http" || url.scheme() == "https";
}

RemoteDocument::RemoteDocument(const QUrl& address, QString html, QObject* parent)
    : QTextDocument(parent), m_html(std::move(html))
{
    setBaseUrl(address);
    setHtml(m_html);
}

QVariant RemoteDocument::loadResource(int type, const QUrl& url)
{
    if (IsWebAddress(url) && !m_resources.contains(url) && m_fetches.size() < kMaxResources)
        Fetch(type, url);
    const QVariant resource = m_resources.value(url);
    const bool usable = resource.isValid() && (resource.typeId() == QMetaType::QImage) == (type == ImageResource);
    return usable ? resource : Blank(type);
}

void RemoteDocument::Fetch(int type, const QUrl& url)
{
    m_resources.insert(url, {});
    m_fetches.emplace_back(std::bind_front(FetchResource, type, url.toEncoded().toStdString()),
                           [this, url](const QVariant& resource) {
                               m_resources.insert(url, resource);
                               setHtml(m_html);
                           });
}
