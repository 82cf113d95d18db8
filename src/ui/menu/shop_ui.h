#pragma once
// ShopUI: the shop panel. One tab at a time (rubies, tickets, exchange) lists the products of that tab,
// built as copies of four hidden templates; the rubies and tickets tabs highlight one product as the hot
// deal (the last one marked, else the first), the exchange tab shows the earn-points block instead. The
// shop knows nothing of stores: products come with their price texts and callbacks (`ShopItemInfo`), and a
// press calls the product's callback. Rows are rebuilt from the list on every change, never updated.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "ui/localization.h"
#include "ui/menu/shop_header_ui.h"
#include "ui/menu/shop_item_ui.h"

namespace narravel::player::ui {

enum class ShopTab : int { Rubies = 0, Tickets = 1, Exchange = 2 };
enum class ShopCurrency : int { Ruby = 0, Ticket = 1 };

// One product, built by the caller.
struct ShopItemInfo {
    ShopTab tab = ShopTab::Rubies;
    ShopCurrency currency = ShopCurrency::Ruby;
    std::string price;
    int amount = 0;
    bool hotDeal = false;
    std::function<void()> onBuy;
};

class ShopUI : public platform::Behaviour {
public:
    ShopUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return nullptr; }

    platform::Ref<platform::Label> _title;
    platform::Ref<platform::Entity> _content;
    platform::Ref<platform::Toggle> _rubiesTab;
    platform::Ref<platform::Toggle> _ticketsTab;
    platform::Ref<platform::Toggle> _exchangeTab;
    platform::Ref<ShopItemUI> _rubyItem;
    platform::Ref<ShopItemUI> _ticketItem;
    platform::Ref<ShopItemUI> _rubyExchangeItem;
    platform::Ref<ShopItemUI> _ticketExchangeItem;
    platform::Ref<ShopHotDealUI> _rubyHotDeal;
    platform::Ref<ShopHotDealUI> _ticketHotDeal;
    platform::Ref<ShopEarnPointsUI> _earnPoints;
    platform::Ref<ShopHeaderUI> _shopHeader; // may be absent
    std::vector<std::shared_ptr<platform::Sprite>> _rubyIcons;
    std::vector<std::shared_ptr<platform::Sprite>> _ticketIcons;

    void SelectTab(ShopTab tab);
    void OnTabRubies();
    void OnTabTickets();
    void OnTabExchange();
    // None leaves the tabs empty (the hot deals and the earn-points block keep their state).
    void SetItems(std::optional<std::vector<ShopItemInfo>> items);
    void SetEarnPointsAction(std::function<void()> onClick);
    void SetEarnPoints(int points);
    void SetVisible(bool visible);
    bool IsVisible() const;

    // Inspection (tests, tools).
    ShopTab CurrentTab() const { return currentTab_; }
    platform::Entity* PrototypeRoot() const { return prototypeRoot_; }
    size_t LocalizedLabelCount() const { return localizedLabels_ ? localizedLabels_->size() : 0; }

protected:
    void OnEnable() override;
    void Start() override;

private:
    void EnsurePrototypeRoot();
    void UpdateHeader(ShopTab tab);
    void UpdateProducts(ShopTab tab);
    void CollectLocalization();

    std::optional<std::vector<ShopItemInfo>> items_;
    ShopTab currentTab_ = ShopTab::Rubies;
    platform::Entity* prototypeRoot_ = nullptr;
    std::optional<std::vector<std::pair<platform::Ref<platform::Label>, Localization>>> localizedLabels_;
};

} // namespace narravel::player::ui
