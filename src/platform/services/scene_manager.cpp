/*
 * Keeps the build's scene list, a parallel list of what is loaded, the active index and the
 * start-up callbacks in one static state. LoadSceneAsync and LoadFirstScene both end in Build, the
 * first through a routine one frame later, the second directly. Scene is just an index into that
 * state, so its answers change as scenes load, lose their root or the list is replaced.
 */
#include "platform/services/scene_manager.h"

#include <exception>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/core/world.h"

namespace narravel::platform {
namespace {

struct LoadedScene {
    bool loaded = false;
    Ref<Entity> root;
    std::shared_ptr<AsyncOperation> operation; // while loading, and after
};

struct State {
    std::vector<SceneDefinition> scenes;
    std::vector<LoadedScene> loaded; // by build index
    int active = -1;
    std::vector<std::function<void()>> before, after;
    bool firstSceneLoaded = false;
};

State& Current() {
    static State state;
    return state;
}

const bool kJoined = Statics::Join("platform.scene_manager", [] { Current() = State{}; });

// Checks `scenes` alone, so `loaded` must have the same length; SetBuildScenes sets both.
bool InRange(int index) { return index >= 0 && index < int(Current().scenes.size()); }

// "Scenes/Main.scene" gives "Main", and an empty path gives an empty name.
std::string NameOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

void Build(int index) {
    State& s = Current();
    World* world = World::Current();
    LoadedScene& l = s.loaded[size_t(index)];
    if (!world) {
        Log::Error("Scene \"" + s.scenes[size_t(index)].path + "\" cannot be loaded: there is no world");
        return;
    }
    Entity* root = world->CreateEntity(NameOf(s.scenes[size_t(index)].path));
    l.root = Ref<Entity>(root);
    // Marked loaded before the builder runs, so the builder already finds its scene valid. If it
    // throws, the scene stays loaded with whatever was built up to then.
    l.loaded = true;
    try {
        if (s.scenes[size_t(index)].build) s.scenes[size_t(index)].build(*root);
    } catch (const std::exception& e) {
        Log::Error("Scene \"" + s.scenes[size_t(index)].path + "\" failed to build: " + e.what());
    }
}

// The parameters are taken by value because the coroutine outlives the call that starts it.
Routine LoadLater(int index, std::shared_ptr<AsyncOperation> operation) {
    co_await NextFrame{};
    // The list may have been replaced during the wait, so the index is checked again. The
    // operation completes whether or not anything was built, so a waiter is not left hanging.
    if (InRange(index)) Build(index);
    operation->Complete();
}

void RunAll(const std::vector<std::function<void()>>& callbacks, const char* what) {
    for (const auto& callback : callbacks) {
        // Caught per callback, so one that throws a standard exception does not stop those after
        // it.
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in ") + what + ": " + e.what());
        }
    }
}

} // namespace

bool Scene::IsValid() const {
    const State& s = Current();
    // The range test must come first: a default Scene holds -1, which would index far outside the
    // list.
    return InRange(index_) && s.loaded[size_t(index_)].loaded && s.loaded[size_t(index_)].root.Get() != nullptr;
}

std::string Scene::path() const { return InRange(index_) ? Current().scenes[size_t(index_)].path : std::string(); }

std::string Scene::name() const { return NameOf(path()); }

Entity* Scene::root() const { return IsValid() ? Current().loaded[size_t(index_)].root.Get() : nullptr; }

void SceneManager::SetBuildScenes(std::vector<SceneDefinition> scenes) {
    State& s = Current();
    s.scenes = std::move(scenes);
    // Forgets what was loaded under the old list; the old root entities themselves are not
    // destroyed here.
    s.loaded.assign(s.scenes.size(), LoadedScene{});
    s.active = -1;
}

int SceneManager::SceneCountInBuildSettings() { return int(Current().scenes.size()); }

int SceneManager::LoadedSceneCount() {
    int count = 0;
    for (int i = 0; i < SceneCountInBuildSettings(); ++i)
        if (Scene(i).IsValid()) ++count;
    return count;
}

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) { return InRange(buildIndex) ? Scene(buildIndex) : Scene(); }

Scene SceneManager::GetSceneByPath(const std::string& path) {
    const State& s = Current();
    for (size_t i = 0; i < s.scenes.size(); ++i)
        if (s.scenes[i].path == path) return Scene(int(i));
    return Scene();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& path) {
    const Scene scene = GetSceneByPath(path);
    World* world = World::Current();
    if (!InRange(scene.buildIndex()) || !world) {
        Log::Error("Scene \"" + path +
                   "\" cannot be loaded: " + (world ? "it is not in the build" : "there is no world"));
        auto done = std::make_shared<AsyncOperation>();
        done->Complete();
        return done;
    }
    LoadedScene& l = Current().loaded[size_t(scene.buildIndex())];
    const bool loading = l.operation && !l.operation->IsDone();
    // A load in progress or a scene still valid shares its operation. A finished operation whose
    // root has since been destroyed falls through, and the scene is built anew.
    if (l.operation && (loading || scene.IsValid())) return l.operation;
    // Stored before the routine starts, so a second request in the same frame finds it and starts
    // no second load.
    l.operation = std::make_shared<AsyncOperation>();
    world->StartRoutine(LoadLater(scene.buildIndex(), l.operation));
    return l.operation;
}

bool SceneManager::SetActiveScene(const Scene& scene) {
    if (!scene.IsValid()) return false;
    Current().active = scene.buildIndex();
    return true;
}

Scene SceneManager::GetActiveScene() {
    // The stored index can outlive its scene, so validity is tested on each call.
    const Scene active(Current().active);
    return active.IsValid() ? active : Scene();
}

void SceneManager::AddBeforeFirstSceneLoad(std::function<void()> callback) {
    Current().before.push_back(std::move(callback));
}

void SceneManager::AddAfterFirstSceneLoad(std::function<void()> callback) {
    Current().after.push_back(std::move(callback));
}

void SceneManager::LoadFirstScene() {
    State& s = Current();
    if (s.firstSceneLoaded) {
        Log::Warning("SceneManager: the first scene is already loaded");
        return;
    }
    // Set before the callbacks run, so a callback that calls LoadFirstScene gets the warning
    // instead of recursing.
    s.firstSceneLoaded = true;
    // Runs a copy, because a callback may add another and so reallocate the vector being walked;
    // one added that way is not run.
    RunAll(std::vector<std::function<void()>>(s.before), "a start-up entry point");
    if (InRange(0)) {
        if (!Scene(0).IsValid()) {
            Build(0);
            // Build leaves no operation behind. With this finished one, a later LoadSceneAsync for
            // scene 0 returns it rather than building the scene twice.
            auto done = std::make_shared<AsyncOperation>();
            done->Complete();
            Current().loaded[0].operation = done;
        }
        SetActiveScene(Scene(0));
    }
    // Copied only now, so entries added by the before-callbacks or by the scene's builder still
    // run.
    RunAll(std::vector<std::function<void()>>(s.after), "a start-up entry point");
}

} // namespace narravel::platform
