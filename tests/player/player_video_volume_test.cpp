// The reader's main volume, as the story's audio module applies it, reaches the video players.
#include <gtest/gtest.h>

#include "drama/playback_settings.h"
#include "engine/engine.h"
#include "modules/audio_module.h"
#include "modules/video_player_facade.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "player/drama_view.h"
#include "video/video_player_facade.h"

namespace narravel::test {
namespace {

TEST(PlayerVideoVolumeTest, TheAudioModulesMainVolumeBecomesTheVideoVolume) {
    {
        platform::World world;
        world.MakeCurrent();
        player::VideoPlayerFacade::SetGlobalVolume(0.5f); // set before the story starts: taken on
        player::DramaView::AddEngine(world);
        EXPECT_EQ(player::video::VideoPlayerFacade::GlobalVolume(), 0.5f);
        platform::Entity* entity = world.FindByName("Audio");
        ASSERT_NE(entity, nullptr);
        auto* audio = entity->GetComponent<player::Audio>();
        ASSERT_NE(audio, nullptr);
        player::PlaybackSettings settings;
        settings.mainVolume = 0.25f;
        audio->ApplySettings(settings);
        EXPECT_EQ(player::video::VideoPlayerFacade::GlobalVolume(), 0.25f);
    }
    player::Engine::ResetStaticsForTesting();
    player::VideoPlayerFacade::ResetStaticsForTesting();
}

} // namespace
} // namespace narravel::test
