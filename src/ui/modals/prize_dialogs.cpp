/*
 * Fills three dialog views from their data and turns button presses into answers. Each `Show`
 * stores the caller's callback before making the view visible, and the button handlers run it
 * without hiding the view themselves. The star row has no counter of its own: the toggles hold the
 * rating, are rewritten on each tap and are counted on submit. The banner is fitted to its frame
 * both when shown and on each change of visibility.
 */
#include "ui/modals/prize_dialogs.h"

#include <cmath>

#include "platform/core/entity.h"
#include "ui/localization.h"

namespace narravel::player::ui {

// --- ModalPrize

void ModalPrize::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_message);
    map.Remap(_caption);
    map.Remap(_buttonText);
    map.Remap(_icon);
    map.Remap(_customIcon);
}
void ModalPrize::OnViewStart() {
    ApplyVisible();
    RegisterLabel(_buttonText);
}
void ModalPrize::Show(const PrizeDialog& dialog) {
    SetText(_caption, dialog.title);
    // An empty title switches the whole caption object off; the next dialog with a title switches
    // it on again.
    if (platform::Label* l = _caption.Get()) l->GetEntity().SetActive(!dialog.title.empty());
    SetText(_message, dialog.text);
    callback_ = dialog.onOK;
    SetVisible(true);
    SetIcon(dialog.picture);
}
void ModalPrize::SetIcon(TextureRef texture) {
    // Decided before the move below, which leaves `texture` empty.
    bool custom = texture != nullptr;
    if (custom)
        if (platform::RawImage* r = _customIcon.Get()) r->SetTexture(std::move(texture));
    if (platform::RawImage* r = _customIcon.Get()) r->GetEntity().SetActive(custom);
    if (platform::Image* i = _icon.Get()) i->GetEntity().SetActive(!custom);
}
void ModalPrize::OnOK() { RunCallback(callback_); }

// --- ModalReview

void ModalReview::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_caption);
    map.Remap(_message);
    map.Remap(_submitText);
    map.Remap(_cancelText);
    for (auto& star : _stars)
        map.Remap(star);
}
void ModalReview::OnViewStart() {
    // Besides clearing the row, this first call attaches the tap listeners.
    OnStar(-1);
    ApplyVisible();
    RegisterLabel(_caption);
    RegisterLabel(_message);
    RegisterLabel(_submitText);
    RegisterLabel(_cancelText);
}
void ModalReview::SetVisible(bool visible) {
    if (!visible) OnStar(-1);
    ModalView::SetVisible(visible);
}
void ModalReview::Show(const ReviewDialog& dialog) {
    callback_ = dialog.onAnswer;
    SetVisible(true);
}
void ModalReview::OnStar(int index) {
    // Listeners come off the whole row before any toggle is set, so a change made by `SetIsOn`
    // cannot call back into this method halfway through.
    for (auto& star : _stars)
        if (platform::Toggle* t = star.Get()) t->onValueChanged.RemoveAllListeners();
    // A tap on the third star passes index 2: positions 0, 1 and 2 go on and the later ones off.
    for (size_t i = 0; i < _stars.size(); ++i)
        if (platform::Toggle* t = _stars[i].Get()) t->SetIsOn(index >= int(i));
    for (size_t i = 0; i < _stars.size(); ++i) {
        platform::Toggle* t = _stars[i].Get();
        if (!t) continue;
        t->onValueChanged.RemoveAllListeners();
        platform::Ref<ModalReview> self(this);
        int position = int(i);
        // The toggle's new value is ignored and only its position counts, so tapping a lit star
        // leaves it lit and clears those after it. `self` is looked up at the tap, and a view that
        // is gone is skipped.
        t->onValueChanged.AddListener([self, position](bool) {
            if (ModalReview* v = self.Get()) v->OnStar(position);
        });
    }
}
int ModalReview::StarsLit() const {
    int lit = 0;
    for (const auto& star : _stars)
        if (platform::Toggle* t = star.Get(); t && t->isOn()) ++lit;
    return lit;
}
void ModalReview::OnOK() {
    if (callback_) RunCallback(callback_, StarsLit());
}
void ModalReview::OnClose() { RunCallback(callback_, 0); }

// --- ModalAd

void ModalAd::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_rect);
    map.Remap(_image);
}
void ModalAd::SetVisible(bool visible) {
    ModalView::SetVisible(visible);
    FitImage();
}
void ModalAd::Show(const AdDialog& dialog) {
    if (platform::RawImage* r = _image.Get()) r->SetTexture(dialog.picture ? dialog.picture : PlaceholderPicture());
    FitImage();
    callback_ = dialog.onAnswer;
    SetVisible(true);
}
void ModalAd::Hide() {
    if (platform::RawImage* r = _image.Get()) r->SetTexture(platform::Texture::Black());
    SetVisible(false);
}
void ModalAd::FitImage() {
    platform::RawImage* r = _image.Get();
    platform::RectTransform* frame = _rect.Get();
    if (!r || !frame || !r->texture()) return;
    float tw = float(r->texture()->width()), th = float(r->texture()->height());
    if (!(tw > 0) || !(th > 0)) return;
    float width = frame->rect().width;
    // A 256 by 128 picture in a frame 600 wide gets the height 600 * 128 / 256 = 300.
    float height = width * th / tw;
    if (!std::isfinite(height)) return;
    r->rectTransform().SetSizeDelta({width, height});
}
void ModalAd::OnOK() { RunCallback(callback_, true); }
void ModalAd::OnClose() { RunCallback(callback_, false); }

TextureRef PlaceholderPicture() {
    // Held weakly: callers share one card while someone keeps it, and a call after the last owner
    // let go draws it again.
    static std::weak_ptr<platform::Texture> made;
    if (auto t = made.lock()) return t;
    constexpr int kW = 256, kH = 128;
    std::vector<platform::Color32> px(size_t(kW * kH));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // A grey card with a lighter "hill and sun" mark in its middle.
            int dx = x - 160, dy = y - 88;
            // A disc around (160, 88) of the pixels less than 16 away, as 16 * 16 = 256.
            bool sun = dx * dx + dy * dy < 256;
            // The hill peaks below row 56 at column 104 and drops one row for every two columns to
            // either side: at column 144 it is 56 - 40 / 2 = 36 rows high.
            bool hill = y < 56 - std::abs(x - 104) / 2 && x > 48 && x < 208;
            uint8_t v = sun || hill ? 170 : 120;
            px[size_t(y * kW + x)] = {v, v, uint8_t(v + 8), 255};
        }
    auto t = platform::Texture::FromPixels32(kW, kH, px);
    made = t;
    return t;
}

} // namespace narravel::player::ui
