/*
 * Builds a DragonBones armature from its two JSON texts, poses it and hands it to CaptureSkeleton
 * for the picture. The factory ties the steps together: skeleton data and atlas are registered
 * with it first, and the armature is then built from both. Skin and animation are applied to the
 * built armature before a display in a fresh world shows it. The caller must already have made a
 * render device current, because loading the page creates a texture and a material.
 */
#include <filesystem>
#include <ostream>

#include "platform/core/entity.h"
#include "platform/gfx/shader.h"
#include "platform/image/image_decoder.h"
#include "platform/skeletal/dragonbones/armature_display.h"
#include "platform/skeletal/dragonbones/dragonbones_factory.h"
#include "skeleton_render.h"
#include "tool_command.h"
#include "tool_files.h"

namespace narravel::tools {
namespace {

using namespace platform;
using namespace platform::dragonbones;

// The atlas's page picture, from the atlas's folder; the image path may not climb out of it.
bool LoadPage(const std::string& atlasPath, TextureAtlasData& atlas, std::string& error) {
    std::filesystem::path name(atlas.imagePath);
    // An empty image path is refused here too, as it would otherwise name the folder itself.
    if (atlas.imagePath.empty() || name.is_absolute() || name.lexically_normal().string().rfind("..", 0) == 0)
        return error = "atlas image '" + atlas.imagePath + "' is outside the atlas folder", false;
    std::string path = (std::filesystem::path(atlasPath).parent_path() / name).string();
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, error)) return false;
    std::string why;
    auto decoded = ImageDecoder::Decode(bytes, why);
    if (!decoded) return error = path + ": " + why, false;
    TextureDesc desc;
    desc.width = decoded->width;
    desc.height = decoded->height;
    desc.topRowFirst = true;
    desc.wrapMode = TextureWrapMode::Clamp;
    desc.name = atlas.imagePath;
    auto made = Texture::Create(desc, decoded->rgba);
    if (!made.texture) return error = path + ": the picture cannot be made a texture", false;
    // A size stated by the atlas is kept even when the picture differs; the decoded size fills in
    // only when either stated side is zero or negative, and then it replaces both.
    if (atlas.page.width <= 0 || atlas.page.height <= 0)
        atlas.page.width = int(decoded->width), atlas.page.height = int(decoded->height);
    atlas.page.texture = made.texture;
    auto shader = Shader::Find("Skeletal/Default");
    if (!shader) return error = "the sprite shader is missing", false;
    atlas.page.material = std::make_shared<Material>(shader);
    atlas.page.material->SetMainTexture(made.texture);
    return true;
}

} // namespace

int RenderDragonBones(const SkeletonRenderOptions& o, const std::string& skeletonText, const std::string& atlasText,
                      std::ostream& out, std::ostream& err) {
    std::string error;
    DragonBonesFactory factory;
    auto data = factory.ParseDragonBonesData(skeletonText, "render", error);
    if (!data) return Fail(err, o.skeleton + ": " + error);
    auto atlas = TextureAtlasData::Parse(atlasText, "render", error);
    if (!atlas) return Fail(err, o.atlas + ": " + error);
    if (!LoadPage(o.atlas, *atlas, error)) return Fail(err, o.atlas + ": " + error);
    // The same "render" name is given to the skeleton data, the atlas and BuildArmature, which is
    // how the factory matches them; change it in all of these places together.
    factory.AddTextureAtlasData("render", atlas);
    std::string name = o.armature.empty() ? data->armatureNames.front() : o.armature;
    if (!data->GetArmature(name)) return Fail(err, o.skeleton + ": no armature '" + name + "'");
    std::shared_ptr<const SkinData> skin;
    // The skin is looked up on the chosen armature, so one that belongs to another armature of the
    // file is an error. Without --skin the pointer stays null and the replacement after the build
    // is skipped.
    if (!o.skin.empty() && !(skin = data->GetArmature(name)->FindSkin(o.skin)))
        return Fail(err, o.skeleton + ": no skin '" + o.skin + "'");
    auto armature = factory.BuildArmature(name, "render");
    if (!armature) return Fail(err, o.skeleton + ": the armature cannot be built");
    // Dressed as the skin node dresses a character: the skin's slots change, the others keep the default
    // skin's displays.
    if (skin) DragonBonesFactory::ReplaceSkin(*armature, *skin, false);
    if (!o.animation.empty()) {
        AnimationState* state = armature->animation().Play(o.animation, 0);
        if (!state) return Fail(err, o.skeleton + ": no animation '" + o.animation + "'");
        // With no fade-in time the pose shows the animation at full strength instead of a blend
        // that has only begun. The time is set next, and the zero step on the display then applies
        // it without moving on.
        state->fadeTotal = 0;
        state->SetCurrentTime(o.at);
    }
    World world;
    auto* display = world.CreateEntity("armature")->AddComponent<ArmatureDisplay>();
    display->Initialize(armature);
    display->AdvanceTime(0);
    Vector2 lo, hi;
    if (armature->Bounds(lo, hi)) {
        // The corners are converted to the local space that the camera frames. Their y values
        // trade places because the conversion turns the y axis over: the high corner's y becomes
        // the lower one, and lo must stay below hi for CaptureSkeleton to get a positive height.
        Vector2 a = Armature::ToLocal(lo), b = Armature::ToLocal(hi);
        lo = {a.x, b.y}, hi = {b.x, a.y};
    } else {
        lo = {-1, -1}, hi = {1, 1};
    }
    return CaptureSkeleton(world, lo, hi, o, out, err);
}

} // namespace narravel::tools
