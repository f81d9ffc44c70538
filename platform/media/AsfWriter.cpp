#include "platform/media/AsfWriter.h"

#include <algorithm>

namespace platform {

std::unique_ptr<AsfWriter> AsfWriter::Create(std::string path, const SystemProfile& profile,
                                             AsfFile::SourceLength sourceSeconds)
{
    auto writer = std::make_unique<AsfWriter>(std::move(path));
    writer->m_file.SetSourceLength(std::move(sourceSeconds));
    if ((profile.video && !writer->AddTrack(CreateVideoTrack(*profile.video))) ||
        (profile.audio && !writer->AddTrack(CreateAudioTrack(*profile.audio))))
        return nullptr;
    return writer;
}

AsfWriter::AsfWriter(std::string path) : m_path(std::move(path)), m_bin(Adopt(gst_bin_new(nullptr))) {}

bool AsfWriter::AddTrack(std::unique_ptr<Track> track)
{
    GstElement* input = track->Input();
    if (!input)
        return false;
    gst_bin_add(GST_BIN(m_bin.get()), input);
    gst_element_add_pad(m_bin.get(), gst_ghost_pad_new(GST_OBJECT_NAME(input), GetPin(GST_PAD_SINK, input, 1).get()));
    m_tracks.push_back(std::move(track));
    return true;
}

bool AsfWriter::OpenEncoders()
{
    std::erase_if(m_tracks, [this](const std::unique_ptr<Track>& track) {
        const Pin pin(gst_element_get_static_pad(m_bin.get(), GST_OBJECT_NAME(track->Input())));
        if (gst_pad_is_linked(pin.get()))
            return false;
        gst_element_remove_pad(m_bin.get(), pin.get());
        gst_bin_remove(GST_BIN(m_bin.get()), track->Input());
        return true;
    });
    return !m_tracks.empty() &&
           std::ranges::all_of(m_tracks, [this](const auto& track) { return track->Open(m_file); });
}

bool AsfWriter::Start(RunResultHandler handler)
{
    if (m_started)
        return m_thread.joinable();
    if (!m_file.Create(m_path))
        return false;
    m_started = true;
    m_thread = std::jthread([this, handler = std::move(handler)](std::stop_token stop) { WriteFile(stop, handler); });
    return true;
}

void AsfWriter::Stop()
{
    m_thread = {};
}

void AsfWriter::WriteFile(const std::stop_token& stop, const RunResultHandler& handler)
{
    std::vector<std::jthread> encoders;
    encoders.reserve(m_tracks.size());
    for (const auto& track : m_tracks)
        encoders.emplace_back([&track, &stop] { track->Run(stop); });
    encoders.clear();

    const int error = m_file.Finish();
    if (!stop.stop_requested())
        handler({.failed = error != 0, .errorCode = error});
}

} // namespace platform
