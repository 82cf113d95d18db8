/*
 * Turns a list of font families or files into loaded faces, with one fallback chain for each
 * bold/italic combination. The first request for a style runs Resolve, which passes each source to
 * Locate for a path and face index, then to FaceAt, which loads that face or reuses it from
 * faces_. Later queries for coverage, metrics and advances read the stored chain. Slots hold raw
 * pointers to faces that faces_ owns, so they must not outlive the library.
 */
#include "platform/font/font_library.h"

#include <algorithm>
#include <cctype>

#include <fontconfig/fontconfig.h>
#include <hb.h>

#include "platform/core/log.h"

namespace narravel::platform {
namespace {

// Names of different length compare unequal because both ends are passed to std::equal. The casts
// matter: std::tolower is undefined for negative char values, which UTF-8 bytes can give.
bool SameFamily(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool IsGenericFamily(std::string_view family) {
    return family == "sans-serif" || family == "serif" || family == "monospace";
}

// Bit 0 is bold and bit 1 is italic, so bold italic is 3. Resolve decodes the same bits, and the
// arrays of four are indexed by this value.
int StyleIndex(bool bold, bool italic) { return (bold ? 1 : 0) | (italic ? 2 : 0); }

std::unique_ptr<FontLibrary>& DefaultInstance() {
    static std::unique_ptr<FontLibrary> instance;
    return instance;
}

} // namespace

std::vector<FontSource> FontLibrary::DefaultChain() {
    return {FontSource::Family("DejaVu Sans"), FontSource::Family("Noto Sans CJK JP")};
}

// reported_ takes its size from sources_, not from the moved-from chain; this relies on sources_
// being declared before reported_ in the class.
FontLibrary::FontLibrary(std::vector<FontSource> chain) : sources_(std::move(chain)), reported_(sources_.size()) {
    if (FT_Init_FreeType(&ft_) != 0) {
        // A null ft_ makes FaceAt refuse every load, so all chains resolve to empty instead of
        // failing later.
        ft_ = nullptr;
        Log::Error("Unable to initialise FreeType; text is not drawn");
    }
    if (!FcInit()) Log::Error("Unable to initialise fontconfig; only font files given by path are used");
    buffer_ = hb_buffer_create();
}

FontLibrary::~FontLibrary() {
    hb_buffer_destroy(buffer_);
    faces_.clear(); // faces before the FreeType library that owns them
    if (ft_) FT_Done_FreeType(ft_);
}

FontLibrary& FontLibrary::Default() {
    auto& instance = DefaultInstance();
    if (!instance) instance = std::make_unique<FontLibrary>();
    return *instance;
}

// References obtained from Default dangle after this; the next Default call builds a new library
// that resolves its chains afresh.
void FontLibrary::ResetDefault() { DefaultInstance().reset(); }

// A file source is passed through without checking that it exists; a bad path shows up when FaceAt
// fails to load it. out is written only on success.
bool FontLibrary::Locate(const FontSource& source, bool bold, bool italic, Located& out) {
    if (!source.file.empty()) {
        out = {source.file, source.faceIndex};
        return true;
    }
    if (source.family.empty()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(source.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // fontconfig expects both substitutions, configuration rules and then defaults, before a
    // pattern is matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    // fontconfig always offers some font; accept it only when it is the family asked for.
    bool familyFound = IsGenericFamily(source.family);
    FcChar8* name = nullptr;
    // A font can list several family names, for instance in different languages, so each is
    // compared until one fits or the list ends. Generic names skip the loop, since the font found
    // for them has a name of its own.
    for (int n = 0; !familyFound && FcPatternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n)
        familyFound = SameFamily(reinterpret_cast<const char*>(name), source.family);
    FcChar8* file = nullptr;
    int index = 0;
    bool ok = familyFound && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The path is copied into out here because file points into match, which is destroyed
        // below.
        out = {reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return ok;
}

FontFace* FontLibrary::FaceAt(const std::string& path, int index) {
    for (auto& face : faces_)
        if (face && face->Path() == path && face->FaceIndex() == index) return face.get();
    if (!ft_ || faces_.size() >= 0xFFFF) return nullptr;
    // The index the face will have in faces_ becomes its id. The size check above keeps ids at
    // 0xFFFE or less, leaving 0xFFFF for GlyphKey to use for a null face.
    auto face = FontFace::Load(ft_, path, index, static_cast<uint16_t>(faces_.size()));
    if (!face) return nullptr;
    faces_.push_back(std::move(face));
    return faces_.back().get();
}

void FontLibrary::Resolve(int style) {
    bool bold = (style & 1) != 0, italic = (style & 2) != 0;
    std::vector<FaceSlot>& chain = chains_[style];
    auto add = [&](const Located& where) {
        FontFace* face = FaceAt(where.path, where.index);
        if (!face) return false;
        // The face's own style flags decide: fontconfig reports a roman face as oblique when its
        // configuration synthesises the slant, which we do ourselves.
        FaceSlot slot{face, bold && !face->IsBold(), italic && !face->IsItalic()};
        // Two sources can lead to the same face; the duplicate is dropped but still counts as
        // found, so nothing is logged for it.
        if (std::find(chain.begin(), chain.end(), slot) == chain.end()) chain.push_back(slot);
        return true;
    };
    for (size_t i = 0; i < sources_.size(); ++i) {
        Located where;
        if (Locate(sources_[i], bold, italic, where) && add(where)) continue;
        // The flag is shared by all styles, so a missing font gives one message rather than one
        // for each style.
        if (!reported_[i]) {
            reported_[i] = true;
            const FontSource& s = sources_[i];
            Log::Error("Unable to find font \"" + (s.file.empty() ? s.family : s.file) + "\"; it is left out");
        }
    }
    if (!chain.empty()) return;
    Located where;
    if (Locate(FontSource::Family("sans-serif"), bold, italic, where) && add(where)) {
        Log::Error("No font of the chain is available; using the system's default sans-serif font");
    } else {
        Log::Error("No font is available; text is not drawn");
    }
}

const std::vector<FaceSlot>& FontLibrary::Chain(bool bold, bool italic) {
    int style = StyleIndex(bold, italic);
    if (!resolved_[style]) {
        // Set before resolving and never reset, so a style that ends up with no fonts is not
        // searched for again on each call.
        resolved_[style] = true;
        Resolve(style);
    }
    return chains_[style];
}

FaceSlot FontLibrary::FaceFor(char32_t codePoint, bool bold, bool italic) {
    const auto& chain = Chain(bold, italic);
    for (const FaceSlot& slot : chain)
        if (slot.face->HasGlyph(codePoint)) return slot;
    return chain.empty() ? FaceSlot{} : chain.front();
}

FontMetrics FontLibrary::LineMetrics(int pixelSize, bool bold, bool italic) {
    const auto& chain = Chain(bold, italic);
    return chain.empty() ? FontMetrics{} : chain.front().face->Metrics(pixelSize);
}

float FontLibrary::GetAdvance(char32_t codePoint, int pixelSize, bool bold, bool italic) {
    FaceSlot slot = FaceFor(codePoint, bold, italic);
    if (!slot.face) return 0;
    float advance = slot.face->GlyphAdvance(slot.face->GlyphIndex(codePoint), pixelSize);
    // Synthetic bold widens the glyph, so its extra is added to the face's own advance.
    return slot.syntheticBold ? advance + FontFace::SyntheticBoldExtra(ClampPixelSize(pixelSize)) : advance;
}

} // namespace narravel::platform
