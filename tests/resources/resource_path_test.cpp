/*
 * Checks the text rules for resource paths, without touching a disk. Confine either returns a
 * cleaned path relative to the root or names the problem that rules the path out. Join puts a
 * folder and a name together, and Printable makes a path fit for a log line. Two tables drive the
 * first two functions, one test body each.
 */
#include <gtest/gtest.h>

#include "resources/resource_path.h"

namespace narravel::player {
namespace {

using Problem = ResourcePath::Problem;

struct ConfineCase {
    const char* name;
    std::string path;
    Problem problem;
    std::string confined; // when there is no problem
};

class ResourcePathConfine : public ::testing::TestWithParam<ConfineCase> {};

// The cleaned path is compared only when no problem is expected; for a refused path its content is
// left open. Describe adds the problem's wording to a failure.
TEST_P(ResourcePathConfine, KeepsPathsInsideTheRoot) {
    const auto& c = GetParam();
    const auto result = ResourcePath::Confine(c.path);
    EXPECT_EQ(result.problem, c.problem) << ResourcePath::Describe(result.problem);
    if (c.problem == Problem::None) {
        EXPECT_EQ(result.path, c.confined);
    }
}

// Depth decides about "..": in "a/../../b" it goes 1, 0, -1, so the path is refused although it
// ends in a name. "a/.." stops at 0 and gives an empty path without a problem, whereas an empty
// input is a problem of its own. "a..b" and "..." are ordinary names, since a segment has to be
// exactly "." or ".." to count. Paths with backslashes report Backslash even when they also climb.
// The Nul case passes length 10 to keep the bytes after the NUL.
INSTANTIATE_TEST_SUITE_P(ResourcePath, ResourcePathConfine,
                         ::testing::Values(ConfineCase{"Plain", "img/a.png", Problem::None, "img/a.png"},
                                           ConfineCase{"DotSegments", "./img/./a.png", Problem::None, "img/a.png"},
                                           ConfineCase{"RepeatedSlashes", "img//sub///a.png", Problem::None,
                                                       "img/sub/a.png"},
                                           ConfineCase{"ClimbBackInside", "chars/hero/../shared/page.png",
                                                       Problem::None, "chars/shared/page.png"},
                                           ConfineCase{"TrailingSlashKept", "img/", Problem::None, "img/"},
                                           ConfineCase{"BackToRoot", "a/..", Problem::None, ""},
                                           ConfineCase{"DotsInNamesAreNames", "a..b/...", Problem::None, "a..b/..."},
                                           ConfineCase{"DotDot", "..", Problem::Escapes, ""},
                                           ConfineCase{"DotDotFile", "../secret.txt", Problem::Escapes, ""},
                                           ConfineCase{"ClimbPastRoot", "a/../../b", Problem::Escapes, ""},
                                           ConfineCase{"ClimbAtEnd", "a/b/../../..", Problem::Escapes, ""},
                                           ConfineCase{"Absolute", "/etc/passwd", Problem::Absolute, ""},
                                           ConfineCase{"DriveLetter", "C:/Windows/win.ini", Problem::Absolute, ""},
                                           ConfineCase{"Backslash", "img\\a.png", Problem::Backslash, ""},
                                           ConfineCase{"BackslashClimb", "..\\..\\etc\\passwd", Problem::Backslash, ""},
                                           ConfineCase{"Empty", "", Problem::Empty, ""},
                                           ConfineCase{"Nul", std::string("a.png\0.txt", 10), Problem::Nul, ""}),
                         [](const auto& p) { return std::string(p.param.name); });

struct JoinCase {
    const char* name;
    std::string a, b, joined;
};

class ResourcePathJoin : public ::testing::TestWithParam<JoinCase> {};

// A plain string join that adds one slash where it is missing and does not clean up dots.
TEST_P(ResourcePathJoin, JoinsAsProvidersExpect) {
    EXPECT_EQ(ResourcePath::Join(GetParam().a, GetParam().b), GetParam().joined);
}

// A second part with a leading slash replaces the first, so "images" and "/a.png" give "/a.png".
// An empty first part adds no slash, which would turn a relative name into an absolute one, while
// an empty second part still gets the separator.
INSTANTIATE_TEST_SUITE_P(ResourcePath, ResourcePathJoin,
                         ::testing::Values(JoinCase{"Separator", "images", "a.png", "images/a.png"},
                                           JoinCase{"TrailingSlash", "images/", "a.png", "images/a.png"},
                                           JoinCase{"LeadingSlashWins", "images", "/a.png", "/a.png"},
                                           JoinCase{"EmptyFirst", "", "a.png", "a.png"},
                                           JoinCase{"EmptySecond", "images", "", "images/"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The NUL would cut a C string short and the newline would split a log line, so each becomes a
// question mark and the length stays at four.
TEST(ResourcePath, PrintableHidesControlBytes) { EXPECT_EQ(ResourcePath::Printable(std::string("a\0b\n", 4)), "a?b?"); }

} // namespace
} // namespace narravel::player
