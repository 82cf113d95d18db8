/*
 * Looks up entries in loaded particle records and works out where the page picture lies. The
 * finders return pointers into the containers they search, so a result lives no longer than its
 * record, and an emitter or sequence pointer also dies when its list reallocates. The image path
 * is joined first and checked afterwards, so a bad atlas folder is refused too.
 */
#include "particles/bundle_data.h"

namespace narravel::player::particles {

const BundleData::Emitter* BundleData::FindEmitterByName(const std::string& emitterName) const {
    for (const Emitter& e : emitters)
        if (e.name == emitterName) return &e;
    return nullptr;
}

const BundleData::Emitter* BundleData::FindEmitter(int32_t emitterId) const {
    for (const Emitter& e : emitters)
        if (e.id == emitterId) return &e;
    return nullptr;
}

const BundleData::Sequence* BundleData::FindSequence(int32_t sequenceId) const {
    for (const Sequence& s : sequences)
        if (s.id == sequenceId) return &s;
    return nullptr;
}

const AtlasData::Frame* AtlasData::FindFrame(const std::string& name) const {
    auto it = frames.find(name);
    return it == frames.end() ? nullptr : &it->second;
}

std::vector<const AtlasData::Frame*> AtlasData::AnimationFrames(const std::string& animation) const {
    std::string prefix = "mc_" + animation + "_";
    std::vector<const Frame*> out;
    // Names sharing a prefix are adjacent in the sorted map, so the scan stops at the first
    // mismatch. Order is by text: "mc_run_10" comes before "mc_run_2".
    for (auto it = frames.lower_bound(prefix); it != frames.end() && it->first.starts_with(prefix); ++it)
        out.push_back(&it->second);
    return out;
}

namespace {

// A relative path of plain segments: no root, no "..", no back slash, no empty segment.
bool StaysInRoot(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    // The <= gives a trailing slash its empty last segment: for "a/" the second pass starts at 2,
    // the size, and the path is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string_view segment(path.data() + start, end - start);
        if (segment.empty() || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::string ResolveAtlasImagePath(const std::string& atlasPath, const std::string& image) {
    if (image.empty()) return {};
    std::string path = image;
    if (image.find('/') == std::string::npos) {
        size_t slash = atlasPath.rfind('/');
        path = slash == std::string::npos ? image : atlasPath.substr(0, slash + 1) + image;
    }
    return StaysInRoot(path) ? path : std::string();
}

} // namespace narravel::player::particles
