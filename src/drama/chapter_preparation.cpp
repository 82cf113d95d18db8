#include "drama/chapter_preparation.h"

#include "drama/commands/root_commands.h"
#include "drama/commands/ui_commands.h"

namespace narravel::player {

void PrepareChapter(Chapter& chapter) {
    AssignChoiceKeys(chapter);
    auto& states = chapter.states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (!states[i]) continue;
        std::optional<std::string> nextStateId;
        for (size_t j = i + 1; j < states.size(); ++j) {
            if (states[j]) {
                nextStateId = states[j]->id;
                break;
            }
        }
        CommandList prepared = ExpandContentLines(states[i]->commands, nextStateId);
        std::erase(prepared, nullptr);
        states[i]->commands = std::move(prepared);
    }
}

void AssignChoiceKeys(Chapter& chapter) {
    int keyedStates = 0;
    for (const auto& state : chapter.states) {
        if (!state) continue;
        int index = 0;
        for (const auto& command : state->commands) {
            auto* choice = dynamic_cast<commands::ui::Choice*>(command.get());
            if (!choice || !choice->purchaseID.empty()) continue;
            choice->purchaseID =
                "choice_" + chapter.id + "_" + std::to_string(keyedStates) + "_" + std::to_string(index);
            ++index;
        }
        if (index > 0) ++keyedStates;
    }
}

// Builds the result in one pass: a line's Text is inserted at the start of the current segment, which
// only moves the segment's own commands (a state holds thousands of commands; its segments a few).
CommandList ExpandContentLines(const CommandList& commands, const std::optional<std::string>& fallbackNextId) {
    CommandList out;
    out.reserve(commands.size() + commands.size() / 2);
    size_t segmentStart = 0; // index in `out` where the next line's text goes
    for (size_t k = 0; k < commands.size(); ++k) {
        CommandPtr command = commands[k];
        if (auto* legacy = dynamic_cast<LegacyCommand*>(command.get())) {
            CommandPtr fixed = legacy->LegacyFix();
            if (!fixed) {
                out.push_back(std::move(command));
                continue;
            }
            command = std::move(fixed);
        }
        if (dynamic_cast<const commands::InteractiveCommand*>(command.get())) {
            out.push_back(std::move(command));
            segmentStart = out.size();
            continue;
        }
        auto* line = dynamic_cast<const commands::Content*>(command.get());
        if (!line) {
            out.push_back(std::move(command));
            continue;
        }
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

} // namespace narravel::player
