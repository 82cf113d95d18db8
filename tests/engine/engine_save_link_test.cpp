// A save made while a story plays keeps its variables, and a new engine gets them back from the file.
#include "engine/engine_save_link.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "drama/registered_types.h"
#include "engine/engine.h"
#include "platform/core/folders.h"
#include "support/chapter_builder.h"

namespace narravel::player {
namespace {

namespace fs = std::filesystem;

// The state has no commands, so no variable can come from the story: what the test finds was set
// by the test itself.
std::shared_ptr<Chapter> OneState() { return test::BuildChapter({{"S1", {}}}, {.id = "C"}); }

TEST(EngineSaveLink, AVariableSetWhilePlayingIsBackAfterLoadingTheSaveInANewEngine) {
    drama::RegisterDramaRecords();
    const fs::path root = fs::temp_directory_path() / "narravel_engine_save_link";
    // A failed ASSERT returns before the clean-up at the end, so a save from an earlier run may
    // still lie here and would be loaded.
    fs::remove_all(root);
    platform::Folders::SetPersistentData(root);
    {
        Engine::ResetStaticsForTesting();
        Engine engine;
        Engine::SetChapter(OneState());
        Engine::Load(Engine::Id("S1"), Engine::Id());
        auto command = std::make_shared<Command>();
        Engine::ExecuteOnce(command, "gold = 7");
        orlenna::SaveDataStore store;
        ConnectSaveDataStore(store);
        store.Load("user-1", "en");
        auto progress = std::make_shared<orlenna::SaveData>();
        progress->nickName = "Mia";
        store.SetData(progress);
        ASSERT_TRUE(store.SaveNow());
    }
    {
        // Variables are reached through static calls and could outlive the first engine. The reset
        // makes sure the 7 found below comes from the file.
        Engine::ResetStaticsForTesting();
        Engine engine;
        Engine::SetChapter(OneState());
        orlenna::SaveDataStore store;
        ConnectSaveDataStore(store);
        store.Load("user-1", "en");
        ASSERT_NE(store.GetData(), nullptr);
        // Put back before the load, so that a state starts with the saved values.
        RestoreSavedVariables(*store.GetData());
        Engine::Load(Engine::Id("S1"), Engine::Id());
        ASSERT_TRUE(Engine::GetVariables().contains("gold"));
        // Variables are kept as text, so the number assigned by the statement is compared as a
        // string.
        EXPECT_EQ(Engine::GetVariables().at("gold"), "7");
    }
    platform::Folders::Reset();
    fs::remove_all(root);
}

} // namespace
} // namespace narravel::player
