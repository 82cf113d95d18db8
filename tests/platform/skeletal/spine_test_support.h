#pragma once
// Skeletons for the Spine runtime tests, read from JSON text with no atlas (attachments then map their
// texture coordinates straight onto the whole page).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/skeletal/spine/spine_animation_state.h"

namespace narravel::test {

inline std::shared_ptr<platform::spine::SkeletonData>
ReadSkeleton(const std::string& json, std::shared_ptr<platform::spine::SpineAtlas> atlas = nullptr) {
    std::string error;
    auto data = platform::spine::SkeletonData::ParseJson(json, std::move(atlas), error);
    EXPECT_NE(data, nullptr) << error;
    return data;
}

inline std::string SampleFile(const char* name) {
    return std::string(NARRAVEL_SOURCE_DIR) + "/samples/skeletal/" + name;
}

} // namespace narravel::test
