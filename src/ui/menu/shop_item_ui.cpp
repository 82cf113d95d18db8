/*
 * Fills the shop's product views with prices and amounts and passes presses on to the callback the
 * shop has set. Amounts go through one helper that puts them into a translated format, and the
 * earn-points caption is translated anew on each enable.
 */
#include "ui/menu/shop_item_ui.h"

#include "platform/core/entity.h"
#include "ui/localization.h"
#include "ui/text_util.h"

namespace narravel::player::ui {

using namespace platform;

namespace {
// With a text of "{0} rubies" behind the key, 50 gives "50 rubies".
std::string AmountText(const std::string& currencyKey, int amount) {
    return Localization::Format(Localization(currencyKey), std::to_string(amount));
}
} // namespace

void ShopItemUI::RemapReferences(const CloneMap& map) {
    map.Remap(_price);
    map.Remap(_info);
    map.Remap(_icon);
}

void ShopItemUI::SetPrice(const std::string& text) {
    if (Label* l = _price.Get()) l->SetText(TextUtil::ToNoBreakSpaces(text));
}

void ShopItemUI::SetAmount(int amount) {
    if (Label* l = _info.Get()) l->SetText(AmountText(_currency, amount));
}

void ShopItemUI::OnClick() {
    // Calling an empty std::function throws, so a view without a callback must ignore the press.
    if (onClick) onClick();
}

void ShopHotDealUI::RemapReferences(const CloneMap& map) {
    map.Remap(_price);
    map.Remap(_title);
}

void ShopHotDealUI::SetPriceText(const std::string& text) {
    if (Label* l = _price.Get()) l->SetText(text);
}

void ShopHotDealUI::SetAmount(int amount) {
    if (Label* l = _title.Get()) l->SetText(AmountText(_currency, amount));
}

void ShopHotDealUI::OnClick() {
    if (onClick) onClick();
}

void ShopEarnPointsUI::RemapReferences(const CloneMap& map) {
    map.Remap(_points);
    map.Remap(_buttonText);
}

void ShopEarnPointsUI::SetPoints(int points) {
    if (Label* l = _points.Get()) l->SetText(std::to_string(points));
}

// A clone takes buttonKey_ along, so a copy of a block that has already been shown still
// translates from the key and not from the caption it displays.
void ShopEarnPointsUI::OnEnable() {
    Label* l = _buttonText.Get();
    if (!l) return;
    // The designed caption is the key; keep it, since the label then shows its translation.
    if (buttonKey_.empty()) buttonKey_ = l->text();
    l->SetText(TextUtil::ToNoBreakSpaces(Localization::GetText(Localization(buttonKey_))));
}

void ShopEarnPointsUI::OnClick() {
    if (onClick) onClick();
}

} // namespace narravel::player::ui
