#include "mediagraph/MediaGraphObject.h"

#include "platform/core/Files.h"
#include "platform/media/AudioRenderer.h"
#include "platform/media/Decoders.h"

using platform::Filter;
using platform::GetPin;
using platform::MajorType;
using platform::Pin;

namespace {

constexpr const char* kVideoRenderer = "Video Renderer";

} // namespace

bool MediaGraphObject::BuildPlaybackGraphAuto()
{
    bool built = m_graph->AddSource(platform::OpenFileSource(m_sourcePath), "Source");
    for (int n = 1; built; ++n) {
        const Pin stream = GetPin(GST_PAD_SRC, m_graph->Source(), n);
        if (!stream)
            break;
        const MajorType type =
            platform::HasMajorType(stream.get(), MajorType::Audio) ? MajorType::Audio : MajorType::Video;
        built = Render(AddDecoder(stream, type, platform::CreateAutomaticDecoder()), type);
    }
    if (built && m_graph->Cue())
        return true;
    m_graph->RemoveSource();
    return false;
}

bool MediaGraphObject::BuildPlaybackGraphManual()
{
    if (!m_graph->AddSource(platform::OpenFlvSource(m_sourcePath), "FLV Source"))
        return false;
    for (const MajorType type : {MajorType::Audio, MajorType::Video}) {
        if (const Pin stream = FindSourcePin(type); stream && !Render(AddFlvDecoder(stream, type), type))
            return false;
    }
    return m_graph->Cue();
}

bool MediaGraphObject::PrepareFrameCapture()
{
    if (!m_graph->FindFilterByName(kVideoRenderer))
        return false;
    m_sampleGrabber = std::make_unique<SampleGrabber>(m_graph->Frame());
    return true;
}

bool MediaGraphObject::BuildConversionGraph()
{
    const bool wantsAudio = m_streamType == StreamType::Audio || m_streamType == StreamType::AudioAndVideo;
    const bool wantsVideo = m_streamType == StreamType::Video || m_streamType == StreamType::AudioAndVideo;
    const bool built = m_graph->AddSource(platform::OpenFlvSource(m_sourcePath), "FLV Splitter") && AddAsfWriter() &&
                       (!wantsAudio || ConnectToWriter(MajorType::Audio)) &&
                       (!wantsVideo || !FindSourcePin(MajorType::Video) || ConnectToWriter(MajorType::Video)) &&
                       m_writer->OpenEncoders() && m_graph->Cue();
    if (!built)
        m_graph->RemoveSource();
    return built;
}

bool MediaGraphObject::AddAsfWriter()
{
    const platform::SystemProfile* profile = platform::FindSystemProfile(m_version, m_profileName);
    if (!profile || m_destinationPath.empty() || platform::IsSameFile(m_sourcePath, m_destinationPath))
        return false;
    m_writer =
        platform::AsfWriter::Create(m_destinationPath, *profile, [graph = m_graph.get()] { return graph->Duration(); });
    return m_writer && m_graph->AddFilter(m_writer->Element(), "ASF Writer");
}

Pin MediaGraphObject::FindSourcePin(MajorType type) const
{
    return platform::FindPinByMajorType(m_graph->Source(), GST_PAD_SRC, type);
}

Pin MediaGraphObject::AddDecoder(const Pin& stream, MajorType type, const Filter& decoder)
{
    if (!m_graph->AddFilter(decoder.get(), type == MajorType::Audio ? "Audio Decoder" : "Video Decoder") ||
        !platform::Connect(stream, GetPin(GST_PAD_SINK, decoder.get(), 1)))
        return nullptr;
    return GetPin(GST_PAD_SRC, decoder.get(), 1);
}

Pin MediaGraphObject::AddFlvDecoder(const Pin& stream, MajorType type)
{
    return stream ? AddDecoder(stream, type, platform::CreateFlvDecoder(stream.get())) : nullptr;
}

bool MediaGraphObject::Render(const Pin& decoded, MajorType type)
{
    if (!decoded)
        return false;
    const bool audio = type == MajorType::Audio;
    const Filter renderer = audio ? platform::CreateAudioRenderer() : platform::CreateVideoRenderer(m_graph->Frame());
    return m_graph->AddFilter(renderer.get(), audio ? "Audio Renderer" : kVideoRenderer) &&
           platform::Connect(decoded, GetPin(GST_PAD_SINK, renderer.get(), 1));
}

bool MediaGraphObject::ConnectToWriter(MajorType type)
{
    return platform::Connect(AddFlvDecoder(FindSourcePin(type), type),
                             platform::FindPinByMajorType(m_writer->Element(), GST_PAD_SINK, type));
}
