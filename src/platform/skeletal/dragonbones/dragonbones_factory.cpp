/*
 * Keeps parsed skeletons and atlases in two maps by name and joins them into armatures. The Parse
 * methods register what they read, the Add methods take data already built, and BuildArmature
 * looks both up. Entries are shared pointers, so replacing or removing one leaves it alive for
 * whoever still holds it.
 */
#include "platform/skeletal/dragonbones/dragonbones_factory.h"

#include "platform/core/log.h"

namespace narravel::platform::dragonbones {

std::shared_ptr<DragonBonesData> DragonBonesFactory::ParseDragonBonesData(std::string_view json,
                                                                          const std::string& name, std::string& error) {
    auto data = DragonBonesData::Parse(json, name, error);
    // Bad input leaves an earlier entry of this name in place. The caller and the registry share
    // the one object, so later changes to it show in both.
    if (data) AddDragonBonesData(name, data);
    return data;
}

std::shared_ptr<TextureAtlasData>
DragonBonesFactory::ParseTextureAtlasData(std::string_view json, const std::string& name, std::string& error) {
    auto atlas = TextureAtlasData::Parse(json, name, error);
    if (atlas) AddTextureAtlasData(name, atlas);
    return atlas;
}

void DragonBonesFactory::AddDragonBonesData(const std::string& name, std::shared_ptr<const DragonBonesData> data) {
    if (data) data_[name] = std::move(data);
}

void DragonBonesFactory::AddTextureAtlasData(const std::string& name, std::shared_ptr<const TextureAtlasData> atlas) {
    // Atlases add up under a name, while skeleton data replaces; loading the same page twice
    // therefore lists it twice.
    if (atlas) atlases_[name].push_back(std::move(atlas));
}

std::shared_ptr<const DragonBonesData> DragonBonesFactory::GetDragonBonesData(const std::string& name) const {
    auto it = data_.find(name);
    return it == data_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<const TextureAtlasData>> DragonBonesFactory::TextureAtlases(const std::string& name) const {
    auto it = atlases_.find(name);
    return it == atlases_.end() ? std::vector<std::shared_ptr<const TextureAtlasData>>{} : it->second;
}

std::shared_ptr<Armature> DragonBonesFactory::BuildArmature(std::string_view armatureName, const std::string& dataName,
                                                            std::string_view skinName,
                                                            const std::string& atlasName) const {
    // Unknown data and an unknown armature both end in the null below. An unknown atlas name only
    // leaves the atlas list empty.
    auto data = GetDragonBonesData(dataName);
    auto armature = data ? data->GetArmature(armatureName) : nullptr;
    if (!armature) {
        Log::Warning("DragonBones: no armature \"" + std::string(armatureName) + "\" in data \"" + dataName + "\"");
        return nullptr;
    }
    auto it = atlases_.find(atlasName.empty() ? dataName : atlasName);
    std::vector<std::shared_ptr<const TextureAtlasData>> atlases;
    if (it != atlases_.end()) atlases = it->second;
    auto result = std::make_shared<Armature>(armature, data, std::move(atlases));
    // The skin is looked up in this armature alone. When it is not found, the armature is still
    // returned with the skin it was built with.
    if (!skinName.empty()) {
        if (auto skin = armature->FindSkin(skinName))
            result->ReplaceSkin(*skin, true);
        else
            Log::Warning("DragonBones: no skin \"" + std::string(skinName) + "\"");
    }
    return result;
}

} // namespace narravel::platform::dragonbones
