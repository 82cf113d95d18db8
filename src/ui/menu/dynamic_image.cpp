/*
 * Serves built-in resource bytes by path and shows such a picture on an entity while it is
 * enabled. OnEnable loads through the shared provider, which asks BuiltInResources::Find and
 * answers before it returns; OnDisable gives the texture up again. Registered bytes and the folder
 * share one store, which Reset replaces with an empty one.
 */
#include "ui/menu/dynamic_image.h"

#include <fstream>
#include <iterator>
#include <map>

#include "platform/core/entity.h"
#include "platform/core/statics.h"
#include "resources/resource_path.h"
#include "resources/texture_loader.h"

namespace narravel::player::ui {

using namespace platform;

namespace {

struct Store {
    std::map<std::string, BuiltInResources::Bytes> registered;
    std::filesystem::path folder;
};

Store& TheStore() {
    static Store store;
    return store;
}

const bool kJoined = Statics::Join("ui.builtin_resources", [] { BuiltInResources::Reset(); });

} // namespace

void BuiltInResources::Register(const std::string& path, Bytes data) { TheStore().registered[path] = std::move(data); }

void BuiltInResources::SetFolder(std::filesystem::path folder) { TheStore().folder = std::move(folder); }

void BuiltInResources::Reset() { TheStore() = Store(); }

std::optional<BuiltInResources::Bytes> BuiltInResources::Find(const std::string& path) {
    Store& store = TheStore();
    // Registered bytes win over a file of the same path. They are matched by the exact string,
    // before the path is confined.
    if (auto it = store.registered.find(path); it != store.registered.end()) return it->second;
    if (store.folder.empty()) return std::nullopt;
    // A view's path never leaves the folder.
    const ResourcePath::Confined confined = ResourcePath::Confine(path);
    if (!confined.ok() || confined.path.empty()) return std::nullopt;
    std::ifstream file(store.folder / std::filesystem::u8path(confined.path), std::ios::binary);
    if (!file) return std::nullopt;
    // A file that opens but is empty gives empty Bytes, which differs from the nullopt of a
    // missing one.
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

BuiltInResourceProvider& BuiltInResourceProvider::Shared() {
    static BuiltInResourceProvider provider;
    return provider;
}

void BuiltInResourceProvider::LoadDataImplementation(const std::string& path, BytesCallback onLoaded) {
    onLoaded(BuiltInResources::Find(path));
}

void DynamicImage::OnEnable() {
    if (texture_) return;
    TextureLoader::Load(
        _path, [this](TextureLoader::TextureRef t) { texture_ = std::move(t); }, &BuiltInResourceProvider::Shared());
    // Runs after the load call, so it relies on the callback having set texture_ by then. If
    // nothing was loaded, texture_ is still null and the image turns black; the next OnEnable
    // tries again.
    ApplyTexture(texture_);
}

void DynamicImage::OnDisable() {
    if (!texture_) return;
    // The image must let go of the picture before the texture is destroyed, or its sprite would
    // still refer to it.
    ApplyTexture(nullptr);
    TextureLoader::Destroy(texture_);
    texture_ = nullptr;
}

void DynamicImage::ApplyTexture(const std::shared_ptr<Texture>& picture) {
    if (!image_) {
        image_ = GetEntity().GetComponent<Image>();
        if (!image_) image_ = GetEntity().AddComponent<Image>();
    }
    image_->SetSprite(Sprite::FromTexture(picture ? picture : Texture::Black()));
    image_->preserveAspect = _keepAspect;
}

} // namespace narravel::player::ui
