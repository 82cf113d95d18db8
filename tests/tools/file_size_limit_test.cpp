// The programs under a file-size limit (`ulimit -f`): a write past it is an error the program reports,
// never SIGXFSZ ending the process. Each case runs the real binary in a child with RLIMIT_FSIZE set and
// SIGXFSZ at its default action, as a shell gives it.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "limited_child.h"
#include "platform/audio/wav_writer.h"
#include "tool_test_fixture.h"

namespace narravel::test {
namespace {

constexpr rlim_t kLimit = 128 << 10;

class FileSizeLimitTest : public ToolTestBase {};

TEST_F(FileSizeLimitTest, WritesPastTheLimitFailAsErrors) {
    // Sources whose outputs are far beyond the limit: random bytes do not deflate, and 2 s of 48 kHz
    // stereo is 384 KB of samples.
    Bytes payload(512 << 10);
    std::mt19937 random(7);
    for (auto& b : payload)
        b = uint8_t(random());
    const std::string payloadFile = File("payload.bin", payload);
    const std::string sound = (dir / "tone.wav").string();
    {
        std::string error;
        auto writer = platform::WavWriter::Create(sound, 2, 48000, error);
        ASSERT_TRUE(writer) << error;
        std::vector<int16_t> samples(2 * 96000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t((i * 37) % 20000);
        ASSERT_TRUE(writer->Write(samples) && writer->Close());
    }
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string error; // a part of what the program reports
        int code;
    } cases[] = {
        {"StorePack",
         {NARRAVEL_TOOL_BIN, "store", "pack", payloadFile, (dir / "packed").string()},
         "unable to write",
         1},
        {"AudioDecode",
         {NARRAVEL_TOOL_BIN, "audio", "decode", sound, (dir / "decoded.wav").string()},
         "write failed",
         1},
        {"PlayerAudioOut",
         {NARRAVEL_PLAYER_BIN, "--headless", "--frames", "120", "--audio-out", (dir / "mix.wav").string()},
         "could not be written",
         0},
    };
    for (const Case& c : cases) {
        const ChildResult r = RunLimited(c.args, (dir / (std::string(c.name) + ".err")).string(), RLIMIT_FSIZE, kLimit);
        EXPECT_EQ(r.signal, 0) << c.name << ": ended by signal " << r.signal << "\n" << r.errors;
        ASSERT_TRUE(r.exited) << c.name;
        EXPECT_EQ(r.code, c.code) << c.name << "\n" << r.errors;
        EXPECT_NE(r.errors.find(c.error), std::string::npos) << c.name << "\n" << r.errors;
    }
}

} // namespace
} // namespace narravel::test
