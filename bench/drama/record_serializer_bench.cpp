// Write and read of a chapter of 5,000 commands (100 states of 50, a mix of text, choices, scene, audio
// and flow commands, as a long chapter holds), uncompressed and with zlib, as the loader reads it.
#include <benchmark/benchmark.h>

#include <memory>

#include "drama/chapter.h"
#include "drama/commands/audio_commands.h"
#include "drama/commands/root_commands.h"
#include "drama/commands/scene2d_commands.h"
#include "drama/commands/ui_commands.h"
#include "drama/drama_loader.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"

namespace narravel::player {
namespace {

using namespace commands;

constexpr int kStates = 100;
constexpr int kCommandsPerState = 50;

CommandPtr MakeCommand(int i) {
    const float t = static_cast<float>(i % kCommandsPerState) * 0.5f;
    CommandPtr c;
    switch (i % 8) {
    case 0:
    case 1:
    case 2: {
        auto text = std::make_shared<ui::Text>();
        text->speaker = i % 2 ? "Narrator" : "Ann";
        text->text = "Line " + std::to_string(i) + ": the rain kept falling over the old harbour.";
        c = text;
        break;
    }
    case 3: {
        auto wait = std::make_shared<ui::WaitInput>();
        wait->nextID = "state" + std::to_string(i / kCommandsPerState + 1);
        c = wait;
        break;
    }
    case 4: {
        auto move = std::make_shared<scene2d::MoveObjectXY>();
        move->objectID = "ann";
        move->x = static_cast<float>(i);
        move->y = 120;
        move->time = 0.4f;
        move->easing = i % 23;
        c = move;
        break;
    }
    case 5: {
        auto vars = std::make_shared<scene2d::SetObjectVars>();
        vars->objectID = "ann";
        vars->variables = {{"face", "smile"}, {"outfit", "coat"}};
        c = vars;
        break;
    }
    case 6: {
        auto choice = std::make_shared<ui::Choice>();
        choice->text = "Follow her";
        choice->nextID = "state" + std::to_string(i % kStates);
        choice->condition = "trust > 2";
        c = choice;
        break;
    }
    default: {
        auto bgm = std::make_shared<audio::PlayBGM>();
        bgm->name = "bgm/harbour";
        bgm->fadeTime = 1;
        c = bgm;
        break;
    }
    }
    c->startTime = t;
    return c;
}

Chapter MakeChapter() {
    Chapter chapter;
    for (int s = 0; s < kStates; ++s) {
        auto state = std::make_shared<Chapter::CommandState>();
        state->id = "state" + std::to_string(s);
        for (int k = 0; k < kCommandsPerState; ++k)
            state->commands.push_back(MakeCommand(s * kCommandsPerState + k));
        chapter.states.push_back(state);
    }
    return chapter;
}

void BM_WriteChapter(benchmark::State& state) {
    drama::RegisterDramaRecords();
    const Chapter chapter = MakeChapter();
    const auto compression = static_cast<drama::Compression>(state.range(0));
    size_t size = 0;
    for (auto _ : state) {
        auto bytes = drama::RecordSerializer::Serialize(chapter, {.compression = compression});
        size = bytes->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["file_bytes"] = static_cast<double>(size);
    state.SetItemsProcessed(state.iterations() * kStates * kCommandsPerState);
}
BENCHMARK(BM_WriteChapter)->Arg(0)->Arg(1)->ArgName("compression")->Unit(benchmark::kMillisecond);

void BM_ReadChapter(benchmark::State& state) {
    drama::RegisterDramaRecords();
    const auto compression = static_cast<drama::Compression>(state.range(0));
    const auto bytes = *drama::RecordSerializer::Serialize(MakeChapter(), {.compression = compression});
    for (auto _ : state) {
        auto chapter = DramaLoader::LoadChapter(bytes);
        if (!chapter || chapter->states.size() != kStates) state.SkipWithError("chapter did not read back");
        benchmark::DoNotOptimize(chapter);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.SetItemsProcessed(state.iterations() * kStates * kCommandsPerState);
}
BENCHMARK(BM_ReadChapter)->Arg(0)->Arg(1)->ArgName("compression")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace narravel::player
