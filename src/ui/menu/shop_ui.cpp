/*
 * Rebuilds the shop's rows, header and highlight from one stored product list when the list or the
 * tab changes. SetItems and the OnTab handlers end in UpdateProducts, which clears the content,
 * copies a template for each product of the tab and then fills the highlight. SelectTab works
 * through the tab toggles instead; before the prototype root exists it only notes the tab, for
 * Start to restore. Labels whose text is a key are collected once and rewritten when the panel is
 * shown.
 */
#include "ui/menu/shop_ui.h"

#include <functional>

#include "platform/ui/ui_builder.h"

namespace narravel::player::ui {

using namespace platform;

namespace {

// Picture n of a currency's icons, the last one for the rest; none for an empty list.
std::shared_ptr<Sprite> Icon(const std::vector<std::shared_ptr<Sprite>>& icons, size_t n) {
    // The empty check must come first, as size() - 1 would wrap around at 0. With 3 icons, n = 1
    // gives the second and n = 5 the third.
    if (icons.empty()) return nullptr;
    return icons[std::min(n, icons.size() - 1)];
}

void Visit(Entity& e, const std::function<void(Entity&)>& visit) {
    visit(e);
    for (Entity* child : e.Children())
        Visit(*child, visit);
}

} // namespace

void ShopUI::SetVisible(bool visible) {
    GetEntity().SetActive(visible);
    if (!visible || !localizedLabels_) return;
    for (auto& [label, text] : *localizedLabels_)
        if (Label* l = label.Get()) l->SetText(Localization::GetText(text));
}

bool ShopUI::IsVisible() const { return GetEntity().ActiveSelf(); }

void ShopUI::OnEnable() { CollectLocalization(); }

void ShopUI::CollectLocalization() {
    // One pass only: once the labels show translations, their texts are no longer the keys. The
    // list is created before the walk, so a panel without keys also counts as done.
    if (localizedLabels_) return;
    localizedLabels_.emplace();
    Visit(GetEntity(), [this](Entity& e) {
        if (Label* l = e.GetComponent<Label>()) {
            const std::string text = l->text();
            if (Localization::HasKey(text)) localizedLabels_->emplace_back(Ref<Label>(l), Localization(text));
        }
    });
}

void ShopUI::Start() {
    EnsurePrototypeRoot();
    // Turning the toggles on can run the OnTab handlers and move currentTab_, so the tab chosen
    // before Start is noted first. With Tickets noted and the handlers run in turn, the loop ends
    // on Rubies and SelectTab brings Tickets back.
    const ShopTab noted = currentTab_;
    for (const Ref<Toggle>& tab : {_exchangeTab, _ticketsTab, _rubiesTab})
        if (Toggle* t = tab.Get()) t->SetIsOn(true);
    if (currentTab_ != noted) SelectTab(noted);
    if (Label* title = _title.Get()) Localization::Register(title);
}

void ShopUI::EnsurePrototypeRoot() {
    if (prototypeRoot_) return;
    std::vector<Entity*> templates;
    UITemplates::EnsurePrototypeRoot(GetEntity(), prototypeRoot_,
                                     {_rubyItem.Get() ? &_rubyItem->GetEntity() : nullptr,
                                      _ticketItem.Get() ? &_ticketItem->GetEntity() : nullptr,
                                      _rubyExchangeItem.Get() ? &_rubyExchangeItem->GetEntity() : nullptr,
                                      _ticketExchangeItem.Get() ? &_ticketExchangeItem->GetEntity() : nullptr});
}

void ShopUI::SelectTab(ShopTab tab) {
    if (!prototypeRoot_) {
        currentTab_ = tab;
        return;
    }
    // No rows are built here: that is left to UpdateProducts, by way of the OnTab handlers or
    // SetItems.
    Toggle* toggle = tab == ShopTab::Exchange  ? _exchangeTab.Get()
                     : tab == ShopTab::Tickets ? _ticketsTab.Get()
                                               : _rubiesTab.Get();
    if (toggle) toggle->SetIsOn(true);
    currentTab_ = tab;
    UpdateHeader(tab);
}

void ShopUI::OnTabRubies() { UpdateProducts(ShopTab::Rubies); }
void ShopUI::OnTabTickets() { UpdateProducts(ShopTab::Tickets); }
void ShopUI::OnTabExchange() { UpdateProducts(ShopTab::Exchange); }

void ShopUI::SetItems(std::optional<std::vector<ShopItemInfo>> items) {
    items_ = std::move(items);
    UpdateProducts(currentTab_);
}

void ShopUI::SetEarnPointsAction(std::function<void()> onClick) {
    if (ShopEarnPointsUI* e = _earnPoints.Get()) e->onClick = std::move(onClick);
}

void ShopUI::SetEarnPoints(int points) {
    if (ShopEarnPointsUI* e = _earnPoints.Get()) e->SetPoints(points);
}

void ShopUI::UpdateHeader(ShopTab tab) {
    ShopHeaderUI* header = _shopHeader.Get();
    if (!header) return;
    header->SetRubiesVisible(tab != ShopTab::Tickets);
    header->SetTicketsVisible(tab != ShopTab::Rubies);
}

void ShopUI::UpdateProducts(ShopTab tab) {
    EnsurePrototypeRoot();
    UpdateHeader(tab);
    currentTab_ = tab;
    Entity* content = _content.Get();
    if (content) {
        // The loop runs over its own copy of the child list, so destroying rows cannot disturb it.
        // Everything under _content goes, so nothing lasting may be placed there.
        const std::vector<Entity*> rows = content->Children();
        for (Entity* row : rows) {
            row->SetActive(false);
            row->Destroy();
        }
    }
    if (!items_) return;

    const ShopItemInfo* candidate = nullptr;
    size_t rubyCount = 0, ticketCount = 0;
    for (const ShopItemInfo& item : *items_) {
        if (item.tab != tab) continue;
        // Takes the tab's first product and lets each marked one replace it: of A, B (hot), C
        // (hot), D the result is C. The pointer leads into items_, which must stay unchanged until
        // this method ends.
        if (!candidate || item.hotDeal) candidate = &item;
        const bool ticket = item.currency == ShopCurrency::Ticket;
        ShopItemUI* templ = tab == ShopTab::Exchange ? (ticket ? _ticketExchangeItem.Get() : _rubyExchangeItem.Get())
                                                     : (ticket ? _ticketItem.Get() : _rubyItem.Get());
        if (!templ || !content) continue;
        Entity* copy = UITemplates::Instantiate(templ->GetEntity(), *content);
        ShopItemUI* row = copy ? copy->GetComponent<ShopItemUI>() : nullptr;
        if (!row) continue;
        row->SetPrice(item.price);
        row->SetAmount(item.amount);
        row->onClick = item.onBuy;
        // Each currency counts its own rows: ruby, ticket, ruby get pictures 0, 0 and 1.
        const size_t n = ticket ? ticketCount++ : rubyCount++;
        if (Image* icon = row->_icon.Get()) icon->SetSprite(Icon(ticket ? _ticketIcons : _rubyIcons, n));
    }

    if (ShopEarnPointsUI* e = _earnPoints.Get()) e->GetEntity().SetActive(tab == ShopTab::Exchange);
    // Both are hidden first, so a change of currency cannot leave the old highlight beside the new
    // one.
    if (ShopHotDealUI* h = _rubyHotDeal.Get()) h->GetEntity().SetActive(false);
    if (ShopHotDealUI* h = _ticketHotDeal.Get()) h->GetEntity().SetActive(false);
    if (tab == ShopTab::Exchange || !candidate) return;
    ShopHotDealUI* deal = candidate->currency == ShopCurrency::Ticket ? _ticketHotDeal.Get() : _rubyHotDeal.Get();
    if (!deal) return;
    deal->GetEntity().SetActive(true);
    deal->SetPriceText(candidate->price);
    deal->SetAmount(candidate->amount);
    deal->onClick = candidate->onBuy;
}

} // namespace narravel::player::ui
