/*
 * Draws lists of mesh and material pairs into a render texture or the screen through OpenGL ES.
 * Render works out the view with ComputeView, sets up and clears the target, sorts the items and
 * passes them one by one to DrawOne, which selects a shader variant, sets blending and uploads
 * uniforms. Blit takes the same path with a single quad. Everything runs against the current
 * RenderDevice, and drawing does nothing when there is none. Render puts scissor, blend, depth
 * mask and vertex array back to fixed values at its end, so code that follows can count on them.
 */
#include "platform/gfx/graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/gfx/gl.h"
#include "platform/gfx/render_device.h"

namespace narravel::platform {
namespace {

int gDrawCalls = 0;

GLenum GlFactor(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::DstColor:
        return GL_DST_COLOR;
    case BlendFactor::SrcColor:
        return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor:
        return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha:
        return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate:
        return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    }
    // Reached only by a number outside the enum, which a cast from a stored integer can produce.
    return GL_ONE;
}

GLenum GlOp(BlendOp o) {
    switch (o) {
    case BlendOp::Add:
        return GL_FUNC_ADD;
    case BlendOp::Subtract:
        return GL_FUNC_SUBTRACT;
    case BlendOp::ReverseSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min:
        return GL_MIN;
    case BlendOp::Max:
        return GL_MAX;
    }
    return GL_FUNC_ADD;
}

// Factors and equations are left stale while blending is off; that is fine because the enabled
// path sets all of them again.
void ApplyBlend(const BlendState& b) {
    if (!b.enabled) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GlFactor(b.srcColor), GlFactor(b.dstColor), GlFactor(b.srcAlpha), GlFactor(b.dstAlpha));
    glBlendEquationSeparate(GlOp(b.op), GlOp(b.opAlpha));
}

// Texture for a sampler the material leaves unset: black if the shader's property asks for it,
// otherwise white, also when the shader declares no such property.
const Texture* FallbackTexture(const Shader& shader, int id) {
    const ShaderProperty* p = shader.FindProperty(id);
    auto t = p && p->defaultBlack ? Texture::Black() : Texture::White();
    return t.get(); // built-ins live as long as the device
}

// Uploads the matrices and then each uniform by its GL type. The program must already be in use,
// since glUniform calls act on the current one. A negative location means the shader does not use
// that matrix, so computing and sending it is skipped.
void BindUniforms(const ShaderProgram& program, const Material& m, const DrawItem& item, const Matrix4x4& vp) {
    if (program.mvp >= 0) glUniformMatrix4fv(program.mvp, 1, GL_FALSE, (vp * item.model).m);
    if (program.model >= 0) glUniformMatrix4fv(program.model, 1, GL_FALSE, item.model.m);
    if (program.viewProjection >= 0) glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, vp.m);
    int unit = 0;
    for (const ShaderUniform& u : program.uniforms) {
        switch (u.glType) {
        case GL_FLOAT:
            glUniform1f(u.location, m.GetFloat(u.propertyId));
            break;
        case GL_INT:
        case GL_BOOL:
            glUniform1i(u.location, m.GetInt(u.propertyId));
            break;
        case GL_FLOAT_VEC2: {
            Vector4 v = m.GetVector(u.propertyId);
            glUniform2f(u.location, v.x, v.y);
            break;
        }
        case GL_FLOAT_VEC3: {
            Vector4 v = m.GetVector(u.propertyId);
            glUniform3f(u.location, v.x, v.y, v.z);
            break;
        }
        case GL_FLOAT_VEC4: {
            if (const std::vector<Vector4>* array = m.GetVectorArray(u.propertyId)) {
                // Never sends more than the shader declares: 8 values for a vec4[4] upload 4. A
                // shorter array leaves the remaining elements as they were in the program, and an
                // empty one uploads nothing.
                GLsizei n = GLsizei(std::min<size_t>(array->size(), size_t(std::max(u.count, 1))));
                if (n > 0) glUniform4fv(u.location, n, &array->front().x);
                break;
            }
            Vector4 v = m.GetVector(u.propertyId);
            glUniform4f(u.location, v.x, v.y, v.z, v.w);
            break;
        }
        case GL_FLOAT_MAT4: {
            Matrix4x4 mat;
            // A missing value, or one of another type, leaves mat as default-constructed.
            if (auto v = m.FindValue(u.propertyId))
                if (auto p = std::get_if<Matrix4x4>(v)) mat = *p;
            glUniformMatrix4fv(u.location, 1, GL_FALSE, mat.m);
            break;
        }
        case GL_SAMPLER_2D: {
            const Texture* t = nullptr;
            // The item's own texture wins over the material's, but only for the main texture
            // property, so items with different textures can share one material.
            if (item.mainTexture && u.propertyId == Material::MainTexId()) t = item.mainTexture;
            // Holds a reference to the material's texture until it has been bound.
            std::shared_ptr<Texture> owned;
            if (!t) {
                owned = m.GetTexture(u.propertyId);
                t = owned ? owned.get() : FallbackTexture(*m.shader(), u.propertyId);
            }
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, t ? t->NativeHandle() : 0);
            glUniform1i(u.location, unit);
            // Each sampler takes the next unit, so two samplers in one shader get units 0 and 1
            // and do not overwrite each other's binding.
            ++unit;
            break;
        }
        default:
            break;
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

// Skips the item without an error when the shader, its variant for these keywords or the mesh is
// not available. The counter rises only when DrawSubMesh reports a draw.
void DrawOne(const DrawItem& item, const Matrix4x4& vp) {
    const Material& m = *item.material;
    if (!m.shader()) return;
    const ShaderProgram* program = m.shader()->Variant(m.keywords());
    if (!program || !item.mesh->Bind()) return;
    glUseProgram(program->program);
    ApplyBlend(m.ResolvedBlend());
    BindUniforms(*program, m, item, vp);
    if (item.mesh->DrawSubMesh(item.subMesh)) ++gDrawCalls;
}

} // namespace

namespace Graphics {

// Without a target or a device the size is 0 x 0, which ComputeView still handles.
void TargetSize(const RenderTexture* target, int& width, int& height) {
    if (target) {
        width = target->width();
        height = target->height();
        return;
    }
    RenderDevice* d = RenderDevice::Current();
    width = d ? d->ScreenWidth() : 0;
    height = d ? d->ScreenHeight() : 0;
}

// Clamps the viewport's edges, not its width, so a rectangle reaching past the target is cut off:
// x 0.5 with width 1 on a 1280-pixel target gives pixels 640 to 1280. The aspect is the caller's
// if positive, else that of the pixel rectangle, else 1 when the height is 0.
ViewMatrices ComputeView(const ViewSetup& s) {
    ViewMatrices v;
    int w = 0, h = 0;
    TargetSize(s.target, w, h);
    float x0 = std::clamp(s.viewport.x, 0.0f, 1.0f), y0 = std::clamp(s.viewport.y, 0.0f, 1.0f);
    float x1 = std::clamp(s.viewport.xMax(), 0.0f, 1.0f), y1 = std::clamp(s.viewport.yMax(), 0.0f, 1.0f);
    v.pixelRect = {std::round(x0 * float(w)), std::round(y0 * float(h)), std::round((x1 - x0) * float(w)),
                   std::round((y1 - y0) * float(h))};
    v.aspect = s.aspect > 0 ? s.aspect : v.pixelRect.height > 0 ? v.pixelRect.width / v.pixelRect.height : 1.0f;
    // Camera space looks down -z in GL terms; the camera's own forward is +z, so flip z.
    v.view = Matrix4x4::Scale({1, 1, -1}) * s.cameraToWorld.Inverse();
    float hh = s.orthographicSize, hw = hh * v.aspect;
    v.projection = Matrix4x4::Ortho(-hw, hw, -hh, hh, s.nearClipPlane, s.farClipPlane);
    v.viewProjection = v.projection * v.view;
    return v;
}

void Render(const ViewSetup& setup, std::vector<DrawItem> items) {
    RenderDevice* device = RenderDevice::Current();
    if (!device) return;
    ViewMatrices vm = ComputeView(setup);
    // Tested before any GL call, so an empty viewport leaves the target uncleared as well.
    if (vm.pixelRect.width < 1 || vm.pixelRect.height < 1) return;
    glBindFramebuffer(GL_FRAMEBUFFER, setup.target ? setup.target->Framebuffer() : device->ScreenFramebuffer());
    GLint x = GLint(vm.pixelRect.x), y = GLint(vm.pixelRect.y);
    GLsizei w = GLsizei(vm.pixelRect.width), h = GLsizei(vm.pixelRect.height);
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor; without it a camera covering half the
    // target would wipe the other half.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // glClear also obeys the depth mask, so depth writes must be on for the clear and go off only
    // afterwards.
    glDepthMask(GL_TRUE);
    if (setup.clearFlags == CameraClearFlags::SolidColor) {
        const Color& c = setup.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (setup.clearFlags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDepthMask(GL_FALSE);

    struct Keyed {
        int queue, order;
        float distance;
        size_t index;
    };
    // Sorts small keys that point back into items instead of moving the items themselves.
    std::vector<Keyed> keys;
    keys.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        if (!it.mesh || !it.material) continue;
        float distance = -vm.view.MultiplyPoint(it.worldCenter).z;
        keys.push_back({it.material->renderQueue(), it.sortingOrder, distance, i});
    }
    // Lower queue first, then lower sorting order, then farthest first, so nearer items blend over
    // those behind. Stability keeps full ties in the order they were collected.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.order != b.order) return a.order < b.order;
        return a.distance > b.distance;
    });
    for (const Keyed& k : keys)
        DrawOne(items[k.index], vm.viewProjection);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Unbinding keeps later index buffer bindings from changing the last mesh's vertex array.
    glBindVertexArray(0);
}

// Draws source over the whole view of destination with the given material, or with a shared one
// made on first use. The destination is not cleared, so a blending material combines with what is
// there. A null destination does nothing; it does not mean the screen.
void Blit(const Texture* source, RenderTexture* destination, const Material* material) {
    if (!destination || !RenderDevice::Current()) return;
    static std::shared_ptr<Material> blitMaterial;
    static std::unique_ptr<Mesh> quad;
    if (!material) {
        if (!blitMaterial || !blitMaterial->shader()) {
            auto shader = Shader::Find("Hidden/Blit");
            if (!shader) return;
            blitMaterial = std::make_shared<Material>(shader);
        }
        material = blitMaterial.get();
    }
    if (!quad) {
        quad = std::make_unique<Mesh>();
        quad->SetVertices({{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}});
        quad->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        quad->SetTriangles({0, 2, 1, 2, 3, 1});
    }
    ViewSetup setup;
    setup.target = destination;
    setup.clearFlags = CameraClearFlags::Nothing;
    // Half-height 1 and aspect 1 make the view span -1 to 1 both ways, exactly the quad's corners;
    // the camera sits one unit in front of the quad.
    setup.orthographicSize = 1;
    setup.aspect = 1;
    setup.cameraToWorld = Matrix4x4::Translate({0, 0, -1});
    DrawItem item;
    item.mesh = quad.get();
    item.material = material;
    item.mainTexture = source;
    Render(setup, {item});
}

std::vector<Color32> ReadScreenPixels() {
    RenderDevice* d = RenderDevice::Current();
    if (!d) return {};
    return ReadFramebufferPixels(d->ScreenFramebuffer(), 0, 0, d->ScreenWidth(), d->ScreenHeight());
}

void Finish() {
    // Blocks until the GL has completed all commands issued so far.
    if (RenderDevice::Current()) glFinish();
}

int DrawCallCount() { return gDrawCalls; }
void ResetDrawCallCount() { gDrawCalls = 0; }

} // namespace Graphics
} // namespace narravel::platform
