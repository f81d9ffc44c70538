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

std::vector<std::int16_t> DecodeSound(const std::string& path, int sampleRate)
{
    const std::string bytes = Run({"ffmpeg", "-nostdin", "-v", "quiet", "-i", "file:" + path, "-af", "lowpass=f=3000",
                                   "-ac", "1", "-ar", std::to_string(sampleRate), "-f", "s16le", "-"});
    std::vector<std::int16_t> sound(bytes.size() / 2);
    for (std::size_t i = 0; i < sound.size(); ++i)
        sound[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) | bytes[2 * i + 1] << 8);
    return sound;
}

std::vector<double> PitchEachSecond(std::span<const std::int16_t> sound, int sampleRate)
{
    std::vector<double> pitches;
    for (; sound.size() >= static_cast<std::size_t>(sampleRate); sound = sound.subspan(sampleRate)) {
        const std::span<const std::int16_t> second = sound.first(sampleRate);
        const int loudest = std::abs(std::ranges::max(second, std::less(), [](int value) { return std::abs(value); }));
        // Where the tone rises through 0, between samples, after it has been well below.
        std::vector<double> rises;
        bool low = false;
        for (std::size_t i = 1; i < second.size(); ++i) {
            low = low || second[i] < -loudest / 4;
            if (low && second[i - 1] < 0 && second[i] >= 0) {
                rises.push_back(static_cast<double>(i - 1) +
                                static_cast<double>(second[i - 1]) / (second[i - 1] - second[i]));
                low = false;
            }
        }
        std::vector<double> periods;
        for (std::size_t i = 1; i < rises.size(); ++i)
            periods.push_back(rises[i] - rises[i - 1]);
        double pitch = 0;
        if (!periods.empty() && loudest > 300) {
            std::vector<double> sorted = periods;
            std::ranges::nth_element(sorted, sorted.begin() + sorted.size() / 2);
            const double typical = sorted[sorted.size() / 2];
            double kept = 0;
            double count = 0;
            for (const double period : periods) {
                if (std::abs(period / typical - 1) < 0.05) {
                    kept += period;
                    ++count;
                }
            }
            pitch = kept > sampleRate / 2.0 ? count * sampleRate / kept : 0;
        }
        pitches.push_back(pitch);
    }
    return pitches;
}

std::string PitchFaults(const std::vector<double>& pitches, double hertz, double most)
{
    const auto first = std::ranges::find_if(pitches, [](double pitch) { return pitch > 0; });
    const auto last = std::find_if(pitches.rbegin(), pitches.rend(), [](double pitch) { return pitch > 0; }).base();
    std::string faults;
    for (auto second = first + 1; first != pitches.end() && second < last - 1; ++second) {
        const bool off = *second > 0 && std::abs(*second / hertz - 1) > most;
        const bool unsteady = *second > 0 && second[-1] > 0 && std::abs(*second / second[-1] - 1) > 0.001;
        if (off || unsteady)
            faults += Format("%s at %d s: %.1f Hz; ", off ? "off" : "unsteady", int(second - pitches.begin()), *second);
    }
    return faults;
}

double TrebleLevel(const std::string& path)
{
    const auto volume = [&](const std::string& filter) {
        const std::string log = Run({"ffmpeg", "-nostdin", "-nostats", "-i", "file:" + path, "-af",
                                     filter + ",volumedetect", "-f", "null", "-"});
        const std::string_view label = "mean_volume: ";
        return std::strtod(log.c_str() + log.rfind(label) + label.size(), nullptr);
    };
    return volume("highpass=f=6000:p=2,highpass=f=6000:p=2") - volume("lowpass=f=3000:p=2,lowpass=f=3000:p=2");
}

std::string DecodeFrame(const std::string& path, double seconds)
{
    return Run({"ffmpeg", "-nostdin", "-v", "quiet", "-i", "file:" + path, "-ss", Format("%.3f", seconds), "-frames:v",
                "1", "-pix_fmt", "bgra", "-f", "rawvideo", "-"});
}

} // namespace support
