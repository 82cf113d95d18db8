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

// Gives the tests a scratch folder and runs the tool in-process, with its output and errors caught
// in two string streams.
class AudioCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run in parallel from sharing a
        // folder.
        dir = fs::temp_directory_path() / ("narravel_audio_tool_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path p = dir / name;
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the path is returned.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }
    int Run(std::vector<std::string> args) {
        // Clearing both streams first means that checks see the last run only. A test that needs
        // earlier text has to copy it before calling Run() again.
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
        // The extension .snd names none of the formats, so the tool has to recognise the sound by
        // its content; the format name in its output shows that it did.
        const std::string in =
            Put("in.snd", Encode(Tone(440, 0.5, c.rate, c.channels, 0.4), c.channels, c.rate, c.format));
        const std::string wav = (dir / "out.wav").string();
        ASSERT_EQ(Run({"audio", "decode", in, wav}), 0) << err.str();
        EXPECT_THAT(out.str(), HasSubstr(std::string(platform::ToString(c.format))));
        std::vector<uint8_t> written;
        std::ifstream f(wav, std::ios::binary);
        written.assign(std::istreambuf_iterator<char>(f), {});
        std::string error;
        // The result is opened explicitly as WAV, so a file written in another format fails here
        // instead of being detected and accepted.
        auto reader = platform::SoundFileReader::Open(std::make_shared<platform::MemoryByteSource>(written),
                                                      AudioFormat::Wav, error);
        ASSERT_TRUE(reader) << error;
        EXPECT_EQ(reader->Frequency(), c.rate);
        EXPECT_EQ(reader->Channels(), c.channels);
        // Lossy formats work in blocks and may add padding, so the length is allowed to be off by
        // 0.06 s. That is 2880 frames at 48000 Hz, where an MP3 frame holds 1152.
        EXPECT_NEAR(double(reader->Frames()) / c.rate, 0.5, 0.06) << platform::ToString(c.format);
    }
}

TEST_F(AudioCommandTest, RefusedFilesGiveOneLineAndAFailure) {
    const std::string junk = Put("junk.ogg", std::vector<uint8_t>(1000, 'x'));
    EXPECT_NE(Run({"audio", "decode", junk, (dir / "o.wav").string()}), 0);
    const std::string line = err.str();
    // The file is called .ogg but the error speaks of MP3, so the name does not decide which
    // decoder reports the failure.
    EXPECT_THAT(line, StartsWith("narravel-tool: " + junk + ": MP3: "));
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    // A refused input must not leave an output file behind.
    EXPECT_FALSE(fs::exists(dir / "o.wav"));
    // An MP3 frame header followed by no decodable frame: the reason is the data, not a missing file.
    std::vector<uint8_t> frames = {0xff, 0xfb, 0x90, 0x64};
    // Zeros fill the file to 2000 bytes, so it starts like an MP3 but holds nothing that decodes.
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

// Files another tool made, of every sample kind the formats carry, decode to the samples that tool's own
// decoder gives (float at full scale, not the silence of a float read as whole numbers); sounds of more
// than two channels to its own downmix to stereo.
TEST_F(AudioCommandTest, FilesFfmpegMadeDecodeAsFfmpegDecodesThem) {
    struct Case {
        const char* file;
        const char* codec;
        int channels;
    };
    // The file extension makes ffmpeg choose the container, and the codec sets how samples are
    // stored in it. The last two rows have more than two channels and so exercise the downmix.
    const Case cases[] = {
        {"f32_mono.wav", "pcm_f32le", 1},   {"f32_stereo.wav", "pcm_f32le", 2},  {"f64_mono.wav", "pcm_f64le", 1},
        {"f64_stereo.wav", "pcm_f64le", 2}, {"f32_mono.aiff", "pcm_f32be", 1},   {"f32_stereo.aiff", "pcm_f32be", 2},
        {"f64_mono.aiff", "pcm_f64be", 1},  {"f64_stereo.aiff", "pcm_f64be", 2}, {"s24_stereo.wav", "pcm_s24le", 2},
        {"u8_mono.wav", "pcm_u8", 1},       {"s32_stereo.aiff", "pcm_s32be", 2}, {"ima_stereo.wav", "adpcm_ima_wav", 2},
        {"vorbis.ogg", "libvorbis", 2},     {"lame.mp3", "libmp3lame", 2},       {"five_one.wav", "pcm_s16le", 6},
        {"quad.aiff", "pcm_f32be", 4},
    };
    // A different tone in each channel, so that a swapped, dropped or silent channel shows.
    const char* tones[] = {"0.5*sin(2*PI*440*t)", "0.3*sin(2*PI*660*t)",  "0.2*sin(2*PI*550*t)",
                           "0.1*sin(2*PI*90*t)",  "0.25*sin(2*PI*330*t)", "0.15*sin(2*PI*880*t)"};
    for (const Case& c : cases) {
        // Channel expressions are joined with '|', as aevalsrc expects: two channels give
        // "0.5*sin(2*PI*440*t)|0.3*sin(2*PI*660*t)".
        std::string exprs;
        for (int i = 0; i < c.channels; ++i)
            exprs += (i ? "|" : "") + std::string(tones[i]);
        // For four and six channels the layout is named, because the downmix depends on which
        // speaker a channel belongs to, not just on how many there are.
        const std::string layout = c.channels == 6 ? ":c=5.1" : c.channels == 4 ? ":c=quad" : "";
        const std::string in = (dir / c.file).string(), ref = (dir / "ref.raw").string();
        const std::string wav = (dir / "out.wav").string();
        ASSERT_TRUE(
            RunFfmpeg("-f lavfi -i \"aevalsrc=" + exprs + layout + ":s=44100:d=0.5\" -c:a " + c.codec + " " + in));
        // The reference is headerless 16-bit little-endian samples. Only sounds with more than two
        // channels are mixed down, so mono stays mono on both sides.
        ASSERT_TRUE(RunFfmpeg("-i " + in + (c.channels > 2 ? " -ac 2" : "") + " -f s16le -c:a pcm_s16le " + ref));
        ASSERT_EQ(Run({"audio", "decode", in, wav}), 0) << c.file << ": " << err.str();
        const std::vector<uint8_t> ours = ReadBytes(wav), theirs = ReadBytes(ref);
        std::string error;
        auto reader = platform::SoundFileReader::Open(std::make_shared<platform::MemoryByteSource>(ours),
                                                      AudioFormat::Wav, error);
        ASSERT_TRUE(reader) << c.file << ": " << error;
        EXPECT_EQ(reader->Channels(), std::min(c.channels, 2)) << c.file;
        EXPECT_EQ(reader->Frequency(), 44100) << c.file;
        // The 64 spare samples let a result that is too long show up as a size mismatch instead of
        // being cut to fit. Half a second of stereo is 44100 samples, so the buffer holds 44164.
        std::vector<int16_t> samples(theirs.size() / 2 + 64);
        samples.resize(size_t(reader->Read(samples) * reader->Channels()));
        // Must stop the test when it fails, since the loop below indexes both buffers by the same
        // count.
        ASSERT_EQ(samples.size() * 2, theirs.size()) << c.file;
        int worst = 0;
        double level = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            // Joins the low and high byte: 34 12 becomes 0x1234, and FF FF becomes -1.
            const int16_t want = int16_t(theirs[2 * i] | (theirs[2 * i + 1] << 8));
            // The difference is taken as int, because two 16-bit samples can be up to 65535 apart.
            worst = std::max(worst, std::abs(int(samples[i]) - int(want)));
            level += std::abs(int(samples[i]));
        }
        // No tolerance: the samples must equal ffmpeg's exactly, for the lossy codecs too.
        EXPECT_EQ(worst, 0) << c.file;
        // Two silent results would also match exactly, so the mean level is checked as well. A
        // sine at half scale averages about 10400, well above 1000.
        EXPECT_GT(level / double(samples.size()), 1000) << c.file << " is (nearly) silent";
    }
}

} // namespace
} // namespace narravel::test
