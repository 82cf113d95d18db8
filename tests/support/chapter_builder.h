#pragma once
// Chapters for tests: built from states in story order (each an id and its commands) and played on the
// engine, in place of a chapter read from a file. Header only: the tests that use it link the drama and
// engine libraries, the support library does not.
//
//     test::PlayChapter(test::BuildChapter({{"s1", {line, wait}}, {"s2", {...}}}, {.prepared = true}));
#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drama/chapter.h"
#include "drama/chapter_preparation.h"
#include "engine/engine.h"

namespace narravel::test {

using StateList = std::vector<std::pair<std::string, player::CommandList>>;

struct ChapterDef {
    std::string id = "chapter";
    // Prepared once as the loader prepares a chapter it read (drama/chapter_preparation.h); a test of
    // what preparation adds leaves it off.
    bool prepared = false;
};

inline std::shared_ptr<player::Chapter> BuildChapter(const StateList& states, const ChapterDef& def = {}) {
    auto chapter = std::make_shared<player::Chapter>();
    chapter->id = def.id;
    for (const auto& [id, commands] : states) {
        auto state = std::make_shared<player::Chapter::CommandState>();
        state->id = id;
        state->commands = commands;
        chapter->states.push_back(state);
    }
    if (def.prepared) player::PrepareChapter(*chapter);
    return chapter;
}

// Sets the chapter on the engine, then loads its first state (replayed up to commandId, a saved command,
// when one is given); beforeLoad runs in between, when the chapter is set but nothing plays yet.
inline void PlayChapter(std::shared_ptr<player::Chapter> chapter, const player::Engine::Id& commandId = {},
                        const std::function<void()>& beforeLoad = {}) {
    // A chapter without states has no first state to load.
    assert(chapter && !chapter->states.empty());
    const std::string first = chapter->states.front()->id;
    player::Engine::SetChapter(std::move(chapter));
    if (beforeLoad) beforeLoad();
    player::Engine::Load(player::Engine::Id(first), commandId);
}

} // namespace narravel::test
