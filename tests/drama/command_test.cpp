/*
 * Checks the base records of a chapter: the GUID text drawn for new ids, the defaults each record
 * starts with, and casts through the shared Record base. The LegacyCommand tests follow the repair
 * path, where an old command returns either itself or another command to use in its place.
 */
#include "drama/chapter.h"
#include "drama/command.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace narravel::player {
namespace {

TEST(CommandNewId, IsALowerCaseGuidText) {
    static const std::regex kGuid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    for (int i = 0; i < 20; ++i) {
        std::string id = Command::NewId();
        EXPECT_EQ(id.size(), 36u);
        EXPECT_TRUE(std::regex_match(id, kGuid)) << id;
    }
}

TEST(CommandNewId, NeverRepeats) {
    std::set<std::string> ids;
    for (int i = 0; i < 10000; ++i)
        ids.insert(Command::NewId());
    // The set drops duplicates, so a single repeated id would make it smaller than the number
    // drawn.
    EXPECT_EQ(ids.size(), 10000u);
}

TEST(RecordDefaults, EveryRecordStartsWithItsOwnFreshId) {
    Command a, b;
    MetaCommand meta;
    Chapter chapter;
    Chapter::CommandState state;
    EXPECT_EQ(a.startTime, 0.0f);
    EXPECT_EQ(meta.startTime, 0.0f);
    std::set<std::string> ids{a.id, b.id, meta.id, chapter.id, state.id};
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_TRUE(chapter.states.empty());
    EXPECT_TRUE(state.commands.empty());
}

TEST(RecordDefaults, StoredIdReplacesTheFreshOneExactly) {
    // The record reader overwrites the fields a stored record holds after default construction.
    Command command;
    command.id = "Intro-01";
    EXPECT_EQ(command.id, "Intro-01");
}

TEST(RecordDefaults, RecordsArePolymorphicStoredRecords) {
    std::shared_ptr<platform::Record> record = std::make_shared<MetaCommand>();
    EXPECT_NE(std::dynamic_pointer_cast<Command>(record), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<MetaCommand>(record), nullptr);
    record = std::make_shared<Chapter::CommandState>();
    // A CommandState is a Record but not a Command, so the cast gives null.
    EXPECT_EQ(std::dynamic_pointer_cast<Command>(record), nullptr);
}

struct RepairedInPlace : Command, LegacyCommand {
    CommandPtr LegacyFix() override {
        startTime = 2;
        // This needs the object to be owned by a shared_ptr already, which is why the test creates
        // it with make_shared.
        return shared_from_this();
    }
};

struct Replaced : Command, LegacyCommand {
    CommandPtr LegacyFix() override {
        auto replacement = std::make_shared<MetaCommand>();
        // The replacement was built with a fresh id; copying the old one keeps references to that
        // id valid.
        replacement->id = id;
        replacement->startTime = startTime;
        return replacement;
    }
};

CommandPtr Fix(const CommandPtr& command) {
    // LegacyCommand is a base separate from Command, so only a dynamic_cast can reach it. A
    // command without that base gives null here and is returned unchanged.
    if (auto* legacy = dynamic_cast<LegacyCommand*>(command.get())) return legacy->LegacyFix();
    return command;
}

TEST(LegacyCommand, MayRepairItselfOrHandBackAReplacement) {
    auto inPlace = std::make_shared<RepairedInPlace>();
    CommandPtr fixed = Fix(inPlace);
    EXPECT_EQ(fixed.get(), inPlace.get());
    EXPECT_EQ(fixed->startTime, 2.0f);

    auto old = std::make_shared<Replaced>();
    old->startTime = 3;
    fixed = Fix(old);
    EXPECT_NE(fixed.get(), old.get());
    EXPECT_EQ(fixed->id, old->id);
    EXPECT_NE(std::dynamic_pointer_cast<MetaCommand>(fixed), nullptr);

    auto plain = std::make_shared<Command>();
    EXPECT_EQ(Fix(plain).get(), plain.get());
}

} // namespace
} // namespace narravel::player
