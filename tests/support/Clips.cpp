#include "tests/support/Clips.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace support {

namespace {

using platform::Format;

void Append(Command& command, const Command& more)
{
    command.insert(command.end(), more.begin(), more.end());
}

// Reads one line of ffprobe's compact output: "stream|codec_name=flv1|width=160".
std::map<std::string, std::string> FieldsOf(std::string_view line)
{
    std::map<std::string, std::string> fields;
    for (const std::string_view field : platform::Split(line, "|")) {
        if (const std::size_t equals = field.find('='); equals != std::string_view::npos)
            fields.emplace(field.substr(0, equals), field.substr(equals + 1));
    }
    return fields;
}

double ParseFraction(std::string_view text)
{
    const auto terms = platform::Split(text, "/");
    const auto divisor = static_cast<double>(platform::LeadingNumber(terms.back()));
    return divisor > 0 ? static_cast<double>(platform::LeadingNumber(terms.front())) / divisor : 0;
}

} // namespace

std::string MakeClip(const std::string& path, const Clip& clip)
{
    Command command = {"ffmpeg", "-nostdin", "-y", "-v", "error"};
    Command output;
    if (!clip.videoCodec.empty()) {
        const char separator = clip.picture.find('=') == std::string::npos ? '=' : ':';
        // Some sources round an odd size down, hence the scaling.
        Append(command, {"-f", "lavfi", "-i",
                         Format("%s%csize=%dx%d:rate=%d,scale=%d:%d", clip.picture.c_str(), separator, clip.width,
                                clip.height, clip.frameRate, clip.width, clip.height)});
        Append(output, {"-c:v", clip.videoCodec, "-g", std::to_string(clip.frameRate)});
        Append(output, clip.videoCodec == "libx264" ? Command{"-pix_fmt", "yuv420p", "-preset", "veryfast"}
                                                    : Command{"-q:v", "4"});
    }
    if (!clip.audioCodec.empty()) {
        Append(command,
               {"-f", "lavfi", "-i", Format("sine=frequency=%d:sample_rate=%d", clip.toneHertz, clip.sampleRate)});
        Append(output, {"-c:a", clip.audioCodec, "-ac", std::to_string(clip.channels)});
    }
    Append(command, output);
    Append(command, clip.options);
    // The muxer waits for every stream as long as it takes: with a bound, FFmpeg 7 now and then gives up on a clip
    // under load ("Packets poorly interleaved").
    Append(command, {"-t", Format("%.3f", clip.seconds), "-max_interleave_delta", "0", "-f", "flv", "file:" + path});
    platform::CreateFolderTree(std::string(platform::FolderOf(path)));
    Run(command);
    return path;
}

Clip FlashingClip(double seconds, const std::string& pictureFilter)
{
    const std::string flashes = "drawbox=c=white:t=fill:enable='lt(mod(t,2),0.4)'";
    return {.seconds = seconds,
            .picture = "color=c=black",
            .toneHertz = 1000,
            .options = {"-vf", pictureFilter.empty() ? flashes : flashes + "," + pictureFilter, "-af",
                        "volume=0:enable='gte(mod(t,2),0.4)'"}};
}

Beats DetectBeats(const std::string& path)
{
    const std::string log =
        Run({"ffmpeg", "-nostdin", "-nostats", "-i", "file:" + path, "-vf", "blackdetect=d=0.1:pix_th=0.3", "-af",
             "silencedetect=n=-30dB:d=0.1", "-f", "null", "-"});
    // The detectors also report the end of the file as the end of black or silence.
    const double end = Probe(path).seconds - 0.3;
    const auto times = [&](std::string_view label) {
        std::vector<double> found;
        for (std::size_t at = log.find(label); at != std::string::npos; at = log.find(label, at + 1)) {
            const double time = std::strtod(log.c_str() + at + label.size(), nullptr);
            if (time < end)
                found.push_back(time);
        }
        return found;
    };
    return {times("black_end:"), times("silence_end:")};
}

double WorstStep(const Beats& beats)
{
    double worst = beats.flashes.empty() ? std::numeric_limits<double>::infinity() : 0;
    for (const double flash : beats.flashes) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const double beep : beats.beeps)
            nearest = std::min(nearest, std::abs(beep - flash));
        worst = std::max(worst, nearest);
    }
    return worst;
}

MediaFacts Probe(const std::string& path)
{
    const std::string report =
        Run({"ffprobe", "-v", "quiet", "-show_streams", "-show_format", "-of", "compact", "file:" + path});
    MediaFacts facts;
    for (const std::string_view line : platform::Split(report, "\n")) {
        auto fields = FieldsOf(line);
        const auto number = [&](const char* name) { return static_cast<int>(platform::LeadingNumber(fields[name])); };
        if (line.starts_with("format|")) {
            facts.format = fields["format_name"];
            facts.seconds = std::strtod(fields["duration"].c_str(), nullptr);
        } else if (fields["codec_type"] == "video") {
            facts.video = {fields["codec_name"], number("width"), number("height"),
                           ParseFraction(fields["r_frame_rate"])};
        } else if (fields["codec_type"] == "audio") {
            facts.audio = {fields["codec_name"], number("sample_rate"), number("channels"), number("bit_rate")};
        }
    }
    return facts;
}

std::string DecodingErrors(const std::string& path)
{
    return DecodingErrors(std::vector{path});
}

std::string DecodingErrors(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return {};
    Command command = {"ffmpeg", "-nostdin", "-v", "error"};
    for (std::size_t i = 0; i < paths.size(); ++i)
        Append(command, {"-i", "file:" + paths[i], "-map", std::to_string(i), "-f", "null", "-"});
    ChildProcess ffmpeg(command);
    ffmpeg.Wait();
    return ffmpeg.Output();
}

std::string DecodeFrame(const std::string& path, double seconds)
{
    return Run({"ffmpeg", "-nostdin", "-v", "quiet", "-i", "file:" + path, "-ss", Format("%.3f", seconds), "-frames:v",
                "1", "-pix_fmt", "bgra", "-f", "rawvideo", "-"});
}

} // namespace support
