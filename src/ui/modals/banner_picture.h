#pragma once
// Banner pictures for the ad and banner dialogs: loaded through the texture loader from a resource
// provider (none: the app-wide one). A picture that is missing or does not decode gives the placeholder
// picture, so a dialog that must show a banner never shows an empty frame; the loader's own log says what
// failed. The callback runs exactly once, at once with a provider that answers at once.
#include <functional>
#include <string>

#include "resources/resource_provider.h"
#include "ui/modals/prize_dialogs.h"

namespace narravel::player::ui {

class BannerPicture {
public:
    static void Load(const std::string& path, std::function<void(TextureRef texture, bool placeholder)> onLoaded,
                     ResourceProvider* provider = nullptr);
};

} // namespace narravel::player::ui
