// Textures, render textures, shaders and materials: uploads in each format, refusals, the temporary
// pool, shader lookup and keyword variants, properties driving the blend state.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx_test_support.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/shader.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

using namespace platform;

// One 2x1 picture per format; the left pixel must come out as `want` when drawn unlit.
struct FormatCase {
    const char* name;
    TextureFormat format;
    // The bytes are in memory order, so BGRA32 starts with blue, and the 16-bit formats have their
    // low byte first.
    std::vector<uint8_t> bytes; // left pixel, then right pixel
    Color32 want;
};

class GfxFormatTest : public GfxTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(GfxFormatTest, UploadedPixelsDrawAsTheirColour) {
    const FormatCase& c = GetParam();
    TextureDesc desc;
    desc.width = 2;
    desc.height = 1;
    desc.format = c.format;
    // Point filtering keeps the left pixel pure when it is stretched over half the screen; smooth
    // filtering would mix in the right one.
    desc.filterMode = FilterMode::Point;
    // GetPixel below reads the pixels back from the texture object, so it has to be created
    // readable.
    desc.readable = true;
    auto made = Texture::Create(desc, c.bytes);
    ASSERT_EQ(made.result, TextureResult::Ok);
    EXPECT_TRUE(Near(made.texture->GetPixel(0, 0), c.want, 1));
    auto* q = MakeQuad("q", 0, 0, 2, 2, Color::White());
    q->SetTexture(made.texture);
    q->SetPixelsPerUnit(1);
    // At one pixel per unit the 2x1 texture is 2 units wide and 1 high. Doubling the height makes
    // it fill the 2x2 view, so columns 0 to 31 show the left pixel.
    q->GetTransform().SetLocalScale({1, 2, 1});
    // Blending is off because several cases have a low alpha, such as 40, which would let the
    // background show through and change the colour that is read.
    q->sharedMaterial()->SetBlend(BlendState::Off());
    Camera::RenderAll();
    auto px = Graphics::ReadScreenPixels();
    EXPECT_TRUE(Near(At(px, kScreen, 10, 32), c.want, 2));
}

// A 4-bit channel widens by a factor of 17, so 8 becomes 136 and 4 becomes 68. The value 31 is the
// most that 5 bits hold and becomes 255. Formats without alpha read as opaque, and Alpha8 reads as
// white with the stored alpha.
INSTANTIATE_TEST_SUITE_P(
    Formats, GfxFormatTest,
    ::testing::Values(FormatCase{"RGBA32", TextureFormat::RGBA32, {10, 20, 30, 40, 0, 0, 0, 0}, {10, 20, 30, 40}},
                      FormatCase{"BGRA32", TextureFormat::BGRA32, {30, 20, 10, 40, 0, 0, 0, 0}, {10, 20, 30, 40}},
                      FormatCase{"ARGB32", TextureFormat::ARGB32, {40, 10, 20, 30, 0, 0, 0, 0}, {10, 20, 30, 40}},
                      FormatCase{"RGB24", TextureFormat::RGB24, {10, 20, 30, 0, 0, 0}, {10, 20, 30, 255}},
                      // 0xF840: r 15, g 8, b 4, a 0 -> 255, 136, 68, 0
                      FormatCase{"RGBA4444", TextureFormat::RGBA4444, {0x40, 0xF8, 0, 0}, {255, 136, 68, 0}},
                      // 0xF81F: r 31, g 0, b 31
                      FormatCase{"RGB565", TextureFormat::RGB565, {0x1F, 0xF8, 0, 0}, {255, 0, 255, 255}},
                      FormatCase{"Alpha8", TextureFormat::Alpha8, {128, 0}, {255, 255, 255, 128}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GfxTest, TopRowFirstDataIsFlippedSoTheFirstRowIsAtTheTop) {
    // Row order of the data: red row, then blue row.
    std::vector<uint8_t> bytes = {255, 0, 0, 255, 0, 0, 255, 255};
    TextureDesc desc;
    desc.width = 1;
    desc.height = 2;
    // Red comes first in the data and must end up at y = 1, so the rows are swapped on the way in.
    desc.topRowFirst = true;
    desc.readable = true;
    auto made = Texture::Create(desc, bytes);
    ASSERT_EQ(made.result, TextureResult::Ok);
    EXPECT_EQ(made.texture->GetPixel(0, 1), (Color32{255, 0, 0, 255})); // y = 1 is the top
    EXPECT_EQ(made.texture->GetPixel(0, 0), (Color32{0, 0, 255, 255}));
}

// One refused request: the size, format and mip count asked for, the number of data bytes
// supplied, and the result expected. Unsupported formats are the cases where no error is logged.
struct RefusalCase {
    const char* name;
    uint32_t width, height;
    TextureFormat format;
    size_t bytes;
    int mipCount;
    bool withoutDxt;
    TextureResult want;
    bool logged;
};

class GfxRefusalTest : public GfxTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(GfxRefusalTest, BadTexturesAreRefusedWithAReason) {
    RefusalCase c = GetParam();
    // The width 0xFFFFFFFF is a marker for one more than the device's limit, which is known only
    // at run time. With a limit of 16384 the width becomes 16385; the 20000 bytes are then enough
    // for the single Alpha8 row, so the size alone is at fault.
    if (c.width == 0xFFFFFFFF) c.width = uint32_t(device->Caps().maxTextureSize) + 1;
    if (c.withoutDxt) {
        // The caps are copied and just the two DXT flags cleared, so the other limits stay those
        // of the real device.
        DeviceCaps caps = device->Caps();
        caps.dxt1 = caps.dxt5 = false;
        device->OverrideCaps(caps);
    }
    LogCapture log;
    TextureDesc desc;
    desc.width = c.width;
    desc.height = c.height;
    desc.format = c.format;
    desc.mipCount = c.mipCount;
    // The name is set so that the log check can find it in the message.
    desc.name = "bad";
    std::vector<uint8_t> data(c.bytes);
    auto made = Texture::Create(desc, data);
    EXPECT_EQ(made.result, c.want);
    EXPECT_EQ(made.texture, nullptr);
    EXPECT_EQ(log.ContainsError("Unable to create texture 'bad'"), c.logged);
}

// A 4x4 RGBA32 picture takes 64 bytes, so 63 is one short. Its second level, 2x2, takes 16 more,
// so 64 + 15 is also one short. The levels are 4, 2 and 1, so asking for four is refused however
// much data there is. The DXT cases supply exactly the right size, one block of 8 bytes and four
// of 16, which leaves the format as the reason.
INSTANTIATE_TEST_SUITE_P(Cases, GfxRefusalTest,
                         ::testing::Values(RefusalCase{"LargerThanDeviceMaximum", 0xFFFFFFFF, 1, TextureFormat::Alpha8,
                                                       20000, 1, false, TextureResult::TooLarge, true},
                                           RefusalCase{"ZeroWidth", 0, 4, TextureFormat::RGBA32, 64, 1, false,
                                                       TextureResult::InvalidSize, true},
                                           RefusalCase{"DataShort", 4, 4, TextureFormat::RGBA32, 63, 1, false,
                                                       TextureResult::DataTooShort, true},
                                           RefusalCase{"MissingMipLevel", 4, 4, TextureFormat::RGBA32, 64 + 15, 2,
                                                       false, TextureResult::DataTooShort, true},
                                           RefusalCase{"MoreMipsThanTheSizeHas", 4, 4, TextureFormat::RGBA32, 1000, 4,
                                                       false, TextureResult::InvalidSize, true},
                                           RefusalCase{"DxtWithoutExtension", 4, 4, TextureFormat::DXT1, 8, 1, true,
                                                       TextureResult::UnsupportedFormat, false},
                                           RefusalCase{"Dxt5WithoutExtension", 8, 8, TextureFormat::DXT5, 64, 1, true,
                                                       TextureResult::UnsupportedFormat, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GfxTest, CompressedBlocksUploadWhenTheDeviceHasTheExtension) {
    // DXT support is an optional extension, so a device without it skips the test instead of
    // failing.
    if (!device->Caps().dxt1) GTEST_SKIP() << "device without DXT1";
    // One DXT1 block: both end colours pure red (0xF800), every index 0.
    std::vector<uint8_t> block = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    TextureDesc desc;
    desc.width = 4;
    desc.height = 4;
    desc.format = TextureFormat::DXT1;
    auto made = Texture::Create(desc, block);
    ASSERT_EQ(made.result, TextureResult::Ok);
    auto* q = MakeQuad("q", 0, 0, 2, 2, Color::White());
    q->SetTexture(made.texture);
    Camera::RenderAll();
    EXPECT_TRUE(Near(At(Graphics::ReadScreenPixels(), kScreen, 32, 32), {255, 0, 0, 255}));
}

TEST_F(GfxTest, BuiltInTexturesAreSharedAndSolid) {
    // The comparison is between pointers: both calls must hand out the same object, not two equal
    // ones.
    EXPECT_EQ(Texture::White(), Texture::White());
    EXPECT_EQ(Texture::White()->GetPixel(0, 0), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(Texture::Black()->GetPixel(3, 3), (Color32{0, 0, 0, 255}));
    EXPECT_TRUE(Texture::White()->IsBuiltIn());
}

TEST_F(GfxTest, TemporaryRenderTexturesAreReusedBySizeAndFormat) {
    // Idle textures from earlier tests are dropped first, so a later match can come only from what
    // this test gives back.
    RenderTexture::ReleaseUnusedTemporaries();
    auto a = RenderTexture::GetTemporary(32, 16, 0, RenderTextureFormat::RGB565);
    ASSERT_NE(a, nullptr);
    auto b = RenderTexture::GetTemporary(32, 16, 0, RenderTextureFormat::RGB565);
    EXPECT_NE(a, b); // a is still handed out
    RenderTexture::ReleaseTemporary(a);
    // Once a is back, it is the idle texture that fits the request, so the same object is handed
    // out again and no new one is made.
    EXPECT_EQ(RenderTexture::GetTemporary(32, 16, 0, RenderTextureFormat::RGB565), a);
    EXPECT_NE(RenderTexture::GetTemporary(32, 16, 0, RenderTextureFormat::ARGB4444), a);
    EXPECT_NE(RenderTexture::GetTemporary(32, 16, 16, RenderTextureFormat::RGB565), a);
    RenderTexture::ReleaseTemporary(nullptr); // ignored
    LogCapture log;
    // A width past the device's limit gives null and a logged error, so callers have to check the
    // result.
    EXPECT_EQ(RenderTexture::GetTemporary(device->Caps().maxTextureSize + 1, 4), nullptr);
    EXPECT_TRUE(log.ContainsError("larger than the maximum texture size"));
}

// A temporary given back stays for `frames` frames, so a target asked for again soon is reused, and then goes.
TEST_F(GfxTest, TemporariesGivenBackAndLeftIdleAreFreed) {
    RenderTexture::ReleaseUnusedTemporaries();
    const size_t before = RenderTexture::PooledCount(); // still handed out by earlier tests
    // The three requests differ in the third argument, so each gets a pool entry of its own and
    // none can stand in for another.
    auto idle = RenderTexture::GetTemporary(24, 8);
    auto reused = RenderTexture::GetTemporary(24, 8, 16);
    auto kept = RenderTexture::GetTemporary(24, 8, 24);
    ASSERT_TRUE(idle && reused && kept);
    RenderTexture::ReleaseTemporary(idle);
    RenderTexture::ReleaseTemporary(reused);
    // After the reset below, the test holds no strong reference to this texture. The weak pointer
    // then expires at the moment the pool lets go of it.
    std::weak_ptr<RenderTexture> idleAlive = idle;
    idle.reset();
    for (int frame = 1; frame <= 2; ++frame) {
        // Each call stands for the end of one frame. With a limit of 3, a texture survives the
        // first two calls after it was given back and is freed by the third.
        RenderTexture::ReleaseIdleTemporaries(3);
        EXPECT_FALSE(idleAlive.expired()) << "frame " << frame;
    }
    EXPECT_EQ(RenderTexture::GetTemporary(24, 8, 16), reused); // handed out again: its idle count starts over
    RenderTexture::ReleaseTemporary(reused);
    // This is the third call for idle, which is freed, but the first for reused since it came
    // back. That leaves reused and kept, hence before + 2.
    RenderTexture::ReleaseIdleTemporaries(3);
    EXPECT_TRUE(idleAlive.expired()) << "given back three frames ago";
    EXPECT_EQ(RenderTexture::PooledCount(), before + 2);
    // These are the second and third calls for reused. The test still holds a pointer to it, so
    // its departure is seen in the pool's count and not through a weak pointer.
    RenderTexture::ReleaseIdleTemporaries(3);
    RenderTexture::ReleaseIdleTemporaries(3);
    EXPECT_EQ(RenderTexture::PooledCount(), before + 1) << "the reused one goes three frames after it came back";
    EXPECT_TRUE(kept->IsHandedOut()); // never given back: never freed
    // Given back and freed here so that the pool is not left holding this texture for later tests.
    RenderTexture::ReleaseTemporary(kept);
    RenderTexture::ReleaseUnusedTemporaries();
}

TEST_F(GfxTest, SixteenBitRenderTextureHoldsWhatWasDrawn) {
    ASSERT_TRUE(device->SupportsRenderTextureFormat(RenderTextureFormat::RGB565));
    auto rt = RenderTexture::GetTemporary(8, 8, 0, RenderTextureFormat::RGB565);
    ASSERT_NE(rt, nullptr);
    camera->targetTexture = rt;
    camera->backgroundColor = {1, 0, 1, 1};
    // Render draws this one camera at once into its target, with no need for a full RenderAll.
    camera->Render();
    auto px = rt->ReadPixels();
    ASSERT_EQ(px.size(), 64u);
    // Index 27 is row 3, column 3 of the 8x8 picture, well inside it. Magenta uses just the lowest
    // and highest channel values, which 5 and 6 bits hold without loss.
    EXPECT_TRUE(Near(px[27], {255, 0, 255, 255}));
    RenderTexture::ReleaseTemporary(rt);
}

TEST_F(GfxTest, MissingShaderGivesNullAndALoggedError) {
    // The capture must be in place before Find runs, since the error is logged during that call.
    LogCapture log;
    EXPECT_EQ(Shader::Find("Narravel/NoSuchShader"), nullptr);
    EXPECT_TRUE(log.ContainsError("Shader not found: \"Narravel/NoSuchShader\""));
}

TEST_F(GfxTest, ShaderThatDoesNotCompileGivesNullAndALoggedError) {
    LogCapture log;
    // The vertex stage is valid and the fragment stage uses a name that is not declared, so the
    // failure comes from compiling a single stage.
    Shader::Register("Test/Broken",
                     "// #vertex\nvoid main() { gl_Position = vec4(0.0); }\n// #fragment\nvoid main() { oops; }\n");
    EXPECT_EQ(Shader::Find("Test/Broken"), nullptr);
    EXPECT_TRUE(log.ContainsError("Unable to compile shader \"Test/Broken\""));
    // This source has neither a vertex nor a fragment marker. It goes through FromSource, so it is
    // not looked up by name.
    EXPECT_EQ(Shader::FromSource("Test/NoStages", "// #queue 3000\n"), nullptr);
    EXPECT_TRUE(log.ContainsError("needs both"));
}

TEST_F(GfxTest, EmbeddedShadersAreFoundByName) {
    for (const char* name : {"Sprites/Default", "Unlit/Color", "Unlit/Texture", "Hidden/Blit"}) {
        auto s = Shader::Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->name(), name);
    }
    // Sprites blend with what is behind them, so their shader must ask for the transparent queue.
    EXPECT_EQ(Shader::Find("Sprites/Default")->renderQueue(), RenderQueue::Transparent);
}

TEST_F(GfxTest, SharedPiecesAreIncludedAndAMissingOneFailsTheShader) {
    // A piece is registered like a shader but has no stage markers, because its text is placed
    // inside the stage that includes it.
    Shader::Register("Test/Piece", "out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n");
    Shader::Register("Test/WithPiece", "// #vertex\n// #include Include/SpriteVertex\n// #fragment\n"
                                       "// #include Test/Piece\n");
    EXPECT_NE(Shader::Find("Test/WithPiece"), nullptr);
    // The fragment part is the same as in the shader that worked, so the unknown vertex piece is
    // the sole cause of the failure.
    Shader::Register("Test/MissingPiece", "// #vertex\n// #include Include/Nothing\n// #fragment\n"
                                          "// #include Test/Piece\n");
    LogCapture log;
    EXPECT_EQ(Shader::Find("Test/MissingPiece"), nullptr);
    EXPECT_TRUE(log.ContainsError("no piece named \"Include/Nothing\""));
    // The vertex piece can be included, as shown above, yet it must not be listed among the
    // registered shader names.
    const auto names = Shader::RegisteredNames();
    EXPECT_EQ(std::find(names.begin(), names.end(), "Include/SpriteVertex"), names.end());
}

// The directives are GLSL comments, so the compiler ignores them. The names in brackets make the
// blend factors and the operation come from material properties, which lets a material change them
// without another shader. The first draw uses the declared defaults, under which the source is
// blended by its alpha.
constexpr const char* kKeywordShader = R"(// #queue Transparent
// #blend [_SrcBlend] [_DstBlend]
// #blendop [_BlendOp]
// #property _SrcBlend int 5
// #property _DstBlend int 10
// #property _BlendOp int 0
// #property _Color color 1 1 1 1
// #vertex
in vec3 a_position;
uniform mat4 u_MVP;
void main() { gl_Position = u_MVP * vec4(a_position, 1.0); }
// #fragment
uniform vec4 _Color;
uniform sampler2D _ToTexture;
out vec4 fragColor;
void main() {
#ifdef MAKE_GREEN
    fragColor = vec4(0.0, 1.0, 0.0, 1.0) * _Color;
#else
    fragColor = _Color;
#endif
}
)";

TEST_F(GfxTest, KeywordsSelectVariantsAndPropertiesDriveTheBlend) {
    Shader::Register("Test/Keywords", kKeywordShader);
    auto shader = Shader::Find("Test/Keywords");
    ASSERT_NE(shader, nullptr);
    // The sampler _ToTexture has no property line and main does not read it, but it must be
    // reported all the same.
    auto names = shader->TexturePropertyNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "_ToTexture"), names.end());
    camera->backgroundColor = {0, 0, 1, 1};
    auto* q = MakeQuad("q", 0, 0, 2, 2, Color::White());
    auto m = std::make_shared<Material>(shader);
    // The quad now uses the material built here, so changes made through m show up in the next
    // draw.
    q->SetSharedMaterial(m);
    m->SetColor({1, 0, 0, 0.5f});
    Camera::RenderAll();
    // One pair of factors blends alpha too: 0.5 * 0.5 + 1 * 0.5.
    EXPECT_TRUE(Near(At(Graphics::ReadScreenPixels(), kScreen, 32, 32), {128, 0, 128, 191}, 3));
    m->EnableKeyword("MAKE_GREEN");
    m->EnableKeyword("NOT_IN_THE_SOURCE"); // ignored: no extra variant
    m->SetInt("_SrcBlend", 1);             // One
    m->SetInt("_DstBlend", 1);             // One
    m->SetFloat("_BlendOp", 4);            // Max, given as a float
    // With MAKE_GREEN the source is (0, 1, 0) * 0.5, or (0, 0.5, 0). Max against the blue clear
    // takes the larger value of each channel, giving (0, 128, 255). Without the keyword the grey
    // would leave 128 in red, so a red of 0 shows that the other variant ran.
    m->SetColor({0.5f, 0.5f, 0.5f, 1});
    Camera::RenderAll();
    EXPECT_TRUE(Near(At(Graphics::ReadScreenPixels(), kScreen, 32, 32), {0, 128, 255, 255}, 3));
}

TEST(GfxMaterial, CopiesAreIndependentAndReadsFallBackToShaderDefaults) {
    // This test does not use the GfxTest fixture, so it asks for the device itself before any
    // shader is looked up.
    ASSERT_NE(SharedDevice(), nullptr);
    auto shader = Shader::Find("Sprites/Default");
    ASSERT_NE(shader, nullptr);
    Material a(shader);
    EXPECT_EQ(a.color(), Color::White()); // declared default
    a.SetFloat("_k", 0.25f);
    a.EnableKeyword("SATURATION");
    // The copy takes over the property and the keyword set so far. Both are then changed on b, and
    // a must keep its own values.
    Material b(a);
    b.SetFloat("_k", 0.75f);
    b.DisableKeyword("SATURATION");
    EXPECT_FLOAT_EQ(a.GetFloat("_k"), 0.25f);
    EXPECT_TRUE(a.IsKeywordEnabled("SATURATION"));
    EXPECT_FALSE(b.IsKeywordEnabled("SATURATION"));
    EXPECT_EQ(Shader::PropertyToID("_k"), Shader::PropertyToID("_k"));
    // The names differ in case alone and must have different ids.
    EXPECT_NE(Shader::PropertyToID("_k"), Shader::PropertyToID("_K"));
    a.SetFloat("_Huge", 3e10f);
    // The value was stored as a float and is read as an int. 3e10 does not fit in 32 bits, and a
    // plain cast would be undefined behaviour in C++, so the read stops at the largest int.
    EXPECT_EQ(a.GetInt("_Huge"), 2147483647); // saturates instead of overflowing
    // HasProperty answers for what this shader has: Sprites/Default has _MainTex, while _ToTexture
    // belongs to the keyword shader above.
    EXPECT_TRUE(a.HasProperty("_MainTex"));
    EXPECT_FALSE(a.HasProperty("_ToTexture"));
}

} // namespace
} // namespace narravel::test
