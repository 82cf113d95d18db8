// Writes the sample drama's placeholder picture (samples/sample-drama/pictures/placeholder_harbour.png): a
// dusk sky over the sea with a low sun, drawn here so the sample owns every byte of it. Run it after
// changing the drawing:
//     build/ci/samples/narravel-sample-placeholder-pictures samples/sample-drama/pictures
// The file it writes is committed; the build does not run it.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/gfx/png_writer.h"

namespace {

using narravel::platform::Color32;

uint8_t Mix(uint8_t a, uint8_t b, float t) { return uint8_t(std::lround(a + (b - a) * t)); }

Color32 Mix(Color32 a, Color32 b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

// Row 0 is the top row. The horizon lies at 60% of the height.
std::vector<Color32> Harbour(int width, int height) {
    const Color32 skyTop{40, 60, 130, 255}, skyLow{235, 150, 110, 255};
    const Color32 seaTop{30, 70, 120, 255}, seaLow{10, 30, 60, 255}, sun{255, 220, 140, 255};
    const int horizon = height * 3 / 5;
    std::vector<Color32> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Color32 c = y < horizon ? Mix(skyTop, skyLow, float(y) / float(horizon))
                                    : Mix(seaTop, seaLow, float(y - horizon) / float(height - horizon));
            const float dx = float(x - width * 2 / 3), dy = float(y - horizon);
            if (y < horizon && dx * dx + dy * dy < float(height * height) / 36.0f) c = sun;
            pixels[size_t(y) * size_t(width) + size_t(x)] = c;
        }
    }
    return pixels;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_FOLDER\n", argv[0]);
        return 2;
    }
    constexpr int kWidth = 108, kHeight = 192; // the scene's shape at a tenth of its size
    const std::filesystem::path out = std::filesystem::path(argv[1]) / "placeholder_harbour.png";
    const auto pixels = Harbour(kWidth, kHeight);
    return narravel::platform::WritePng(out.string(), kWidth, kHeight, pixels) ? 0 : 1;
}
