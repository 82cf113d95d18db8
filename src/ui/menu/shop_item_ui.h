#pragma once
// The shop's small views: a product row (ShopItemUI), the tab's highlighted product (ShopHotDealUI) and the
// earn-points block of the exchange tab (ShopEarnPointsUI). Each shows what the shop writes into it and
// calls its `onClick` when pressed. The `_currency` settings are localisation keys whose texts are formats
// with "{0}" for the amount; they are filled literally (server texts are never format strings).
#include <functional>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace narravel::player::ui {

class ShopItemUI : public platform::Behaviour {
public:
    ShopItemUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Label> _price;
    platform::Ref<platform::Label> _info;
    std::string _currency;
    platform::Ref<platform::Image> _icon;
    std::function<void()> onClick;

    // The price with its spaces made no-break, so a price never wraps inside.
    void SetPrice(const std::string& text);
    // The `_currency` format with the amount.
    void SetAmount(int amount);
    void OnClick();
};

class ShopHotDealUI : public platform::Behaviour {
public:
    ShopHotDealUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Label> _price;
    platform::Ref<platform::Label> _title;
    std::string _currency;
    std::function<void()> onClick;

    // The price as given.
    void SetPriceText(const std::string& text);
    void SetAmount(int amount);
    void OnClick();
};

class ShopEarnPointsUI : public platform::Behaviour {
public:
    ShopEarnPointsUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Label> _points;
    platform::Ref<platform::Label> _buttonText;
    std::function<void()> onClick;

    // Decimal digits, no grouping.
    void SetPoints(int points);
    void OnClick();

protected:
    // The button caption is a key: translated (with no-break spaces) each time the block shows.
    void OnEnable() override;

private:
    std::string buttonKey_;
};

} // namespace narravel::player::ui
