/*
 * Checks how ExpandContentLines turns each Content line into a Text at the start of the line's
 * segment and a WaitInput at the line's own place and time. A segment ends with a line or an
 * interaction. Small builders make the input lists, and Describe flattens the result to strings,
 * so one comparison covers order, times and targets.
 */
#include "drama/chapter_preparation.h"

#include <gtest/gtest.h>

#include "drama/commands/root_commands.h"
#include "drama/commands/ui_commands.h"

namespace narravel::player {
namespace {

using commands::Content;
using commands::ui::Text;
using commands::ui::WaitInput;

CommandPtr Plain(std::string id, float time) {
    auto c = std::make_shared<commands::Jump>();
    c->id = std::move(id);
    c->startTime = time;
    return c;
}
CommandPtr Line(std::string id, float time, std::string text) {
    auto c = std::make_shared<Content>();
    c->id = std::move(id);
    c->startTime = time;
    c->speaker = "Ann";
    c->text = std::move(text);
    return c;
}
CommandPtr Interaction(std::string id, float time) {
    auto c = std::make_shared<commands::ui::Choice>();
    c->id = std::move(id);
    c->startTime = time;
    return c;
}

// "T(text@time)", "W(id->next@time)" or "id@time": what the expansion produced.
std::vector<std::string> Describe(const CommandList& list) {
    std::vector<std::string> out;
    for (const auto& c : list) {
        if (!c) {
            // Null entries pass through the expansion, so they are caught before the last branch
            // dereferences the command.
            out.push_back("null");
        } else if (auto* t = dynamic_cast<const Text*>(c.get())) {
            // The cast drops fractions, so the cases use whole times. The id is left out because
            // the Text does not take the line's.
            out.push_back("T(" + t->text + "@" + std::to_string(int(t->startTime)) + ")");
        } else if (auto* w = dynamic_cast<const WaitInput*>(c.get())) {
            out.push_back("W(" + w->id + "->" + w->nextID + "@" + std::to_string(int(w->startTime)) + ")");
        } else {
            out.push_back(c->id + "@" + std::to_string(int(c->startTime)));
        }
    }
    return out;
}

struct Case {
    const char* name;
    CommandList input;
    // Target of a wait with no command after it; without a value, that wait's nextID stays empty.
    std::optional<std::string> fallback;
    std::vector<std::string> expected;
};

TEST(ContentLineExpansion, RewritesLinesIntoTextAndWait) {
    // In the first case "one" takes time 1 from A, the first command of its segment, and goes
    // before it. C1's wait keeps time 3 and names D, the next input command, although "two" is
    // inserted ahead of D. In the third case Q closes its segment, so "x" starts at B's time 3,
    // not A's 1.
    const Case cases[] = {
        {"the documented example",
         {Plain("A", 1), Plain("B", 2), Line("C1", 3, "one"), Plain("D", 4), Line("C2", 5, "two")},
         "next",
         {"T(one@1)", "A@1", "B@2", "W(C1->D@3)", "T(two@4)", "D@4", "W(C2->next@5)"}},
        {"last line of the last state", {Line("L", 2, "x")}, std::nullopt, {"T(x@2)", "W(L->@2)"}},
        {"an interaction starts a new segment",
         {Plain("A", 1), Interaction("Q", 2), Plain("B", 3), Line("L", 4, "x")},
         "n",
         {"A@1", "Q@2", "T(x@3)", "B@3", "W(L->n@4)"}},
        {"lines back to back",
         {Line("L1", 1, "a"), Line("L2", 2, "b")},
         "n",
         {"T(a@1)", "W(L1->L2@1)", "T(b@2)", "W(L2->n@2)"}},
        {"no lines", {Plain("A", 1), nullptr}, "n", {"A@1", "null"}},
        {"empty", {}, "n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(ExpandContentLines(c.input, c.fallback)), c.expected);
    }
}

TEST(ContentLineExpansion, LeavesTheInputAloneAndKeepsTheLineId) {
    CommandList input = {Line("L", 1, "x")};
    auto out = ExpandContentLines(input, "n");
    ASSERT_EQ(input.size(), 1u);
    // The lists share their commands through pointers, so a const input list alone would not show
    // that the line itself was left as it was.
    EXPECT_NE(dynamic_cast<Content*>(input[0].get()), nullptr);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1]->id, "L");
    EXPECT_NE(out[0]->id, "L");
    EXPECT_EQ(static_cast<Text&>(*out[0]).speaker, "Ann");
}

struct OldCommand : Command, LegacyCommand {
    CommandPtr replacement;
    CommandPtr LegacyFix() override { return replacement; }
};

TEST(ContentLineExpansion, OldCommandsAreJudgedByTheirRepair) {
    auto repairedToInteraction = std::make_shared<OldCommand>();
    // The old command's own id and time are not set here, so Q@2 can only come from the
    // replacement, which also ends the segment. The unrepairable one returns null, stays in the
    // list itself and gives the next Text its time, 3.
    repairedToInteraction->replacement = Interaction("Q", 2);
    auto unrepairable = std::make_shared<OldCommand>();
    unrepairable->id = "old";
    unrepairable->startTime = 3;
    CommandList input = {Plain("A", 1), repairedToInteraction, unrepairable, Line("L", 4, "x")};
    EXPECT_EQ(Describe(ExpandContentLines(input, "n")),
              (std::vector<std::string>{"A@1", "Q@2", "T(x@3)", "old@3", "W(L->n@4)"}));
}

} // namespace
} // namespace narravel::player
