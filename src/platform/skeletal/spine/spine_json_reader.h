#pragma once
// Internal: the reader behind SkeletonData::ParseJson, split over two files (structure and animations).
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/skeletal/spine/spine_data.h"

namespace narravel::platform::spine {

using Json = nlohmann::json;

// Thrown inside the reader for input it cannot use; ParseJson turns it into the error text.
struct SkeletonJsonError {
    std::string message;
};

class SkeletonJsonReader {
public:
    SkeletonJsonReader(SkeletonData& data, float scale) : data_(data), scale_(scale) {}
    void Read(const Json& root);

private:
    void ReadVersion(const Json& skeleton);
    void ReadBones(const Json& bones);
    void ReadSlots(const Json& slots);
    void ReadConstraints(const Json& root);
    void ReadSkins(const Json& skins);
    void ReadSkin(const std::string& name, const Json& skin);
    std::shared_ptr<Attachment> ReadAttachment(const Json& j, const std::string& name, int slot);
    bool ReadVertices(const Json& j, Attachment& a, int vertexCount);
    void LinkMeshes();
    void ReadEvents(const Json& events);

    void ReadAnimation(const std::string& name, const Json& j);
    void ReadBoneTimelines(Animation& anim, const Json& bones);
    void ReadSlotTimelines(Animation& anim, const Json& slots);
    void ReadConstraintTimelines(Animation& anim, const Json& j);
    void ReadDeformTimelines(Animation& anim, const Json& skins, bool newLayout);
    void ReadDrawOrder(Animation& anim, const Json& keys);
    void ReadEventKeys(Animation& anim, const Json& keys);
    // Keys with named channels (value defaults given); false when the keys are unusable.
    bool ReadCurveKeys(CurveTimeline& t, const Json& keys, const char* const* names, const float* defaults,
                       float valueScale, Animation& anim);
    bool ReadColorKeys(CurveTimeline& t, const Json& keys, Animation& anim);
    void ReadCurve(CurveTimeline& t, const Json& key, int keyIndex, float valueScale);

    bool legacy() const { return data_.majorVersion < 4; }

    SkeletonData& data_;
    float scale_;
    struct PendingLink {
        std::shared_ptr<Attachment> mesh;
        std::string skin, parent;
        int slot;
        bool inheritTimelines;
    };
    std::vector<PendingLink> links_;
    // Deform and draw order keys expand to whole vertex and slot lists, so small text could ask for huge
    // memory; their expanded size shares one budget (floats and ints).
    static constexpr size_t kExpandedBudget = size_t{16} << 20;
    size_t expanded_ = 0;
    bool Spend(size_t count);

    // Index of the first item of a name in one of the data's lists, built on first use (the lists are
    // complete before animations are read), so long animations look names up in constant time.
    template <class List> int Named(const List& list, const std::string& name) {
        auto& [built, index] = indices_[&list];
        if (!built) {
            for (size_t i = 0; i < list.size(); ++i)
                index.emplace(list[i].name, int(i));
            built = true;
        }
        auto it = index.find(name);
        return it == index.end() ? -1 : it->second;
    }
    std::map<const void*, std::pair<bool, std::unordered_map<std::string, int>>> indices_;
};

// Helpers shared by both files.
float Num(const Json& j, const char* key, float fallback);
int Int(const Json& j, const char* key, int fallback);
bool Bool(const Json& j, const char* key, bool fallback);
std::string Str(const Json& j, const char* key, std::string_view fallback = {});
// "RRGGBBAA" or "RRGGBB" (alpha 1); false when malformed.
bool ParseColor(std::string_view hex, Color& out);
void Warn(std::string_view message);

} // namespace narravel::platform::spine
