/*
 * Wrap checks the name, the size and that a render device exists, then fills a Texture with the
 * given GL name and the current device generation, creating no GL texture itself.
 */
#include "platform/media/external_texture.h"

#include "platform/gfx/render_device.h"

namespace narravel::platform {

std::shared_ptr<ExternalTexture> ExternalTexture::Wrap(uint32_t nativeName, int width, int height) {
    if (nativeName < 1 || width < 1 || height < 1 || !RenderDevice::Current()) return nullptr;
    std::shared_ptr<ExternalTexture> t(new ExternalTexture());
    t->handle_ = nativeName;
    t->generation_ = RenderDevice::Generation();
    t->width_ = width;
    t->height_ = height;
    t->wrap_ = TextureWrapMode::Clamp;
    t->name_ = "external video";
    t->ApplySampling();
    return t;
}

} // namespace narravel::platform
