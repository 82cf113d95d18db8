#include "drama/chapter_preparation.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "drama/commands/root_commands.h"
#include "drama/commands/ui_commands.h"

namespace narravel::player {

namespace {

// What preparation needs to know of a command, by its dynamic type. A chapter holds tens of thousands of
// commands of a few dozen classes; a failed dynamic_cast walks the class's whole hierarchy, so the answer
// is found once per class and looked up by the class's type_info.
struct Kind {
    bool legacy = false;
    bool interactive = false;
    bool content = false;
    bool choice = false;
};

class KindCache {
public:
    const Kind& Of(const Command& command) {
        const std::type_info* type = &typeid(command);
        for (const auto& [known, kind] : kinds_) {
            if (known == type) return kind;
        }
        Kind kind;
        kind.legacy = dynamic_cast<const LegacyCommand*>(&command) != nullptr;
        kind.interactive = dynamic_cast<const commands::InteractiveCommand*>(&command) != nullptr;
        kind.content = dynamic_cast<const commands::Content*>(&command) != nullptr;
        kind.choice = dynamic_cast<const commands::ui::Choice*>(&command) != nullptr;
        return kinds_.emplace_back(type, kind).second;
    }

private:
    std::vector<std::pair<const std::type_info*, Kind>> kinds_;
};

// Keys of the choices of one state; keyedStates counts the states before it that hold such a choice.
// True when the state holds a line, an old command or a null entry, which Expand rewrites.
bool AssignStateChoiceKeys(const Chapter& chapter, Chapter::CommandState& state, int& keyedStates, KindCache& kinds) {
    int index = 0;
    bool rewritten = false;
    for (const auto& command : state.commands) {
        if (!command) {
            rewritten = true;
            continue;
        }
        const Kind& kind = kinds.Of(*command);
        rewritten = rewritten || kind.legacy || kind.content;
        if (!kind.choice) continue;
        // The dynamic type derives from Choice, whose bases are all non-virtual.
        auto* choice = static_cast<commands::ui::Choice*>(command.get());
        if (!choice->purchaseID.empty()) continue;
        choice->purchaseID = "choice_" + chapter.id + "_" + std::to_string(keyedStates) + "_" + std::to_string(index);
        ++index;
    }
    if (index > 0) ++keyedStates;
    return rewritten;
}

CommandList Expand(const CommandList& commands, const std::optional<std::string>& fallbackNextId, KindCache& kinds);

} // namespace

// One pass over the states: a state's keys only depend on the states before it, so keying and expanding
// each state in turn gives what keying every state first would, and touches each command once.
void PrepareChapter(Chapter& chapter) {
    KindCache kinds;
    int keyedStates = 0;
    auto& states = chapter.states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (!states[i]) continue;
        // Most states hold neither lines nor old commands: they stay as they are read.
        if (!AssignStateChoiceKeys(chapter, *states[i], keyedStates, kinds)) continue;
        std::optional<std::string> nextStateId;
        for (size_t j = i + 1; j < states.size(); ++j) {
            if (states[j]) {
                nextStateId = states[j]->id;
                break;
            }
        }
        auto& commands = states[i]->commands;
        CommandList prepared = Expand(commands, nextStateId, kinds);
        std::erase(prepared, nullptr);
        commands = std::move(prepared);
    }
}

void AssignChoiceKeys(Chapter& chapter) {
    KindCache kinds;
    int keyedStates = 0;
    for (const auto& state : chapter.states) {
        if (state) AssignStateChoiceKeys(chapter, *state, keyedStates, kinds);
    }
}

CommandList ExpandContentLines(const CommandList& commands, const std::optional<std::string>& fallbackNextId) {
    KindCache kinds;
    return Expand(commands, fallbackNextId, kinds);
}

namespace {

// Builds the result in one pass: a line's Text is inserted at the start of the current segment, which
// only moves the segment's own commands (a state holds thousands of commands; its segments a few).
CommandList Expand(const CommandList& commands, const std::optional<std::string>& fallbackNextId, KindCache& kinds) {
    CommandList out;
    out.reserve(commands.size() + commands.size() / 2);
    size_t segmentStart = 0; // index in `out` where the next line's text goes
    for (size_t k = 0; k < commands.size(); ++k) {
        CommandPtr command = commands[k];
        if (!command) {
            out.push_back(std::move(command));
            continue;
        }
        const Kind* kind = &kinds.Of(*command);
        if (kind->legacy) {
            CommandPtr fixed = dynamic_cast<LegacyCommand*>(command.get())->LegacyFix();
            if (!fixed) {
                out.push_back(std::move(command));
                continue;
            }
            command = std::move(fixed);
            kind = &kinds.Of(*command);
        }
        if (kind->interactive) {
            out.push_back(std::move(command));
            segmentStart = out.size();
            continue;
        }
        if (!kind->content) {
            out.push_back(std::move(command));
            continue;
        }
        // Content derives from Command through non-virtual bases only.
        const auto* line = static_cast<const commands::Content*>(command.get());
        auto text = std::make_shared<commands::ui::Text>();
        text->speaker = line->speaker;
        text->text = line->text;
        // The segment's first command, or the line itself when it opens its segment.
        const Command* first = segmentStart < out.size() ? out[segmentStart].get() : line;
        text->startTime = first ? first->startTime : 0.0f;
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(segmentStart), std::move(text));

        auto wait = std::make_shared<commands::ui::WaitInput>();
        wait->id = line->id;
        wait->startTime = line->startTime;
        if (k + 1 < commands.size())
            wait->nextID = commands[k + 1] ? commands[k + 1]->id : std::string();
        else
            wait->nextID = fallbackNextId.value_or(std::string());
        out.push_back(std::move(wait));
        segmentStart = out.size();
    }
    return out;
}

} // namespace

} // namespace narravel::player
