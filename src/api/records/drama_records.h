#pragma once
// Records of area 02: a drama with its episodes and package manifests (020001), the file list of a
// package (020002), the drama search (020005) and the manifests alone (020007). "drama_id" and "serial"
// are text in the requests that ask by number and int32 everywhere else, as the server has them.
#include <string>
#include <vector>

#include "api/records/record_type.h"

namespace narravel::api {

// 2 marks a drama whose player character is male; other values are kept as they come.
enum class DramaSex : int32_t { Female = 1, Male = 2, Other = 3 };
template <> struct ApiEnumName<DramaSex> { static constexpr std::string_view value = "DramaSex"; };

struct DramaInfoRequest {
    NullableString id = "020001";
    NullableString dramaId;
};
struct DramaInfoCall {
    std::optional<DramaInfoRequest> request = DramaInfoRequest{};
    void SetDramaId(int32_t dramaId);
};

struct EpisodeInfo {
    int32_t episodeId = 0;
    NullableString key;
    NullableString title;
    NullableString desc;
    int32_t storyId = 0;
    int32_t episodeType = 0;
    int32_t chapterNum = 0;
    int32_t dramaId = 0;
};

// The key is the download key of the package's files.
struct ManifestEntry {
    int32_t dramaId = 0;
    NullableString url;
    NullableString hash;
    NullableString key;
    NullableString version;
    int32_t serial = 0;
};

struct DramaInfo {
    int32_t dramaId = 0;
    NullableString version;
    int32_t serial = 0;
    NullableString title;
    NullableString packageName;
    NullableString comment;
    NullableString desc;
    int32_t dramaTypeId = 0;
    DramaSex sex{};
    NullableList<EpisodeInfo> episodeList;
    NullableList<ManifestEntry> manifestList;
};
struct DramaInfoResult {
    std::optional<DramaInfo> dramaInfo;
};

struct ManifestRequest {
    NullableString id = "020007";
    NullableString dramaId;
    NullableString serial;
};
struct ManifestCall {
    std::optional<ManifestRequest> request = ManifestRequest{};
    void SetDramaId(int32_t dramaId);
    void SetSerial(int32_t serial);
};
struct ManifestResult {
    NullableList<ManifestEntry> manifests;
};

struct PackageRequest {
    NullableString id = "020002";
    int32_t dramaId = 0;
    NullableString packageName;
    NullableList<std::string> hashList;
};
struct PackageCall {
    std::optional<PackageRequest> request = PackageRequest{};
    void SetDramaId(int32_t dramaId);
    void SetPackageName(std::string name);
    void SetHashList(std::vector<std::string> hashes);
};
// One file of a package: found by its hash, downloaded from url with key.
struct PackageFileEntry {
    NullableString url;
    NullableString unused;
    NullableString hash;
    NullableString key;
    int32_t size = 0;
};
struct PackageResponse {
    NullableList<PackageFileEntry> files;
};

struct Api020005Request {
    NullableString id = "020005";
    NullableString keyword;
};
struct Api020005Call {
    std::optional<Api020005Request> request = Api020005Request{};
    void SetKeyword(std::string keyword);
};
struct Api020005Result2 {
    int32_t dramaId = 0;
    NullableString title;
    NullableString comment;
    int32_t newFlg = 0;
    NullableString packageName;
};
// Its layout has no fields: written as an empty array, and an array read into it is skipped whole, so
// the list stays null after a read.
struct Api020005Result {
    NullableList<Api020005Result2> results;
};

NARRAVEL_API_RECORD(DramaInfoRequest);
NARRAVEL_API_RECORD(DramaInfoCall);
NARRAVEL_API_RECORD(EpisodeInfo);
NARRAVEL_API_RECORD(ManifestEntry);
NARRAVEL_API_RECORD(DramaInfo);
NARRAVEL_API_RECORD(DramaInfoResult);
NARRAVEL_API_RECORD(ManifestRequest);
NARRAVEL_API_RECORD(ManifestCall);
NARRAVEL_API_RECORD(ManifestResult);
NARRAVEL_API_RECORD(PackageRequest);
NARRAVEL_API_RECORD(PackageCall);
NARRAVEL_API_RECORD(PackageFileEntry);
NARRAVEL_API_RECORD(PackageResponse);
NARRAVEL_API_RECORD(Api020005Request);
NARRAVEL_API_RECORD(Api020005Call);
NARRAVEL_API_RECORD(Api020005Result2);
NARRAVEL_API_RECORD(Api020005Result);

} // namespace narravel::api
