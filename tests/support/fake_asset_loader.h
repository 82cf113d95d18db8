#pragma once
// Loaders for batch tests: they record what happened and complete when the test says so.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resources/asset_loader.h"

namespace narravel::test {

struct FakeLoaderLog {
    std::vector<std::string> loaded;            // paths[0] of every Load call
    std::vector<std::string> destroyed;         // paths[0] (or "<unloaded>") of every Destroy call
    std::vector<std::function<void()>> pending; // completions of deferred loaders
    bool completeAtOnce = true;
    bool fail = false;

    static FakeLoaderLog& Get();
    void CompleteAll();
};

template <int Kind> class FakeStringLoader : public player::AssetLoader<std::string> {
public:
    void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override {
        path_ = paths.empty() ? "" : paths[0];
        auto& log = FakeLoaderLog::Get();
        log.loaded.push_back(path_);
        // A real loader must not touch itself after it was freed; neither does this one.
        auto finish = [this, alive = std::weak_ptr<bool>(alive_), onComplete, fail = log.fail] {
            if (alive.expired()) return;
            if (!fail) result = std::make_shared<std::string>(path_);
            onComplete();
        };
        if (log.completeAtOnce)
            finish();
        else
            log.pending.push_back(finish);
    }
    void Destroy() override {
        FakeLoaderLog::Get().destroyed.push_back(path_.empty() ? "<unloaded>" : path_);
        result.reset();
    }

private:
    std::string path_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

using FakeLoaderA = FakeStringLoader<0>;
using FakeLoaderB = FakeStringLoader<1>;

class FakeIntLoader : public player::AssetLoader<int> {
public:
    void Load(const std::vector<std::string>&, std::function<void()> onComplete) override {
        result = std::make_shared<int>(7);
        onComplete();
    }
};

} // namespace narravel::test
