#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace narravel::player {

// Base of every loader kind. A loader is creatable without arguments and holds nothing until Load.
// Load loads the asset named by paths[0] (further paths as the kind defines), stores it or null, then calls
// onComplete exactly once, synchronously or in a later frame, on the main thread. Destroy releases the
// asset; it is also called on loaders whose Load never ran or has not finished.
class AssetLoaderBase {
public:
    virtual ~AssetLoaderBase() = default;
    virtual void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) = 0;
    virtual void Destroy() = 0;
};

template <class T> class AssetLoader : public AssetLoaderBase {
public:
    std::shared_ptr<T> result;

    void Destroy() override { result.reset(); }
};

} // namespace narravel::player
