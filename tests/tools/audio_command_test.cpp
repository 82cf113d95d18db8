// The tool's "audio decode" subcommand: sounds through the clip loader, written as 16-bit WAV.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/sound_file_reader.h"
#include "support/sound_fixtures.h"
#include "tool_command.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using platform::AudioFormat;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class AudioCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("narravel_audio_tool_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return tools::RunTool(args, out, err);
    }

    fs::path dir;
    std::ostringstream out, err;
};

TEST_F(AudioCommandTest, WritesEveryFormatAtItsOwnRateAndChannels) {
    struct Case {
        AudioFormat format;
        int rate, channels;
    };
    for (const Case c : {Case{AudioFormat::Wav, 22050, 1}, Case{AudioFormat::Aiff, 32000, 2},
                         Case{AudioFormat::OggVorbis, 44100, 2}, Case{AudioFormat::Mp3, 48000, 1}}) {
        const std::string in =
            Put("in.snd", Encode(Tone(440, 0.5, c.rate, c.channels, 0.4), c.channels, c.rate, c.format));
        const std::string wav = (dir / "out.wav").string();
        ASSERT_EQ(Run({"audio", "decode", in, wav}), 0) << err.str();
        EXPECT_THAT(out.str(), HasSubstr(std::string(platform::ToString(c.format))));
        std::vector<uint8_t> written;
        std::ifstream f(wav, std::ios::binary);
        written.assign(std::istreambuf_iterator<char>(f), {});
        std::string error;
        auto reader = platform::SoundFileReader::Open(std::make_shared<platform::MemoryByteSource>(written),
                                                      AudioFormat::Wav, error);
        ASSERT_TRUE(reader) << error;
        EXPECT_EQ(reader->Frequency(), c.rate);
        EXPECT_EQ(reader->Channels(), c.channels);
        EXPECT_NEAR(double(reader->Frames()) / c.rate, 0.5, 0.06) << platform::ToString(c.format);
    }
}

TEST_F(AudioCommandTest, RefusedFilesGiveOneLineAndAFailure) {
    const std::string junk = Put("junk.ogg", std::vector<uint8_t>(1000, 'x'));
    EXPECT_NE(Run({"audio", "decode", junk, (dir / "o.wav").string()}), 0);
    const std::string line = err.str();
    EXPECT_THAT(line, StartsWith("narravel-tool: " + junk + ": MP3: "));
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists(dir / "o.wav"));
    // An MP3 frame header followed by no decodable frame: the reason is the data, not a missing file.
    std::vector<uint8_t> frames = {0xff, 0xfb, 0x90, 0x64};
    frames.resize(2000, 0);
    const std::string garbage = Put("garbage.mp3", frames);
    EXPECT_NE(Run({"audio", "decode", garbage, (dir / "o.wav").string()}), 0);
    EXPECT_THAT(err.str(), StartsWith("narravel-tool: " + garbage + ": MP3: "));
    EXPECT_THAT(err.str(), HasSubstr("no decodable audio frames"));
    EXPECT_THAT(err.str(), ::testing::Not(HasSubstr("does not exist")));
    EXPECT_NE(Run({"audio", "decode", (dir / "missing.wav").string(), (dir / "o.wav").string()}), 0);
    EXPECT_NE(Run({"audio", "play"}), 0);
    EXPECT_THAT(err.str(), HasSubstr("usage"));
}

} // namespace
} // namespace narravel::test
