// Every stored record type of the vocabulary, the drama records, the settings and the local data records:
// its stored full name and member list as files know them, and its defaults surviving a write and a read
// of a record that stores none of its members. Plus the few behaviours these records have.
#include <regex>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drama/commands/scene2d_commands.h"
#include "drama/data/analytics_data.h"
#include "drama/record_json.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "support/test_records.h"

namespace narravel::test {
namespace {

using drama::RecordJson;
using drama::RecordRegistry;
using drama::RecordSerializer;
using Json = RecordJson::Json;

// One row of expectations for a registered type. The name is the key for everything else: it is
// looked up in the registry, written into a hand-built file and turned into the test's name. It is
// plain data, so the table can be built before any record is registered.
struct StoredType {
    const char* name;
    std::vector<std::string> members; // in stored order: fields sorted by name, then properties
    // Compared with the registry's own answer, and also picks the path through the test: an
    // abstract row ends after checking that reading such an object gives null.
    bool abstract = false;
    // JSON text that is parsed by the test. Just the members listed here are compared, so one left
    // out is not checked against a value. A listed null is still a real check, since it tells null
    // apart from an empty string or object.
    const char* defaults = "{}"; // members whose default is not zero, false, empty or null
};

// Colours are compared as whole nested objects, so the type tag and all four channels have to be
// spelled out for the equality to hold.
constexpr const char* kColor =
    R"({"$type": "Narravel.Player.Commands.QTE.Rythm+Color", "a": 1, "b": 1, "g": 1, "r": 1})";
// A row keeps only a pointer to its defaults text, so this joined string has to live at namespace
// scope; a local one would leave the pointer dangling once the function building the row returned.
const std::string kRythmDefaults = std::string(R"({"frameColor": )") + kColor + R"(, "framePassColor": )" + kColor +
                                   R"(, "frameFailColor": )" + kColor + "}";

// The table in a few parts, each built by a function of its own: one function constructing every
// entry's strings is slow to compile.
// Chapter records and the root family
[[gnu::noinline]] std::vector<StoredType> StoredTypesPart1() {
    // The types nested in another carry a plus sign in their stored name, as in
    // Chapter+CommandState. The name must match the registry's text exactly, since the lookup is
    // by this string.
    return {
        {"Narravel.Player.Command", {"id", "startTime"}},
        {"Narravel.Player.MetaCommand", {"id", "startTime"}},
        {"Narravel.Player.Chapter", {"id", "states"}},
        {"Narravel.Player.Chapter+CommandState", {"commands", "id"}},
        {"Narravel.Player.Commands.InteractiveCommand", {"id", "startTime"}, true},
        {"Narravel.Player.Commands.UnknownCommand", {"id", "startTime"}},
        {"Narravel.Player.Commands.Jump", {"id", "nextID", "startTime"}},
        {"Narravel.Player.Commands.Expression", {"expression", "id", "startTime"}},
        {"Narravel.Player.Commands.Condition", {"condition", "elseID", "id", "nextID", "startTime"}},
        {"Narravel.Player.Commands.Content", {"id", "speaker", "startTime", "text"}},
    };
}

// UI
[[gnu::noinline]] std::vector<StoredType> StoredTypesPart2() {
    // Choice shows the member order: the fields condition, id, nextID, startTime come first in
    // sorted order, then the properties purchaseID and text. Sorting the whole list would put
    // purchaseID before startTime and fail the comparison, which is by position.
    return {
        {"Narravel.Player.Commands.UI.Text", {"disableTyping", "id", "speaker", "startTime", "text"}},
        {"Narravel.Player.Commands.UI.HideText", {"id", "startTime"}},
        {"Narravel.Player.Commands.UI.WaitInput", {"id", "nextID", "startTime"}},
        {"Narravel.Player.Commands.UI.Choice", {"condition", "id", "nextID", "startTime", "purchaseID", "text"}},
        {"Narravel.Player.Commands.UI.PremiumChoice", {"condition", "id", "nextID", "startTime", "purchaseID", "text"}},
        {"Narravel.Player.Commands.UI.Popup", {"id", "startTime", "text", "title"}},
        {"Narravel.Player.Commands.UI.PopupYesNo", {"id", "nextNoID", "nextYesID", "startTime", "text", "title"}},
        {"Narravel.Player.Commands.UI.Banner", {"id", "image", "startTime", "url"}},
        {"Narravel.Player.Commands.UI.ChapterEnd", {"id", "startTime"}},
        {"Narravel.Player.Commands.UI.JumpToChapter", {"chapterId", "id", "startTime"}},
        {"Narravel.Player.Commands.UI.EpisodeEnd", {"id", "startTime"}},
        {"Narravel.Player.Commands.UI.TextArrow", {"characters", "id", "startTime"}},
        {"Narravel.Player.Commands.UI.TextArrow+kvp", {"Key", "Value"}},
        {"Narravel.Player.Commands.UI.AIChat",
         {"affection", "id", "profile", "startTime", "type"},
         false,
         R"({"type": 0})"},
    };
}

// Scene transitions
[[gnu::noinline]] std::vector<StoredType> StoredTypesPart3() {
    // The four members of the abstract row occur in each row below it, merged by name with a
    // type's own members instead of grouped apart: Fade has b before easing and g before id.
    return {
        {"Narravel.Player.Commands.SceneTransition.TransitionCommand", {"easing", "id", "startTime", "time"}, true},
        {"Narravel.Player.Commands.SceneTransition.Fade", {"b", "easing", "g", "id", "r", "startTime", "time"}},
        {"Narravel.Player.Commands.SceneTransition.Blend", {"easing", "id", "startTime", "time"}},
        {"Narravel.Player.Commands.SceneTransition.Mask", {"easing", "id", "maskTexture", "soft", "startTime", "time"}},
        {"Narravel.Player.Commands.SceneTransition.PageCurl", {"easing", "id", "startTime", "time"}},
        {"Narravel.Player.Commands.SceneTransition.WaterDrop", {"easing", "id", "startTime", "time"}},
        {"Narravel.Player.Commands.SceneTransition.Zoom", {"easing", "id", "startTime", "time"}},
        {"Narravel.Player.Commands.SceneTransition.Shader", {"easing", "id", "name", "startTime", "time"}},
    };
}

// Scene
[[gnu::noinline]] std::vector<StoredType> StoredTypesPart4() {
    // An enum default may be given by its name, as with "Fade" for ObjectTransition. The empty
    // object for the variables of SetObjectVars requires a container that exists but holds
    // nothing; a null there would fail.
    return {
        {"Narravel.Player.Commands.Scene2D.AddObject", {"condition", "descriptionID", "id", "objectID", "startTime"}},
        {"Narravel.Player.Commands.Scene2D.RemoveObject", {"id", "objectID", "startTime"}},
        {"Narravel.Player.Commands.Scene2D.MoveObject", {"easing", "id", "objectID", "startTime", "time"}, true},
        {"Narravel.Player.Commands.Scene2D.MoveObjectXY",
         {"easing", "id", "objectID", "scale", "startTime", "time", "x", "y"},
         false,
         R"({"scale": 1})"},
        {"Narravel.Player.Commands.Scene2D.MoveObjectID",
         {"anchor", "easing", "id", "objectID", "startTime", "targetID", "time"}},
        {"Narravel.Player.Commands.Scene2D.FollowObject",
         {"anchor", "id", "objectID", "startTime", "targetID", "time"}},
        {"Narravel.Player.Commands.Scene2D.AnimateObject", {"animation", "id", "objectID", "startTime", "time"}},
        {"Narravel.Player.Commands.Scene2D.SetObjectVars",
         {"id", "objectID", "startTime", "variables"},
         false,
         R"({"variables": {}})"},
        {"Narravel.Player.Commands.Scene2D.SetObjectColor",
         {"b", "g", "id", "objectID", "r", "saturation", "startTime", "time"},
         false,
         R"({"r": 1, "g": 1, "b": 1, "saturation": 1})"},
        {"Narravel.Player.Commands.Scene2D.FlipObject", {"id", "objectID", "startTime"}},
        {"Narravel.Player.Commands.Scene2D.PushObjectFront", {"id", "objectID", "startTime"}},
        {"Narravel.Player.Commands.Scene2D.ObjectTransition",
         {"id", "objectID", "outTransition", "startTime", "time", "type"},
         false,
         R"({"type": "Fade"})"},
        {"Narravel.Player.Commands.Scene2D.SetObjectClickable", {"id", "nextID", "objectID", "startTime"}},
        {"Narravel.Player.Commands.Scene2D.MoveCamera", {"easing", "id", "startTime", "time"}, true},
        {"Narravel.Player.Commands.Scene2D.MoveCameraXY",
         {"easing", "id", "scale", "startTime", "time", "x", "y"},
         false,
         R"({"scale": 1})"},
        {"Narravel.Player.Commands.Scene2D.MoveCameraID", {"anchor", "easing", "id", "startTime", "targetID", "time"}},
        {"Narravel.Player.Commands.Scene2D.MoveCameraIDS",
         {"anchor", "easing", "id", "scale", "startTime", "targetID", "time"},
         false,
         R"({"scale": 1})"},
        {"Narravel.Player.Commands.Scene2D.CameraFollow", {"anchor", "id", "startTime", "targetID", "time"}},
        {"Narravel.Player.Commands.Scene2D.ShakeCamera", {"amountX", "amountY", "id", "layers", "startTime", "time"}},
        {"Narravel.Player.Commands.Scene2D.CameraColor",
         {"b", "g", "id", "layers", "r", "saturation", "startTime", "time"},
         false,
         R"({"r": 1, "g": 1, "b": 1, "saturation": 1})"},
        {"Narravel.Player.Commands.Scene2D.Particles",
         {"atlasPath", "emitter", "id", "layer", "path", "rotation", "scale", "startTime", "x", "y"},
         false,
         R"({"scale": 1})"},
        {"Narravel.Player.Commands.Scene2D.Video", {"id", "layer", "path", "startTime"}},
    };
}

// Quick-time events, experimental, audio
[[gnu::noinline]] std::vector<StoredType> StoredTypesPart5() {
    // The defaults of Rythm point into the string built at the top of the file, because its three
    // colours are nested records and each must match in full.
    return {
        {"Narravel.Player.Commands.QTE.Count", {"count", "failID", "id", "nextID", "startTime", "time"}},
        {"Narravel.Player.Commands.QTE.Rythm",
         {"bkgImg", "failID", "frameColor", "frameFailColor", "framePassColor", "frames", "height", "id", "markImg",
          "markX", "nextID", "speed", "startTime", "width"},
         false,
         kRythmDefaults.c_str()},
        {"Narravel.Player.Commands.QTE.Rythm+Color",
         {"a", "b", "g", "r"},
         false,
         R"({"a": 1, "b": 1, "g": 1, "r": 1})"},
        {"Narravel.Player.Commands.Experimental.TextBoxLeftMargin", {"id", "startTime", "value"}},
        {"Narravel.Player.Commands.Audio.PlayCommand", {"id", "name", "startTime"}, true},
        {"Narravel.Player.Commands.Audio.PlayAmbient", {"fadeTime", "id", "name", "startTime"}},
        {"Narravel.Player.Commands.Audio.PlayBGM", {"fadeTime", "id", "name", "startTime"}},
        {"Narravel.Player.Commands.Audio.PlaySFX", {"id", "name", "startTime"}},
        {"Narravel.Player.Commands.Audio.PlayVoice", {"id", "name", "startTime"}},
        {"Narravel.Player.Commands.Audio.StopAllSFX", {"id", "name", "startTime"}},
        {"Narravel.Player.Commands.Audio.StopAllVoices", {"id", "name", "startTime"}},
        {"Narravel.Player.Commands.Audio.StopAmbient", {"fadeTime", "id", "startTime"}},
        {"Narravel.Player.Commands.Audio.StopBGM", {"fadeTime", "id", "startTime"}},
    };
}

// Drama records
[[gnu::noinline]] std::vector<StoredType> StoredTypesPart6() {
    // The orientation is compared as text, so renaming that enum value changes the JSON and fails
    // this row.
    return {
        {"Narravel.Player.Drama.DramaData",
         {"defaultPlayerName", "episodes", "id", "lang", "orientation", "package"},
         false,
         R"({"orientation": "Portrait"})"},
        {"Narravel.Player.Drama.DramaData+Episode", {"chapters", "id", "name", "thumbnail"}},
        {"Narravel.Player.Drama.DramaData+Chapter", {"assets", "id", "modules", "path"}},
    };
}

// Settings and save
[[gnu::noinline]] std::vector<StoredType> StoredTypesPart7() {
    // Defaults are compared with plain equality and no tolerance, so 0.6 has to come out of the
    // JSON conversion as exactly that number. The user settings repeat the four playback defaults,
    // so changing one of those means editing both rows.
    return {
        {"Narravel.Player.PlaybackSettings",
         {"autoModeSpeed", "mainVolume", "textBackgroundAlpha", "typeAnimation"},
         false,
         R"({"mainVolume": 1, "textBackgroundAlpha": 0.6, "autoModeSpeed": 0.5, "typeAnimation": true})"},
        {"Narravel.Player.Orlenna.LocalUserSettings",
         {"autoModeSpeed", "language", "lastAskedForReviewTime", "mainVolume", "textBackgroundAlpha", "typeAnimation",
          "userReviewedAsPerfect"},
         false,
         R"({"mainVolume": 1, "textBackgroundAlpha": 0.6, "autoModeSpeed": 0.5, "typeAnimation": true,
             "language": null})"},
        {"Narravel.Player.Orlenna.SaveData",
         {"chapterId", "commandId", "episodeId", "nickName", "variables", "variablesInit"}},
    };
}

// Local data records
[[gnu::noinline]] std::vector<StoredType> StoredTypesPart8() {
    // The two nulls of Data.DramaData state that hash and assets start out absent, not as an empty
    // string or list. The analytics rows carry the id of their abstract row next to their own
    // members.
    return {
        {"Data.LocalSaveData", {"data", "userId"}},
        {"Data.DramaData", {"assets", "choiceMetrics", "drama", "hash"}, false, R"({"hash": null, "assets": null})"},
        {"Data.I18NData", {"data", "languageId", "version"}},
        {"Data.UG", {"g", "u"}},
        {"Data.AnalyticsData", {"id"}, true},
        {"Data.MetricsAnalyticsData", {"chapter_id", "episode_id", "id", "key", "value"}},
        {"Data.AssetDownloadAnalyticsData", {"asset_num", "chapter_id", "episode_id", "id", "ms"}},
        {"Data.ReviewAnalyticsData", {"id", "star"}},
    };
}

// Joins the parts into one table on the first call and returns the same vector afterwards, so the
// parameterized test and the completeness test work from the same rows.
const std::vector<StoredType>& StoredTypes() {
    static const std::vector<StoredType> types = [] {
        std::vector<StoredType> all;
        // A part that is added above has to be listed here too, or its rows are not tested and its
        // types are reported as absent from the table.
        for (auto part : {&StoredTypesPart1, &StoredTypesPart2, &StoredTypesPart3, &StoredTypesPart4, &StoredTypesPart5,
                          &StoredTypesPart6, &StoredTypesPart7, &StoredTypesPart8}) {
            // The part needs a name of its own: calling the function once for begin and again for
            // end would give iterators into two different vectors.
            std::vector<StoredType> p = part();
            all.insert(all.end(), std::make_move_iterator(p.begin()), std::make_move_iterator(p.end()));
        }
        return all;
    }();
    return types;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoredType. Without it a failing row would be printed as a dump of raw bytes.
void PrintTo(const StoredType& t, std::ostream* os) { *os << t.name; }

// A file whose only object is of the named type and stores none of its members.
std::vector<uint8_t> MemberlessFile(const std::string& name) {
    // Serialize needs a live record to start from, so a file that names an abstract type can only
    // be put together from bytes like this.
    TestBytes body;
    body.Int(1).Str(name).Raw({0}).Int(0).Raw({0});
    return body.AsFile();
}

// The JSON of a record without its id, which is random in every new record.
Json WithoutId(Json json) {
    // The argument is a copy, so the caller's JSON keeps its id. Some rows, such as Data.UG, have
    // no id at all; erasing must then simply do nothing.
    json.erase("id");
    return json;
}

class StoredTypeTest : public ::testing::TestWithParam<StoredType> {
protected:
    // Runs before each row, and the completeness test registers as well, so registration has to
    // tolerate being repeated within one process.
    void SetUp() override { drama::RegisterDramaRecords(); }
};

// Checks one row in stages. Name, member order and abstractness are checked for all rows; abstract
// types and types held by value then leave early, and the rest go through creation, defaults, a
// full round trip and a read of a file without members.
TEST_P(StoredTypeTest, NameMembersAndDefaultsSurviveWriteAndRead) {
    const StoredType& t = GetParam();
    // The lookup must give a result before anything else can run, hence the fatal assertion: the
    // pointer is dereferenced right after it.
    const drama::RecordInfo* info = RecordRegistry::Global().FindByName(t.name);
    ASSERT_NE(info, nullptr) << t.name << " is not declared";
    std::vector<std::string> stored;
    for (const drama::MemberInfo* m : info->StoredMembers())
        stored.push_back(m->name);
    // Vector equality is sensitive to order, so this pins the stored sequence as well as the set
    // of names.
    EXPECT_EQ(stored, t.members);
    EXPECT_EQ(info->IsAbstract(), t.abstract);

    std::vector<std::string> messages;
    drama::ReadOptions options;
    // The handler writes into a local vector by reference. The same options serve each read below,
    // so messages from all of them collect in one place and are judged once at the end.
    options.messageHandler = [&](const std::string& m) { messages.push_back(m); };
    if (t.abstract) {
        // Never created from a file: the object reads as null.
        EXPECT_EQ(RecordSerializer::Deserialize<platform::Record>(MemberlessFile(t.name), options), nullptr);
        return;
    }
    // Types without a virtual interface cannot be handled through a record pointer, which the
    // remaining steps need, so here it is enough that an instance can be created.
    if (!info->IsPolymorphic()) {
        // A record held by value inside another (Rythm+Color, TextArrow+kvp): its parent's row covers it.
        EXPECT_NE(info->NewInstance(), nullptr);
        return;
    }
    const platform::RecordPtr fresh = info->NewRecord();
    ASSERT_NE(fresh, nullptr);
    // Taken once from the fresh record, and used as the reference for the expected defaults, both
    // round trips and the bare read.
    const Json defaults = RecordJson::ToJson(*fresh);
    const Json expected = Json::parse(t.defaults);
    // Goes from the row to the record and not the other way. The presence check is fatal because
    // reading a member that is absent would fail on its own with a less helpful message.
    for (const auto& [member, value] : expected.items()) {
        ASSERT_TRUE(defaults.contains(member)) << member;
        EXPECT_EQ(defaults.at(member), value) << member;
    }

    // Both compression settings must give back the same record. The id is included in this
    // comparison, unlike in the bare read below, because here it was stored in the file.
    for (auto compression : {drama::Compression::None, drama::Compression::Deflate}) {
        const auto file = RecordSerializer::Serialize(*fresh, {.compression = compression});
        ASSERT_TRUE(file);
        const auto back = RecordSerializer::Deserialize<platform::Record>(*file, options);
        ASSERT_NE(back, nullptr);
        // Since the pointers are to a polymorphic base, typeid yields the type of the actual
        // object; a record read back as its base class would be caught here.
        EXPECT_EQ(typeid(*back), typeid(*fresh));
        EXPECT_EQ(RecordJson::ToJson(*back), defaults);
    }

    // A record that stores none of its members keeps every constructor default.
    const auto bare = RecordSerializer::Deserialize<platform::Record>(MemberlessFile(t.name), options);
    // The id is left out of the comparison because the file does not hold one, so the constructor
    // draws a new one that differs from that of the fresh record.
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(WithoutId(RecordJson::ToJson(*bare)), WithoutId(defaults));
    // Covers the two round trips and the bare read together: a single message from any of them
    // fails the row.
    EXPECT_THAT(messages, ::testing::ElementsAre());
}

// GoogleTest accepts only letters, digits and underscores in a parameter name and requires the
// names to be unique. Narravel.Player.Chapter+CommandState becomes
// Narravel_Player_Chapter_CommandState; using the full name keeps Data.DramaData apart from
// Narravel.Player.Drama.DramaData.
INSTANTIATE_TEST_SUITE_P(Records, StoredTypeTest, ::testing::ValuesIn(StoredTypes()), [](const auto& param) {
    std::string name = param.param.name;
    for (char& c : name) {
        if (c == '.' || c == '+') c = '_';
    }
    return name;
});

// The reverse of the parameterized test: that one goes from table to registry and cannot notice a
// type nobody listed, so this one walks the registry and looks each type up in the table.
TEST(StoredTypes, EveryDeclaredTypeIsInTheTable) {
    drama::RegisterDramaRecords();
    std::set<std::string> listed;
    for (const StoredType& t : StoredTypes())
        listed.insert(t.name);
    for (const drama::RecordInfo* info : RecordRegistry::Global().All()) {
        // The registry is shared by the whole process, so records that other tests register under
        // this prefix may turn up here.
        if (info->FullName().starts_with("Test.")) continue; // fixtures of other tests
        EXPECT_TRUE(listed.count(info->FullName())) << info->FullName() << " is declared but not in the table";
    }
}

// ------------------------------------------------------------------------------------------- behaviour

struct LegacyCase {
    // The first two fields are the state before the fix, the last two the state expected after it.
    player::commands::scene2d::ObjectTransition::Type type;
    bool outTransition;
    player::commands::scene2d::ObjectTransition::Type fixedType;
    bool fixedOut;
};

TEST(ObjectTransitionLegacyFix, RepairsFadeInAndFadeOutInPlace) {
    using Type = player::commands::scene2d::ObjectTransition::Type;
    // FadeOut becomes Fade with the out flag set, whatever the flag was. FadeIn becomes Fade and
    // keeps its flag, so FadeIn with true ends as Fade with true. Types other than these two, such
    // as WipeLeft and Blur, pass through unchanged.
    const LegacyCase cases[] = {
        {Type::FadeOut, false, Type::Fade, true}, {Type::FadeOut, true, Type::Fade, true},
        {Type::FadeIn, false, Type::Fade, false}, {Type::FadeIn, true, Type::Fade, true},
        {Type::Fade, false, Type::Fade, false},   {Type::WipeLeft, true, Type::WipeLeft, true},
        {Type::Blur, false, Type::Blur, false},
    };
    for (const LegacyCase& c : cases) {
        auto t = std::make_shared<player::commands::scene2d::ObjectTransition>();
        t->type = c.type;
        t->outTransition = c.outTransition;
        // The fix happens in this call, so it has to come before the two checks below. Comparing
        // raw pointers shows that the same object is returned, not a repaired copy.
        EXPECT_EQ(t->LegacyFix().get(), t.get());
        EXPECT_EQ(t->type, c.fixedType) << static_cast<int>(c.type);
        EXPECT_EQ(t->outTransition, c.fixedOut) << static_cast<int>(c.type);
    }
}

TEST(AnalyticsData, IdsAreEightIndependentCharactersOfTheAlphabet) {
    static const std::regex kId("^[a-z0-9]{8}$");
    // Constructing the records is what gives them their ids; no other call is needed.
    data::ReviewAnalyticsData a;
    data::MetricsAnalyticsData b;
    EXPECT_TRUE(std::regex_match(a.id, kId)) << a.id;
    EXPECT_TRUE(std::regex_match(b.id, kId)) << b.id;
    // With 36 characters in 8 places there are about 2.8 trillion ids, so evenly drawn ones
    // practically do not collide by chance. Equal ids would point to a shared or repeated
    // sequence.
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.type(), "review");
    EXPECT_EQ(b.type(), "metrics");
    EXPECT_EQ(data::AssetDownloadAnalyticsData().type(), "asset_download");
    std::set<char> seen;
    // 200 ids of 8 characters give 1600 draws. With even odds, a given character stays unseen with
    // a chance of (35/36)^1600, roughly 10^-20, so the count below does not fail by bad luck.
    for (int i = 0; i < 200; ++i) {
        for (char c : data::AnalyticsData::NewId(8))
            seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 36u); // every character of the alphabet turns up
}

} // namespace
} // namespace narravel::test
