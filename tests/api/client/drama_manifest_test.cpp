/*
 * Checks how manifest text becomes records and how those records shrink to a list of assets to
 * hold. Parse returns an empty optional for text it refuses, so the tests look at the optional
 * before reading from it. ListAssets then works on the parsed records of the sample above both
 * tests, while the second test feeds Parse its own broken texts and counts the error log entries.
 */
#include "api/client/drama_manifest.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace narravel::test {
namespace {

using api::DramaManifest;

constexpr const char* kManifest = R"(<?xml version="1.0" encoding="utf-8"?>
<manifest data="drama.bytes" extra="x">
  <episodes>
    <episode>
      <assets>
        <asset hash="h1" path="bg/a.png"/>
        <asset hash="hc" path="ch/1.canvas"/>
        <asset hash="h0" path=""/>
      </assets>
      <chapters>
        <chapter path="ch/1.chapter" canvas="ch/1.canvas">
          <assets><asset hash="h2" path="snd/b.ogg"/><asset hash="hp" path="ch/1.chapter"/></assets>
          <metrics><m k="words" v="120"/></metrics>
        </chapter>
      </chapters>
    </episode>
    <episode>
      <assets><asset hash="h1-new" path="bg/a.png"/><asset hash="h3" path="bg/c&amp;d.png"/></assets>
    </episode>
  </episodes>
</manifest>)";

TEST(DramaManifestTest, ReadsTheRecordsAndListsTheAssetsToHold) {
    std::optional<DramaManifest> m = DramaManifest::Parse(kManifest);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->data, "drama.bytes");
    ASSERT_EQ(m->episodes.size(), 2u);
    ASSERT_EQ(m->episodes[0].chapters.size(), 1u);
    EXPECT_EQ(m->episodes[0].chapters[0].metrics[0].v, "120");
    EXPECT_TRUE(m->episodes[1].chapters.empty());
    // The sample holds seven asset entries and three remain. The canvas and the chapter file drop
    // out because a chapter names them itself, the empty path drops out, and the two bg/a.png
    // entries merge into one.
    std::vector<DramaManifest::Asset> assets = DramaManifest::ListAssets(*m);
    ASSERT_EQ(assets.size(), 3u);
    EXPECT_EQ(assets[0].path, "bg/a.png");
    EXPECT_EQ(assets[0].hash, "h1-new") << "a later hash replaces, the first place stays";
    EXPECT_EQ(assets[1].path, "snd/b.ogg");
    EXPECT_EQ(assets[2].path, "bg/c&d.png");
}

TEST(DramaManifestTest, BadTextGivesNoneWithOneErrorAndEmptyTextNoLog) {
    LogCapture log;
    EXPECT_FALSE(DramaManifest::Parse(""));
    EXPECT_FALSE(DramaManifest::Parse(std::nullopt));
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
    const char* bad[] = {
        "not xml at all <",
        "<other data='x'/>",
        "<manifest data='x'><episodes>",
        "<!DOCTYPE manifest [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><manifest data='&e;'/>",
        "<!DOCTYPE m [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;'>]><manifest data='&b;'/>",
    };
    // The log is cleared for each text, so the count of one is per text and not a running total.
    // The last two texts declare entities and must be refused like broken markup.
    for (const char* text : bad) {
        log.Clear();
        EXPECT_FALSE(DramaManifest::Parse(text)) << text;
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 1u) << text;
    }
}

} // namespace
} // namespace narravel::test
