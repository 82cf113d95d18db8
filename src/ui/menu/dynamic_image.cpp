#include "ui/menu/dynamic_image.h"

#include <fstream>
#include <iterator>

#include "platform/core/entity.h"
#include "platform/core/statics.h"
#include "platform/services/built_in_resources.h"
#include "resources/resource_path.h"
#include "resources/texture_loader.h"

namespace narravel::player::ui {

using namespace platform;

namespace {

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

const bool kJoined = Statics::Join("ui.builtin_resource_folder", [] { Folder().clear(); });

} // namespace

void BuiltInResourceProvider::SetFolder(std::filesystem::path folder) { Folder() = std::move(folder); }

std::optional<std::vector<std::uint8_t>> BuiltInResourceProvider::Find(const std::string& path) {
    if (std::optional<std::string> data = BuiltInResources::LoadText(path))
        return std::vector<std::uint8_t>(data->begin(), data->end());
    if (Folder().empty()) return std::nullopt;
    // A view's path never leaves the folder.
    const ResourcePath::Confined confined = ResourcePath::Confine(path);
    if (!confined.ok() || confined.path.empty()) return std::nullopt;
    std::ifstream file(Folder() / std::filesystem::u8path(confined.path), std::ios::binary);
    if (!file) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

BuiltInResourceProvider& BuiltInResourceProvider::Shared() {
    static BuiltInResourceProvider provider;
    return provider;
}

void BuiltInResourceProvider::LoadDataImplementation(const std::string& path, BytesCallback onLoaded) {
    onLoaded(Find(path));
}

void DynamicImage::OnEnable() {
    if (texture_) return;
    TextureLoader::Load(
        _path, [this](TextureLoader::TextureRef t) { texture_ = std::move(t); }, &BuiltInResourceProvider::Shared());
    ApplyTexture(texture_);
}

void DynamicImage::OnDisable() {
    if (!texture_) return;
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
