/*
 * Fills in the requests for dramas, manifests, package files and searches, and lays out what comes
 * back. Each call is an array with one request; the drama, manifest and package replies are maps
 * with the result under the request's code. ManifestEntry is shared: it comes inside a DramaInfo
 * (020001) or in a list of its own (020007), so a change to its layout affects both replies.
 * DramaInfo is likewise reused by the drama groups of the content records.
 */
#include "api/records/drama_records.h"

#include "api/records/record_fill.h"

namespace narravel::api {

// The field is text, so 12 is stored as "12". PackageCall's setter of the same name stores the
// integer 12, because its request field is an int32.
void DramaInfoCall::SetDramaId(int32_t dramaId) { Ensure(request).dramaId = DecimalText(dramaId); }
void ManifestCall::SetDramaId(int32_t dramaId) { Ensure(request).dramaId = DecimalText(dramaId); }
void ManifestCall::SetSerial(int32_t serial) { Ensure(request).serial = DecimalText(serial); }
void PackageCall::SetDramaId(int32_t dramaId) { Ensure(request).dramaId = dramaId; }
void PackageCall::SetPackageName(std::string name) { Ensure(request).packageName = std::move(name); }
void PackageCall::SetHashList(std::vector<std::string> hashes) {
    // emplace starts a new list, so a second call replaces the earlier hashes instead of adding to
    // them. Empty input leaves a present, empty list, not null.
    auto& list = Ensure(request).hashList.emplace();
    list.reserve(hashes.size());
    // The vector was taken by value, so its strings can be moved out without touching the
    // caller's. Order and duplicates are kept, and an empty hash still becomes an entry.
    for (std::string& hash : hashes)
        list.emplace_back(std::move(hash));
}
void Api020005Call::SetKeyword(std::string keyword) { Ensure(request).keyword = std::move(keyword); }

NARRAVEL_API_RECORD(DramaInfoRequest) {
    NARRAVEL_API_MAP(DramaInfoRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(dramaId, "drama_id"));
}
NARRAVEL_API_RECORD(DramaInfoCall) { NARRAVEL_API_ARRAY(DramaInfoCall, NARRAVEL_API_POS(request)); }
NARRAVEL_API_RECORD(EpisodeInfo) {
    NARRAVEL_API_MAP(EpisodeInfo, NARRAVEL_API_KEY(episodeId, "episode_id"), NARRAVEL_API_KEY(key, "key"),
                     NARRAVEL_API_KEY(title, "title"), NARRAVEL_API_KEY(desc, "desc"),
                     NARRAVEL_API_KEY(storyId, "story_id"), NARRAVEL_API_KEY(episodeType, "episode_type"),
                     NARRAVEL_API_KEY(chapterNum, "chapter_num"), NARRAVEL_API_KEY(dramaId, "drama_id"));
}
NARRAVEL_API_RECORD(ManifestEntry) {
    NARRAVEL_API_MAP(ManifestEntry, NARRAVEL_API_KEY(dramaId, "drama_id"), NARRAVEL_API_KEY(url, "url"),
                     NARRAVEL_API_KEY(hash, "hash"), NARRAVEL_API_KEY(key, "key"), NARRAVEL_API_KEY(version, "version"),
                     NARRAVEL_API_KEY(serial, "serial"));
}
// Both lists are nullable: a fresh record has none, which differs from a present list without
// entries.
NARRAVEL_API_RECORD(DramaInfo) {
    NARRAVEL_API_MAP(DramaInfo, NARRAVEL_API_KEY(dramaId, "drama_id"), NARRAVEL_API_KEY(version, "version"),
                     NARRAVEL_API_KEY(serial, "serial"), NARRAVEL_API_KEY(title, "title"),
                     NARRAVEL_API_KEY(packageName, "package_name"), NARRAVEL_API_KEY(comment, "comment"),
                     NARRAVEL_API_KEY(desc, "desc"), NARRAVEL_API_KEY(dramaTypeId, "drama_type_id"),
                     NARRAVEL_API_KEY(sex, "sex"), NARRAVEL_API_KEY(episodeList, "episode_list"),
                     NARRAVEL_API_KEY(manifestList, "manifest_list"));
}
NARRAVEL_API_RECORD(DramaInfoResult) { NARRAVEL_API_MAP(DramaInfoResult, NARRAVEL_API_KEY(dramaInfo, "020001")); }
NARRAVEL_API_RECORD(ManifestRequest) {
    NARRAVEL_API_MAP(ManifestRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(dramaId, "drama_id"),
                     NARRAVEL_API_KEY(serial, "serial"));
}
NARRAVEL_API_RECORD(ManifestCall) { NARRAVEL_API_ARRAY(ManifestCall, NARRAVEL_API_POS(request)); }
// The value under the code is the list itself, while 020001 wraps its manifests in a drama record.
NARRAVEL_API_RECORD(ManifestResult) { NARRAVEL_API_MAP(ManifestResult, NARRAVEL_API_KEY(manifests, "020007")); }
NARRAVEL_API_RECORD(PackageRequest) {
    NARRAVEL_API_MAP(PackageRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(dramaId, "drama_id"),
                     NARRAVEL_API_KEY(packageName, "package_name"), NARRAVEL_API_KEY(hashList, "hash_list"));
}
NARRAVEL_API_RECORD(PackageCall) { NARRAVEL_API_ARRAY(PackageCall, NARRAVEL_API_POS(request)); }
// Unlike the maps around it, a file entry is a bare array, so order alone gives the values their
// meaning: url 0, unused 1, hash 2, key 3, size 4. The unused slot has to stay; without it hash
// would be taken from index 1, and key and size would shift as well.
NARRAVEL_API_RECORD(PackageFileEntry) {
    NARRAVEL_API_ARRAY(PackageFileEntry, NARRAVEL_API_POS(url), NARRAVEL_API_POS(unused), NARRAVEL_API_POS(hash),
                       NARRAVEL_API_POS(key), NARRAVEL_API_POS(size));
}
NARRAVEL_API_RECORD(PackageResponse) { NARRAVEL_API_MAP(PackageResponse, NARRAVEL_API_KEY(files, "020002")); }
NARRAVEL_API_RECORD(Api020005Request) {
    NARRAVEL_API_MAP(Api020005Request, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(keyword, "keyword"));
}
NARRAVEL_API_RECORD(Api020005Call) { NARRAVEL_API_ARRAY(Api020005Call, NARRAVEL_API_POS(request)); }
NARRAVEL_API_RECORD(Api020005Result2) {
    NARRAVEL_API_MAP(Api020005Result2, NARRAVEL_API_KEY(dramaId, "drama_id"), NARRAVEL_API_KEY(title, "title"),
                     NARRAVEL_API_KEY(comment, "comment"), NARRAVEL_API_KEY(newFlg, "new_flg"),
                     NARRAVEL_API_KEY(packageName, "package_name"));
}
NARRAVEL_API_RECORD(Api020005Result) { NARRAVEL_API_ARRAY(Api020005Result); }

} // namespace narravel::api
