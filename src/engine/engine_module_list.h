#pragma once
// The engine's process-wide module list and the walks over it, shared by the engine's source files
// (engine.cpp, engine_module_list.cpp, engine_loading.cpp, engine_frame.cpp); no other code includes it.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <typeindex>
#include <vector>

#include "engine/engine.h"

namespace narravel::player::engine_detail {

struct ModuleRecord {
    EngineModule* module;
    std::type_index type;
};

// Set once the process-wide state is being destroyed: modules owned there then skip leaving its list.
inline bool gStaticsDestroyed = false;

// Process-wide: the module list exists before any engine and outlives it.
struct Statics {
    // The body runs before the members go: modules owned here then skip leaving a list being destroyed.
    ~Statics() { gStaticsDestroyed = true; }

    Engine* instance = nullptr;
    std::vector<ModuleRecord> modules;
    // Bumped on every change of `modules`, so a walk over a snapshot knows when to check membership.
    uint64_t version = 0;
    bool modulesLocked = false;
    std::function<bool()> pointerOverUi;
    // Modules the engine made itself (extra commands). A removed one is kept until no walk runs, since the
    // walk may be inside one of its calls.
    std::vector<std::unique_ptr<EngineModule>> owned;
    std::vector<std::unique_ptr<EngineModule>> retired;
    int walkDepth = 0;
    // Command kinds already reported as handled by no module.
    std::set<std::type_index> unhandledReported;
};

Statics& S();

// Keeps retired modules alive until the outermost walk ends.
struct WalkScope {
    WalkScope() { ++S().walkDepth; }
    ~WalkScope() {
        if (--S().walkDepth == 0) S().retired.clear();
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;
};

} // namespace narravel::player::engine_detail

namespace narravel::player {

template <class I, class F> void Engine::ForEachModule(const char* operation, F&& f) {
    AnyModule<I>(operation, [&f](I& target) {
        f(target);
        return false;
    });
}

template <class I, class F> bool Engine::AnyModule(const char* operation, F&& f, bool onException) {
    engine_detail::WalkScope scope;
    const auto snapshot = engine_detail::S().modules;
    const uint64_t version = engine_detail::S().version;
    for (const auto& record : snapshot) {
        if (!StillRegistered(record.module, version)) continue;
        I* target = dynamic_cast<I*>(record.module);
        if (!target) continue;
        try {
            if (f(*target)) return true;
        } catch (const std::exception& e) {
            ReportModuleException(record.module, operation, e.what());
            if (onException) return true;
        } catch (...) {
            ReportModuleException(record.module, operation, "unknown exception");
            if (onException) return true;
        }
    }
    return false;
}

} // namespace narravel::player
