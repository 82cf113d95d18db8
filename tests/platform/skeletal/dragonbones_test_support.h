/*
 * Turns fragments of skeleton JSON into a playable armature: the text is put together, parsed, and
 * its first armature built, with an atlas if one is given. Fragments are pasted in as they are, so
 * each must be valid JSON, and extra has to begin with its own comma. A failed parse is reported
 * as a test failure and passed on as null, so callers should check the result.
 */
#pragma once
// Armatures for the DragonBones runtime tests, written as skeleton JSON around given bones, slots,
// skins and animations (frame rate 10, so a frame is 0.1 s).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/skeletal/dragonbones/dragonbones_armature.h"

namespace narravel::test {

inline std::string ArmatureJson(const std::string& bones, const std::string& slots = "[]",
                                const std::string& skins = "[]", const std::string& animations = "[]",
                                const std::string& extra = "") {
    return R"({"frameRate":10,"name":"test","version":"5.5","armature":[{"type":"Armature","name":"a","bone":)" +
           bones + R"(,"slot":)" + slots + R"(,"skin":)" + skins + R"(,"animation":)" + animations + extra + "}]}";
}

inline std::shared_ptr<platform::dragonbones::DragonBonesData> ReadDragonBones(const std::string& json) {
    std::string error;
    auto data = platform::dragonbones::DragonBonesData::Parse(json, "test", error);
    // EXPECT rather than ASSERT, because a fatal assertion can be used only in a function that
    // returns void.
    EXPECT_NE(data, nullptr) << error;
    return data;
}

inline std::shared_ptr<platform::dragonbones::Armature>
MakeArmature(const std::string& json, std::shared_ptr<const platform::dragonbones::TextureAtlasData> atlas = nullptr) {
    auto data = ReadDragonBones(json);
    if (!data) return nullptr;
    std::vector<std::shared_ptr<const platform::dragonbones::TextureAtlasData>> atlases;
    if (atlas) atlases.push_back(std::move(atlas));
    return std::make_shared<platform::dragonbones::Armature>(data->armatures.front(), data, atlases);
}

} // namespace narravel::test
