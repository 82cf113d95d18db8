#pragma once
// ServiceSettings: the build settings of the platform SDKs the app talks to (attribution, social, the three
// advertising SDKs) and the app's package identifier they are told. They come from the build configuration
// (CMake cache variables of the same names, see CMakeLists.txt); none is written into the code. An empty
// setting turns the SDK it belongs to off. Tests change Current() directly; the statics reset restores the
// build's values.
#include <string>

namespace narravel::platform {

struct ServiceSettings {
    std::string appIdentifier;               // the app's package identifier ("com.maker.title[.store]")
    std::string attributionDevKey;           // the attribution SDK's developer key
    std::string socialAppSetting;            // the social SDK's application setting
    std::string offerwallSetting;            // the offerwall SDK's setting
    std::string interstitialSetting;         // the interstitial SDK's setting
    std::string videoAdsGameId;              // the video-ads SDK's game id
    std::string interstitialAdUnit;          // ad unit of the plain interstitial slot
    std::string segmentedInterstitialAdUnit; // ad unit of the segmented interstitial slot
    std::string defaultVideoAdNetwork;       // name of the video-ads network when the server names none

    // The settings in force (the build's until changed).
    static ServiceSettings& Current();
    // The build's values.
    static ServiceSettings Build();
};

} // namespace narravel::platform
