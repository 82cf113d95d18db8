// Sounds of the app's drama that are fetched by their address still meet the resource list's hash, as
// every other downloaded file does.
#include <gtest/gtest.h>

#include "net_fixture.h"
#include "platform/crypto/md5.h"
#include "resources/asset_downloader.h"
#include "resources/audio_clip_loader.h"
#include "support/log_capture.h"
#include "support/sound_fixtures.h"

namespace narravel::player {
namespace {

using platform::AudioFormat;

class AudioListedHashTest : public NetFixture {};

TEST_F(AudioListedHashTest, ASoundFetchedByItsAddressIsCheckedAgainstTheList) {
    const auto listed = test::Encode(test::Tone(440, 0.3, 22050, 1, 0.5), 1, 22050, AudioFormat::Wav);
    const auto other = test::Encode(test::Tone(880, 0.3, 22050, 1, 0.5), 1, 22050, AudioFormat::Wav);
    server.Serve("/c/good.wav", listed);
    server.Serve("/c/swapped.wav", other);
    const std::string hash = platform::Md5::HashHex(std::span<const std::uint8_t>(listed));
    AssetDownloader downloader({{"sound/bgm.wav", hash, server.Url("/c/good.wav"), std::nullopt, false, 1},
                                {"sound/sea.wav", hash, server.Url("/c/swapped.wav"), std::nullopt, false, 1}},
                               true, std::nullopt, std::nullopt);
    struct Case {
        const char* name;
        bool loads;
    };
    for (const Case c : {Case{"sound/bgm.wav", true}, Case{"sound/sea.wav", false}}) {
        // No cache folder: the provider offers the entry's address, and the sound is fetched by it.
        std::string path;
        ASSERT_TRUE(ResourceProvider::TryGetFilePath(&downloader, c.name, path));
        ASSERT_TRUE(AudioClipLoader::IsUrl(path)) << path;
        test::LogCapture log;
        AudioClipLoader loader;
        bool answered = false;
        AudioClipLoader::ClipRef clip;
        loader.LoadClip(
            c.name, false,
            [&](AudioClipLoader::ClipRef got) {
                answered = true;
                clip = std::move(got);
            },
            &downloader);
        ASSERT_TRUE(Frames([&] { return answered; })) << c.name;
        EXPECT_EQ(clip != nullptr, c.loads) << c.name;
        EXPECT_EQ(log.Contains(platform::LogLevel::Error, "does not match its hash"), !c.loads) << c.name;
    }
}

} // namespace
} // namespace narravel::player
