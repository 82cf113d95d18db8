// Writes the sample drama's pictures (samples/sample-drama/pictures/): the harbour background, a sky of
// clouds that tiles sideways (for a scrolling picture), two characters with transparent surroundings and
// the height map that makes one of them breathe. Everything is drawn here from shapes and gradients, so
// the sample owns every byte of it. PNG through the project's writer, WebP through libwebp. Run it after
// changing a picture:
//     build/ci/samples/narravel-sample-pictures samples/sample-drama/pictures
// The files it writes are committed; the build does not run it.
#include <webp/encode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/gfx/png_writer.h"

namespace {

using narravel::platform::Color32;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Mix(Rgba x, Rgba y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// y over x (straight alpha).
Rgba Over(Rgba below, Rgba above) {
    const float a = above.a + below.a * (1 - above.a);
    if (a <= 0) return {};
    auto ch = [&](float s, float d) { return (s * above.a + d * below.a * (1 - above.a)) / a; };
    return {ch(above.r, below.r), ch(above.g, below.g), ch(above.b, below.b), a};
}

Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, c.a * std::clamp(a, 0.0f, 1.0f)}; }

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Coverage of a shape from its signed distance (negative inside), anti-aliased over one pixel.
float Inside(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// A box with rounded corners centred at (cx, cy) with half sizes hw, hh.
float Box(float x, float y, float cx, float cy, float hw, float hh, float radius) {
    const float qx = std::fabs(x - cx) - hw + radius, qy = std::fabs(y - cy) - hh + radius;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

using Painter = std::function<Rgba(float x, float y)>; // pixel centre, y down from the top row

std::vector<Color32> Paint(int w, int h, const Painter& paint) {
    std::vector<Color32> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = paint(float(x) + 0.5f, float(y) + 0.5f);
            auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            px[size_t(y) * w + x] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
        }
    return px;
}

bool WriteWebp(const std::filesystem::path& path, int w, int h, const std::vector<Color32>& px, float quality) {
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeRGBA(reinterpret_cast<const uint8_t*>(px.data()), w, h, w * 4, quality, &out);
    if (size == 0) return false;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out), std::streamsize(size));
    WebPFree(out);
    return bool(file);
}

// The harbour at dusk: sky, far hills, the sea with slow swells, a quay in front. 270 x 480, shown at four
// times that size.
Rgba Harbour(float x, float y) {
    const float horizon = 300;
    const Rgba skyTop{0.32f, 0.45f, 0.72f, 1}, skyLow{0.96f, 0.78f, 0.62f, 1};
    Rgba c = Mix(skyTop, skyLow, y / horizon);
    const float sun = Circle(x, y, 190, 250, 26);
    c = Over(c, WithAlpha({1, 0.93f, 0.7f, 1}, Inside(sun)));
    c = Over(c, WithAlpha({1, 0.85f, 0.6f, 1}, 0.35f * (1 - Smooth(0, 60, sun))));
    const float hills = horizon - 28 - 18 * std::sin(x * 0.023f + 1) - 9 * std::sin(x * 0.061f);
    c = Over(c, WithAlpha({0.36f, 0.38f, 0.52f, 1}, Inside(hills - y)));
    if (y >= horizon) {
        const float depth = (y - horizon) / (480 - horizon);
        Rgba sea = Mix({0.42f, 0.55f, 0.72f, 1}, {0.1f, 0.2f, 0.38f, 1}, depth);
        const float swell = std::sin(y * (0.35f - 0.25f * depth) + std::sin(x * 0.05f) * 1.5f);
        sea = Mix(sea, {0.75f, 0.82f, 0.9f, 1}, Smooth(0.85f, 1, swell) * (1 - depth) * 0.6f);
        const float glitter = Smooth(40, 0, std::fabs(x - 190)) * Smooth(0.9f, 1, swell) * (1 - depth);
        c = Mix(sea, {1, 0.9f, 0.7f, 1}, glitter);
    }
    const float quay = Box(x, y, 60, 470, 90, 30, 4);
    c = Over(c, WithAlpha({0.35f, 0.27f, 0.22f, 1}, Inside(quay)));
    c = Over(c, WithAlpha({0.25f, 0.19f, 0.16f, 1}, Inside(Box(x, y, 130, 440, 5, 22, 2))));
    return c;
}

// Clouds over a clear sky (transparent between them); the tile repeats sideways without a seam. 256 x 128.
Rgba Sky(float x, float y) {
    struct Puff {
        float x, y, r;
    };
    static const Puff puffs[] = {{20, 60, 22},  {45, 52, 28},  {75, 62, 20},  {120, 40, 16}, {140, 36, 20},
                                 {162, 44, 14}, {205, 78, 24}, {232, 70, 18}, {250, 82, 15}};
    float cover = 0, shade = 0;
    for (const Puff& p : puffs)
        for (float shift : {-256.0f, 0.0f, 256.0f}) {
            const float d = std::hypot((x - p.x - shift) * 0.6f, y - p.y) / p.r;
            const float c = 1 - Smooth(0.55f, 1, d);
            cover = std::max(cover, c);
            shade = std::max(shade, c * Smooth(p.y - p.r, p.y + p.r, y));
        }
    const Rgba light{1, 0.97f, 0.94f, 1}, dark{0.78f, 0.78f, 0.86f, 1};
    return WithAlpha(Mix(light, dark, shade), cover * 0.9f);
}

// A standing figure on a transparent ground, 160 x 320: coat colour, hair colour, whether a cap.
Rgba Figure(float x, float y, Rgba coat, Rgba hair, bool cap) {
    const Rgba skin{0.96f, 0.8f, 0.68f, 1}, trousers{0.22f, 0.22f, 0.3f, 1}, shoe{0.12f, 0.1f, 0.1f, 1};
    Rgba c{};
    c = Over(c, WithAlpha(trousers, Inside(Box(x, y, 64, 262, 13, 44, 6))));
    c = Over(c, WithAlpha(trousers, Inside(Box(x, y, 96, 262, 13, 44, 6))));
    c = Over(c, WithAlpha(shoe, Inside(Box(x, y, 62, 308, 17, 8, 5))));
    c = Over(c, WithAlpha(shoe, Inside(Box(x, y, 98, 308, 17, 8, 5))));
    c = Over(c, WithAlpha(Mix(coat, {0, 0, 0, 1}, 0.25f), Inside(Box(x, y, 38, 160, 10, 52, 9))));
    c = Over(c, WithAlpha(Mix(coat, {0, 0, 0, 1}, 0.25f), Inside(Box(x, y, 122, 160, 10, 52, 9))));
    const float body = Box(x, y, 80, 165, 34 + (y - 110) * 0.08f, 62, 14);
    const Rgba shaded = Mix(coat, {1, 1, 1, 1}, 0.18f * (1 - Smooth(60, 100, std::fabs(x - 70))));
    c = Over(c, WithAlpha(shaded, Inside(body)));
    for (float by : {135.0f, 160.0f, 185.0f}) // buttons: they move when the figure breathes
        c = Over(c, WithAlpha({0.95f, 0.9f, 0.6f, 1}, Inside(Circle(x, y, 80, by, 3.5f))));
    c = Over(c, WithAlpha(skin, Inside(Box(x, y, 80, 100, 9, 10, 3))));
    c = Over(c, WithAlpha(skin, Inside(Circle(x, y, 80, 68, 28))));
    c = Over(c, WithAlpha(hair, Inside(std::max(Circle(x, y, 80, 62, 30), y - 58))));
    if (cap) c = Over(c, WithAlpha(Mix(coat, {0, 0, 0, 1}, 0.4f), Inside(Box(x, y, 80, 44, 34, 8, 4))));
    for (float ex : {70.0f, 90.0f})
        c = Over(c, WithAlpha({0.15f, 0.12f, 0.12f, 1}, Inside(Circle(x, y, ex, 70, 2.8f))));
    return c;
}

// Where Mira's picture moves when she breathes: red, strongest over the chest, fading out before the
// outline so the edges stay still. Opaque; the other channels stay 0.
Rgba MiraBreath(float x, float y) {
    const float d = std::hypot((x - 80) / 40, (y - 160) / 60);
    return {1 - Smooth(0.3f, 1, d), 0, 0, 1};
}

// The island of the second episode, 270 x 480 (y down): sky, a green hill, the sea and a sandy beach.
Rgba Island(float x, float y) {
    Rgba c = Mix({0.98f, 0.78f, 0.55f, 1}, {0.45f, 0.65f, 0.9f, 1}, Smooth(240, 0, y));
    const float hill = 215 - 70 * std::exp(-((x - 170) * (x - 170)) / 4000.0f);
    if (y > hill) c = Mix({0.3f, 0.62f, 0.32f, 1}, {0.18f, 0.42f, 0.22f, 1}, Smooth(hill, 240, y));
    if (y > 240) c = Mix({0.2f, 0.5f, 0.68f, 1}, {0.1f, 0.3f, 0.5f, 1}, Smooth(240, 330, y));
    const float shore = 330 + 12 * std::sin(x * 0.03f);
    if (y > shore) c = Mix({0.93f, 0.84f, 0.62f, 1}, {0.84f, 0.72f, 0.5f, 1}, Smooth(shore, 480, y));
    return c;
}

// A poster for the banner popup, 240 x 320: a warm card with a sun over a blue band.
Rgba Poster(float x, float y) {
    Rgba c = Mix({1, 0.86f, 0.55f, 1}, {0.95f, 0.55f, 0.35f, 1}, y / 320);
    c = Over(c, WithAlpha({1, 0.97f, 0.75f, 1}, Inside(Circle(x, y, 120, 130, 50))));
    if (y > 200 && y < 250) c = Mix(c, {0.15f, 0.35f, 0.7f, 1}, 0.85f);
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: narravel-sample-pictures OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    bool ok = true;
    auto png = [&](const char* name, int w, int h, const Painter& p) {
        ok = narravel::platform::WritePng((out / name).string(), w, h, Paint(w, h, p)) && ok;
    };
    auto webp = [&](const char* name, int w, int h, const Painter& p, float quality) {
        ok = WriteWebp(out / name, w, h, Paint(w, h, p), quality) && ok;
    };
    png("harbour.png", 270, 480, Harbour);
    webp("sky.webp", 256, 128, Sky, 85);
    png("mira.png", 160, 320, [](float x, float y) {
        return Figure(x, y, {0.78f, 0.3f, 0.3f, 1}, {0.35f, 0.2f, 0.12f, 1}, false);
    });
    png("mira_breath.png", 160, 320, MiraBreath);
    webp(
        "theo.webp", 160, 320,
        [](float x, float y) { return Figure(x, y, {0.25f, 0.4f, 0.62f, 1}, {0.15f, 0.12f, 0.1f, 1}, true); }, 90);
    png("island.png", 270, 480, Island);
    png("poster.png", 240, 320, Poster);
    if (!ok) std::fprintf(stderr, "narravel-sample-pictures: a picture could not be written\n");
    return ok ? 0 : 1;
}
