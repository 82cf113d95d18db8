/*
 * Turns manifest text into nested episode and chapter records, and flattens those into one list of
 * asset files. Parsing refuses input in stages (size, XML syntax, document type, root name) before
 * it reads any content. After that, a missing element or attribute is no error and simply gives an
 * empty list or string.
 */
#include "api/client/drama_manifest.h"

#include <pugixml.hpp>
#include <tsl/ordered_map.h>

#include "platform/core/log.h"

namespace narravel::api {
namespace {

// child() returns a null node for a missing element, and a null node has no children, so a missing
// list ends as an empty vector.
std::vector<DramaManifest::Asset> ReadAssets(const pugi::xml_node& list) {
    std::vector<DramaManifest::Asset> out;
    for (pugi::xml_node a : list.children("asset"))
        out.push_back({a.attribute("hash").as_string(), a.attribute("path").as_string()});
    return out;
}

} // namespace

std::optional<DramaManifest> DramaManifest::Parse(std::optional<std::string_view> text) {
    if (!text || text->empty()) return std::nullopt;
    // Checked before pugixml sees the text, so an oversized one costs no parsing. A text of
    // exactly 33554432 bytes still passes.
    if (text->size() > kMaxTextBytes) {
        platform::Log::Error("Unable to parse manifest: " + std::to_string(text->size()) + " bytes is too large");
        return std::nullopt;
    }
    pugi::xml_document doc;
    // parse_doctype keeps a DOCTYPE as a node so that it can be refused; pugixml never loads a DTD and
    // expands no entities but the predefined ones and character references.
    const unsigned flags = (pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_pi;
    pugi::xml_parse_result result = doc.load_buffer(text->data(), text->size(), flags, pugi::encoding_utf8);
    if (!result) {
        platform::Log::Error(std::string("Unable to parse manifest: ") + result.description() + " at offset " +
                             std::to_string(result.offset));
        return std::nullopt;
    }
    // A DOCTYPE is a child of the document itself, beside the root element, so looking at the top
    // level is enough.
    for (pugi::xml_node n : doc.children()) {
        if (n.type() == pugi::node_doctype) {
            platform::Log::Error("Unable to parse manifest: a document type declaration is not accepted");
            return std::nullopt;
        }
    }
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "manifest") {
        platform::Log::Error(std::string("Unable to parse manifest: the root element is <") + root.name() + ">");
        return std::nullopt;
    }
    DramaManifest manifest;
    manifest.data = root.attribute("data").as_string();
    for (pugi::xml_node e : root.child("episodes").children("episode")) {
        Episode episode;
        episode.assets = ReadAssets(e.child("assets"));
        for (pugi::xml_node c : e.child("chapters").children("chapter")) {
            Chapter chapter;
            chapter.path = c.attribute("path").as_string();
            chapter.canvas = c.attribute("canvas").as_string();
            chapter.assets = ReadAssets(c.child("assets"));
            for (pugi::xml_node m : c.child("metrics").children("m"))
                chapter.metrics.push_back({m.attribute("k").as_string(), m.attribute("v").as_string()});
            episode.chapters.push_back(std::move(chapter));
        }
        manifest.episodes.push_back(std::move(episode));
    }
    return manifest;
}

std::vector<DramaManifest::Asset> DramaManifest::ListAssets(const DramaManifest& manifest) {
    // Assigning to a path already in the table replaces the hash but keeps the position: a with
    // hash 1, then b, then a with hash 2 gives a with hash 2, then b.
    tsl::ordered_map<std::string, Asset> table;
    auto add = [&](const std::vector<Asset>& assets) {
        for (const Asset& a : assets)
            if (!a.path.empty()) table[a.path] = a;
    };
    for (const Episode& e : manifest.episodes) {
        add(e.assets);
        for (const Chapter& c : e.chapters)
            add(c.assets);
    }
    // This needs its own pass after all assets are in. A chapter's file may also be listed by a
    // later chapter, which would put it back if it were erased during the first pass. Erasing an
    // absent path does nothing, and erase keeps the order of the rest.
    for (const Episode& e : manifest.episodes) {
        for (const Chapter& c : e.chapters) {
            table.erase(c.canvas);
            table.erase(c.path);
        }
    }
    std::vector<Asset> out;
    for (const auto& [path, asset] : table)
        out.push_back(asset);
    return out;
}

} // namespace narravel::api
