#pragma once
// Shader: a named GLSL ES 3.00 program, found by name in the registry of shaders compiled into the
// binary (shaders/<Name>.glsl) or registered at run time.
//
// Source format: one file holds both stages. Lines starting "// #vertex" and "// #fragment" open the
// stage sections; lines before the first section carry directives:
//   // #queue 3000                         render queue (or Background, Geometry, Transparent, Overlay)
//   // #blend SrcAlpha OneMinusSrcAlpha    colour and alpha factors; "Off"; "A B, C D" for separate
//                                          alpha factors; a factor may be a property: [_SrcBlend]
//   // #blendop Add                        or Min, Max, Subtract, ReverseSubtract, or [_BlendOp]
//   // #property _Color color 1 1 1 1      declared property with default (float, int, color, vector,
//                                          texture white|black)
// Stages must not write #version (it and the keyword #defines are prepended). Vertex inputs bind by
// name: a_position (vec3), a_uv (vec2), a_color (vec4), a_color2 (vec4, a mesh's second colour).
// Built-in uniforms: u_MVP, u_Model, u_ViewProjection (mat4).
//
// Keywords become #define lines; only keywords the source mentions make a new variant, compiled on
// first use. A missing name or a source that does not compile gives null and a logged error.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/gfx/blend_state.h"

namespace narravel::platform {

namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
} // namespace RenderQueue

enum class ShaderPropertyType : uint8_t { Float, Int, Color, Vector, Matrix, Texture };

struct ShaderProperty {
    std::string name;
    int id = 0;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 defaultValue;      // float/int in x; colour as r g b a
    bool defaultBlack = false; // textures: black instead of white
};

// A blend factor either fixed or read from a material property.
struct BlendFactorSource {
    BlendFactor value = BlendFactor::One;
    int propertyId = -1;
};
struct BlendOpSource {
    BlendOp value = BlendOp::Add;
    int propertyId = -1;
};
struct ShaderBlend {
    bool enabled = false;
    BlendFactorSource src{BlendFactor::One}, dst{BlendFactor::Zero}, srcAlpha{BlendFactor::One},
        dstAlpha{BlendFactor::Zero};
    BlendOpSource op, opAlpha;
};

// One compiled variant: a GL program and where its uniforms are.
struct ShaderUniform {
    int propertyId = 0;
    int location = -1;
    uint32_t glType = 0;
    int count = 1;
};
struct ShaderProgram {
    uint32_t program = 0;
    uint32_t generation = 0;
    int mvp = -1, model = -1, viewProjection = -1;
    std::vector<ShaderUniform> uniforms; // material properties, samplers included
    ~ShaderProgram();
};

class Shader {
public:
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Adds or replaces a named source (tests, content-supplied shaders). The next Find compiles it.
    static void Register(std::string name, std::string source);
    // Parses and compiles a source without registering it. Null (logged) on error.
    static std::shared_ptr<Shader> FromSource(std::string name, std::string_view source);
    static std::vector<std::string> RegisteredNames();
    // Linked programs alive now (every compiled variant of every shader), for memory statistics.
    static size_t LivePrograms();

    // Property ids are process-wide: the same name always gives the same id.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    const std::string& name() const { return name_; }
    int renderQueue() const { return queue_; }
    const ShaderBlend& blend() const { return blend_; }
    const std::vector<ShaderProperty>& properties() const { return properties_; }
    const ShaderProperty* FindProperty(int id) const;
    // Declared properties plus every `uniform sampler2D` of the source, in source order.
    const std::vector<std::string>& TexturePropertyNames() const { return textureNames_; }
    bool HasProperty(std::string_view name) const;

    // The program for a set of enabled keywords (compiled on first use); null when it fails to compile.
    const ShaderProgram* Variant(const std::set<std::string>& keywords);

private:
    Shader() = default;
    bool Parse(std::string_view source);
    std::unique_ptr<ShaderProgram> Compile(const std::string& defines) const;

    std::string name_;
    int queue_ = RenderQueue::Geometry;
    ShaderBlend blend_;
    std::vector<ShaderProperty> properties_;
    std::vector<std::string> textureNames_;
    std::set<std::string> uniformNames_;
    std::set<std::string> tokens_;
    std::string vertex_, fragment_;
    int vertexLine_ = 1, fragmentLine_ = 1;
    std::map<std::string, std::unique_ptr<ShaderProgram>> variants_;
    std::set<std::string> failedVariants_;
};

} // namespace narravel::platform
