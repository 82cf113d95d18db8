#pragma once
// Statics: the one registry of the process-wide state the design keeps (the engine's module list, the
// content module's sinks, the scene contracts and tables, the resource provider, the platform's Current()
// objects ...). Each static joins it once, with its name and the reset that puts it back to its start
// state; ResetAll runs every reset (tests run it after every test, tests/statics_reset_listener.cpp). A
// static whose state is meant to last for the whole process (declarations) joins with a null reset.
//
// Joining, at namespace scope of the .cpp that owns the static (the registry exists before any static of
// another file, so the order of initialisation does not matter):
//
//     const bool kJoined = platform::Statics::Join("engine", [] { Engine::ResetStatics(); });
//
// Sinks (an object of an outer layer that a static points at) install through a SinkToken: the token
// uninstalls the sink when it goes, so an owner that keeps its token as a member cannot leave a dangling
// pointer behind (Content::InstallUI is an example). A sink interface's destructor may also check, with
// NARRAVEL_CHECK, that it is not installed any more. InstalledSinks names the sinks installed right now; a test that
// ends with one still installed fails (the check runs as each test ends, so it fires whether the tests share
// a process or each runs in its own).
//
// Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace narravel::platform {

class Statics {
public:
    using Reset = std::function<void()>;

    // Adds a static; true, for use as an initialiser. Joining a name twice is a programmer error.
    static bool Join(std::string name, Reset reset);
    // Runs every reset, in the reverse order of joining (outer layers joined later and go first).
    static void ResetAll();
    static std::vector<std::string> Names();
    // The names of the sinks installed through tokens right now.
    static std::vector<std::string> InstalledSinks();

private:
    friend class SinkToken;
    static void NoteInstalled(const std::string& name, int delta);
};

// Uninstalls its sink when destroyed (or on Release). Move-only; an empty token does nothing.
class [[nodiscard]] SinkToken {
public:
    SinkToken() = default;
    // `uninstall` runs once, when the token goes; `name` says which sink it is in InstalledSinks.
    SinkToken(std::string name, std::function<void()> uninstall);
    SinkToken(SinkToken&& other) noexcept;
    SinkToken& operator=(SinkToken&& other) noexcept;
    SinkToken(const SinkToken&) = delete;
    SinkToken& operator=(const SinkToken&) = delete;
    ~SinkToken() { Release(); }

    void Release();
    explicit operator bool() const { return static_cast<bool>(uninstall_); }

private:
    std::string name_;
    std::function<void()> uninstall_;
};

} // namespace narravel::platform
