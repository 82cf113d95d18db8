#pragma once
// ResourcePath: the path rules every provider shares. A resource path names a file relative to its
// provider's root, with "/" between folders. `Join` is the join the providers build paths with; `Confine`
// is the check a provider runs before it touches its storage, so content-supplied names ("..", absolute
// paths, backslashes, NUL bytes) cannot reach files outside its root.
#include <string>
#include <string_view>

namespace narravel::player {

struct ResourcePath {
    enum class Problem {
        None,
        Empty,     // nothing to name a file with (listing takes it as the root)
        Absolute,  // begins with "/" or a drive letter ("C:")
        Escapes,   // ".." climbs above the root
        Backslash, // "\" is a separator on some systems and a name character on others: refused
        Nul,       // an embedded NUL byte would cut the name short
    };

    struct Confined {
        Problem problem = Problem::None;
        // With no problem: the path with "." segments, repeated "/" and resolvable ".." removed; a trailing
        // "/" is kept. Empty when the path names the root itself ("." or "a/..").
        std::string path;
        bool ok() const { return problem == Problem::None; }
    };

    // Joining A and B gives B when B starts with "/" or A is empty; A followed by B when A ends with "/";
    // otherwise A, "/", B.
    static std::string Join(std::string_view a, std::string_view b);

    static Confined Confine(std::string_view path);
    static std::string_view Describe(Problem problem);
    // The path with NUL bytes and control characters shown as "?", fit for a log line.
    static std::string Printable(std::string_view path);
};

} // namespace narravel::player
