#pragma once
// The registry of DragonBones data and atlases by name, and the builder of armatures from them.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/skeletal/dragonbones/dragonbones_armature.h"

namespace narravel::platform::dragonbones {

class DragonBonesFactory {
public:
    // Parses and registers under name (replacing what was there); null and an error on bad input.
    std::shared_ptr<DragonBonesData> ParseDragonBonesData(std::string_view json, const std::string& name,
                                                          std::string& error);
    std::shared_ptr<TextureAtlasData> ParseTextureAtlasData(std::string_view json, const std::string& name,
                                                            std::string& error);
    void AddDragonBonesData(const std::string& name, std::shared_ptr<const DragonBonesData> data);
    // Several atlases may share one name (one per page).
    void AddTextureAtlasData(const std::string& name, std::shared_ptr<const TextureAtlasData> atlas);
    void RemoveDragonBonesData(const std::string& name) { data_.erase(name); }
    void RemoveTextureAtlasData(const std::string& name) { atlases_.erase(name); }
    std::shared_ptr<const DragonBonesData> GetDragonBonesData(const std::string& name) const;
    // The atlases registered under name, in the order they were added.
    std::vector<std::shared_ptr<const TextureAtlasData>> TextureAtlases(const std::string& name) const;

    // The armature of dataName's data, with its default skin unless skinName names another, and the atlases
    // registered under atlasName (dataName when empty). Null, with a log line, when a name is unknown.
    std::shared_ptr<Armature> BuildArmature(std::string_view armatureName, const std::string& dataName,
                                            std::string_view skinName = {}, const std::string& atlasName = {}) const;
    static void ReplaceSkin(Armature& armature, const SkinData& skin, bool isOverride = false,
                            const std::vector<std::string>& exclude = {}) {
        armature.ReplaceSkin(skin, isOverride, exclude);
    }

private:
    std::map<std::string, std::shared_ptr<const DragonBonesData>> data_;
    std::map<std::string, std::vector<std::shared_ptr<const TextureAtlasData>>> atlases_;
};

} // namespace narravel::platform::dragonbones
