/*
 * Turns a skeleton file and its atlas into one PNG picture. The options are parsed, both texts are
 * read, and their content decides the path: Spine data is loaded, posed and measured here, while
 * DragonBones data goes to RenderDragonBones. Both paths end in CaptureSkeleton, which adds a
 * camera to the world they filled and writes the picture. A render device must be current before
 * the first texture or shader is made, so that step comes ahead of either path. Failures travel as
 * text in an error string until Fail prints them.
 */
#include "skeleton_command.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <ostream>
#include <stdexcept>

#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx/render_device.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx/shader.h"
#include "platform/image/image_decoder.h"
#include "platform/skeletal/dragonbones/dragonbones_atlas.h"
#include "platform/skeletal/spine/spine_skeleton_animation.h"
#include "skeleton_render.h"
#include "tool_files.h"

namespace narravel::tools {
namespace {

using namespace platform;
using namespace platform::spine;

using Options = SkeletonRenderOptions;

// Each number must use up all the characters on its side of the first 'x': "640x480" gives 640 and
// 480, while "640x480px" fails because parsing stops at the 'p'. w and h may already be
// overwritten when this returns false, so a caller must not go on with them.
bool ParseSize(std::string_view text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    return a.ec == std::errc() && b.ec == std::errc() && a.ptr == text.data() + x &&
           b.ptr == text.data() + text.size() && w >= 16 && h >= 16 && w <= 4096 && h <= 4096;
}

// Flags and file names may come in any order, and a repeated flag keeps its last value. A flag
// takes the next word whatever it looks like; as the last word it has no value and falls through
// to the unknown-argument branch. The failing returns use the comma operator: error is set first,
// then false is the result.
bool ParseOptions(ToolArgs args, Options& o, std::string& error) {
    if (args.empty() || args[0] != "render") return error = "skeleton wants 'render'", false;
    std::vector<std::string> positional;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--animation" && hasValue)
            o.animation = args[++i];
        else if (a == "--skin" && hasValue)
            o.skin = args[++i];
        else if (a == "--armature" && hasValue)
            o.armature = args[++i];
        else if (a == "--at" && hasValue) {
            const std::string& v = args[++i];
            auto r = std::from_chars(v.data(), v.data() + v.size(), o.at);
            // from_chars accepts "inf" and "nan", and nan < 0 is false, so the finite test is what
            // keeps nan out of the track time. The pointer test refuses trailing text such as
            // "1.5s".
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(o.at) || o.at < 0)
                return error = "--at wants seconds >= 0", false;
        } else if (a == "--size" && hasValue) {
            if (!ParseSize(args[++i], o.width, o.height)) return error = "--size wants WxH between 16 and 4096", false;
        } else if (a.rfind("--", 0) == 0) {
            return error = "unknown argument '" + a + "'", false;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 3) return error = "skeleton render wants SKELETON ATLAS OUT.png", false;
    o.skeleton = positional[0], o.atlas = positional[1], o.output = positional[2];
    return true;
}

// The page pictures named by the atlas, from the atlas's folder, keyed by page name.
bool LoadPages(const std::string& atlasPath, std::string_view atlasText,
               std::map<std::string, std::shared_ptr<Texture>>& pages, std::string& error) {
    // This parse has no textures or material and serves to learn the page names; Render parses the
    // same text again once the pictures are loaded.
    auto layout = SpineAtlas::Parse(atlasText, {}, nullptr, error);
    if (!layout) return false;
    std::filesystem::path folder = std::filesystem::path(atlasPath).parent_path();
    for (const auto& page : layout->pages()) {
        // Normalising resolves inner steps before the test: "a/../b.png" becomes "b.png" and
        // passes, while "a/../../b.png" becomes "../b.png" and is refused.
        std::filesystem::path name(page.name);
        // Page names come from the file; they may not climb out of the atlas's folder.
        if (name.is_absolute() || name.lexically_normal().string().rfind("..", 0) == 0)
            return error = "atlas page '" + page.name + "' is outside the atlas folder", false;
        std::vector<uint8_t> bytes;
        std::string path = (folder / name).string();
        if (!ReadFileBytes(path, bytes, error)) return false;
        std::string why;
        auto decoded = ImageDecoder::Decode(bytes, why);
        if (!decoded) return error = path + ": " + why, false;
        TextureDesc desc;
        desc.width = decoded->width;
        desc.height = decoded->height;
        desc.topRowFirst = true;
        desc.wrapMode = TextureWrapMode::Clamp;
        // The raw page name finds the file, but its AtlasPageKey form names the texture and
        // indexes the map handed to the second parse.
        desc.name = AtlasPageKey(page.name);
        auto made = Texture::Create(desc, decoded->rgba);
        if (!made.texture) return error = path + ": the picture cannot be made a texture", false;
        pages[desc.name] = made.texture;
    }
    return true;
}

int Render(const Options& o, std::ostream& out, std::ostream& err) {
    std::string error, skeletonText, atlasText;
    if (!ReadSkeletonText(o.skeleton, skeletonText, error) || !ReadSkeletonText(o.atlas, atlasText, error))
        return Fail(err, error);
    // Declared ahead of the pages, atlas and world so that it is destroyed after them, as locals
    // go in reverse order. A device that is already current is used as it is. The 64x64 does not
    // limit the picture, which is drawn into a render texture of its own size.
    std::unique_ptr<RenderDevice> owned;
    if (!RenderDevice::Current()) owned = RenderDevice::CreateHeadless(64, 64);
    if (!RenderDevice::Current()) return Fail(err, "no render device");
    // DragonBones files are told from Spine ones by their content, not their names.
    // A damaged DragonBones skeleton still comes with its texture JSON: report the skeleton, not a Spine
    // atlas whose page is named by the JSON text.
    if (dragonbones::LooksLikeSkeleton(skeletonText) || dragonbones::LooksLikeAtlas(atlasText))
        return RenderDragonBones(o, skeletonText, atlasText, out, err);
    std::map<std::string, std::shared_ptr<Texture>> pages;
    if (!LoadPages(o.atlas, atlasText, pages, error)) return Fail(err, o.atlas + ": " + error);
    auto shader = Shader::Find("Skeletal/Default");
    if (!shader) return Fail(err, "the skeleton shader is missing");
    auto atlas = SpineAtlas::Parse(atlasText, pages, std::make_shared<Material>(shader), error);
    if (!atlas) return Fail(err, o.atlas + ": " + error);
    auto data = SkeletonData::ParseJson(skeletonText, atlas, error);
    if (!data) return Fail(err, o.skeleton + ": " + error);

    World world;
    Entity* e = world.CreateEntity("skeleton");
    auto* anim = e->AddComponent<SkeletonAnimation>();
    anim->Initialize(data);
    // A std::invalid_argument from either call becomes an ordinary error line. Without --animation
    // no track is set, and --at then has no effect.
    try {
        if (!o.skin.empty()) anim->skeleton()->SetSkin(o.skin);
        if (!o.animation.empty()) anim->state()->SetAnimation(0, o.animation, true)->trackTime = o.at;
    } catch (const std::invalid_argument& ex) {
        return Fail(err, ex.what());
    }
    // A step of zero applies the track at the time just set without moving past it. The bounds are
    // measured on that pose, so this must come first.
    anim->Advance(0);
    Vector2 lo, hi;
    // With no bounds to frame, a 2 by 2 box around the origin stands in, so a picture is still
    // written.
    if (!SkeletonBounds(*anim->skeleton(), lo, hi)) lo = {-1, -1}, hi = {1, 1};
    return CaptureSkeleton(world, lo, hi, o, out, err);
}

} // namespace

bool ReadSkeletonText(const std::string& path, std::string& text, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, error, kMaxSkeletonText)) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

int CaptureSkeleton(World& world, Vector2 lo, Vector2 hi, const SkeletonRenderOptions& o, std::ostream& out,
                    std::ostream& err) {
    Vector2 size = hi - lo, center = (lo + hi) * 0.5f;
    float aspect = float(o.width) / float(o.height);
    // The orthographic size is half the view's height, so the half width is divided by the aspect
    // before the two are compared. A 400x200 box in a 512x512 picture gives max(100, 200, 1) * 1.1
    // = 220; at 1024x512 the aspect is 2 and the result is 110. The floor of 1 keeps an empty box
    // from giving a view of no size, and the factor leaves a margin.
    float half = std::max({size.y / 2, size.x / 2 / aspect, 1.0f}) * 1.1f;

    Entity* ce = world.CreateEntity("camera");
    ce->GetTransform().SetLocalPosition({center.x, center.y, -10});
    auto* camera = ce->AddComponent<Camera>();
    camera->orthographicSize = half;
    // Zero alpha leaves the parts of the picture that nothing covers transparent.
    camera->backgroundColor = {0, 0, 0, 0};
    camera->targetTexture = RenderTexture::Create({o.width, o.height});
    if (!camera->targetTexture) return Fail(err, "cannot make the picture's target");
    camera->Render();
    auto pixels = camera->targetTexture->ReadPixels();
    if (!WritePng(o.output, o.width, o.height, pixels)) return Fail(err, "cannot write " + o.output);
    out << "wrote " << o.output << " (" << o.width << "x" << o.height << ")\n";
    return 0;
}

int RunSkeletonCommand(ToolArgs args, std::ostream& out, std::ostream& err) {
    Options o;
    std::string error;
    if (!ParseOptions(args, o, error)) return Fail(err, error + "\n" + std::string(kSkeletonUsage));
    return Render(o, out, err);
}

} // namespace narravel::tools
