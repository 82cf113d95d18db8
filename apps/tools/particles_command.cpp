/*
 * Plays a particle emitter for a given time without a window and saves the frame, or draws the
 * sample atlas page. RunRender turns the arguments into RenderOptions and Render does the work: it
 * reads the bundle, the atlas and its picture, sets up a small world with a camera, steps the
 * effect and takes one picture. The random seed and the fixed step make a run repeatable.
 * SamplePage computes its shapes pixel by pixel and needs no device.
 */
#include "particles_command.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "particles/particle_effect_system.h"
#include "platform/core/entity.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx/render_device.h"
#include "platform/gfx/render_texture.h"
#include "platform/image/image_decoder.h"
#include "tool_files.h"

namespace narravel::tools {
namespace {

using namespace platform;
using namespace player::particles;

constexpr double kStep = 1.0 / 30;
// At 30 steps a second this bounds a run to 18000 updates.
constexpr double kMaxTime = 600; // ten minutes of effect at most

// An empty emitter name stands for the first emitter of the bundle.
struct RenderOptions {
    std::string bundlePath, atlasPath, outPath, emitter;
    double at = 1;
    uint32_t seed = 1;
    int width = 512, height = 512;
};

// from_chars stops quietly at the first character it cannot use, so both end pointers are checked:
// "64x64" passes, "64x64x2" and "64x" do not. w and h may already be changed when this returns
// false, so the caller must not go on with them.
bool ParseSize(std::string_view text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    return a.ec == std::errc() && b.ec == std::errc() && a.ptr == text.data() + x &&
           b.ptr == text.data() + text.size() && w >= 16 && h >= 16 && w <= 4096 && h <= 4096;
}

bool ReadText(const std::string& path, std::string& text, std::string& error) {
    std::vector<uint8_t> bytes;
    // Files above 64 MiB are refused.
    if (!ReadFileBytes(path, bytes, error, size_t{64} << 20)) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// The page picture as a texture (row 0 at the bottom, as textures hold it).
std::shared_ptr<Texture> LoadPage(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, error, size_t{64} << 20)) return nullptr;
    auto decoded = ImageDecoder::Decode(bytes, error);
    if (!decoded) return nullptr;
    std::vector<Color32> pixels(size_t(decoded->width) * decoded->height);
    // The decoded picture has its top row first, so rows are swapped: with a height of 4, texture
    // row 0 comes from picture row 3. Each pixel takes four bytes.
    for (uint32_t y = 0; y < decoded->height; ++y)
        for (uint32_t x = 0; x < decoded->width; ++x) {
            const uint8_t* p = &decoded->rgba[(size_t(decoded->height - 1 - y) * decoded->width + x) * 4];
            pixels[size_t(y) * decoded->width + x] = {p[0], p[1], p[2], p[3]};
        }
    auto texture = Texture::FromPixels32(decoded->width, decoded->height, pixels);
    if (!texture) error = "cannot make a texture of the page picture";
    return texture;
}

int Render(const RenderOptions& o, std::ostream& out, std::ostream& err) {
    std::string text, error;
    if (!ReadText(o.bundlePath, text, error)) return Fail(err, o.bundlePath + ": " + error);
    auto bundle = ReadBundleData(text, error);
    if (!bundle) return Fail(err, o.bundlePath + ": " + error);
    if (!ReadText(o.atlasPath, text, error)) return Fail(err, o.atlasPath + ": " + error);
    auto atlas = ReadAtlasData(text, error);
    if (!atlas) return Fail(err, o.atlasPath + ": " + error);
    if (!atlas->meta || atlas->meta->image.empty()) return Fail(err, o.atlasPath + ": the atlas names no picture");
    // The picture is looked up inside the atlas file's folder only.
    size_t slash = o.atlasPath.rfind('/');
    // Keeps the trailing slash, so "a/b/atlas.json" gives "a/b/"; a bare file name gives an empty
    // folder, meaning the current one.
    std::string folder = slash == std::string::npos ? std::string() : o.atlasPath.substr(0, slash + 1);
    // The atlas is passed under a plain name without a folder, so the result is relative to the
    // atlas file's folder, which is put in front of it when the page is loaded. An empty result
    // means the path was refused.
    std::string image = ResolveAtlasImagePath("atlas.json", atlas->meta->image);
    if (image.empty()) return Fail(err, o.atlasPath + ": picture \"" + atlas->meta->image + "\" leaves the folder");

    std::string emitter = o.emitter;
    if (emitter.empty()) {
        if (bundle->emitters.empty()) return Fail(err, o.bundlePath + ": the bundle has no emitters");
        // A copy, because the bundle's data is moved away before the name is used for spawning and
        // for the final message.
        emitter = bundle->emitters.front().name;
    }
    if (!bundle->FindEmitterByName(emitter)) return Fail(err, o.bundlePath + ": no emitter named \"" + emitter + "\"");

    // Declared before the page and the world, so a device made here is destroyed after both.
    std::unique_ptr<RenderDevice> owned;
    if (!RenderDevice::Current()) owned = RenderDevice::CreateHeadless(64, 64);
    if (!RenderDevice::Current()) return Fail(err, "no render device");
    auto page = LoadPage(folder + image, error);
    if (!page) return Fail(err, folder + image + ": " + error);

    World world;
    Entity* cameraEntity = world.CreateEntity("camera");
    cameraEntity->GetTransform().SetLocalPosition({0, 0, -10});
    Camera* camera = cameraEntity->AddComponent<Camera>();
    // The orthographic size is half the visible height: a picture 512 pixels high shows 256 units
    // above and below the origin, one unit per pixel.
    camera->orthographicSize = float(o.height) / 2;
    camera->backgroundColor = {0, 0, 0, 1};
    camera->targetTexture = RenderTexture::Create({o.width, o.height});
    if (!camera->targetTexture) return Fail(err, "cannot make the render target");
    // The one frame wanted is drawn by the explicit Render call below.
    camera->SetEnabled(false);
    Entity* root = world.CreateEntity("effect");

    // Seeded before the effect is spawned, so that random values drawn from then on follow from
    // the seed.
    Random::Seed(o.seed);
    ParticleBundle particleBundle(std::make_shared<BundleData>(std::move(*bundle)),
                                  std::make_shared<AtlasData>(std::move(*atlas)), page);
    auto system = particleBundle.Spawn(emitter, &root->GetTransform());
    world.Tick(kStep);
    // Rounded to the nearest step: 1 s is 30 steps, 0.02 s is one, and 0.01 s is none and so is
    // treated like time 0. The closing message still prints the time as asked for.
    int steps = int(std::llround(o.at / kStep));
    for (int i = 0; i < steps; ++i)
        system->Update(float(kStep));
    // At time 0 a burst is emitted by a step of no time: counted after it, as the picture shows it.
    if (steps == 0) system->Update(0);
    size_t count = system->particles().size();
    camera->Render();
    auto pixels = camera->targetTexture->ReadPixels();
    if (!WritePng(o.outPath, o.width, o.height, pixels)) return Fail(err, "cannot write " + o.outPath);
    out << "wrote " << o.outPath << " (" << o.width << "x" << o.height << ", emitter \"" << emitter << "\", " << count
        << " particles at " << o.at << " s, seed " << o.seed << ")\n";
    system->Destroy();
    return 0;
}

// Options and file names may come in any order. An option that stands last without its value
// matches none of the value branches and is reported as an unknown argument.
int RunRender(ToolArgs args, std::ostream& out, std::ostream& err) {
    RenderOptions o;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--emitter" && hasValue) {
            o.emitter = args[++i];
        } else if (a == "--at" && hasValue) {
            const std::string& v = args[++i];
            auto r = std::from_chars(v.data(), v.data() + v.size(), o.at);
            // Written as !(at >= 0) because from_chars accepts "nan", for which at < 0 would be
            // false; infinity fails the upper limit.
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !(o.at >= 0) || o.at > kMaxTime)
                return Fail(err, "--at wants seconds from 0 to 600");
        } else if (a == "--seed" && hasValue) {
            const std::string& v = args[++i];
            auto r = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            // Refuses a minus sign, trailing characters and numbers that do not fit 32 bits.
            if (r.ec != std::errc() || r.ptr != v.data() + v.size())
                return Fail(err, "--seed wants an unsigned integer");
        } else if (a == "--size" && hasValue) {
            if (!ParseSize(args[++i], o.width, o.height)) return Fail(err, "--size wants WxH between 16 and 4096");
        } else if (a.starts_with("--")) {
            return Fail(err, "unknown argument '" + a + "'");
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 3) return Fail(err, "particles render wants BUNDLE ATLAS OUT.png");
    o.bundlePath = positional[0];
    o.atlasPath = positional[1];
    o.outPath = positional[2];
    return Render(o, out, err);
}

// The sample atlas page: 64 x 32 pixels, straight alpha. Frames (the sample atlas JSON lists them):
// "snow" (0, 0, 8, 8) a soft disc; "sparkle" (8, 0, 16, 16) a four-pointed star; "mc_spark_0001".."0004"
// (24 + 8k, 0, 8, 8) a dot shrinking over four frames; "dot" (48, 16, 8, 8) solid white, apart from the others so that
// filtering never blends it into them; "glow" (0, 16, 16, 16) a wide soft disc.
std::vector<Color32> SamplePage(int& w, int& h) {
    w = 64, h = 32;
    // Empty pixels are white with zero alpha, so that filtering at a shape's edge does not mix in
    // a dark colour.
    std::vector<Color32> px(size_t(w) * size_t(h), Color32{255, 255, 255, 0});
    // Takes any alpha and clamps it, since the formulas below run past both ends. The stronger
    // alpha wins where shapes meet. Coordinates are not checked and must lie on the page.
    auto put = [&](int x, int y, float alpha) {
        alpha = std::fmax(0.0f, std::fmin(1.0f, alpha));
        Color32& p = px[size_t(y) * size_t(w) + size_t(x)];
        p.a = std::max(p.a, uint8_t(std::lround(alpha * 255)));
    };
    // Alpha is one half at the radius and falls from 1 to 0 across a band as wide as softness.
    // Distances run from pixel centres, hence the 0.5. For the first disc, a corner pixel is about
    // 4.95 from the centre: (3.5 - 4.95) / 1.5 + 0.5 is below 0, so it stays clear.
    auto disc = [&](int x0, int y0, int size, float radius, float softness) {
        float c = float(size) / 2;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
                put(x0 + x, y0 + y, (radius - d) / softness + 0.5f);
            }
    };
    disc(0, 0, 8, 3.5f, 1.5f);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float dx = std::fabs(float(x) + 0.5f - 8), dy = std::fabs(float(y) + 0.5f - 8);
            // The smaller distance to an axis costs the most, which leaves four thin arms; the
            // second term dims them outwards. At (0.5, 0.5) the result is about 0.69, at an arm's
            // end (7.5, 0.5) about 0.07, and at (2.5, 2.5) it is already below 0.
            float star = 1.2f - std::fmin(dx, dy) * 0.9f - std::hypot(dx, dy) * 0.09f;
            put(8 + x, y, star);
        }
    // The radii are 3.5, 2.7, 1.9 and 1.1.
    for (int k = 0; k < 4; ++k)
        disc(24 + 8 * k, 0, 8, 3.5f - 0.8f * float(k), 0.8f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            put(48 + x, 16 + y, 1);
    // Fades from full at distance 3 to nothing at 7, inside the frame's half width of 8, so the
    // glow is not cut off.
    disc(0, 16, 16, 5, 4);
    return px;
}

int RunSampleAtlas(ToolArgs args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) return Fail(err, "particles sample-atlas wants OUT.png");
    int w = 0, h = 0;
    auto px = SamplePage(w, h);
    if (!WritePng(args[0], w, h, px)) return Fail(err, "cannot write " + args[0]);
    out << "wrote " << args[0] << " (" << w << "x" << h << ")\n";
    return 0;
}

} // namespace

// Without a known subcommand, an empty argument list included, the usage text is part of the
// error.
int RunParticlesCommand(ToolArgs args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && args[0] == "render") return RunRender(args.subspan(1), out, err);
    if (!args.empty() && args[0] == "sample-atlas") return RunSampleAtlas(args.subspan(1), out, err);
    return Fail(err, "particles wants 'render' or 'sample-atlas'\n" + std::string(kParticlesUsage));
}

} // namespace narravel::tools
