#include "platform/media/AsfFile.h"
#include "tests/support/Clips.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>

namespace {

using platform::AsfFile;

// However its source's samples are timed, a file ends soon after the source's length, as a damaged one does.
TEST(AsfFileTest, AStreamThatWouldOutlastItsSourceEndsTheFileAsDamaged)
{
    const support::TempFolder folder;
    const platform::AvCodec codec(avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_WMAV2)));
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = 44100;
    codec->time_base = {1, codec->sample_rate};
    codec->bit_rate = 64000;
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_channel_layout_default(&codec->ch_layout, 2);
    ASSERT_EQ(avcodec_open2(codec.get(), nullptr, nullptr), 0);

    AsfFile file;
    const std::optional<int> stream = file.AddStream(*codec);
    ASSERT_TRUE(stream);
    file.SetSourceLength([] { return 10.0; });
    ASSERT_TRUE(file.Create(folder / "out.wmv"));
    const platform::AvPacket packet(av_packet_alloc());
    std::stop_source stop;
    int seconds = 0;
    for (; seconds < 3600; ++seconds) {
        ASSERT_EQ(av_new_packet(packet.get(), 100), 0);
        packet->stream_index = *stream;
        packet->pts = packet->dts = std::int64_t{seconds} * codec->sample_rate;
        packet->duration = codec->sample_rate;
        if (!file.Write(*packet, stop.get_token()))
            break;
        av_packet_unref(packet.get());
    }
    file.EndStream(*stream);
    EXPECT_EQ(seconds, 13);
    EXPECT_EQ(file.Finish(), AVERROR_INVALIDDATA);
    EXPECT_NEAR(support::Probe(folder / "out.wmv").seconds, 13, 1);
}

} // namespace
