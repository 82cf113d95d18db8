#pragma once
// Internal: the reader behind DragonBonesData::Parse and TextureAtlasData::Parse, split over files
// (structure, animations).
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <string_view>

#include "platform/skeletal/dragonbones/dragonbones_data.h"

namespace narravel::platform::dragonbones {

using Json = nlohmann::json;

// Lists longer than this are cut (with a log line), so a small file cannot ask for huge memory or slow
// name look-ups.
constexpr size_t kMaxItems = 4096;
// Expanded vertex data (meshes and deform keys) shares one budget per file.
constexpr size_t kMaxExpanded = size_t{4} << 20;

float Num(const Json& j, const char* key, float fallback);
int Int(const Json& j, const char* key, int fallback);
std::string Str(const Json& j, const char* key, std::string_view fallback = {});
bool Bool(const Json& j, const char* key, bool fallback);
// The array under key, or an empty one.
const Json& Array(const Json& j, const char* key);
// A finite number of an array element (fallback otherwise).
float At(const Json& array, size_t i, float fallback = 0);
void Warn(std::string_view message);
TransformData ReadTransform(const Json& j);
Color ReadColor(const Json& j);

// Reads one armature's "animation" list once its bones, slots and skins are known, in the 5.5 or the 5.0
// timeline layout. Timelines it does not read are added to skipped, named with where they were found.
void ReadAnimations(ArmatureData& armature, const Json& list, float frameRate, size_t& budget,
                    std::set<std::string>& skipped);

} // namespace narravel::platform::dragonbones
