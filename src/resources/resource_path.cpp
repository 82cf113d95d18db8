/*
 * Joins, checks and prints resource paths purely as text, without asking the file system, so links
 * remain the caller's concern. Confine first refuses on tests of the whole string, then walks the
 * segments and rebuilds the path from those that survive.
 */
#include "resources/resource_path.h"

#include <vector>

namespace narravel::player {

std::string ResourcePath::Join(std::string_view a, std::string_view b) {
    if (a.empty() || (!b.empty() && b.front() == '/')) return std::string(b);
    std::string out(a);
    if (out.back() != '/') out += '/';
    out += b;
    return out;
}

ResourcePath::Confined ResourcePath::Confine(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return {Problem::Nul, {}};
    if (path.find('\\') != std::string_view::npos) return {Problem::Backslash, {}};
    if (path.empty()) return {Problem::Empty, {}};
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (path.front() == '/' || drive) return {Problem::Absolute, {}};

    // Used as a stack of views into `path`: "a/../b/c" pushes a, pops it, then keeps b and c,
    // giving "b/c".
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            // Refused at the moment of climbing out, so "a/../../b" fails at its second ".."
            // whatever follows.
            if (parts.empty()) return {Problem::Escapes, {}};
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    Confined result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result.path += '/';
        result.path += parts[i];
    }
    // "a/b/../" gives "a/", but "a/../" stays empty, since a lone "/" would read as absolute.
    if (!result.path.empty() && path.back() == '/') result.path += '/';
    return result;
}

std::string_view ResourcePath::Describe(Problem problem) {
    switch (problem) {
    case Problem::None:
        return "valid";
    case Problem::Empty:
        return "empty";
    case Problem::Absolute:
        return "absolute";
    case Problem::Escapes:
        return "leaves the root";
    case Problem::Backslash:
        return "contains a backslash";
    case Problem::Nul:
        return "contains a NUL byte";
    }
    return "invalid";
}

std::string ResourcePath::Printable(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from comparing as negative and turning
    // into "?".
    for (char c : path)
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out;
}

} // namespace narravel::player
