#include "mainapp/widgets/RemoteDocument.h"

#include "platform/net/HttpResponse.h"

#include <QBuffer>
#include <QImageReader>

namespace {

constexpr std::size_t kMaxResources = 16;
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

} // namespace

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
