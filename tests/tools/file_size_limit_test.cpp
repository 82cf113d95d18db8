// The programs under a file-size limit (`ulimit -f`): a write past it is an error the program reports,
// never SIGXFSZ ending the process. Each case runs the real binary in a child with RLIMIT_FSIZE set and
// SIGXFSZ at its default action, as a shell gives it.
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/audio/wav_writer.h"
#include "tool_test_fixture.h"

namespace narravel::test {
namespace {

constexpr rlim_t kLimit = 128 << 10;

struct ChildResult {
    bool exited = false;
    int code = -1;
    int signal = 0;
    std::string errors;
};

// Runs argv with the file-size limit, stderr into errFile.
ChildResult RunLimited(const std::vector<std::string>& args, const std::string& errFile) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, 2);
            ::dup2(fd, 1);
        }
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ChildResult r;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return r;
    r.exited = WIFEXITED(status);
    r.code = r.exited ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    std::ifstream in(errFile);
    r.errors.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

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
        const ChildResult r = RunLimited(c.args, (dir / (std::string(c.name) + ".err")).string());
        EXPECT_EQ(r.signal, 0) << c.name << ": ended by signal " << r.signal << "\n" << r.errors;
        ASSERT_TRUE(r.exited) << c.name;
        EXPECT_EQ(r.code, c.code) << c.name << "\n" << r.errors;
        EXPECT_NE(r.errors.find(c.error), std::string::npos) << c.name << "\n" << r.errors;
    }
}

} // namespace
} // namespace narravel::test
