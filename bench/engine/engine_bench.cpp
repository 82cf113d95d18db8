// The engine's own cost around the modules: preparing a chapter-sized state (content expansion, one
// Preload per module, the asset batch with take-over from the previous one, Apply of every command on
// every module, install) and one frame step with many modules registered.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <tuple>

#include "drama/commands/root_commands.h"
#include "engine/engine.h"
#include "resources/asset_loader.h"

namespace narravel::player {
namespace {

// Completes at once, like a loader whose asset is already cached.
class InstantLoader final : public AssetLoader<std::string> {
public:
    void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override {
        result = std::make_shared<std::string>(paths.empty() ? "" : paths[0]);
        onComplete();
    }
};

// Claims every command whose position modulo `count` is `index`, scheduling one event for it; the first
// module also requests a picture for every tenth command.
class BenchModule final : public EngineModule {
public:
    BenchModule(int index_, int count_) : index(index_), count(count_) {}
    void SetEnabled(bool) override {}
    void Preload(const CommandList& commands, AssetRequestSink& requests) override {
        if (index != 0) return;
        for (size_t i = 0; i < commands.size(); i += 10)
            requests.Request<InstantLoader>("pictures/" + std::to_string(i % 50), {});
    }
    bool Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource&) override {
        if (static_cast<int>(seen++ % static_cast<size_t>(count)) != index) return false;
        timeline.AddEvent(command->id, command->startTime, [this](float) { ++fired; });
        return true;
    }
    void ApplyAll(StoryTimeline&, const CommandList&, AssetSource&) override { seen = 0; }
    void UpdateModule(StoryTimeline&, float dt) override { elapsed += dt; }

    int index, count;
    size_t seen = 0;
    int fired = 0;
    float elapsed = 0;
};

std::shared_ptr<Chapter> BuildChapter(int commands) {
    auto chapter = std::make_shared<Chapter>();
    auto state = std::make_shared<Chapter::CommandState>();
    for (int i = 0; i < commands; ++i) {
        CommandPtr c;
        if (i % 5 == 0) {
            auto line = std::make_shared<commands::Content>();
            line->speaker = "Ann";
            line->text = "Line " + std::to_string(i);
            c = line;
        } else {
            c = std::make_shared<commands::Expression>();
        }
        c->startTime = static_cast<float>(i) * 0.1f;
        state->commands.push_back(c);
    }
    chapter->states.push_back(state);
    return chapter;
}

// RegisterModule keeps one module per exact type; BenchModule is one type, so register distinct
// subclasses instead.
template <int N> class Module final : public EngineModule {
public:
    explicit Module(int count) : inner(N, count) {}
    void SetEnabled(bool e) override { inner.SetEnabled(e); }
    void Preload(const CommandList& c, AssetRequestSink& r) override { inner.Preload(c, r); }
    bool Apply(StoryTimeline& t, const CommandPtr& c, AssetSource& a) override { return inner.Apply(t, c, a); }
    void ApplyAll(StoryTimeline& t, const CommandList& c, AssetSource& a) override { inner.ApplyAll(t, c, a); }
    void UpdateModule(StoryTimeline& t, float dt) override { inner.UpdateModule(t, dt); }
    BenchModule inner;
};

template <int... N> struct ModuleSet {
    explicit ModuleSet(int count) : modules(std::make_unique<Module<N>>(count)...) {
        Engine::ResetStaticsForTesting();
        std::apply([](auto&... m) { (Engine::RegisterModule(m.get(), false, 0), ...); }, modules);
    }
    ~ModuleSet() { Engine::ResetStaticsForTesting(); }
    std::tuple<std::unique_ptr<Module<N>>...> modules;
};

void BM_PrepareState(benchmark::State& state) {
    const int commands = static_cast<int>(state.range(0));
    Engine engine;
    ModuleSet<0, 1, 2, 3, 4, 5> modules(6);
    Engine::SetChapter(BuildChapter(commands));
    for (auto _ : state) {
        Engine::Load(Engine::Id(), Engine::Id());
        benchmark::DoNotOptimize(engine.CurrentTimeline().get());
    }
    state.SetItemsProcessed(state.iterations() * commands);
}
BENCHMARK(BM_PrepareState)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTenModules(benchmark::State& state) {
    Engine engine;
    ModuleSet<0, 1, 2, 3, 4, 5, 6, 7, 8, 9> modules(10);
    Engine::SetChapter(BuildChapter(2000));
    Engine::Load(Engine::Id(), Engine::Id());
    int frames = 0;
    for (auto _ : state) {
        engine.RunFrame(1.0f / 30.0f);
        if (++frames == 3000) { // near the end of the state: start over so frames keep firing events
            state.PauseTiming();
            Engine::Jump(Engine::Id(), true);
            frames = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FrameWithTenModules);

} // namespace
} // namespace narravel::player
