#pragma once
// DramaManifest: the XML manifest of a drama package: the drama data file and, per episode and chapter,
// the asset files with their hashes. Parse reads it (pugixml; a document with a DTD is refused, and only
// the XML's own character references are expanded); ListAssets gives the files the app must hold.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace narravel::api {

struct DramaManifest {
    struct Asset {
        std::string hash;
        std::string path;
    };
    struct Metric {
        std::string k;
        std::string v;
    };
    struct Chapter {
        std::string path;
        std::string canvas;
        std::vector<Asset> assets;
        std::vector<Metric> metrics;
    };
    struct Episode {
        std::vector<Asset> assets;
        std::vector<Chapter> chapters;
    };

    std::string data;
    std::vector<Episode> episodes;

    static constexpr std::size_t kMaxTextBytes = 32u << 20;

    // None for an empty text (no log) and for a text that is not a manifest (one logged error).
    static std::optional<DramaManifest> Parse(std::optional<std::string_view> text);
    // The assets of every episode and chapter by path, first-seen order, later hash wins; chapter and
    // canvas files and assets without a path are left out.
    static std::vector<Asset> ListAssets(const DramaManifest& manifest);
};

} // namespace narravel::api
