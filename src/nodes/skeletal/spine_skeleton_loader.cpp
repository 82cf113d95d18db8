/*
 * Loads a skeleton text, then its atlas text, then all page textures, and parses them together
 * into SkeletonData. The static Load passes one shared PendingSkeleton through the nested
 * callbacks, which keep it alive until the last page has arrived and Finish runs. The member Load
 * wraps this for the asset system: it stores the data in result and reports completion under a
 * lifetime guard that Destroy renews.
 */
#include <algorithm>
#include <map>

#include "nodes/skeletal/spine_node.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "resources/resource_provider.h"
#include "resources/texture_loader.h"

namespace narravel::player::scene2dnodes {
namespace {

// The page shader is set by the last Spine node kind that preloaded.
const bool kSpineStatics = platform::Statics::Join("nodes.spine", [] { SpineSkeletonLoader::pageShader.reset(); });

using platform::Texture;
using platform::spine::SkeletonData;
using platform::spine::SpineAtlas;

// Returns a view into the caller's text, so that text must outlive the result. Carriage returns
// are not handled here; PagePaths removes them beforehand.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A page name from downloaded content may not climb out of the atlas folder or name an absolute path.
bool StaysInFolder(std::string_view name) {
    // Any colon is refused, which covers drive letters and URL schemes alike, and both kinds of
    // slash count as a root.
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    // Only a whole part equal to ".." is refused: "a/../b.png" fails at its second part, while
    // "a..b.png" passes. The <= lets the empty part after a closing slash be looked at too; start
    // then becomes size + 1 and ends the loop.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// Drawn for a page that could not be loaded: defined (transparent) pixels rather than whatever memory held.
std::shared_ptr<Texture> Placeholder() {
    std::vector<platform::Color32> px(4, platform::Color32{0, 0, 0, 0});
    return Texture::FromPixels32(2, 2, px);
}

// The state of one load. arrived counts texture callbacks, not entries in textures, and textures
// is keyed the way AtlasPageKey names a page.
struct PendingSkeleton {
    std::string skeletonPath, skeletonText, atlasText;
    std::vector<std::string> pages;
    std::map<std::string, std::shared_ptr<Texture>> textures;
    size_t arrived = 0;
    SpineSkeletonLoader::OnLoaded onLoaded;

    // Runs once every page has answered. The atlas is parsed first because the skeleton parser
    // needs it; if it fails, the skeleton is not tried and error still holds the atlas message.
    // The page shader is read here, at the end of the load, so the value set by then counts.
    void Finish() {
        std::shared_ptr<platform::Material> templ;
        if (auto shader = SpineSkeletonLoader::pageShader ? SpineSkeletonLoader::pageShader
                                                          : platform::Shader::Find(SpineNode::kDefaultShader))
            templ = std::make_shared<platform::Material>(shader);
        std::string error;
        auto atlas = SpineAtlas::Parse(atlasText, textures, templ, error);
        std::shared_ptr<SkeletonData> data;
        if (atlas) data = SkeletonData::ParseJson(skeletonText, atlas, error, 1);
        if (!data) platform::Log::Error("Unable to load spine skeleton '" + skeletonPath + "': " + error);
        // The callback is moved to a local first, so this object lets go of whatever it captured
        // as soon as the call is over.
        auto done = std::move(onLoaded);
        done(std::move(data));
    }
};

} // namespace

// For the atlas "chars/a/hero.atlas" the line "hero.png" gives "chars/a/hero.png"; an atlas path
// without a slash gives an empty folder and the bare name. text is taken by value because it is
// edited here and the views below point into it.
std::vector<std::string> SpineSkeletonLoader::PagePaths(const std::string& atlasPath, std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    size_t slash = atlasPath.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : atlasPath.substr(0, slash + 1);
    std::vector<std::string> out;
    std::string_view rest = text;
    while (true) {
        size_t nl = rest.find('\n');
        // On the last line nl is npos and substr takes all that is left, so a page name without a
        // closing newline is still read before the loop ends.
        std::string_view line = rest.substr(0, nl);
        if (EndsWith(line, ".png")) {
            std::string_view name = Trim(line);
            if (StaysInFolder(name))
                out.push_back(folder + std::string(name));
            else
                platform::Log::Warning("Spine atlas page '" + std::string(name) + "' leaves the atlas folder; skipped");
        }
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    return out;
}

void SpineSkeletonLoader::Load(const std::vector<std::string>& paths, OnLoaded onLoaded) {
    // Missing or empty paths are answered at once, before this function returns, so the caller
    // must be ready for the callback during the call.
    if (paths.size() < 2 || paths[0].empty() || paths[1].empty()) {
        onLoaded(nullptr);
        return;
    }
    auto pending = std::make_shared<PendingSkeleton>();
    pending->onLoaded = std::move(onLoaded);
    pending->skeletonPath = paths[0];
    const std::string atlasPath = paths[1];
    ResourceProvider::LoadText(paths[0], [pending, atlasPath](std::optional<std::string> skeleton) {
        if (!skeleton || skeleton->empty()) return pending->onLoaded(nullptr);
        pending->skeletonText = std::move(*skeleton);
        ResourceProvider::LoadText(atlasPath, [pending, atlasPath](std::optional<std::string> atlas) {
            if (!atlas || atlas->empty()) return pending->onLoaded(nullptr);
            pending->atlasText = std::move(*atlas);
            pending->pages = PagePaths(atlasPath, pending->atlasText);
            // Without pages no texture callback would ever come to trigger Finish, so it is called
            // directly.
            if (pending->pages.empty()) return pending->Finish();
            // pages is complete before the first request, so a texture that answers immediately
            // cannot end the load early: with three pages, Finish runs on the third answer. The
            // loop walks a copy and does not depend on the shared state the callbacks work on.
            for (const std::string& page : std::vector<std::string>(pending->pages)) {
                TextureLoader::Load(page, [pending, page](TextureLoader::TextureRef texture) {
                    if (!texture) texture = Placeholder();
                    std::string key = platform::spine::AtlasPageKey(page);
                    if (texture) texture->SetName(key);
                    pending->textures[key] = std::move(texture);
                    // Counting answers rather than map entries matters when two pages share a key:
                    // the later texture replaces the earlier one, textures.size() stays below
                    // pages.size(), and the load still finishes.
                    if (++pending->arrived == pending->pages.size()) pending->Finish();
                });
            }
        });
    });
}

void SpineSkeletonLoader::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
    Load(paths,
         OnLoaded(lifetime_.Guard([this, onComplete = std::move(onComplete)](std::shared_ptr<SkeletonData> data) {
             result = std::move(data);
             onComplete();
         })));
}

void SpineSkeletonLoader::Destroy() {
    // Nodes share ownership of the page materials, which can therefore outlive result. Taking the
    // texture off each one ends its hold on the picture even then, so a node still showing this
    // skeleton loses its pictures here.
    if (result && result->atlas) {
        // The page textures and materials belong to this loader's data.
        for (const auto& page : result->atlas->pages())
            if (page.material) page.material->SetMainTexture(nullptr);
    }
    result.reset();
    // Renewed so that a load still under way cannot fill result again after it was emptied.
    lifetime_.Renew();
}

} // namespace narravel::player::scene2dnodes
