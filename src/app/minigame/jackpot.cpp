/*
 * Runs one slot-machine screen: taps move the phase on through UpdatePhase, while Update advances
 * the animations and the reels every frame. A normal spin takes one tap to ask for an outcome and
 * three to stop the reels; Update then moves to the result by itself once the last reel rests, and
 * a further tap returns to Idle. OnResult stores the points and symbol name that RollSlot and the
 * closing effect read. Fades and effects share one timeline, and each clears it before scheduling
 * its own steps, so UpdatePhase and OnExit do nothing while it is busy. Awake must run before
 * StartGame, because it builds the reels and records the colours and scale that later animations
 * multiply.
 */
#include "app/minigame/jackpot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/minigame/minigame_registry.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/preferences.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace narravel::app {

using namespace platform;
using player::Easing;

namespace {

constexpr float kFadeSeconds = 0.5f;

void Show(Entity* e, bool on) {
    if (e) e->SetActive(on);
}
template <class T> void Show(const Ref<T>& r, bool on) {
    if (T* t = r.Get()) Show(&t->GetEntity(), on);
}
void Show(const Ref<Entity>& r, bool on) { Show(r.Get(), on); }

// Changes only y, so an animation can stretch an object without losing its x and z scale.
template <class T> void SetVerticalScale(const Ref<T>& r, float y) {
    T* t = r.Get();
    if (!t) return;
    Transform& transform = t->GetEntity().GetTransform();
    Vector3 s = transform.LocalScale();
    transform.SetLocalScale({s.x, y, s.z});
}

void SetColor(const Ref<Image>& r, Color c) {
    if (Image* image = r.Get()) image->SetColor(c);
}

Color ColorOf(const Ref<Image>& r) { return r ? r->color() : Color::White(); }

void SetText(const Ref<Label>& r, const std::string& text) {
    if (Label* label = r.Get()) label->SetText(text);
}

} // namespace

// The flag is set in Awake and cleared in OnDestroy, so an object that was never active, or is
// already destroyed, is not unregistered here.
Jackpot::~Jackpot() {
    if (registered_) MinigameRegistry::Unregister(this);
}

void Jackpot::Awake() {
    MinigameRegistry::Register(this);
    registered_ = true;
    GetEntity().SetActive(false);
    Show(_canvas, true);
    if (_slotImages.size() < 2)
        Log::Error("Jackpot: the slot machine needs at least two symbols, it has " +
                   std::to_string(_slotImages.size()));
    // A rectangle that no longer exists is skipped, so there may be fewer reels than entries in
    // _slotRects; RollSlot checks its index for that reason.
    for (const auto& rect : _slotRects)
        if (RectTransform* r = rect.Get()) reels.push_back(std::make_unique<JackpotReel>(*r, _slotImages));
    // The resting scale is read once. Update multiplies this saved value, so the pulse does not
    // build up from frame to frame.
    if (_availableText) availableTextScale = _availableText->GetTransform().LocalScale();
    glowColors = {ColorOf(_glow0), ColorOf(_glow1), ColorOf(_glow2), ColorOf(_glow3)};
    muteButtonColor = ColorOf(_muteBtn);
}

void Jackpot::OnDestroy() {
    MinigameRegistry::Unregister(this);
    registered_ = false;
}

// Shows the screen and fades it in from opaque. The phase is left as it was, so a spin begun on an
// earlier visit goes on from there.
void Jackpot::StartGame(MinigameRequest request, std::function<void()> spinEnd, std::function<void()> exit) {
    requestStart = std::move(request);
    onSpinEnd = std::move(spinEnd);
    onExit = std::move(exit);
    if (_camera) _camera->GetEntity().SetActive(true);
    GetEntity().SetActive(true);
    PlayMusic();
    Show(_loseText, false);
    SetWinGameObjecsVisible(false);
    Show(_fade, true);
    timeline->Clear();
    timeline->AddLerp(
        std::nullopt, 0, kFadeSeconds,
        [this](float k) {
            if (_fade) _fade->SetAlpha(1 - k);
        },
        0);
    timeline->AddEvent(std::nullopt, timeline->GetEndTime(), [this](float) { Show(_fade, false); });
    for (auto& reel : reels)
        reel->ResetReel();
    // A missing preference reads as 0, which means sound on.
    SetSound(Preferences::GetInt(kMuteKey, 0) != 1);
}

void Jackpot::SetAvailable(bool value) {
    available = value;
    Show(_availableText, value);
    Show(_unavailableText, !value);
}

void Jackpot::SetPoints(int32_t value) { SetText(_pointsText, std::to_string(value)); }

void Jackpot::Update() {
    Time& time = GetEntity().GetWorld().GetTime();
    const float dt = time.DeltaTime();
    if (Entity* text = _availableText.Get()) {
        // The factor swings between 0.8 and 1.0, one full swing taking 2π / 1.5, about 4.2
        // seconds.
        float pulse = 0.9f + 0.1f * std::sin(1.5f * float(time.GameTime()));
        text->GetTransform().SetLocalScale(availableTextScale * pulse);
    }
    timeline->Advance(dt);
    if (!GetEntity().ActiveInHierarchy()) return; // the exit fade has just ended
    // No tap is needed after the third reel: this polls each frame until it has stopped, then
    // starts the win or loss effect.
    if (phase == JackpotPhase::ThirdStopped) UpdatePhase();
    if (_glow0 && _glow0->GetEntity().ActiveSelf()) {
        Transform& glow = _glow0->GetEntity().GetTransform();
        Vector3 e = glow.LocalEulerAngles();
        glow.SetLocalEulerAngles({e.x, e.y, e.z + 13.3f * dt});
        // The third glow copies the first one's angle, as the fourth copies the second's below, so
        // the pairs turn in opposite directions at 13.3 and 17.1 degrees per second.
        if (_glow2) _glow2->GetEntity().GetTransform().SetLocalEulerAngles(glow.LocalEulerAngles());
    }
    if (_glow1 && _glow1->GetEntity().ActiveSelf()) {
        Transform& glow = _glow1->GetEntity().GetTransform();
        Vector3 e = glow.LocalEulerAngles();
        glow.SetLocalEulerAngles({e.x, e.y, e.z - 17.1f * dt});
        if (_glow3) _glow3->GetEntity().GetTransform().SetLocalEulerAngles(glow.LocalEulerAngles());
    }
    for (auto& reel : reels)
        reel->LayoutReel(dt);
    if (Input::TakeKeyDown(KeyCode::Escape) > 0) OnExit();
}

void Jackpot::UpdatePhase() {
    if (Busy()) return;
    switch (phase) {
    case JackpotPhase::Idle:
        if (!available || !requestStart || !onSpinEnd) return;
        PlaySFX("click003");
        // Drops the previous spin's outcome, so nothing of it remains while the answer is awaited.
        points = -1;
        icon.clear();
        Show(_exitBtn, false);
        Show(_availableText, false);
        // The phase moves first: a server answer may come back inside the request.
        phase = JackpotPhase::Requesting;
        // The answer may come after the screen is gone.
        requestStart([self = Ref<Jackpot>(this)](int32_t p, std::string i) {
            if (Jackpot* jackpot = self.Get()) jackpot->OnResult(p, std::move(i));
        });
        return;
    case JackpotPhase::Requesting:
        return;
    case JackpotPhase::Spinning:
        phase = JackpotPhase::FirstStopped;
        RollSlot(0);
        return;
    case JackpotPhase::FirstStopped:
        phase = JackpotPhase::SecondStopped;
        RollSlot(1);
        return;
    case JackpotPhase::SecondStopped:
        phase = JackpotPhase::ThirdStopped;
        RollSlot(2);
        return;
    case JackpotPhase::ThirdStopped:
        // Only the last reel is checked. With no reels at all the result follows at once.
        if (!reels.empty() && reels.back()->IsRolling()) return;
        phase = JackpotPhase::Result;
        if (points >= 1)
            WinFX();
        else
            LostFX();
        return;
    case JackpotPhase::Result: {
        Show(_exitBtn, true);
        if (available) Show(_availableText, true);
        Show(_loseText, false);
        SetWinGameObjecsVisible(false);
        // The phase is Idle before the callback runs, so whatever the callback does meets a
        // finished spin.
        phase = JackpotPhase::Idle;
        if (onSpinEnd) onSpinEnd();
        return;
    }
    }
}

void Jackpot::OnResult(int32_t value, std::string name) {
    points = value;
    icon = std::move(name);
    phase = JackpotPhase::Spinning;
    for (auto& reel : reels) {
        // A negative target means no symbol is chosen yet; RollSlot tests for it when it reads the
        // reel before.
        reel->target = -1;
        reel->speed = Random::Range(0.9f, 1.1f);
    }
}

// Picks the symbol for one reel. On a loss each reel is drawn again until it differs from the one
// before, so three alike cannot come up: after symbol 2, a draw of 2 is repeated. On a win the
// first reel draws freely and the others copy their neighbour, unless the server's symbol name is
// found and replaces the choice.
void Jackpot::RollSlot(size_t index) {
    PlaySFX("click001");
    if (index >= reels.size()) return;
    const int32_t prev = index == 0 ? -1 : reels[index - 1]->target;
    const int count = int(_slotImages.size());
    int32_t s = 0;
    if (index == 0 || prev < 0 || points <= 0) {
        // With fewer than two symbols no draw can differ from the previous one.
        if (count >= 2) {
            do {
                s = Random::Range(0, count);
            } while (s == prev);
        }
        if (points <= 0) {
            reels[index]->RollTo(s, nullptr);
            return;
        }
    } else {
        s = prev;
    }
    // A win shows the server's symbol on every reel when the screen knows it.
    if (!icon.empty() && !_slotNames.empty()) {
        auto it = std::find(_slotNames.begin(), _slotNames.end(), icon);
        // The position in _slotNames is used as a symbol index, so both lists must keep the same
        // order. An unknown name leaves the choice made above.
        if (it != _slotNames.end()) s = int32_t(it - _slotNames.begin());
    }
    reels[index]->RollTo(s, [this] { PlaySFX("click002"); });
}

// Schedules the whole win sequence at once, each stage starting from the end of the one before.
// Glows fade in over 0 to 3 s, the closed chest rises until 5, coins start at 5, the chest shakes
// from 6 to 10 and squashes until 11, the open chest grows until 12, points count up until 13.3,
// and the label swells and settles until 15.3, when the stars appear. Taps and exit are ignored
// until then.
void Jackpot::WinFX() {
    auto& tl = *timeline;
    tl.Clear();
    tl.AddEvent(std::nullopt, 0, [this](float) {
        PlaySFX("charge001");
        SetWinGameObjecsVisible(true);
    });
    tl.AddLerp(
        std::nullopt, 0, 3, int32_t(Easing::OutBack),
        [this](float k) {
            const Ref<Image>* glows[] = {&_glow0, &_glow1, &_glow2, &_glow3};
            for (size_t i = 0; i < 4; ++i) {
                Color c = glowColors[i];
                // Scales the colour saved in Awake, not the current one, which would shrink with
                // every frame.
                SetColor(*glows[i], {c.r * k, c.g * k, c.b * k, c.a * k});
            }
        },
        0);
    float t = tl.GetEndTime();
    tl.AddEvent(std::nullopt, t, [this](float) {
        PlaySFX("win001");
        Show(_chestClosed, true);
    });
    tl.AddLerp(
        std::nullopt, t, 2, int32_t(Easing::OutElastic), [this](float k) { SetVerticalScale(_chestClosed, k); }, 0);
    t = tl.GetEndTime();
    tl.AddEvent(std::nullopt, t, [this](float) {
        Show(_coins, true);
        if (_coins) _coins->Play();
    });
    t += 1;
    tl.AddEvent(std::nullopt, t, [this](float) { PlaySFX("coins001"); });
    tl.AddLerp(
        std::nullopt, t, 4,
        [this](float k) {
            // Gives 16 bumps in 4 seconds, each up to 10% taller. The sine is zero at k = 1, so
            // the chest ends at scale 1, where the squash below begins.
            SetVerticalScale(_chestClosed, 1 + 0.1f * std::fabs(std::sin(16 * std::numbers::pi_v<float> * k)));
        },
        0);
    t = tl.GetEndTime();
    // Squashes to half height, the height at which the open chest starts, so the swap shows no
    // jump.
    tl.AddLerp(
        std::nullopt, t, 1, int32_t(Easing::InBack), [this](float k) { SetVerticalScale(_chestClosed, 1 - 0.5f * k); },
        0);
    t = tl.GetEndTime();
    tl.AddEvent(std::nullopt, t, [this](float) {
        PlaySFX("chest001");
        Show(_chestClosed, false);
        Show(_chestOpened, true);
        SetText(_winPoints, "0 pts");
        Show(_winPoints, true);
    });
    tl.AddLerp(
        std::nullopt, t, 1, int32_t(Easing::OutBack),
        [this](float k) { SetVerticalScale(_chestOpened, 0.5f + 0.5f * k); }, 0);
    t = tl.GetEndTime();
    tl.AddEvent(std::nullopt, t, [this](float) { PlaySFX("coins001"); });
    tl.AddLerp(
        std::nullopt, t, 1.3f,
        [this](float k) {
            float shown = float(points) * k;
            SetText(_winPoints, std::to_string(int64_t(std::nearbyint(shown))) + " pts");
            // The label bumps once per point counted and is back at scale 1 on whole numbers. With
            // 7 points, k = 0.5 gives 3.5: the text reads "4 pts" and the scale is 1.1.
            SetVerticalScale(_winPoints, 1 + 0.1f * std::fabs(std::sin(shown * std::numbers::pi_v<float>)));
        },
        0);
    t = tl.GetEndTime();
    tl.AddLerp(
        std::nullopt, t, 1, int32_t(Easing::InExpo), [this](float k) { SetVerticalScale(_winPoints, 1 + 0.5f * k); },
        0);
    t = tl.GetEndTime();
    tl.AddEvent(std::nullopt, t, [this](float) { PlaySFX("click002"); });
    tl.AddLerp(
        std::nullopt, t, 1, int32_t(Easing::OutExpo),
        [this](float k) { SetVerticalScale(_winPoints, 1.5f - 0.5f * k); }, 0);
    t = tl.GetEndTime();
    tl.AddEvent(std::nullopt, t, [this](float) {
        PlaySFX("win003");
        Show(_stars, true);
    });
}

void Jackpot::LostFX() {
    timeline->Clear();
    timeline->AddEvent(std::nullopt, 0, [this](float) { Show(_loseText, true); });
    timeline->AddLerp(
        std::nullopt, 0, 3, int32_t(Easing::OutBack),
        [this](float k) {
            if (Entity* text = _loseText.Get()) {
                Transform& transform = text->GetTransform();
                Vector3 e = transform.LocalEulerAngles();
                // Turns the sign from edge-on at 90 degrees to facing the reader at 0; OutBack
                // swings slightly past before it settles.
                transform.SetLocalEulerAngles({e.x, (1 - k) * 90, e.z});
            }
        },
        0);
}

// Switches the dimmed win look on or off. Chests, points and stars are hidden either way, since
// WinFX reveals them at their own times.
void Jackpot::SetWinGameObjecsVisible(bool visible) {
    SetColor(_bkg, visible ? Color{0.7f, 0.7f, 0.7f, 1} : Color::White());
    Color mute = muteButtonColor;
    // Starts from the saved colour, so repeated calls do not darken the buttons further; alpha is
    // kept.
    if (visible) mute = {mute.r * 0.7f, mute.g * 0.7f, mute.b * 0.7f, mute.a};
    SetColor(_muteBtn, mute);
    SetColor(_unmuteBtn, mute);
    for (auto* glow : {&_glow0, &_glow1, &_glow2, &_glow3})
        Show(*glow, visible);
    Show(_chestClosed, false);
    Show(_chestOpened, false);
    Show(_winPoints, false);
    Show(_stars, false);
    Show(_coins, visible);
    // The coin effect is made active but held still until WinFX plays it.
    if (visible && _coins) _coins->Stop();
}

// Fades to opaque, then hides the screen and its camera. The busy check also stops a second
// request from restarting the fade.
void Jackpot::OnExit() {
    if (Busy()) return;
    Show(_fade, true);
    timeline->Clear();
    timeline->AddLerp(
        std::nullopt, 0, kFadeSeconds,
        [this](float k) {
            if (_fade) _fade->SetAlpha(k);
        },
        0);
    timeline->AddEvent(std::nullopt, timeline->GetEndTime(), [this](float) {
        // Hiding comes before the callback; the other way round, a game restarted by the callback
        // would be hidden again.
        GetEntity().SetActive(false);
        if (_camera) _camera->GetEntity().SetActive(false);
        if (onExit) {
            auto callback = onExit; // the callback may start the game again
            callback();
        }
    });
}

void Jackpot::SetSound(bool on) {
    Show(_muteBtn, on);
    Show(_unmuteBtn, !on);
    // Must be set before PlayMusic below, which does nothing while the flag is off.
    sourcesEnabled_ = on;
    if (!on) {
        // A switched-off source falls silent.
        if (_bgmSource) _bgmSource->Stop();
        if (_sfxSource) _sfxSource->Stop();
    }
    if (on) PlayMusic();
    Preferences::SetInt(kMuteKey, on ? 0 : 1);
    Preferences::Save();
}

void Jackpot::PlayMusic() {
    if (sourcesEnabled_ && _bgmSource) _bgmSource->Play();
}

// Plays the first clip with this name; a name that is not in the list stays silent.
void Jackpot::PlaySFX(const std::string& name) {
    if (!sourcesEnabled_ || !_sfxSource) return;
    for (const auto& clip : _sfx) {
        if (clip && clip->name() == name) {
            _sfxSource->PlayOneShot(clip);
            return;
        }
    }
}

} // namespace narravel::app
