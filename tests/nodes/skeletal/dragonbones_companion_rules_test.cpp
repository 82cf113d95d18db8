// The decision rules of the DragonBones tags and variants nodes, without an armature: the tag text
// parser and slot dressing, and the conditions on an object's variables.
#include <gtest/gtest.h>

#include <map>

#include "drama/record_serializer.h"
#include "nodes/skeletal/dragonbones_skin_node.h"
#include "nodes/skeletal/dragonbones_tags_node.h"
#include "nodes/skeletal/dragonbones_variants_node.h"
#include "nodes/skeletal/skeletal_node_kinds.h"

namespace narravel::test {
namespace {

using namespace player;
using namespace player::scene2dnodes;
using legacy::DragonbonesTagsNode;
using Entries = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Copies the table into a list of pairs, so that comparing two of them checks the order of the
// keys as well as their values.
Entries EntriesOf(const DragonbonesTagsNode::TagTable& table) { return Entries(table.begin(), table.end()); }

// Text is cut at commas. In "smile,hair:long,curly,eyes:" the piece "smile" comes before any key
// and goes to "tag"; "hair:long" opens "hair"; "curly" has no colon and joins it; "eyes:" opens a
// key with no values. A piece that starts with a colon is dropped and the current key stays, so in
// "hair:x,:long,y" the "y" still goes to "hair".
TEST(DragonbonesTagsTest, ParsesTagText) {
    // The name appears in the failure message, to tell the rows of one loop apart.
    struct Case {
        const char* name;
        const char* text;
        Entries table;
    };
    for (const Case& c : std::vector<Case>{
             {"WorkedExample",
              "smile,hair:long,curly,eyes:",
              {{"tag", {"smile"}}, {"hair", {"long", "curly"}}, {"eyes", {}}}},
             {"Empty", "", {}},
             {"OnlyCommas", ",,,", {}},
             {"PiecesBeforeAKeyGoToTag", "a,b", {{"tag", {"a", "b"}}}},
             {"LeadingColonSkippedKeyStays", "hair:x,:long,y", {{"hair", {"x", "y"}}}},
             {"LeadingColonFirstIsDropped", ":long", {}},
             {"SecondColonIsPartOfTheValue", "a:b:c", {{"a", {"b:c"}}}},
             {"BlanksAreKept", " hair : long", {{" hair ", {" long"}}}},
             {"KeyAgainAppendsAndKeepsFirstPlace",
              "hair:long,eyes:blue,hair:long",
              {{"hair", {"long", "long"}}, {"eyes", {"blue"}}}},
             {"EmptyPiecesSkippedInside", "hair:,,long,", {{"hair", {"long"}}}},
         }) {
        EXPECT_EQ(EntriesOf(DragonbonesTagsNode::ParseTags(c.text)), c.table) << c.name;
    }
}

// The display each slot ends with after a pass (the last call for it wins), "-" for nothing; slots not
// called are absent.
std::map<std::string, std::string> Outcome(const DragonbonesTagsNode::Calls& calls) {
    std::map<std::string, std::string> out;
    // Calls are replayed in order and later ones overwrite earlier ones, which leaves the final
    // state. A slot missing from the map was never touched, and that differs from "-", a slot that
    // was cleared.
    for (const auto& [slot, display] : calls)
        out[slot] = display ? *display : "-";
    return out;
}

// A key applies to each slot whose name starts with it: "hair" covers hair_back and hair_front,
// and "tag" covers tag_badge. In such a slot a display is chosen when its name contains one of the
// key's values; without a hit the slot ends empty.
TEST(DragonbonesTagsTest, DressesSlotsByPrefixAndTheLastMatchingKeyDecides) {
    // hair_back has a display for "short", "curly" and "long", while hair_front has none for
    // "short" or "curly". The same key can therefore dress one slot and empty the other.
    const DragonbonesTagsNode::SlotTable slots = {
        {"hair_back", {"hair_back_short", "hair_back_curly", "hair_back_long"}},
        {"hair_front", {"hair_front_long", "hair_front_x"}},
        {"eyes_l", {"eyes_l_open"}},
        {"eyes_r", {"eyes_r_open"}},
        {"mouth", {"mouth_smile"}},
        {"tag_badge", {"tag_badge_smile", "tag_badge_plain"}},
    };
    struct Case {
        const char* name;
        const char* text;
        std::optional<std::vector<std::string>> ignore;
        std::map<std::string, std::string> outcome;
    };
    // In the first row "hair" carries both "long" and "curly", and hair_back ends with the curly
    // display although it has a long one too. "mouth" is absent because no key is a prefix of it.
    // In the row "hair:long,ha:x" the key "ha" also covers both hair slots and comes later:
    // hair_back has no display with an "x" and is emptied, while hair_front changes to
    // hair_front_x.
    for (const Case& c : std::vector<Case>{
             {"WorkedExample",
              "smile,hair:long,curly,eyes:",
              std::nullopt,
              {{"hair_back", "hair_back_curly"},
               {"hair_front", "hair_front_long"},
               {"eyes_l", "-"},
               {"eyes_r", "-"},
               {"tag_badge", "tag_badge_smile"}}},
             {"KeyAloneHidesItsSlots", "hair:", std::nullopt, {{"hair_back", "-"}, {"hair_front", "-"}}},
             {"LaterShorterPrefixOverrides",
              "hair:long,ha:x",
              std::nullopt,
              {{"hair_back", "-"}, {"hair_front", "hair_front_x"}}},
             {"NoDisplayContainsAValue", "mouth:frown", std::nullopt, {{"mouth", "-"}}},
             {"CaseSensitive", "Hair:long,mouth:SMILE", std::nullopt, {{"mouth", "-"}}},
             {"IgnoredSlotKeepsItsDisplay",
              "hair:short,eyes:",
              std::vector<std::string>{"hair_back", "eyes_r"},
              {{"hair_front", "-"}, {"eyes_l", "-"}}},
             {"EmptyTextTouchesNothing", "", std::nullopt, {}},
         }) {
        // Text goes through the parser and straight into the dressing, so these rows check both
        // together. An ignored slot receives no call at all, not even the clearing one: hair_back
        // is left out although "short" would have matched it.
        auto calls = DragonbonesTagsNode::Dress(DragonbonesTagsNode::ParseTags(c.text), slots, c.ignore);
        EXPECT_EQ(Outcome(calls), c.outcome) << c.name;
    }
}

TEST(DragonbonesTagsTest, EveryMatchingKeyFirstClearsTheSlot) {
    // SetSlotDisplay only records the last choice, so a matching key must clear before it chooses: a
    // later key without a hit leaves the slot empty rather than with the earlier key's display.
    auto calls = DragonbonesTagsNode::Dress(DragonbonesTagsNode::ParseTags("hair:long,ha:x"),
                                            {{"hair_back", {"hair_back_long"}}}, std::nullopt);
    // "hair" clears the slot and then picks the long display; "ha" clears it again and finds
    // nothing. The raw calls are compared here because Outcome would keep only the last of the
    // three.
    DragonbonesTagsNode::Calls expected = {
        {"hair_back", std::nullopt}, {"hair_back", "hair_back_long"}, {"hair_back", std::nullopt}};
    EXPECT_EQ(calls, expected);
}

using V = DragonbonesVariantsNode;

// Builds one condition: the variable's value has to be among the listed ones, or must not be when
// negative is set.
V::Condition If(const std::string& name, std::vector<std::string> values, bool negative = false) {
    V::Condition c;
    c.name = name;
    c.values = std::move(values);
    c.negative = negative;
    return c;
}
// Wraps a list in which every condition has to hold. An empty list given here is present but
// empty, unlike a default V::Conditions, where the list is absent; both hold.
V::Conditions All(std::vector<V::Condition> list) {
    V::Conditions c;
    c.conditions = std::move(list);
    return c;
}

TEST(DragonbonesVariantsTest, ConditionsOnObjectVariables) {
    // "mood" and "hat" are in the table and "coat" is not. That separates a variable without text
    // from a variable that does not exist.
    const SceneGraph::Variables vars = {{"mood", "happy"}, {"hat", ""}};
    V::Condition noValues;
    noValues.name = "mood"; // values absent: no value satisfies it
    struct Case {
        const char* name;
        V::Conditions conditions;
        bool holds;
    };
    // An absent variable counts as not matching, so it fails a plain condition and passes a
    // negated one. In the last row "mood" matches and the missing "coat" passes because it is
    // negated, so the whole list holds. Values are compared exactly, with case and blanks
    // included.
    for (const Case& c : std::vector<Case>{
             {"ValueInSet", All({If("mood", {"angry", "happy"})}), true},
             {"ValueNotInSet", All({If("mood", {"sad"})}), false},
             {"ValueNotInSetNegated", All({If("mood", {"sad"}, true)}), true},
             {"ValueInSetNegated", All({If("mood", {"happy"}, true)}), false},
             {"AbsentVariableFailsPositive", All({If("coat", {"red"})}), false},
             {"AbsentVariablePassesNegative", All({If("coat", {"red"}, true)}), true},
             {"EmptyValueIsAValue", All({If("hat", {""})}), true},
             {"ValuesCompareExactly", All({If("mood", {"Happy", "happy "})}), false},
             {"EmptyListHolds", All({}), true},
             {"AbsentListHolds", V::Conditions{}, true},
             {"AbsentValuesPositive", All({noValues}), false},
             {"AllMustHold", All({If("mood", {"happy"}), If("coat", {"red"})}), false},
             {"AllHold", All({If("mood", {"happy"}), If("coat", {"red"}, true)}), true},
         }) {
        EXPECT_EQ(c.conditions.Check(vars), c.holds) << c.name;
    }
}

// Candidates are tried in the order they were added and the first that holds is taken, so narrow
// ones have to stand before broad ones.
TEST(DragonbonesVariantsTest, ChoosesTheFirstHoldingCandidate) {
    V::Description d;
    d.slots.emplace();
    (*d.slots)["hat"] = {{"hat_red", All({If("hat", {"red"})})}, {"hat_any", All({If("hat", {"red", "blue"})})}};
    (*d.slots)["face"] = {{"face_happy", All({If("mood", {"happy"})})}, {"face_plain", All({})}};
    (*d.slots)["badge"] = {{"badge_on", All({If("badge", {"yes"})})}};
    (*d.slots)["scarf"] = {};
    d.animations.emplace();
    *d.animations = {{"dance", All({If("mood", {"happy"})})}, {"cheer", All({If("mood", {"happy"})})}};
    using Slots = std::vector<std::pair<std::string, std::optional<std::string>>>;

    // Just after the object is added: empty table.
    V::Choice empty = V::Choose(d, {});
    EXPECT_EQ(empty.slots,
              (Slots{{"hat", std::nullopt}, {"face", "face_plain"}, {"badge", std::nullopt}, {"scarf", std::nullopt}}));
    EXPECT_EQ(empty.animation, std::nullopt);

    // With "hat" set to "red" both hat candidates hold and hat_red wins by coming first. "dance"
    // and "cheer" have the same condition, and "dance" wins in the same way.
    V::Choice set = V::Choose(d, {{"hat", "red"}, {"mood", "happy"}});
    EXPECT_EQ(set.slots,
              (Slots{{"hat", "hat_red"}, {"face", "face_happy"}, {"badge", std::nullopt}, {"scarf", std::nullopt}}));
    EXPECT_EQ(set.animation, "dance");
    // "blue" fails hat_red and passes hat_any. Index 0 is "hat" because the result follows the
    // order in which the slots were added.
    EXPECT_EQ(V::Choose(d, {{"hat", "blue"}}).slots[0].second, "hat_any");

    // With neither slots nor animations present there is nothing to choose from, whatever the
    // variables say.
    V::Description none;
    EXPECT_TRUE(V::Choose(none, {{"hat", "red"}}).slots.empty());
    EXPECT_EQ(V::Choose(none, {{"hat", "red"}}).animation, std::nullopt);
}

// Writes the description through its base type and reads it back, so the bytes must carry the
// concrete type. The cast gives null if another type comes back. Registration is repeated on each
// call and comes first, because the serializer needs the record types.
template <class D> std::shared_ptr<D> RoundTrip(std::shared_ptr<SceneGraph::NodeDescription> d) {
    RegisterSkeletalNodeRecords();
    auto bytes = drama::RecordSerializer::Serialize(d);
    EXPECT_TRUE(bytes.has_value());
    // The expectation above does not stop the function, and a fatal assertion cannot be used where
    // a value is returned. This guard keeps the missing bytes from being read.
    if (!bytes) return nullptr;
    return std::dynamic_pointer_cast<D>(drama::RecordSerializer::Deserialize<SceneGraph::NodeDescription>(*bytes));
}

TEST(DragonbonesCompanionRecords, DescriptionsRoundTripKeepingMapOrderAndAbsence) {
    auto v = std::make_shared<V::Description>();
    v->id = "dress";
    v->dragonbonesID = "hero";
    // The names are added against alphabetical order, "zeta" before "alpha" and "z2" before "z1".
    // A container that sorts its keys would turn them round and be noticed. The order matters
    // because the first candidate that holds is the one chosen.
    v->slots.emplace();
    (*v->slots)["zeta"] = {{"z2", All({If("mood", {"sad", "happy"}, true)})}, {"z1", V::Conditions{}}};
    (*v->slots)["alpha"] = {{"a1", All({})}};
    v->animations.emplace();
    *v->animations = {{"wave", All({If("greet", {"yes"})})}, {"idle", All({})}};
    auto v2 = RoundTrip<V::Description>(v);
    ASSERT_TRUE(v2);
    EXPECT_EQ(v2->dragonbonesID, "hero");
    ASSERT_TRUE(v2->slots && v2->animations);
    std::vector<std::string> slotOrder, zetaOrder, animationOrder;
    for (auto& [slot, candidates] : *v2->slots)
        slotOrder.push_back(slot);
    for (auto& [display, conditions] : v2->slots->at("zeta"))
        zetaOrder.push_back(display);
    for (auto& [name, conditions] : *v2->animations)
        animationOrder.push_back(name);
    EXPECT_EQ(slotOrder, (std::vector<std::string>{"zeta", "alpha"}));
    EXPECT_EQ(zetaOrder, (std::vector<std::string>{"z2", "z1"}));
    EXPECT_EQ(animationOrder, (std::vector<std::string>{"wave", "idle"}));
    const V::Conditions& z2 = v2->slots->at("zeta").at("z2");
    ASSERT_TRUE(z2.conditions && z2.conditions->size() == 1);
    EXPECT_TRUE((*z2.conditions)[0].negative);
    EXPECT_EQ((*z2.conditions)[0].values, (std::vector<std::string>{"sad", "happy"}));
    // The list of "z1" was never set and must come back absent, not as an empty list, even though
    // Check treats the two alike.
    EXPECT_FALSE(v2->slots->at("zeta").at("z1").conditions);
    // The copy must also behave like the original: "wave" holds through "greet" and comes before
    // "idle", which would always hold.
    EXPECT_EQ(V::Choose(*v2, {{"mood", "calm"}, {"greet", "yes"}}).animation, "wave");

    // A default description has neither map, and reading must not create empty ones in their
    // place.
    auto none = RoundTrip<V::Description>(std::make_shared<V::Description>());
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->slots);
    EXPECT_FALSE(none->animations);

    // The id is left unset on purpose, so that both states of the optional field are covered by
    // this one description.
    auto t = std::make_shared<DragonbonesTagsNode::Description>();
    t->tags = "hair:long";
    t->ignoreSlots = std::vector<std::string>{"eyes"};
    auto t2 = RoundTrip<DragonbonesTagsNode::Description>(t);
    ASSERT_TRUE(t2);
    EXPECT_FALSE(t2->dragonbonesID); // absent stays absent: it means "the first DragonBones node"
    EXPECT_EQ(t2->tags, "hair:long");
    EXPECT_EQ(t2->ignoreSlots, (std::vector<std::string>{"eyes"}));
    // Now the field is set, and it has to return as a present value; falling back to absent would
    // change which node the tags dress.
    t->dragonbonesID = "";
    EXPECT_EQ(RoundTrip<DragonbonesTagsNode::Description>(t)->dragonbonesID, "");

    // The skin description needs its atlas paths kept as well, since they are part of the key
    // under which its data is requested.
    auto k = std::make_shared<DragonbonesSkinNode::Description>();
    k->dragonbonesID = "hero";
    k->path = "chars/hero_red_ske.json";
    k->atlasPaths = {"chars/hero_red_tex.json"};
    auto k2 = RoundTrip<DragonbonesSkinNode::Description>(k);
    ASSERT_TRUE(k2);
    EXPECT_EQ(k2->dragonbonesID, "hero");
    EXPECT_EQ(k2->path, "chars/hero_red_ske.json");
    EXPECT_EQ(k2->atlasPaths, (std::vector<std::string>{"chars/hero_red_tex.json"}));
}

} // namespace
} // namespace narravel::test
