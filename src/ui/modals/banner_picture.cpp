/*
 * Wraps the caller's callback for the loader and turns a null texture into the placeholder picture
 * with its flag set.
 */
#include "ui/modals/banner_picture.h"

#include <memory>

#include "resources/texture_loader.h"

namespace narravel::player::ui {

void BannerPicture::Load(const std::string& path, std::function<void(TextureRef, bool)> onLoaded,
                         ResourceProvider* provider) {
    // Shared so that copies of the lambda empty the same callback: the first run takes it and
    // later runs return.
    auto callback = std::make_shared<std::function<void(TextureRef, bool)>>(std::move(onLoaded));
    TextureLoader::Load(
        path,
        [callback](TextureRef texture) {
            auto call = std::move(*callback);
            *callback = nullptr;
            if (!call) return;
            bool placeholder = texture == nullptr;
            call(placeholder ? PlaceholderPicture() : std::move(texture), placeholder);
        },
        provider);
}

} // namespace narravel::player::ui
