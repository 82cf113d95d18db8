/*
 * Decodes a picture into a texture, draws that texture into a render target, reads the pixels back
 * and writes them as PNG. Going through the device means the PNG shows what the texture holds
 * after upload, whatever its format. The log is folded throughout, and its first error serves both
 * as the reason of a failure and as the sign that a picture was decoded but damaged. The texture,
 * the device and the log fold depend on each other's lifetime, so their order matters.
 */
#include "decode_command.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "log_fold.h"
#include "platform/core/log.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx/render_device.h"
#include "platform/gfx/render_texture.h"
#include "resources/texture_loader.h"
#include "tool_files.h"

namespace narravel::tools {
namespace {

using player::PictureKind;
using player::TextureLoader;

// Has no default case, so a compiler that warns about unhandled enumerators can point out a new
// format; a value outside the list gives "?".
const char* FormatName(platform::TextureFormat f) {
    switch (f) {
    case platform::TextureFormat::RGBA32:
        return "RGBA32";
    case platform::TextureFormat::BGRA32:
        return "BGRA32";
    case platform::TextureFormat::ARGB32:
        return "ARGB32";
    case platform::TextureFormat::RGB24:
        return "RGB24";
    case platform::TextureFormat::RGBA4444:
        return "RGBA4444";
    case platform::TextureFormat::RGB565:
        return "RGB565";
    case platform::TextureFormat::Alpha8:
        return "Alpha8";
    case platform::TextureFormat::R8:
        return "R8";
    case platform::TextureFormat::DXT1:
        return "DXT1";
    case platform::TextureFormat::DXT5:
        return "DXT5";
    case platform::TextureFormat::ETC1:
        return "ETC1";
    case platform::TextureFormat::ETC2_RGB:
        return "ETC2_RGB";
    case platform::TextureFormat::ETC2_RGBA8:
        return "ETC2_RGBA8";
    }
    return "?";
}

} // namespace

int RunDecodeCommand(ToolArgs args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) return Fail(err, "usage: narravel-tool decode IN OUT.png");
    const std::string& in = args[0];
    const std::string& outPath = args[1];
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(in, bytes, error)) return Fail(err, error);

    // Used for the messages only; DecodeTexture is given the raw bytes and not this result.
    const PictureKind kind = TextureLoader::DetectFormat(bytes);
    std::vector<platform::Color32> pixels;
    TextureLoader::TextureRef texture;
    std::string reason;
    {
        // Declared before the device, so it is destroyed after it and also catches what the device
        // logs on its way out.
        LogFold log;
        std::unique_ptr<platform::RenderDevice> ownDevice;
        // A device that is already current is used and left alone; one is made, and owned here,
        // only when there is none.
        if (!platform::RenderDevice::Current()) ownDevice = platform::RenderDevice::CreateHeadless(16, 16);
        if (!platform::RenderDevice::Current()) return Fail(err, "no graphics device: " + log.FirstError());
        texture = TextureLoader::DecodeTexture(bytes, in);
        if (texture) {
            // Drawing into a target gives pixels that can be read as Color32 even when the texture
            // itself is compressed. Without a target, pixels stays empty and is reported below.
            auto target = platform::RenderTexture::GetTemporary(texture->width(), texture->height());
            if (target) {
                platform::Graphics::Blit(texture.get(), target.get());
                pixels = target->ReadPixels();
                platform::RenderTexture::ReleaseTemporary(target);
            }
            // The pooled targets are let go while the device is still there.
            platform::RenderTexture::ReleaseUnusedTemporaries();
        }
        // Read after the blit, so it covers errors of both the decoding and the reading back.
        reason = log.FirstError();
        if (!texture) {
            // A file that is too short gets this message even when the decoder logged something;
            // the general one is used only when nothing was logged.
            if (kind == PictureKind::TooShort)
                reason = "too short to be a picture (" + std::to_string(bytes.size()) + " bytes)";
            else if (reason.empty())
                reason = "cannot decode this " + std::string(player::ToString(kind)) + " file";
            return Fail(err, in + ": " + reason);
        }
        if (pixels.empty()) return Fail(err, in + ": cannot read the texture back: " + reason);
        std::vector<uint8_t> png = platform::EncodePng(texture->width(), texture->height(), pixels);
        if (png.empty()) return Fail(err, outPath + ": cannot encode the PNG");
        if (!WriteFileBytes(outPath, png, error)) return Fail(err, error);
        out << platform::Log::Escaped(in) << ": " << player::ToString(kind) << ' ' << texture->width() << 'x'
            << texture->height() << ", " << FormatName(texture->format()) << ", " << texture->mipCount() << " mip level"
            << (texture->mipCount() == 1 ? "" : "s") << " -> " << platform::Log::Escaped(outPath) << '\n';
        // The texture is declared outside this block and would otherwise outlive ownDevice, which
        // is destroyed at the block's end.
        texture.reset(); // before a device made here goes
        // A damaged picture (a cut BMP) is written as the player shows it, and still fails the check.
        if (!reason.empty()) return Fail(err, in + ": damaged picture, written as shown: " + reason);
    }
    return 0;
}

} // namespace narravel::tools
