#include "platform/media/FileSource.h"
#include "platform/media/FlvReader.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>
#include <array>
#include <vector>

namespace platform {

namespace {

constexpr GstClockTime kMillisecond = GST_MSECOND;

// The reader's times are never negative; a time before the origin would become one 585 years ahead.
GstClockTime Nanoseconds(std::int64_t milliseconds)
{
    return static_cast<GstClockTime>(std::max<std::int64_t>(milliseconds, 0)) * kMillisecond;
}

// What the codec byte of a tag names, and where its frame begins.
namespace audio {
constexpr std::uint8_t kPcm = 0;
constexpr std::uint8_t kAdpcm = 1;
constexpr std::uint8_t kMp3 = 2;
constexpr std::uint8_t kPcmLittleEndian = 3;
constexpr std::uint8_t kNellymoser16k = 4;
constexpr std::uint8_t kNellymoser8k = 5;
constexpr std::uint8_t kNellymoser = 6;
constexpr std::uint8_t kALaw = 7;
constexpr std::uint8_t kMuLaw = 8;
constexpr std::uint8_t kAac = 10;
constexpr std::uint8_t kSpeex = 11;
constexpr std::uint8_t kMp38k = 14;
constexpr int kRates[] = {5512, 11025, 22050, 44100};
} // namespace audio

namespace video {
constexpr std::uint8_t kSorenson = 2;
constexpr std::uint8_t kScreen = 3;
constexpr std::uint8_t kVp6 = 4;
constexpr std::uint8_t kVp6Alpha = 5;
constexpr std::uint8_t kScreen2 = 6;
constexpr std::uint8_t kH264 = 7;
constexpr std::uint8_t kKeyFrame = 1;
} // namespace video

// H.264 and AAC tags say whether they hold the codec's setup or a frame.
constexpr std::uint8_t kFramePacket = 1;

std::uint8_t Byte(const FlvTag& tag, std::size_t at)
{
    return at < tag.body.size() ? static_cast<std::uint8_t>(tag.body[at]) : 0;
}

GstBuffer* BufferOf(std::string_view bytes)
{
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes.size(), nullptr);
    gst_buffer_fill(buffer, 0, bytes.data(), bytes.size());
    return buffer;
}

void SetBuffer(GstCaps* caps, const char* field, std::string_view bytes)
{
    GstBuffer* buffer = BufferOf(bytes);
    gst_caps_set_simple(caps, field, GST_TYPE_BUFFER, buffer, nullptr);
    gst_buffer_unref(buffer);
}

// The decoder needs its setup packets; a tag holds only a frame, whose codec has one mode and rate.
void AddSpeexHeaders(GstCaps* caps)
{
    constexpr std::int32_t kFields[] = {1, 80, 16000, 1, 4, 1, -1, 320, 0, 1, 0, 0, 0};
    std::string header("Speex   1.2", 11);
    header.resize(28);
    for (const std::int32_t field : kFields) {
        for (int shift = 0; shift < 32; shift += 8)
            header += static_cast<char>(static_cast<std::uint32_t>(field) >> shift);
    }
    const std::string comments(8, '\0');
    GValue headers = G_VALUE_INIT;
    g_value_init(&headers, GST_TYPE_ARRAY);
    for (const std::string& packet : {header, comments}) {
        GValue value = G_VALUE_INIT;
        g_value_init(&value, GST_TYPE_BUFFER);
        GstBuffer* buffer = BufferOf(packet);
        GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_HEADER);
        gst_value_take_buffer(&value, buffer);
        gst_value_array_append_and_take_value(&headers, &value);
    }
    gst_structure_take_value(gst_caps_get_structure(caps, 0), "streamheader", &headers);
}

// The rate and channels that AAC's setup states, which the tag's own flags cannot.
void AddAacFormat(GstCaps* caps, std::string_view setup)
{
    constexpr int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
    if (setup.size() < 2)
        return;
    const auto bits =
        static_cast<std::uint32_t>(static_cast<std::uint8_t>(setup[0]) << 8 | static_cast<std::uint8_t>(setup[1]));
    const std::uint32_t rateIndex = bits >> 7 & 0x0f;
    const int channels = static_cast<int>(bits >> 3 & 0x0f);
    if (rateIndex < std::size(kRates) && channels > 0)
        gst_caps_set_simple(caps, "rate", G_TYPE_INT, kRates[rateIndex], "channels", G_TYPE_INT, channels, nullptr);
}

MediaType AudioCaps(const FlvTag& first, const std::optional<FlvTag>& setup)
{
    const std::uint8_t flags = Byte(first, 0);
    int rate = audio::kRates[flags >> 2 & 3];
    int channels = (flags & 1) + 1;
    GstCaps* caps = nullptr;
    switch (flags >> 4) {
    case audio::kPcm:
    case audio::kPcmLittleEndian:
        caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, (flags & 2) != 0 ? "S16LE" : "U8", "layout",
                                   G_TYPE_STRING, "interleaved", nullptr);
        break;
    case audio::kAdpcm:
        caps = gst_caps_new_simple("audio/x-adpcm", "layout", G_TYPE_STRING, "swf", nullptr);
        break;
    case audio::kMp38k:
        rate = 8000;
        [[fallthrough]];
    case audio::kMp3:
        caps = gst_caps_new_simple("audio/mpeg", "mpegversion", G_TYPE_INT, 1, "layer", G_TYPE_INT, 3, "parsed",
                                   G_TYPE_BOOLEAN, TRUE, nullptr);
        break;
    case audio::kNellymoser16k:
    case audio::kNellymoser8k:
        rate = flags >> 4 == audio::kNellymoser16k ? 16000 : 8000;
        channels = 1;
        [[fallthrough]];
    case audio::kNellymoser:
        caps = gst_caps_new_empty_simple("audio/x-nellymoser");
        break;
    case audio::kALaw:
    case audio::kMuLaw:
        rate = 8000;
        caps = gst_caps_new_empty_simple(flags >> 4 == audio::kALaw ? "audio/x-alaw" : "audio/x-mulaw");
        break;
    case audio::kSpeex:
        rate = 16000;
        channels = 1;
        caps = gst_caps_new_empty_simple("audio/x-speex");
        AddSpeexHeaders(caps);
        break;
    case audio::kAac:
        caps = gst_caps_new_simple("audio/mpeg", "mpegversion", G_TYPE_INT, 4, "stream-format", G_TYPE_STRING, "raw",
                                   "framed", G_TYPE_BOOLEAN, TRUE, nullptr);
        break;
    default:
        return nullptr;
    }
    gst_caps_set_simple(caps, "rate", G_TYPE_INT, rate, "channels", G_TYPE_INT, channels, nullptr);
    if (flags >> 4 == audio::kAac && setup) {
        const std::string_view config = std::string_view(setup->body).substr(2);
        SetBuffer(caps, "codec_data", config);
        AddAacFormat(caps, config);
    }
    return MediaType(caps);
}

MediaType VideoCaps(const FlvTag& first, const std::optional<FlvTag>& setup)
{
    GstCaps* caps = nullptr;
    switch (Byte(first, 0) & 0x0f) {
    case video::kSorenson:
        return MediaType(gst_caps_new_simple("video/x-flash-video", "flvversion", G_TYPE_INT, 1, nullptr));
    case video::kScreen:
        return MediaType(gst_caps_new_empty_simple("video/x-flash-screen"));
    case video::kScreen2:
        return MediaType(gst_caps_new_empty_simple("video/x-flash-screen2"));
    case video::kVp6:
    case video::kVp6Alpha:
        // The byte after the codec's tells by how much the picture is smaller than its blocks.
        caps = gst_caps_new_empty_simple((Byte(first, 0) & 0x0f) == video::kVp6 ? "video/x-vp6-flash"
                                                                                : "video/x-vp6-alpha");
        SetBuffer(caps, "codec_data", std::string_view(first.body).substr(1, 1));
        return MediaType(caps);
    case video::kH264:
        caps = gst_caps_new_simple("video/x-h264", "stream-format", G_TYPE_STRING, "avc", "alignment", G_TYPE_STRING,
                                   "au", nullptr);
        if (setup)
            SetBuffer(caps, "codec_data", std::string_view(setup->body).substr(5));
        return MediaType(caps);
    default:
        return nullptr;
    }
}

// One stream of the file, which its own thread reads as fast as the graph takes it.
class FlvStreamSource {
public:
    FlvStreamSource(const FlvFile& file, FlvStream stream, MediaType caps)
        : m_file(file), m_stream(stream), m_reader(file.ReadStream(stream)),
          m_codec(CodecOf(stream, file.First(stream)->body)),
          m_setup(file.Setup(stream) ? file.Setup(stream)->body : std::string()), m_source(CreateFilter("appsrc")),
          m_format(CreateFilter("capsfilter"))
    {
        if (!m_source || !m_format)
            return;
        // The source states its format only once it runs, and the builders choose decoders before that.
        g_object_set(m_format.get(), "caps", caps.get(), nullptr);
        GstAppSrc* source = GST_APP_SRC(m_source.get());
        gst_app_src_set_caps(source, caps.get());
        gst_app_src_set_stream_type(source, GST_APP_STREAM_TYPE_SEEKABLE);
        g_object_set(m_source.get(), "format", GST_FORMAT_TIME, nullptr);
        AnnounceDuration();
        GstAppSrcCallbacks callbacks = {};
        callbacks.need_data = [](GstAppSrc*, guint, gpointer self) { static_cast<FlvStreamSource*>(self)->Feed(); };
        callbacks.seek_data = [](GstAppSrc*, guint64 time, gpointer self) -> gboolean {
            static_cast<FlvStreamSource*>(self)->m_reader->Seek(static_cast<std::int64_t>(time / kMillisecond));
            return TRUE;
        };
        gst_app_src_set_callbacks(source, &callbacks, this, nullptr);
    }

    bool AddTo(GstBin* bin) const
    {
        return m_source && m_format && gst_bin_add(bin, m_source.get()) && gst_bin_add(bin, m_format.get()) &&
               gst_element_link(m_source.get(), m_format.get());
    }
    void RemoveFrom(GstBin* bin) const { gst_bin_remove_many(bin, m_source.get(), m_format.get(), nullptr); }
    GstElement* Output() const { return m_format.get(); }

private:
    // Passes on the next frame, or the end of the stream.
    void Feed()
    {
        GstAppSrc* source = GST_APP_SRC(m_source.get());
        while (std::optional<FlvTag> tag = m_reader->Next()) {
            // The decoder was chosen for the stream's first codec.
            if (CodecOf(m_stream, tag->body) != m_codec)
                return Fail("the stream changes its codec");
            AnnounceDuration();
            if (HoldsSetup(m_stream, *tag) && tag->body != m_setup)
                Reconfigure(*tag);
            if (GstBuffer* frame = FrameOf(*tag)) {
                gst_app_src_push_buffer(source, frame);
                return;
            }
        }
        gst_app_src_end_of_stream(source);
    }

    // The file's length grows where a reading meets a clock that restarted.
    void AnnounceDuration()
    {
        const std::optional<std::int64_t> duration = m_file.Duration();
        if (!duration || duration == m_announced)
            return;
        m_announced = duration;
        gst_app_src_set_duration(GST_APP_SRC(m_source.get()), Nanoseconds(*duration));
        gst_element_post_message(m_source.get(), gst_message_new_duration_changed(GST_OBJECT(m_source.get())));
    }

    // A setup that changes within the file, as where a broadcast changed its encoder's rate, channels or picture size,
    // is a new format for the decoder, which would otherwise go on decoding by the first.
    void Reconfigure(const FlvTag& setup)
    {
        const MediaType caps = m_stream == FlvStream::Audio ? AudioCaps(setup, setup) : VideoCaps(setup, setup);
        if (!caps)
            return;
        m_setup = setup.body;
        g_object_set(m_format.get(), "caps", caps.get(), nullptr);
        gst_app_src_set_caps(GST_APP_SRC(m_source.get()), caps.get());
    }

    void Fail(const char* reason) const
    {
        GError* error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DEMUX, reason);
        gst_element_post_message(m_source.get(), gst_message_new_error(GST_OBJECT(m_source.get()), error, nullptr));
        g_error_free(error);
    }

    // Null for a tag that holds no frame.
    GstBuffer* FrameOf(const FlvTag& tag)
    {
        const std::uint8_t flags = Byte(tag, 0);
        std::size_t start = 1;
        GstClockTime shown = Nanoseconds(tag.milliseconds);
        bool key = true;
        if (m_stream == FlvStream::Audio) {
            if (flags >> 4 == audio::kAac) {
                if (Byte(tag, 1) != kFramePacket)
                    return nullptr;
                start = 2;
            }
        } else {
            const std::uint8_t codec = flags & 0x0f;
            key = flags >> 4 == video::kKeyFrame;
            if (codec == video::kVp6 || codec == video::kVp6Alpha) {
                start = 2;
            } else if (codec == video::kH264) {
                if (Byte(tag, 1) != kFramePacket)
                    return nullptr;
                shown = Nanoseconds(tag.presented);
                start = 5;
            }
        }
        if (tag.body.size() <= start)
            return nullptr;
        GstBuffer* frame = BufferOf(std::string_view(tag.body).substr(start));
        GST_BUFFER_DTS(frame) = Nanoseconds(tag.milliseconds);
        GST_BUFFER_PTS(frame) = shown;
        if (!key)
            GST_BUFFER_FLAG_SET(frame, GST_BUFFER_FLAG_DELTA_UNIT);
        return frame;
    }

    const FlvFile& m_file;
    const FlvStream m_stream;
    const std::unique_ptr<FlvStreamReader> m_reader;
    const std::uint8_t m_codec;
    // The setup that the decoder has been given.
    std::string m_setup;
    std::optional<std::int64_t> m_announced;
    const Filter m_source;
    const Filter m_format;
};

class FlvSource final : public FileSource {
public:
    explicit FlvSource(std::shared_ptr<const FlvFile> file) : m_file(std::move(file)) {}

    ~FlvSource() override { gst_element_set_state(Element(), GST_STATE_NULL); }

    bool AddStreams()
    {
        for (const FlvStream stream : {FlvStream::Audio, FlvStream::Video}) {
            const std::optional<FlvTag>& first = m_file->First(stream);
            MediaType caps = !first                       ? nullptr
                             : stream == FlvStream::Audio ? AudioCaps(*first, m_file->Setup(stream))
                                                          : VideoCaps(*first, m_file->Setup(stream));
            if (!caps)
                continue;
            auto added = std::make_unique<FlvStreamSource>(*m_file, stream, std::move(caps));
            if (!added->AddTo(GST_BIN(Element())))
                return false;
            GstPad* pin = gst_ghost_pad_new(nullptr, GetPin(GST_PAD_SRC, added->Output(), 1).get());
            m_streams.push_back({std::move(added), Pin(GST_PAD(gst_object_ref(pin)))});
            gst_element_add_pad(Element(), pin);
        }
        return !m_streams.empty();
    }

    void ReleaseSamples() override
    {
        for (const auto& [stream, pin] : m_streams) {
            if (gst_pad_is_linked(pin.get()) || !gst_element_remove_pad(Element(), pin.get()))
                continue;
            stream->RemoveFrom(GST_BIN(Element()));
        }
        gst_element_sync_state_with_parent(Element());
    }

    std::optional<GstClockTime> Duration() const override
    {
        const std::optional<std::int64_t> duration = m_file->Duration();
        return duration ? std::optional(Nanoseconds(*duration)) : std::nullopt;
    }

private:
    struct Output {
        std::unique_ptr<FlvStreamSource> stream;
        Pin pin;
    };

    const std::shared_ptr<const FlvFile> m_file;
    std::vector<Output> m_streams;
};

} // namespace

std::unique_ptr<FileSource> OpenFlvSource(const std::string& path)
{
    std::shared_ptr<const FlvFile> file = FlvFile::Open(path);
    if (!file)
        return nullptr;
    auto source = std::make_unique<FlvSource>(std::move(file));
    return source->AddStreams() ? std::move(source) : nullptr;
}

} // namespace platform
