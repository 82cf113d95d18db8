/*
 * Turns annotated shader text into linked GL programs, one per combination of keywords that the
 * text mentions. Find looks in the compiled cache, then takes registered or embedded text and
 * passes it to FromSource, which expands includes, parses directives and stage bodies, and builds
 * the keyword-free variant at once. Other variants are compiled by Variant on first request and
 * kept with the shader. Property names are interned as integers shared by parsing, uniform tables
 * and callers. Programs remember their device generation, so a shader that outlives its device
 * builds new ones on the next.
 */
#include "platform/gfx/shader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/gfx/device_resources.h"
#include "platform/gfx/embedded_shaders.h"
#include "platform/gfx/gl.h"
#include "platform/gfx/render_device.h"

namespace narravel::platform {
namespace {

// Two-way table: an id is the index of its name in `names`, and `ids` maps the name back. Entries
// are not removed, so an id stays valid for the whole run.
struct PropertyIds {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
PropertyIds& Ids() {
    static PropertyIds& p = *new PropertyIds();
    return p;
}

struct Registry {
    std::map<std::string, std::string, std::less<>> sources; // run-time registrations
    // Shaders built by Find. The cache shares ownership, so an entry stays until the device goes
    // away or its name is registered again.
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> compiled;
    bool hooked = false;
};
Registry& Reg() {
    static Registry& r = *new Registry(); // outlives any static device
    if (!r.hooked) {
        r.hooked = true;
        detail::OnDeviceDestroyed([] { Reg().compiled.clear(); });
    }
    return r;
}

// Carriage returns count as blanks because lines are split at the newline only, which leaves one
// at the end of each line of a CRLF text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits at blanks and makes each comma a word of its own, so "One Zero, One One" gives five
// words. The views point into `s`, which must outlive them.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ',')) {
            if (s[i] == ',') out.push_back(",");
            ++i;
        }
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != ',')
            ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

std::optional<float> ParseFloat(std::string_view s) {
    float v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole word has to be a number: "1.5" passes, while "1.5f" stops at the f and is refused.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// Names are matched exactly, including case; an unknown one gives no value, which Parse reports as
// an error.
std::optional<BlendFactor> FactorByName(std::string_view n) {
    static const std::pair<const char*, BlendFactor> kNames[] = {{"Zero", BlendFactor::Zero},
                                                                 {"One", BlendFactor::One},
                                                                 {"DstColor", BlendFactor::DstColor},
                                                                 {"SrcColor", BlendFactor::SrcColor},
                                                                 {"OneMinusDstColor", BlendFactor::OneMinusDstColor},
                                                                 {"SrcAlpha", BlendFactor::SrcAlpha},
                                                                 {"OneMinusSrcColor", BlendFactor::OneMinusSrcColor},
                                                                 {"DstAlpha", BlendFactor::DstAlpha},
                                                                 {"OneMinusDstAlpha", BlendFactor::OneMinusDstAlpha},
                                                                 {"SrcAlphaSaturate", BlendFactor::SrcAlphaSaturate},
                                                                 {"OneMinusSrcAlpha", BlendFactor::OneMinusSrcAlpha}};
    for (auto& [name, f] : kNames)
        if (n == name) return f;
    return std::nullopt;
}

std::optional<BlendOp> OpByName(std::string_view n) {
    static const std::pair<const char*, BlendOp> kNames[] = {{"Add", BlendOp::Add},
                                                             {"Subtract", BlendOp::Subtract},
                                                             {"ReverseSubtract", BlendOp::ReverseSubtract},
                                                             {"Min", BlendOp::Min},
                                                             {"Max", BlendOp::Max}};
    for (auto& [name, o] : kNames)
        if (n == name) return o;
    return std::nullopt;
}

// "[_Prop]" -> property id.
std::optional<int> PropertyRef(std::string_view w) {
    // Three characters are the least that leave a name between the brackets, so "[]" is refused
    // and "[a]" yields the id of "a".
    if (w.size() < 3 || w.front() != '[' || w.back() != ']') return std::nullopt;
    return Shader::PropertyToID(w.substr(1, w.size() - 2));
}

// A bracketed name stores a property id, so the factor can come from a property; a plain name
// stores a fixed factor. When neither fits, `out` is left unchanged.
bool ParseFactor(std::string_view w, BlendFactorSource& out) {
    if (auto id = PropertyRef(w)) {
        out.propertyId = *id;
        return true;
    }
    if (auto f = FactorByName(w)) {
        out.value = *f;
        return true;
    }
    return false;
}

std::string InfoLog(GLuint object, bool program) {
    GLint len = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
    // The reported length includes the terminating zero, which the loop below strips together with
    // trailing newlines.
    if (len <= 0) return {};
    std::string log(size_t(len), '\0');
    program ? glGetProgramInfoLog(object, len, nullptr, log.data())
            : glGetShaderInfoLog(object, len, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

// Returns 0 and fills `error` on failure. The log has to be fetched before the shader object is
// deleted.
GLuint CompileStage(GLenum stage, const std::string& text, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = InfoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

namespace {
size_t gLivePrograms = 0; // follows the programs themselves: nothing to reset
const bool kProgramsJoined = Statics::Join("platform.shader_programs", nullptr);
} // namespace

ShaderProgram::~ShaderProgram() {
    // The count drops even when the device is already gone, since it follows the ShaderProgram
    // objects; only the GL delete needs a living device.
    if (program) --gLivePrograms;
    if (program && detail::DeviceAlive(generation)) glDeleteProgram(program);
}

size_t Shader::LivePrograms() { return gLivePrograms; }

// Hands out ids from 0 in the order names are first seen, so they can differ between runs and
// should not be stored on disk.
int Shader::PropertyToID(std::string_view name) {
    auto& p = Ids();
    auto it = p.ids.find(std::string(name));
    if (it != p.ids.end()) return it->second;
    int id = int(p.names.size());
    p.names.emplace_back(name);
    p.ids.emplace(std::string(name), id);
    return id;
}

// An id that was never handed out gives an empty string. The reference points into a growing
// vector, so copy it before a PropertyToID call that may add a name.
const std::string& Shader::PropertyName(int id) {
    static const std::string kNone;
    auto& p = Ids();
    return id >= 0 && size_t(id) < p.names.size() ? p.names[size_t(id)] : kNone;
}

void Shader::Register(std::string name, std::string source) {
    auto& r = Reg();
    // Drops the cached shader so that the next Find builds from the new text. Shaders that callers
    // already hold keep the old one. This must precede the move of `name` below.
    r.compiled.erase(name);
    r.sources[std::move(name)] = std::move(source);
}

std::vector<std::string> Shader::RegisteredNames() {
    std::vector<std::string> out;
    for (size_t i = 0; i < detail::kEmbeddedShaderCount; ++i) {
        const std::string_view name = detail::kEmbeddedShaders[i].name;
        if (!name.starts_with("Include/")) out.emplace_back(name); // shared pieces are not shaders
    }
    // A registration that replaces an embedded shader has the same name and is listed once.
    for (auto& [name, src] : Reg().sources)
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    return out;
}

namespace {

// Source text of a named shader or shared piece: registered sources first, then the embedded ones.
std::optional<std::string_view> SourceOf(std::string_view name) {
    // The result is a view of the stored text, so it holds only until the same name is registered
    // again.
    auto& r = Reg();
    if (auto it = r.sources.find(name); it != r.sources.end()) return std::string_view(it->second);
    for (size_t i = 0; i < detail::kEmbeddedShaderCount; ++i)
        if (name == detail::kEmbeddedShaders[i].name) return std::string_view(detail::kEmbeddedShaders[i].source);
    return std::nullopt;
}

// Replaces each "// #include Name" line with the text of that piece (shaders/Include/ holds the shared
// ones), so stages common to many shaders are written once.
bool ExpandIncludes(const std::string& shader, std::string_view source, std::string& out, int depth) {
    // Recursion writes straight into `out`, so a piece lands exactly where its include line stood,
    // in the header or in a stage. Each copied line ends in a newline, even if the last source
    // line had none.
    size_t pos = 0;
    while (pos < source.size()) {
        size_t end = source.find('\n', pos);
        if (end == std::string_view::npos) end = source.size();
        const std::string_view line = source.substr(pos, end - pos);
        pos = end + 1;
        const std::string_view t = Trim(line);
        if (!t.starts_with("// #include ")) {
            out.append(line).append("\n");
            continue;
        }
        // 12 is the length of the "// #include " prefix, trailing blank included.
        const std::string_view name = Trim(t.substr(12));
        const auto piece = SourceOf(name);
        // The shader's own text is depth 0, so a chain of four nested pieces passes and a fifth is
        // refused. The limit also ends the recursion when a piece includes itself.
        if (!piece || depth >= 4) {
            Log::Error("Unable to load shader \"" + shader + "\": " +
                       (piece ? "includes nested too deeply" : "no piece named \"" + std::string(name) + "\""));
            return false;
        }
        if (!ExpandIncludes(shader, *piece, out, depth + 1)) return false;
    }
    return true;
}

} // namespace

// Only successes are cached: a missing or broken shader is looked up, and its error logged, again
// on each call.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& r = Reg();
    if (auto it = r.compiled.find(name); it != r.compiled.end()) return it->second;
    const auto source = SourceOf(name);
    if (!source) {
        Log::Error("Shader not found: \"" + std::string(name) + "\"");
        return nullptr;
    }
    auto shader = FromSource(std::string(name), *source);
    if (shader) r.compiled.emplace(std::string(name), shader);
    return shader;
}

// The result is not added to Find's cache, so two calls with the same text make two independent
// shaders. Text errors are found before the device is needed, which is why the device check
// follows Parse.
std::shared_ptr<Shader> Shader::FromSource(std::string name, std::string_view source) {
    std::shared_ptr<Shader> s(new Shader());
    s->name_ = std::move(name);
    std::string expanded;
    if (!ExpandIncludes(s->name_, source, expanded, 0) || !s->Parse(expanded)) return nullptr;
    if (!RenderDevice::Current()) {
        Log::Error("Unable to compile shader \"" + s->name_ + "\": no render device");
        return nullptr;
    }
    if (!s->Variant({})) return nullptr; // the base variant must build, so a bad shader is null, not blank
    return s;
}

// Reads the expanded text in one pass, with `section` deciding where a line goes. Header lines
// that are not directives are ignored. Members are filled along the way, so after a failure the
// object is half set and has to be dropped, as FromSource does.
bool Shader::Parse(std::string_view source) {
    enum { Header, Vertex, Fragment } section = Header;
    int lineNo = 0;
    size_t pos = 0;
    auto fail = [&](const std::string& why) {
        Log::Error("Unable to load shader \"" + name_ + "\" line " + std::to_string(lineNo) + ": " + why);
        return false;
    };
    while (pos <= source.size()) {
        size_t end = source.find('\n', pos);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        std::string_view t = Trim(line);
        // Directives look like GLSL comments. After the header, a named one other than vertex or
        // fragment is kept as ordinary stage text; in the header an unknown one is an error.
        if (t.starts_with("// #")) {
            auto words = Words(t.substr(4));
            if (words.empty()) continue;
            std::string_view d = words[0];
            if (d == "vertex") {
                section = Vertex;
                // The body begins on the line after the directive; Compile passes this number to
                // #line.
                vertexLine_ = lineNo + 1;
                continue;
            }
            if (d == "fragment") {
                section = Fragment;
                fragmentLine_ = lineNo + 1;
                continue;
            }
            if (section == Header) {
                if (d == "queue" && words.size() == 2) {
                    static const std::pair<const char*, int> kQueues[] = {{"Background", RenderQueue::Background},
                                                                          {"Geometry", RenderQueue::Geometry},
                                                                          {"AlphaTest", RenderQueue::AlphaTest},
                                                                          {"Transparent", RenderQueue::Transparent},
                                                                          {"Overlay", RenderQueue::Overlay}};
                    bool named = false;
                    for (auto& [n, q] : kQueues)
                        if (words[1] == n) queue_ = q, named = true;
                    if (!named) {
                        auto v = ParseFloat(words[1]);
                        // A numeric queue must lie in 0 to 5000, and a fraction is cut off: 2450.7
                        // becomes 2450.
                        if (!v || *v < 0 || *v > 5000) return fail("bad queue");
                        queue_ = int(*v);
                    }
                } else if (d == "blend") {
                    if (words.size() == 2 && words[1] == "Off") {
                        blend_.enabled = false;
                        continue;
                    }
                    // The comma is a word too: "blend SrcAlpha One, One Zero" splits into six
                    // words with the comma at index 3. The short form has three words and uses its
                    // pair for alpha as well.
                    bool separate = words.size() == 6 && words[3] == ",";
                    if (words.size() != 3 && !separate) return fail("#blend needs two factors (or four)");
                    if (!ParseFactor(words[1], blend_.src) || !ParseFactor(words[2], blend_.dst))
                        return fail("unknown blend factor");
                    blend_.srcAlpha = blend_.src;
                    blend_.dstAlpha = blend_.dst;
                    if (separate &&
                        (!ParseFactor(words[4], blend_.srcAlpha) || !ParseFactor(words[5], blend_.dstAlpha)))
                        return fail("unknown blend factor");
                    blend_.enabled = true;
                } else if (d == "blendop" && words.size() == 2) {
                    if (auto id = PropertyRef(words[1]))
                        blend_.op.propertyId = *id;
                    else if (auto o = OpByName(words[1]))
                        blend_.op.value = *o;
                    else
                        return fail("unknown blend operation");
                    blend_.opAlpha = blend_.op;
                } else if (d == "property" && words.size() >= 3) {
                    ShaderProperty p;
                    p.name = std::string(words[1]);
                    p.id = PropertyToID(p.name);
                    std::string_view type = words[2];
                    float v[4] = {0, 0, 0, 0};
                    // Cannot wrap below zero because the branch needs at least three words.
                    // "property _Dir vector 1 2" has two values and defaults to (1, 2, 0, 0).
                    size_t values = words.size() - 3;
                    if (type == "texture") {
                        p.type = ShaderPropertyType::Texture;
                        // Only the single word "black" sets the flag; other words after the type
                        // are accepted and ignored.
                        p.defaultBlack = values == 1 && words[3] == "black";
                        textureNames_.push_back(p.name);
                    } else {
                        if (values > 4) return fail("too many default values");
                        for (size_t i = 0; i < values; ++i) {
                            auto f = ParseFloat(words[3 + i]);
                            if (!f) return fail("bad default value");
                            v[i] = *f;
                        }
                        if (type == "float")
                            p.type = ShaderPropertyType::Float;
                        else if (type == "int")
                            p.type = ShaderPropertyType::Int;
                        else if (type == "color") {
                            p.type = ShaderPropertyType::Color;
                            // A colour without values defaults to opaque white instead of the
                            // zeros used for the other types.
                            if (values == 0) v[0] = v[1] = v[2] = v[3] = 1;
                        } else if (type == "vector")
                            p.type = ShaderPropertyType::Vector;
                        else
                            return fail("unknown property type");
                    }
                    p.defaultValue = {v[0], v[1], v[2], v[3]};
                    properties_.push_back(std::move(p));
                } else {
                    // Also reached by a known directive with the wrong number of words, such as
                    // #queue without a value.
                    return fail("unknown directive #" + std::string(d));
                }
                continue;
            }
        }
        if (section == Vertex)
            vertex_.append(line).append("\n");
        else if (section == Fragment)
            fragment_.append(line).append("\n");
        if (section != Header) {
            // Remember identifiers (keywords that matter, sampler declarations).
            size_t i = 0;
            while (i < line.size()) {
                if (std::isalpha(static_cast<unsigned char>(line[i])) || line[i] == '_') {
                    size_t start = i;
                    while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_'))
                        ++i;
                    // Variant drops requested keywords that are not in this set. It takes in each
                    // identifier of both stages, including those in preprocessor lines and
                    // comments.
                    tokens_.emplace(line.substr(start, i - start));
                } else {
                    ++i;
                }
            }
            std::string_view u = t;
            if (u.starts_with("uniform ")) {
                auto w = Words(u.substr(8));
                size_t k = 0;
                // Skips precision words so that w[k] is the type: in "uniform lowp sampler2D
                // _MainTex;" k becomes 1 and the name is the word after it.
                while (k < w.size() && (w[k] == "lowp" || w[k] == "mediump" || w[k] == "highp"))
                    ++k;
                if (k + 1 < w.size()) {
                    std::string_view n = w[k + 1];
                    while (!n.empty() && (n.back() == ';' || n.back() == ']' ||
                                          std::isdigit(static_cast<unsigned char>(n.back())) || n.back() == '['))
                        n.remove_suffix(1);
                    uniformNames_.emplace(n);
                    // Samplers without a #property line join the texture names too; the search
                    // keeps a declared one from appearing twice.
                    if (w[k] == "sampler2D" &&
                        std::find(textureNames_.begin(), textureNames_.end(), n) == textureNames_.end())
                        textureNames_.emplace_back(n);
                }
            }
        }
        if (end == source.size()) break;
    }
    if (vertex_.empty() || fragment_.empty()) return fail("needs both // #vertex and // #fragment sections");
    return true;
}

// Returns the first declaration with that id, or null. The pointer refers into this shader's own
// list and lives no longer than the shader.
const ShaderProperty* Shader::FindProperty(int id) const {
    for (const auto& p : properties_)
        if (p.id == id) return &p;
    return nullptr;
}

bool Shader::HasProperty(std::string_view name) const {
    // A name recorded from a uniform declaration counts even without a #property line.
    if (uniformNames_.count(std::string(name))) return true;
    for (const auto& p : properties_)
        if (p.name == name) return true;
    return false;
}

// Returns the program for these keywords, compiling it on first use, or null. The shader keeps
// ownership, so callers should ask again for each use instead of storing the pointer across
// devices.
const ShaderProgram* Shader::Variant(const std::set<std::string>& keywords) {
    std::string key;
    // Leaving out unmentioned keywords stops identical programs from being compiled twice. The set
    // is sorted, so {B, A} and {A, B, UNUSED} both give the key "A B " when the text mentions only
    // A and B.
    for (const auto& k : keywords)
        if (tokens_.count(k)) key.append(k).append(" ");
    if (auto it = variants_.find(key); it != variants_.end()) {
        if (detail::DeviceAlive(it->second->generation)) return it->second.get();
        // The program belongs to an earlier device, so the entry is dropped and compiled anew
        // below.
        variants_.erase(it);
    }
    // A remembered failure keeps a broken variant from being compiled and logged at each request.
    // A missing device also gives null but is not recorded, so the variant can still be built
    // later.
    if (failedVariants_.count(key) || !RenderDevice::Current()) return nullptr;
    auto program = Compile(key);
    if (!program) {
        failedVariants_.insert(key);
        return nullptr;
    }
    return (variants_[key] = std::move(program)).get();
}

std::unique_ptr<ShaderProgram> Shader::Compile(const std::string& keywordList) const {
    // GLSL wants #version before anything else, so the defines come after it and the stage text
    // must not bring its own.
    std::string defines = "#version 300 es\n";
    std::istringstream ks(keywordList);
    // Splits Variant's key at the blanks: "A B " yields "#define A 1" and "#define B 1".
    for (std::string k; ks >> k;)
        defines += "#define " + k + " 1\n";
    std::string error;
    GLuint vs =
        CompileStage(GL_VERTEX_SHADER, defines + "#line " + std::to_string(vertexLine_) + "\n" + vertex_, error);
    if (!vs) {
        Log::Error("Unable to compile shader \"" + name_ + "\" (vertex, keywords: " + keywordList + "): " + error);
        return nullptr;
    }
    // GLSL ES has no default float precision in fragment shaders, so without the precision line an
    // unqualified float would not compile. It goes before #line to leave the numbering alone.
    GLuint fs = CompileStage(
        GL_FRAGMENT_SHADER,
        defines + "precision highp float;\n#line " + std::to_string(fragmentLine_) + "\n" + fragment_, error);
    if (!fs) {
        glDeleteShader(vs);
        Log::Error("Unable to compile shader \"" + name_ + "\" (fragment, keywords: " + keywordList + "): " + error);
        return nullptr;
    }
    auto p = std::make_unique<ShaderProgram>();
    p->generation = RenderDevice::Generation();
    p->program = glCreateProgram();
    // Same non-zero test as in the destructor, so the count also balances when linking fails and
    // `p` is dropped.
    if (p->program) ++gLivePrograms;
    glAttachShader(p->program, vs);
    glAttachShader(p->program, fs);
    // Locations take effect at link time, so they are bound before glLinkProgram. Fixed slots let
    // the same vertex layout serve different programs.
    glBindAttribLocation(p->program, 0, "a_position");
    glBindAttribLocation(p->program, 1, "a_uv");
    glBindAttribLocation(p->program, 2, "a_color");
    glBindAttribLocation(p->program, 3, "a_color2");
    glLinkProgram(p->program);
    // Still attached, the shaders are only flagged here and are freed together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p->program, GL_LINK_STATUS, &ok);
    if (!ok) {
        // The log is read while the program still exists; returning destroys `p`, which deletes
        // it.
        Log::Error("Unable to link shader \"" + name_ + "\": " + InfoLog(p->program, true));
        return nullptr;
    }
    GLint count = 0;
    glGetProgramiv(p->program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buf[256];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p->program, GLuint(i), sizeof buf, &len, &size, &type, buf);
        std::string n(buf, size_t(std::max(0, len)));
        // GL reports an array as "_Offsets[0]"; cutting at the bracket stores it as "_Offsets",
        // whose location is that of the first element.
        if (auto b = n.find('['); b != std::string::npos) n.resize(b);
        GLint loc = glGetUniformLocation(p->program, n.c_str());
        // Active uniforms without a location, such as members of uniform blocks, cannot be set one
        // by one and are left out.
        if (loc < 0) continue;
        // The three matrices get fields of their own and stay out of the `uniforms` list, which is
        // keyed by property id.
        if (n == "u_MVP")
            p->mvp = loc;
        else if (n == "u_Model")
            p->model = loc;
        else if (n == "u_ViewProjection")
            p->viewProjection = loc;
        else
            p->uniforms.push_back({PropertyToID(n), loc, type, size});
    }
    return p;
}

} // namespace narravel::platform
