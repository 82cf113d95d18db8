/*
 * Writes the shop's ruby and ticket counts into their labels and swaps the two looks of the video
 * button. The video button keeps its waiting state in the countdown itself: SetTimer sets the
 * looks and leaves the later swap to the countdown's end, OnEnable catches up on a swap that has
 * not happened, and OnPressed asks the countdown, not the looks.
 */
#include "ui/menu/shop_header_ui.h"

#include <string>

namespace narravel::player::ui {

using namespace platform;

// CloneByCopy copies the refs as they are, so a new Ref field needs its line here too, or a clone
// would keep pointing at the original's part.
void ShopHeaderUI::RemapReferences(const CloneMap& map) {
    map.Remap(_ruby);
    map.Remap(_ticket);
    map.Remap(_rubyRect);
    map.Remap(_ticketRect);
    map.Remap(_counter);
}

void ShopHeaderUI::SetRubies(int rubies) {
    if (Label* l = _ruby.Get()) l->SetText(std::to_string(rubies));
}

void ShopHeaderUI::SetTickets(int tickets) {
    if (Label* l = _ticket.Get()) l->SetText(std::to_string(tickets));
}

void ShopHeaderUI::SetVisible(bool visible) { GetEntity().SetActive(visible); }
bool ShopHeaderUI::IsVisible() const { return GetEntity().ActiveSelf(); }

void ShopHeaderUI::SetRubiesVisible(bool visible) {
    if (Entity* e = _rubyRect.Get()) e->SetActive(visible);
}

void ShopHeaderUI::SetTicketsVisible(bool visible) {
    if (Entity* e = _ticketRect.Get()) e->SetActive(visible);
}

int64_t ShopHeaderUI::RefillSecondsLeft() const {
    const CountdownLabelUI* counter = _counter.Get();
    return counter ? counter->Timer() : 0;
}

void VideoAdsBtnUI::RemapReferences(const CloneMap& map) {
    map.Remap(_on);
    map.Remap(_off);
    map.Remap(_counter);
}

void VideoAdsBtnUI::SetTimer(int seconds) {
    if (CountdownLabelUI* counter = _counter.Get()) {
        // The countdown's end switches the looks over: "on" shows and "off" goes, so the two never show
        // together.
        Ref<Entity> on = _on, off = _off;
        // Captures the two refs by value and not `this`, so the swap does not rely on this object
        // when the countdown ends.
        counter->onFinished = [on, off] {
            if (Entity* e = on.Get()) e->SetActive(true);
            if (Entity* e = off.Get()) e->SetActive(false);
        };
        counter->SetTimer(seconds);
    }
    // Whole seconds make the two tests exact opposites: 0 shows "on", 1 shows "off".
    if (Entity* e = _on.Get()) e->SetActive(seconds < 1);
    if (Entity* e = _off.Get()) e->SetActive(seconds > 0);
}

void VideoAdsBtnUI::OnEnable() {
    const CountdownLabelUI* counter = _counter.Get();
    Entity* off = _off.Get();
    if (!counter || !off || !off->ActiveSelf() || counter->Timer() > 0) return;
    if (Entity* on = _on.Get()) on->SetActive(true);
    off->SetActive(false);
}

void VideoAdsBtnUI::SetShown(bool shown) { GetEntity().SetActive(shown); }
bool VideoAdsBtnUI::IsShown() const { return GetEntity().ActiveSelf(); }

void VideoAdsBtnUI::OnPressed() {
    const CountdownLabelUI* counter = _counter.Get();
    if (counter && counter->Timer() > 0) return;
    if (onPressed) onPressed();
}

} // namespace narravel::player::ui
