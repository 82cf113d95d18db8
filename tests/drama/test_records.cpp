/*
 * Supplies the tests with a record registry of their own and with batches of distinct record
 * objects. The registry is filled on first use and shared by reference from then on, so every
 * caller sees the same declarations.
 */
#include "support/test_records.h"

#include <mutex>
#include <utility>

namespace narravel::test {
// Low types come first, then the high ones, which start at 65 and stop below count or at 129. A
// count of 70 takes 65 to 69 from the high half, and a count of 65 or less takes none.
std::vector<platform::RecordPtr> MakeDistinctRecords(int count) {
    std::vector<platform::RecordPtr> out;
    detail::MakeNumberedLow(count, out);
    detail::MakeNumberedHigh(count, out);
    return out;
}

drama::RecordRegistry& TestRecords() {
    static drama::RecordRegistry registry;
    static std::once_flag once;
    // Callers that arrive during the first call wait until every type is declared, so none gets a
    // half-filled registry.
    std::call_once(once, [] {
        auto& r = registry;
        // Uses the same stored name as the player's real save record, so the test type stands for
        // the same stored form.
        NARRAVEL_RECORD(r, TestSaveData, "Narravel.Player.Orlenna.SaveData", nickName, episodeId, chapterId, commandId,
                        variables, variablesInit);
        NARRAVEL_RECORD(r, TestLocalSaveData, "Data.LocalSaveData", userId, data);
        NARRAVEL_RECORD(r, TestCommand, "Test.Command", id, startTime);
        NARRAVEL_RECORD_DERIVED(r, TestSay, TestCommand, "Test.Commands.Say", speaker, text, kind);
        NARRAVEL_RECORD_DERIVED(r, TestMove, TestCommand, "Test.Commands.Move", x, y, scale, easing);
        NARRAVEL_RECORD(r, TestState, "Test.Chapter+State", id, commands);
        NARRAVEL_RECORD(r, TestChapter, "Test.Chapter", id, states);
        NARRAVEL_RECORD(r, TestColor, "Test.Color", r, g, b);
        NARRAVEL_RECORD(r, TestScalars, "Test.Scalars", flag, count, ratio, name, kind, numbers, flags, kinds, labels,
                        nested, color, any, command, maybe);
        NARRAVEL_RECORD(r, TestWide, "Test.Wide", value);
        NARRAVEL_RECORD(r, TestNarrow, "Test.Narrow", value);
        NARRAVEL_RECORD(r, TestDouble, "Test.Double", value);
        NARRAVEL_RECORD(r, TestWideEnum, "Test.WideEnum", value);
        NARRAVEL_RECORD(r, TestBag, "Test.Bag", items);
        NARRAVEL_RECORD(r, TestAbstract, "Test.Abstract", value);
        NARRAVEL_RECORD_ENUM(r, TestKind, "TestKind", Plain, Bold, Italic);
        NARRAVEL_RECORD_ENUM(r, TestWideKind, "TestWideKind", A, B);
        detail::DeclareNumberedLow(r);
        detail::DeclareNumberedHigh(r);
    });
    return registry;
}

} // namespace narravel::test
