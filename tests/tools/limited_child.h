#pragma once
// Runs a program in a child process under one resource limit (setrlimit), with SIGXFSZ at its default
// action as a shell gives it, its output and errors into a file; for the tests of programs under
// `ulimit -f` and `ulimit -v`.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace narravel::test {

struct ChildResult {
    bool exited = false;
    int code = -1;
    int signal = 0;
    std::string errors;
};

inline ChildResult RunLimited(const std::vector<std::string>& args, const std::string& errFile, int resource,
                              rlim_t limit) {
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
        const rlimit value{limit, limit};
        ::setrlimit(resource, &value);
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

} // namespace narravel::test
