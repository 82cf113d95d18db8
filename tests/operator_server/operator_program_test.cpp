// The narravel-operator-server program itself: started on a free port with a client secret in its
// environment, it prints its addresses and the CA to trust, answers one HTTPS request made with that CA,
// prints neither the token nor the secret, and stops on SIGTERM.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "operator_server.h"
#include "platform/net/http_client.h"

namespace narravel::test {
namespace {

// Reads the child's stdout up to a line starting with `prefix`; gives that line's rest.
std::string ReadUntil(FILE* out, const std::string& prefix, std::string& all) {
    // Lines that do not match are passed over but kept in `all`, for failure messages and the
    // search for secrets. With the prefix "ca: ", the line "ca: /tmp/x" gives "/tmp/x". The call
    // blocks until a line matches or the child's output ends; at the end it gives an empty string.
    char line[1024];
    while (std::fgets(line, sizeof line, out)) {
        all += line;
        std::string s(line);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        if (s.rfind(prefix, 0) == 0) return s.substr(prefix.size());
    }
    return "";
}

TEST(OperatorProgramTest, StartsAnswersWithItsOwnCaAndStops) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("narravel-opserver-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string ca = (dir / "ca.pem").string();
    const std::string drama = std::string(NARRAVEL_SOURCE_DIR) + "/samples/sample-drama";

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child sends its stdout into the pipe and sets the secret in its own environment only. If
    // execl fails, _exit leaves with 127 without running the test program's exit handlers in the
    // copy.
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::setenv("NARRAVEL_OPERATOR_CLIENT_SECRET", "program-secret", 1);
        ::execl(NARRAVEL_OPERATOR_SERVER_BIN, NARRAVEL_OPERATOR_SERVER_BIN, "--port", "0", "--drama", drama.c_str(),
                "--ca-out", ca.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent's copy of the write end is closed by now. While it stayed open, ReadUntil would
    // never see the end of the output, even after the child had gone.
    FILE* out = ::fdopen(pipeFds[0], "r");
    std::string all;
    // The order follows the program's output: reading for "ca: " first would run past the token
    // line.
    const std::string tokenUrl = ReadUntil(out, "token: ", all);
    const std::string caLine = ReadUntil(out, "ca: ", all);
    EXPECT_EQ(caLine, ca) << all;
    // Port 0 lets the system choose, so only the part of the address before the port is known.
    ASSERT_EQ(tokenUrl.rfind("https://127.0.0.1:", 0), 0u) << all;

    // Has to come before the request, which is verified against the certificate file the program
    // has just written.
    platform::HttpClient::Shared().SetCaFile(ca);
    platform::HttpRequest request;
    request.url = tokenUrl;
    request.method = platform::HttpMethod::PostForm;
    request.formFields = {{"grant_type", "password"},
                          {"client_id", "2"},
                          {"client_secret", "program-secret"},
                          {"username", "u"},
                          {"password", "p"}};
    std::optional<platform::HttpResponse> got;
    platform::HttpClient::Shared().Send(request, [&](platform::HttpResponse r) { got = std::move(r); });
    // The reply arrives through the callback while Wait runs. The limit of 500 rounds turns a
    // server that never answers into a failed assertion instead of a hang.
    for (int i = 0; i < 500 && !got; ++i)
        platform::HttpClient::Shared().Wait(10);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->ok()) << got->errorText;
    const std::string body(got->body.begin(), got->body.end());
    EXPECT_NE(body.find("\"access_token\":\"op-token-"), std::string::npos) << body;

    ::kill(pid, SIGTERM);
    // Reads on to the last line, so the checks below search the output from start to shutdown.
    ReadUntil(out, "narravel-operator-server: stopped", all);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::fclose(out);
    // A process killed by SIGTERM would not count as exited; status 0 shows that the program
    // caught the signal and ended by itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << all;
    EXPECT_EQ(all.find("op-token-"), std::string::npos) << all;
    EXPECT_EQ(all.find("program-secret"), std::string::npos) << all;
    // With an error code, remove_all does not throw, so a failed cleanup does not fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The second server is given the port the first one reports while the first is still running, and
// its constructor has to throw.
TEST(OperatorProgramTest, ATakenPortIsRefusedNotShared) {
    OperatorServerOptions options;
    options.clientSecret = "s";
    OperatorServer first(options);
    options.port = first.Port();
    EXPECT_THROW(OperatorServer second(options), std::runtime_error);
    first.Stop();
}

TEST(OperatorProgramTest, RefusesToStartWithoutAClientSecret) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The variable is removed in the child in case the tests themselves were started with it. Its
    // stderr goes to /dev/null to keep the expected complaint out of the test output.
    if (pid == 0) {
        ::unsetenv("NARRAVEL_OPERATOR_CLIENT_SECRET");
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 2);
        ::execl(NARRAVEL_OPERATOR_SERVER_BIN, NARRAVEL_OPERATOR_SERVER_BIN, "--port", "0", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Status 2 comes from the program itself; 127 would mean that it was never started.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

} // namespace
} // namespace narravel::test
