#pragma once
// Jackpot: the slot-machine mini-game ("slot"). The reader taps to start a spin, the server decides its
// outcome (points won and a symbol name, through `requestStart`), and three reels play it out, stopped one
// by one by the reader's taps; a win ends in a chest that opens and counts up the points, a loss in a sign.
// One more tap after the result returns to Idle.
//
// - The behaviour sits on the screen's root object; made active once, it registers with the
//   MinigameRegistry and hides its object until StartGame. Jackpot::Build makes the whole screen
//   (jackpot_view_builder.cpp); scene settings are the underscored fields below and must be set before the
//   object is first active.
// - Every animation of the machine runs on its own timeline, and taps (UpdatePhase) and the exit wait
//   while it has time left; the reels roll on timelines of their own, so stopping one blocks nothing.
// - The sound choice persists in the preference "jackpot.mute" (1 off, 0 on).
// - A spin the server never answers leaves the machine in Requesting with the exit button hidden; the back
//   key still leaves. `phase` is kept across visits: a late answer resumes the spin on the next visit.
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/minigame/jackpot_reel.h"
#include "app/minigame/minigame.h"
#include "app/minigame/particle_effect_player.h"
#include "engine/story_timeline.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace narravel::app {

enum class JackpotPhase : int32_t {
    Idle = 0,
    Requesting = 1,
    Spinning = 3,
    FirstStopped = 4,
    SecondStopped = 5,
    ThirdStopped = 6,
    Result = 7,
};

// The pictures, sounds and effects of the screen; whatever is missing is drawn plain or stays silent.
struct JackpotAssets {
    std::vector<std::shared_ptr<platform::Texture>> slotImages; // at least two
    std::vector<std::string> slotNames;                         // as the server names the symbols
    std::shared_ptr<platform::Texture> background, glow, chestClosed, chestOpened;
    std::shared_ptr<platform::AudioClip> music;
    std::vector<std::shared_ptr<platform::AudioClip>> sfx; // found by clip name
    std::shared_ptr<player::particles::ParticleBundle> particles;
    std::string coinsEmitter = "coins", starsEmitter = "stars";
};

class Jackpot : public platform::Behaviour, public IMinigame {
public:
    static constexpr const char* kName = "slot";
    static constexpr const char* kMuteKey = "jackpot.mute";
    // The render layer of the screen: its camera draws nothing else, and no other camera draws it.
    static constexpr int kLayer = 7;

    Jackpot() = default;
    ~Jackpot() override;
    std::unique_ptr<platform::Component> Clone() const override { return nullptr; }

    // Builds the screen (reference 1080 x 1920) with its own UI camera (drawing into `target` when given)
    // and registers the game. The screen starts hidden.
    static Jackpot* Build(platform::World& world, const JackpotAssets& assets,
                          std::shared_ptr<platform::RenderTexture> target = nullptr);

    // IMinigame.
    std::string GetName() const override { return kName; }
    void StartGame(MinigameRequest request, std::function<void()> spinEnd, std::function<void()> exit) override;
    void Exit() override { OnExit(); }
    void SetAvailable(bool available) override;
    void SetPoints(int32_t points) override;

    // Bound to the screen's buttons.
    void OnInput() { UpdatePhase(); }
    void OnExit();
    void OnMute() { SetSound(false); }
    void OnUnmute() { SetSound(true); }

    // Settings.
    platform::Ref<platform::Entity> _canvas;
    platform::Ref<platform::Camera> _camera;
    platform::Ref<platform::Entity> _exitBtn;
    platform::Ref<platform::Entity> _availableText;
    platform::Ref<platform::Entity> _unavailableText;
    platform::Ref<platform::Entity> _loseText;
    platform::Ref<platform::Label> _pointsText;
    platform::Ref<platform::Image> _fade;
    std::vector<std::shared_ptr<platform::Texture>> _slotImages;
    std::vector<std::string> _slotNames;
    std::vector<platform::Ref<platform::RectTransform>> _slotRects;
    platform::Ref<platform::Image> _bkg, _glow0, _glow1, _glow2, _glow3, _chestClosed, _chestOpened;
    platform::Ref<ParticleEffectPlayer> _coins, _stars;
    platform::Ref<platform::Label> _winPoints;
    std::shared_ptr<platform::AudioSource> _bgmSource, _sfxSource;
    std::vector<std::shared_ptr<platform::AudioClip>> _sfx;
    platform::Ref<platform::Image> _muteBtn, _unmuteBtn;

    // State (read by tests and the app).
    JackpotPhase phase = JackpotPhase::Idle;
    MinigameRequest requestStart;
    std::function<void()> onSpinEnd, onExit;
    bool available = false;
    std::vector<std::unique_ptr<JackpotReel>> reels;
    platform::Vector3 availableTextScale{1, 1, 1};
    int32_t points = 0;
    std::string icon;
    std::shared_ptr<player::StoryTimeline> timeline = std::make_shared<player::StoryTimeline>();
    std::array<platform::Color, 4> glowColors{};
    platform::Color muteButtonColor = platform::Color::White();
    bool IsSoundOn() const { return sourcesEnabled_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdatePhase();
    void OnResult(int32_t points, std::string icon);
    void RollSlot(size_t index);
    void WinFX();
    void LostFX();
    void SetWinGameObjecsVisible(bool visible);
    void SetSound(bool on);
    void PlaySFX(const std::string& name);
    void PlayMusic();
    bool Busy() const { return timeline->GetRemainingTime() > 0; }

    bool sourcesEnabled_ = true; // both audio sources are switched together
    bool registered_ = false;
};

} // namespace narravel::app
