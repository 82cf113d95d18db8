#pragma once
// DynamicImage: a picture view whose picture is loaded from the app's built-in resources when the view is
// enabled and freed when it is disabled, so it takes memory only while shown. Any format the texture
// loader knows works. A missing or unreadable picture shows black and is tried again at the next enable.
//
// BuiltInResources: the app's built-in data resources, by path (registered at start-up by the app, or
// read from the folder set with SetFolder); BuiltInResourceProvider answers at once from them.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/gfx/texture.h"
#include "platform/ui/image.h"
#include "resources/resource_provider.h"

namespace narravel::player::ui {

class BuiltInResources {
public:
    using Bytes = std::vector<std::uint8_t>;
    static void Register(const std::string& path, Bytes data);
    // A folder whose files are built-in resources too (looked up after the registered ones); empty: none.
    static void SetFolder(std::filesystem::path folder);
    // The bytes of a resource, or none (also for a path that would leave the folder).
    static std::optional<Bytes> Find(const std::string& path);
    static void Reset();
};

class BuiltInResourceProvider : public ResourceProvider {
public:
    // The one provider all dynamic images share, made on first use.
    static BuiltInResourceProvider& Shared();

protected:
    using ResourceProvider::LoadDataImplementation;
    void LoadDataImplementation(const std::string& path, BytesCallback onLoaded) override;
};

class DynamicImage : public platform::Behaviour {
public:
    DynamicImage() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    DynamicImage(const DynamicImage& o) : Behaviour(o), _path(o._path), _keepAspect(o._keepAspect) {}

    std::string _path;
    bool _keepAspect = false;

    const std::shared_ptr<platform::Texture>& texture() const { return texture_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyTexture(const std::shared_ptr<platform::Texture>& picture);
    platform::Image* image_ = nullptr;
    std::shared_ptr<platform::Texture> texture_;
};

} // namespace narravel::player::ui
