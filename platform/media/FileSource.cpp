#include "platform/media/FileSource.h"

#include "platform/core/Files.h"
#include "platform/media/StreamReader.h"

#include <gst/base/gsttypefindhelper.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string_view>

namespace platform {

namespace {

using namespace std::chrono_literals;

constexpr auto kFirstStreamTime = 5s;
// Only the end of the file proves a stream absent, and a huge file is not worth reading for that.
constexpr auto kSecondStreamTime = 2s;
constexpr std::size_t kSignatureBytes = 4096;

using FactoryList = Handle<GList, gst_plugin_feature_list_free>;

MediaType TypeOfFile(const std::string& path)
{
    std::array<char, kSignatureBytes> head{};
    const std::streamsize size = std::ifstream(path, std::ios::binary).read(head.data(), head.size()).gcount();
    if (size <= 0)
        return nullptr;
    return MediaType(gst_type_find_helper_for_data(nullptr, reinterpret_cast<guint8*>(head.data()), size, nullptr));
}

// The splitters of play lists and session descriptions would fetch whatever addresses the file names.
bool ReadsOnlyItsFile(GstElementFactory* splitter)
{
    const std::string_view kind = gst_element_factory_get_metadata(splitter, GST_ELEMENT_METADATA_KLASS);
    return kind.find("Adaptive") == std::string_view::npos && kind.find("Network") == std::string_view::npos;
}

// The splitter that GStreamer ranks highest for the file's content.
std::optional<std::string> ChooseSplitter(const MediaType& type)
{
    const FactoryList all(gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DEMUXER, GST_RANK_MARGINAL));
    const FactoryList fitting(g_list_sort(gst_element_factory_list_filter(all.get(), type.get(), GST_PAD_SINK, FALSE),
                                          gst_plugin_feature_rank_compare_func));
    if (!fitting || !ReadsOnlyItsFile(GST_ELEMENT_FACTORY(fitting->data)))
        return std::nullopt;
    return GST_OBJECT_NAME(fitting->data);
}

// Each stream is read by a splitter of its own. So neither ever waits for the other and nothing has to be queued,
// however late one begins, however early it ends and however badly the two are interleaved.
class SplitterSource final : public FileSource {
public:
    // Finds the streams by reading, for a limited time, since headers lie. Null when it finds none.
    static std::unique_ptr<FileSource> Load(const std::string& path, const std::string& splitter);

    SplitterSource();
    ~SplitterSource() override;

    void ReleaseSamples() override;
    void SetSeekTarget(GstClockTime time) override;
    GstClockTime Origin() const override;
    std::optional<GstClockTime> Duration() const override;

private:
    bool FindStreams();
    void OnReaderSettled();
    void OnMessage(GstMessage* message);

    std::mutex m_mutex;
    std::condition_variable m_readerSettled;
    std::array<StreamReader, 2> m_readers;
};

} // namespace

std::unique_ptr<FileSource> SplitterSource::Load(const std::string& path, const std::string& splitter)
{
    // Opening a pipe or a device could block for ever.
    if (!IsFile(path))
        return nullptr;
    auto source = std::make_unique<SplitterSource>();
    for (StreamReader& reader : source->m_readers) {
        if (!reader.AddTo(GST_BIN(source->Element()), path, splitter))
            return nullptr;
    }
    return source->FindStreams() ? std::move(source) : nullptr;
}

SplitterSource::SplitterSource()
    : m_readers{StreamReader(MajorType::Audio, [this] { OnReaderSettled(); }),
                StreamReader(MajorType::Video, [this] { OnReaderSettled(); })}
{
    // Until a graph takes the source in and gives it its own bus, an error only ends one reader's search.
    const GstPtr<GstBus> bus(gst_bus_new());
    const auto onMessage = [](GstBus*, GstMessage* message, gpointer self) {
        static_cast<SplitterSource*>(self)->OnMessage(message);
        gst_message_unref(message);
        return GST_BUS_DROP;
    };
    gst_bus_set_sync_handler(bus.get(), onMessage, this, nullptr);
    gst_element_set_bus(Element(), bus.get());
}

SplitterSource::~SplitterSource()
{
    gst_element_set_state(Element(), GST_STATE_NULL);
}

void SplitterSource::ReleaseSamples()
{
    for (int n = 1; const Pin pin = GetPin(GST_PAD_SRC, Element(), n); ++n) {
        const Pin inner(gst_ghost_pad_get_target(GST_GHOST_PAD(pin.get())));
        for (StreamReader& reader : m_readers) {
            if (reader.OutputPin() == inner.get() && gst_pad_is_linked(pin.get()))
                reader.ReleaseSamples();
        }
    }
}

void SplitterSource::SetSeekTarget(GstClockTime time)
{
    for (StreamReader& reader : m_readers)
        reader.SetSeekTarget(time);
}

GstClockTime SplitterSource::Origin() const
{
    return std::ranges::find_if(m_readers, &StreamReader::HasStream)->Origin();
}

std::optional<GstClockTime> SplitterSource::Duration() const
{
    gint64 reported = 0;
    if (!gst_element_query_duration(Element(), GST_FORMAT_TIME, &reported) || reported < 0)
        return std::nullopt;
    const auto duration = static_cast<GstClockTime>(reported);
    // Some files state their length, others the time of their end.
    return duration > Origin() ? duration - Origin() : duration;
}

bool SplitterSource::FindStreams()
{
    if (gst_element_set_state(Element(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return false;
    {
        const auto allSettled = [this] { return std::ranges::none_of(m_readers, &StreamReader::IsSearching); };
        const auto anyFound = [this] { return std::ranges::any_of(m_readers, &StreamReader::HasStream); };
        std::unique_lock lock(m_mutex);
        if (m_readerSettled.wait_for(lock, kFirstStreamTime, [&] { return anyFound() || allSettled(); }))
            m_readerSettled.wait_for(lock, kSecondStreamTime, allSettled);
    }
    for (StreamReader& reader : m_readers) {
        reader.GiveUp();
        if (reader.HasStream())
            gst_element_add_pad(Element(), gst_ghost_pad_new(nullptr, reader.OutputPin()));
        else
            reader.RemoveFrom(GST_BIN(Element()));
    }
    return GST_ELEMENT(Element())->numsrcpads > 0;
}

void SplitterSource::OnReaderSettled()
{
    const std::lock_guard lock(m_mutex);
    m_readerSettled.notify_one();
}

void SplitterSource::OnMessage(GstMessage* message)
{
    for (StreamReader& reader : m_readers) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && reader.Owns(GST_MESSAGE_SRC(message)))
            reader.GiveUp();
    }
}

std::unique_ptr<FileSource> OpenFileSource(const std::string& path)
{
    const MediaType type = IsFile(path) ? TypeOfFile(path) : nullptr;
    if (!type)
        return nullptr;
    if (gst_structure_has_name(gst_caps_get_structure(type.get(), 0), "video/x-flv"))
        return OpenFlvSource(path);
    const std::optional<std::string> splitter = ChooseSplitter(type);
    return splitter ? SplitterSource::Load(path, *splitter) : nullptr;
}

} // namespace platform
