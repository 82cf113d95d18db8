/*
 * Lays out a looping strip of symbol images and moves it by a single number, position, measured in
 * turns. RollTo queues its work on the timeline and later LayoutReel calls run it: the callbacks
 * write position and highlight first, then the same call adds the free spin and places the images.
 */
#include "app/minigame/jackpot_reel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/entity.h"
#include "platform/ui/ui_builder.h"

namespace narravel::app {

using namespace platform;

namespace {

// The fractional part, kept within 0 and 1 (floor can leave 1 for tiny negative values).
float Wrap01(float v) { return std::clamp(v - std::floor(v), 0.0f, 1.0f); }

} // namespace

JackpotReel::JackpotReel(RectTransform& rect, const std::vector<std::shared_ptr<Texture>>& textures)
    : timeline(std::make_shared<player::StoryTimeline>()) {
    Vector2 origin = rect.pivot(); // anchored at the strip's pivot, a symbol's anchored position is its place
    for (const auto& texture : textures) {
        Vector2 size{texture ? float(texture->width()) : 0.0f, texture ? float(texture->height()) : 0.0f};
        auto sprite = Sprite::Create(texture, Rect{0, 0, size.x, size.y}, {0.5f, 0.5f}, 100);
        Image* image = UIBuilder::CreateImage(rect.GetEntity(), texture ? texture->name() : std::string(),
                                              {origin, origin, {0.5f, 0.5f}, {0, 0}, size}, Color::White(), sprite);
        image->raycastTarget = false;
        symbols.emplace_back(image);
    }
    strip = Ref<RectTransform>(&rect);
    LayoutReel(0);
}

void JackpotReel::LayoutReel(float dt) {
    timeline->Advance(dt);
    position = Wrap01(position + speed * dt);
    RectTransform* rect = strip.Get();
    if (!rect || symbols.empty()) return;
    const float width = rect->rect().width;
    const float n = float(symbols.size());
    // Symbols sit 0.8 of the reel's width apart and are drawn 0.7 of it wide, which leaves a small
    // gap: a reel 240 wide has a step of 192 and symbols 168 wide.
    const float length = 0.8f * width * n;
    for (size_t i = 0; i < symbols.size(); ++i) {
        Image* image = symbols[i].Get();
        if (!image) continue;
        // The added 0.5 puts the symbol at position in the middle, with p = 0.5 and y = 0. With 4
        // symbols and position 0.25, symbol 1 is centred and symbol 2 gets p = 0.75, one step
        // away.
        float p = Wrap01(float(i) / n - position + 0.5f);
        float y = length * (p - 0.5f);
        RectTransform& own = image->rectTransform();
        float ownWidth = own.rect().width;
        // A symbol without a size of its own cannot be scaled to the reel: it is not shown.
        float c = ownWidth > 0 ? 0.7f * width / ownWidth : 0.0f;
        // 0.3 of a step to either side is less than half, so at most one symbol is enlarged at a
        // time.
        if (std::fabs(y) < 0.3f * length / n) c *= highlight;
        own.SetAnchoredPosition({0, y});
        image->GetEntity().GetTransform().SetLocalScale({c, c, 1});
    }
}

void JackpotReel::RollTo(int32_t symbol, std::function<void()> onSet) {
    speed = 0;
    target = symbol;
    const float pos = symbols.empty() ? 0.0f : float(symbol) / float(symbols.size());
    timeline->Clear();
    // Runs one whole turn past the symbol and lets SetPosition wrap it: symbol 1 of 4 goes from 0
    // to 1.25 and rests at 0.25.
    timeline->AddLerp(
        std::nullopt, 0, 1, int32_t(player::Easing::OutElastic), [this, pos](float k) { SetPosition((pos + 1) * k); },
        0);
    timeline->AddLerp(
        std::nullopt, 1, 0.2f, int32_t(player::Easing::InQuad), [this](float k) { highlight = 1 + 0.1f * k; }, 0);
    timeline->AddEvent(std::nullopt, 1.2f, [onSet = std::move(onSet)](float) {
        if (onSet) onSet();
    });
    timeline->AddLerp(
        std::nullopt, 1.2f, 0.4f, int32_t(player::Easing::OutQuad), [this](float k) { highlight = 1 + 0.1f * (1 - k); },
        0);
}

bool JackpotReel::IsRolling() const { return timeline->GetRemainingTime() > 0; }

void JackpotReel::ResetReel() {
    timeline->Clear();
    position = 0;
    speed = 0;
    target = -1;
    highlight = 1;
    LayoutReel(0);
}

void JackpotReel::SetPosition(float value) { position = Wrap01(value); }

} // namespace narravel::app
