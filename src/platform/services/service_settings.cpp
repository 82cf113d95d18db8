/*
 * Turns the build's NARRAVEL_ macros into a settings object and keeps one changeable copy of it.
 * Each macro must be defined when this is compiled, even if as an empty string.
 */
#include "platform/services/service_settings.h"

#include <optional>

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

std::optional<ServiceSettings>& Installed() {
    static std::optional<ServiceSettings> settings;
    return settings;
}

const bool kJoined = Statics::Join("platform.service_settings", [] { Installed().reset(); });

} // namespace

// Makes a fresh object on each call and leaves the settings in force alone.
ServiceSettings ServiceSettings::Build() {
    ServiceSettings s;
    s.appIdentifier = NARRAVEL_APP_IDENTIFIER;
    s.attributionDevKey = NARRAVEL_ATTRIBUTION_DEV_KEY;
    s.socialAppSetting = NARRAVEL_SOCIAL_APP_SETTING;
    s.offerwallSetting = NARRAVEL_OFFERWALL_SETTING;
    s.interstitialSetting = NARRAVEL_INTERSTITIAL_SETTING;
    s.videoAdsGameId = NARRAVEL_VIDEO_ADS_GAME_ID;
    s.interstitialAdUnit = NARRAVEL_INTERSTITIAL_AD_UNIT;
    s.segmentedInterstitialAdUnit = NARRAVEL_SEGMENTED_INTERSTITIAL_AD_UNIT;
    s.defaultVideoAdNetwork = NARRAVEL_DEFAULT_VIDEO_AD_NETWORK;
    return s;
}

ServiceSettings& ServiceSettings::Current() {
    // An empty optional means not yet filled; edits made through the reference last until the
    // reset empties it.
    if (!Installed()) Installed() = Build();
    return *Installed();
}

} // namespace narravel::platform
