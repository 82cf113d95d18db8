// The menu view, built top to bottom (docs/ui.md). Reference 1080 x 1920; panels are rounded cards under
// the shop header, widths stretch with the screen. Order on the canvas (later draws over earlier): the
// button bar over the story, the fade backdrop, the panels, the shop header, the video button, the menu's
// modal root, the diagnostic text.
#include <string>

#include "platform/core/entity.h"
#include "platform/ui/ui_builder.h"
#include "ui/localization.h"
#include "ui/menu/dynamic_image.h"
#include "ui/menu/menu_ui.h"
#include "ui/modals/modal_art.h"
#include "ui/modals/modal_scene.h"
#include "ui/rounded_corners.h"
#include "ui/ui_theme.h"

namespace narravel::player::ui {

using namespace platform;

namespace {

using namespace theme;

// The header row (counters), then a row for the video button (left) and the menu button (right), then
// the cards.
constexpr float kHeaderHeight = 120, kSecondRow = 24 + kHeaderHeight + 16, kRowHeight = 90;
// The second row starts at 24 + 120 + 16 = 160, so the cards start at 160 + 90 + 20 = 270 below
// the top edge.
constexpr float kCardTop = kSecondRow + kRowHeight + 20;

// Label settings with automatic sizing: the given size is the largest, and the text may shrink to
// half of it but not under 16. Text(54) ranges from 27 to 54, while Text(28) stops at 16 because
// its half would be 14.
LabelSetup Text(int size, Color color = kInk, TextAnchor anchor = TextAnchor::MiddleCenter) {
    LabelSetup s;
    s.fontSize = size;
    s.color = color;
    s.alignment = anchor;
    s.bestFit = true;
    s.maxSize = size;
    s.minSize = std::max(16, size / 2);
    return s;
}

// Top-stretched band inside a parent: `top` below its top edge, `inset` from both sides.
UIRect Band(float top, float height, float inset = 50) {
    // The pivot is on the top edge, so -top places that edge directly. With the anchors stretched
    // sideways the width is relative to the parent: Band(40, 90, 140) is 280 narrower than its
    // parent and covers 40 to 130 below its top.
    return {{0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-2 * inset, height}};
}

// Rounding is a separate component on the image's entity; for a square, a radius of half its side
// gives a circle, as for the badges (44 and 22).
Image* Rounded(Entity& parent, std::string name, const UIRect& rect, Color color, float radius) {
    Image* image = UIBuilder::CreateImage(parent, std::move(name), rect, color);
    image->GetEntity().AddComponent<RoundedCorners>(radius);
    return image;
}

// Finds the caption by the child name "Text". It returns null once Pill has renamed that child, so
// it cannot be used on the buttons built with a captionName.
Label* CaptionOf(Button* b) {
    Entity* text = b->GetEntity().Find("Text");
    return text ? text->GetComponent<Label>() : nullptr;
}

// A pill button; `captionName` renames its caption for views that look for "Label".
Button* Pill(Entity& parent, std::string name, const UIRect& rect, std::string_view caption, Color color,
             Color ink = kLightInk, const char* captionName = nullptr) {
    Button* b = UIBuilder::CreateButton(parent, std::move(name), rect, caption, color, Text(40, ink));
    // Half the height gives fully round ends: a button 130 high gets a radius of 65.
    b->GetEntity().AddComponent<RoundedCorners>(rect.size.y / 2);
    if (Label* l = CaptionOf(b)) {
        l->fontStyle = FontStyle::Bold;
        // Takes 40 off the caption's width and 12 off its height, keeping the text clear of the
        // round ends.
        GetOrAddRect(l->GetEntity()).SetSizeDelta({-40, -12});
        if (captionName) l->GetEntity().SetName(captionName);
    }
    return b;
}

// Connects a click to a member function of a view or of the menu. T is deduced from both the
// target and the handler, so the pointer must have exactly the handler's class or the call does
// not compile.
template <class T> void OnClick(Button* b, T* target, void (T::*handler)()) {
    b->onClick.AddPersistentListener<T>(target, [handler](T& t) { (t.*handler)(); });
}

// The label holds the key itself and is not registered here: the caller either registers it at
// once or hands it to the view as `_title`. The inset of 140 keeps it clear of the close cross,
// which reaches 115 in from the right edge.
Label* Title(Entity& card, std::string_view key) {
    Label* l = UIBuilder::CreateLabel(card, "Title", Band(40, 90, 140), key, Text(54));
    l->fontStyle = FontStyle::Bold;
    l->raycastTarget = false;
    return l;
}

// A panel: an inactive full-screen object with a rounded card under the header; returns the card.
Entity& Card(Entity& menuRoot, const std::string& name) {
    // The panel is what gets shown and hidden; the card only holds the contents. Callers therefore
    // put the view component on card.Parent(), since the views' SetVisible switches the entity
    // they sit on.
    Entity* panel = UIBuilder::CreateObject(menuRoot, name, UIRect::Stretch());
    panel->SetActive(false);
    // Leaves 270 free above and 60 below. On a panel 1920 high the height is 1920 - 330 = 1590 and
    // the centre moves down by (270 - 60) / 2 = 105, so the top edge lies 960 + 105 - 795 = 270
    // below the panel's top. The sides keep 40 each.
    Image* card = Rounded(
        *panel, "Card", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -(kCardTop - 60) / 2}, {-80, -(kCardTop + 60)}}, kPaper, 44);
    return card->GetEntity();
}

Button* CloseCross(Entity& card, MenuUI* menu, void (MenuUI::*handler)()) {
    // The centre is 85 below the card's top, the middle of the title band (40 + 90 / 2), so cross
    // and title line up.
    UIRect r{{1, 1}, {1, 1}, {0.5f, 0.5f}, {-70, -85}, {90, 90}};
    Button* b = UIBuilder::CreateButton(card, "BtnClose", r, "\u00D7", kCloseButton, Text(60));
    b->GetEntity().AddComponent<RoundedCorners>(45.0f);
    OnClick(b, menu, handler);
    return b;
}

// --- main menu

void BuildMainMenu(MenuUI& menu, Entity& menuRoot) {
    Entity& card = Card(menuRoot, "MainMenu");
    auto* view = card.Parent()->AddComponent<MainMenuUI>();
    // Registered here because MainMenuUI has no title field and its Awake looks only at the
    // children of `_content`.
    Localization::Register(Title(card, "MENU_TITLE"));
    CloseCross(card, &menu, &MenuUI::OnCloseBtn);
    // Insets of 160 at the top, 80 at the bottom and 50 at each side. On the reference screen that
    // leaves 1080 - 80 - 100 = 900 across and 1590 - 240 = 1350 down.
    Entity* content = UIBuilder::CreateObject(card, "Content", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -40}, {-100, -240}});
    view->_content = Ref<Entity>(content);
    struct Entry {
        MainMenuUI::ButtonID id;
        const char* caption;
    };
    const Entry main[] = {{MainMenuUI::ButtonID::Restart, "MENU_RESTART"},
                          {MainMenuUI::ButtonID::Seasons, "MENU_SEASONS"},
                          {MainMenuUI::ButtonID::Shop, "MENU_SHOP"},
                          {MainMenuUI::ButtonID::Profile, "MENU_PROFILE"},
                          {MainMenuUI::ButtonID::Settings, "MENU_SETTINGS"},
                          {MainMenuUI::ButtonID::Minigame, "MENU_MINIGAME"},
                          {MainMenuUI::ButtonID::MoreStories, "MENU_MORE_STORIES"}};
    // Buttons are 130 high and start 160 apart, leaving gaps of 30. The seventh covers 960 to
    // 1090, while the social row starts at 1230 in a content area 1350 high, so another button
    // here has little room.
    float top = 0;
    for (const Entry& e : main) {
        // The name must be built just as SetButton builds it, or the button cannot be bound. The
        // caption is a key with an underscore, which is how MainMenuUI::Awake knows to register
        // it.
        Button* b =
            Pill(*content, "Btn" + std::string(MainMenuUI::Name(e.id)), Band(top, 130, 60), e.caption, kPrimary);
        // SetButton looks for a direct child of the button with this name.
        Image* badge = Rounded(b->GetEntity(), "Badge", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-30, -26}, {44, 44}},
                               {0.9f, 0.2f, 0.3f, 1}, 22);
        // The badge lies over the button's corner and must not take the tap meant for the button.
        badge->raycastTarget = false;
        badge->GetEntity().SetActive(false);
        top += 160;
    }
    // The social links along the bottom, plain captions (no keys).
    const Entry social[] = {{MainMenuUI::ButtonID::Facebook, "Facebook"},
                            {MainMenuUI::ButtonID::Twitter, "Twitter"},
                            {MainMenuUI::ButtonID::Instagram, "Instagram"},
                            {MainMenuUI::ButtonID::VKGroup, "VK"}};
    // Four links 210 wide, centred at -345, -115, 115 and 345: gaps of 20 and outer edges at -450
    // and 450, which just fills the 900 of the reference width.
    float x = -3 * 115;
    for (const Entry& e : social) {
        UIRect r{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 20}, {210, 100}};
        Button* b = Pill(*content, "Btn" + std::string(MainMenuUI::Name(e.id)), r, e.caption, kSecondary);
        if (Label* l = CaptionOf(b)) {
            l->resizeTextForBestFit = false; // one line at a size that fits every link name
            l->fontSize = 28;
        }
        x += 230;
    }
    menu._mainMenu = Ref<MainMenuUI>(view);
}

// --- shop

ShopItemUI* BuildShopRow(Entity& parent, std::string name, const char* currencyKey, Color color) {
    // Builds a product row as a template: texts and icon stay empty, and the view component gets
    // references to the parts to fill. The whole row is the button, so its children are taken out
    // of hit testing and a tap on them reaches the background.
    Image* bg = Rounded(parent, std::move(name), UIRect::At({}, {900, 150}), color, 36);
    Entity& e = bg->GetEntity();
    auto* row = e.AddComponent<ShopItemUI>();
    auto* button = e.AddComponent<Button>();
    button->targetGraphic = Ref<Graphic>(bg);
    OnClick(button, row, &ShopItemUI::OnClick);
    Image* icon = UIBuilder::CreateImage(e, "Icon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, {110, 110}});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    // Starts right of the icon, which covers 30 to 140. In a row 900 wide it runs from 170 to 600
    // and the price tag from 616 to 876, so a wider tag needs a larger cut here.
    Label* info = UIBuilder::CreateLabel(e, "Info", {{0, 0}, {1, 1}, {0, 0.5f}, {170, 0}, {-470, -20}}, "",
                                         Text(44, kInk, TextAnchor::MiddleLeft));
    info->raycastTarget = false;
    Image* tag = Rounded(e, "PriceTag", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {260, 96}}, kPrimary, 48);
    tag->raycastTarget = false;
    Label* price = UIBuilder::CreateLabel(tag->GetEntity(), "Price", UIRect::Stretch(8), "", Text(38, kLightInk));
    price->fontStyle = FontStyle::Bold;
    price->raycastTarget = false;
    row->_price = Ref<Label>(price);
    row->_info = Ref<Label>(info);
    row->_icon = Ref<Image>(icon);
    // A localisation key and not a caption; its English text has a place for the amount, as in
    // "{0} Rubies".
    row->_currency = currencyKey;
    return row;
}

ShopHotDealUI* BuildHotDeal(Entity& card, std::string name, const char* currencyKey, ModalArt art) {
    // The band runs from 290 to 550, between the tabs, which end at 250, and the product list,
    // which starts at 580. Both hot deals and the earn-points block use this same band, so showing
    // two of them at once would draw one over the other.
    Image* bg = Rounded(card, std::move(name), Band(290, 260, 50), kGold, 40);
    Entity& e = bg->GetEntity();
    auto* deal = e.AddComponent<ShopHotDealUI>();
    auto* button = e.AddComponent<Button>();
    button->targetGraphic = Ref<Graphic>(bg);
    OnClick(button, deal, &ShopHotDealUI::OnClick);
    Label* tag = UIBuilder::CreateLabel(e, "Tag", UIRect::TopLeft({40, 20}, {500, 60}), "SHOP_HOT_DEAL",
                                        Text(36, kInk, TextAnchor::MiddleLeft));
    tag->raycastTarget = false;
    Image* icon = UIBuilder::CreateImage(e, "Icon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {40, -20}, {150, 150}},
                                         Color::White(), Sprite::FromTexture(GetModalArt(art)));
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    // On a card 1000 wide the band is 900 wide, so the title runs from 220 to 600 and the price
    // tag from 610 to 870.
    Label* title = UIBuilder::CreateLabel(e, "Title", {{0, 0}, {1, 1}, {0, 0.5f}, {220, -20}, {-520, -100}}, "",
                                          Text(52, kInk, TextAnchor::MiddleLeft));
    title->fontStyle = FontStyle::Bold;
    title->raycastTarget = false;
    Image* priceTag = Rounded(e, "PriceTag", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, -20}, {260, 100}}, kInk, 50);
    priceTag->raycastTarget = false;
    Label* price = UIBuilder::CreateLabel(priceTag->GetEntity(), "Price", UIRect::Stretch(8), "", Text(40, kLightInk));
    price->raycastTarget = false;
    deal->_title = Ref<Label>(title);
    deal->_price = Ref<Label>(price);
    deal->_currency = currencyKey;
    // Starts hidden, like the other two blocks that share this band.
    e.SetActive(false);
    return deal;
}

ShopEarnPointsUI* BuildEarnPoints(Entity& card) {
    Image* bg = Rounded(card, "EarnPoints", Band(290, 260, 50), kPointsRow, 40);
    // Only the button inside reacts here, unlike a hot deal, where the whole block is the button.
    bg->raycastTarget = false;
    Entity& e = bg->GetEntity();
    auto* block = e.AddComponent<ShopEarnPointsUI>();
    Label* caption = UIBuilder::CreateLabel(e, "Caption", UIRect::TopLeft({40, 20}, {600, 60}), "SHOP_YOUR_POINTS",
                                            Text(36, kInk, TextAnchor::MiddleLeft));
    caption->raycastTarget = false;
    // Uses the left half less 40: in a band 900 wide it ends at 450, and the button starts at 900
    // - 30 - 380 = 490.
    Label* points = UIBuilder::CreateLabel(e, "Points", {{0, 0}, {0.5f, 1}, {0, 0.5f}, {40, -20}, {-40, -100}}, "0",
                                           Text(72, kPrimary, TextAnchor::MiddleLeft));
    points->fontStyle = FontStyle::Bold;
    points->raycastTarget = false;
    Button* earn =
        Pill(e, "BtnEarn", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, -20}, {380, 110}}, "SHOP_EARN_POINTS", kPrimary);
    OnClick(earn, block, &ShopEarnPointsUI::OnClick);
    block->_points = Ref<Label>(points);
    // Works because the pill was made without a captionName, so its caption is still called
    // "Text".
    block->_buttonText = Ref<Label>(CaptionOf(earn));
    e.SetActive(false);
    return block;
}

// One tab of the shop: a plain pill with a coloured overlay that marks the selected state. Tabs
// are 300 wide and placed 320 apart, so three of them span -470 to 470 on a card 1000 wide.
Toggle* BuildTab(Entity& card, std::string name, float x, std::string_view key, ToggleGroup* group) {
    UIRect r{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {x, -150}, {300, 100}};
    Image* bg = Rounded(card, std::move(name), r, kRow, 50);
    Entity& e = bg->GetEntity();
    Image* on = Rounded(e, "Selected", UIRect::Stretch(), kPrimary, 50);
    on->raycastTarget = false;
    Label* caption = UIBuilder::CreateLabel(e, "Label", UIRect::Stretch(10), key, Text(38));
    caption->fontStyle = FontStyle::Bold;
    caption->raycastTarget = false;
    auto* toggle = e.AddComponent<Toggle>();
    toggle->targetGraphic = Ref<Graphic>(bg);
    toggle->graphic = Ref<Graphic>(on);
    // The tab starts off without telling its listeners, and the overlay is disabled by hand to
    // match. It joins the group only after that, so no tab enters the group switched on; OpenShop
    // chooses one through SelectTab.
    toggle->SetIsOnWithoutNotify(false);
    on->SetEnabled(false);
    toggle->SetGroup(group);
    return toggle;
}

// The handler is a template argument, so the listener captures nothing. A change of tab switches
// one toggle off and another on; testing `on` lets only the newly chosen tab act.
template <void (ShopUI::*Handler)()> void OnTabOn(Toggle* tab, ShopUI* shop) {
    tab->onValueChanged.AddPersistentListener<ShopUI>(shop, [](ShopUI& s, bool on) {
        if (on) (s.*Handler)();
    });
}

void BuildShop(MenuUI& menu, Entity& menuRoot) {
    Entity& card = Card(menuRoot, "Shop");
    Entity& panel = *card.Parent();
    auto* shop = panel.AddComponent<ShopUI>();
    shop->_title = Ref<Label>(Title(card, "SHOP_TITLE"));
    CloseCross(card, &menu, &MenuUI::OnCloseBtn);
    auto* group = card.AddComponent<ToggleGroup>();
    // Centres at -320, 0 and 320; a fourth tab would not fit the reference width at this size.
    shop->_rubiesTab = Ref<Toggle>(BuildTab(card, "TabRubies", -320, "SHOP_TAB_RUBIES", group));
    shop->_ticketsTab = Ref<Toggle>(BuildTab(card, "TabTickets", 0, "SHOP_TAB_TICKETS", group));
    shop->_exchangeTab = Ref<Toggle>(BuildTab(card, "TabExchange", 320, "SHOP_TAB_EXCHANGE", group));
    OnTabOn<&ShopUI::OnTabRubies>(shop->_rubiesTab.Get(), shop);
    OnTabOn<&ShopUI::OnTabTickets>(shop->_ticketsTab.Get(), shop);
    OnTabOn<&ShopUI::OnTabExchange>(shop->_exchangeTab.Get(), shop);
    shop->_rubyHotDeal = Ref<ShopHotDealUI>(BuildHotDeal(card, "RubyHotDeal", "SHOP_RUBY_AMOUNT", ModalArt::Ruby));
    shop->_ticketHotDeal =
        Ref<ShopHotDealUI>(BuildHotDeal(card, "TicketHotDeal", "SHOP_TICKET_AMOUNT", ModalArt::Ticket));
    shop->_earnPoints = Ref<ShopEarnPointsUI>(BuildEarnPoints(card));

    // The pivot is on the bottom edge: the list starts 40 above the card's bottom and is 620
    // shorter than the card, so it begins 580 below the top, 30 under the hot deal band.
    ScrollRect* scroll =
        UIBuilder::CreateScrollRect(card, "Products", {{0, 0}, {1, 1}, {0.5f, 0}, {0, 40}, {-60, -620}}, 0, false);
    // Alpha 0 hides the list's own background and lets the card show through.
    scroll->GetComponent<Image>()->SetColor({0, 0, 0, 0});
    Entity& content = scroll->content->GetEntity();
    auto* layout = UIBuilder::AddVerticalLayout(content, {10, 10, 10, 10}, 20);
    // Rows keep the height they were built with (150) instead of one set by the layout.
    layout->childControlHeight = false;
    layout->childAlignment = TextAnchor::UpperCenter;
    // Lets the content grow with its rows, so that the list has something to scroll once they are
    // taller than the view.
    content.AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    shop->_content = Ref<Entity>(&content);

    // The four templates hang under the panel and not under `_content`, so they are not entries of
    // the list themselves.
    shop->_rubyItem = Ref<ShopItemUI>(BuildShopRow(panel, "RubyItem", "SHOP_RUBY_AMOUNT", kRow));
    shop->_ticketItem = Ref<ShopItemUI>(BuildShopRow(panel, "TicketItem", "SHOP_TICKET_AMOUNT", kRow));
    shop->_rubyExchangeItem = Ref<ShopItemUI>(BuildShopRow(panel, "RubyExchangeItem", "SHOP_RUBY_AMOUNT", kPointsRow));
    shop->_ticketExchangeItem =
        Ref<ShopItemUI>(BuildShopRow(panel, "TicketExchangeItem", "SHOP_TICKET_AMOUNT", kPointsRow));
    // Templates must not be seen, so all four are switched off once their references are set.
    for (auto* t : {shop->_rubyItem.Get(), shop->_ticketItem.Get(), shop->_rubyExchangeItem.Get(),
                    shop->_ticketExchangeItem.Get()})
        t->GetEntity().SetActive(false);
    shop->_rubyIcons = {Sprite::FromTexture(GetModalArt(ModalArt::Ruby))};
    shop->_ticketIcons = {Sprite::FromTexture(GetModalArt(ModalArt::Ticket))};
    menu._shop = Ref<ShopUI>(shop);
}

// --- settings

void SettingsRow(Entity& content, const std::string& name, float top, std::string_view key,
                 GameSettingsUI::SliderID id) {
    // The row is a direct child of the content, and the caption and slider are direct children of
    // the row, because GameSettingsUI searches exactly two levels deep. In a row 150 high the
    // caption covers 0 to 60 and the slider 70 to 130.
    Entity* row = UIBuilder::CreateObject(content, name, Band(top, 150, 0));
    Label* label = UIBuilder::CreateLabel(*row, "Label", UIRect::TopLeft({0, 0}, {900, 60}), key,
                                          Text(40, kInk, TextAnchor::MiddleLeft));
    label->raycastTarget = false;
    // SetSlider builds the same name from the id, for example "SliderMainVolume"; a different name
    // here would leave the slider unbound.
    Slider* slider = UIBuilder::CreateSlider(*row, "Slider" + std::string(GameSettingsUI::Name(id)),
                                             {{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 60}});
    // The target is held as a general graphic; if it is not an image, the handle keeps its colour.
    if (auto* handle = dynamic_cast<Image*>(slider->targetGraphic.Get())) handle->SetColor(kPrimary);
}

// The game-settings block (rows of sliders and the text-animation toggle) in `area`.
GameSettingsUI* BuildGameSettingsBlock(Entity& owner, Entity& area) {
    // The component goes on `owner` and the rows go into `area`. The owner is what SetVisible
    // switches: the whole panel for the separate game settings, the inner block for the general
    // settings.
    auto* view = owner.AddComponent<GameSettingsUI>();
    Entity* content = UIBuilder::CreateObject(area, "Content", UIRect::Stretch());
    // Rows 150 high at 0, 170 and 340 leave gaps of 20. The last ends at 490 and the toggle covers
    // 520 to 600, so the block needs a height of at least 600.
    SettingsRow(*content, "MainVolume", 0, "SETTINGS_MAIN_VOLUME", GameSettingsUI::SliderID::MainVolume);
    SettingsRow(*content, "TextBackgroundAlpha", 170, "SETTINGS_TEXT_BACKGROUND",
                GameSettingsUI::SliderID::TextBackgroundAlpha);
    SettingsRow(*content, "AutoModeSpeed", 340, "SETTINGS_AUTO_SPEED", GameSettingsUI::SliderID::AutoModeSpeed);
    Toggle* toggle = UIBuilder::CreateToggle(*content, "TextAnimation", Band(520, 80, 0), "SETTINGS_TEXT_ANIMATION",
                                             Text(40, kInk, TextAnchor::MiddleLeft));
    // This link carries the reader's change to OnAnimationToggle, and it stays in place when the
    // callback is replaced. It is also why SetTextAnimation clears its callback before it sets the
    // toggle.
    toggle->onValueChanged.AddPersistentListener<GameSettingsUI>(
        view, [](GameSettingsUI& v, bool on) { v.OnAnimationToggle(on); });
    view->_content = Ref<Entity>(content);
    view->_textAnimation = Ref<Toggle>(toggle);
    return view;
}

void BuildGameSettings(MenuUI& menu, Entity& menuRoot) {
    Entity& card = Card(menuRoot, "GameSettings");
    CloseCross(card, &menu, &MenuUI::OnCloseBtn);
    Label* title = Title(card, "GAME_SETTINGS_TITLE");
    // Insets of 200 at the top and 80 at the bottom: the title ends at 130, and a card 1590 high
    // leaves 1310 for the rows.
    Entity* area = UIBuilder::CreateObject(card, "Block", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -60}, {-120, -280}});
    GameSettingsUI* view = BuildGameSettingsBlock(*card.Parent(), *area);
    view->_title = Ref<Label>(title);
    menu._gameSettings = Ref<GameSettingsUI>(view);
}

// The user part of a settings panel: the id (a tap copies it), the buttons and the copy notice.
void BuildUserPart(UserSettingsUI* view, Entity& card, std::string_view titleKey, float top) {
    // Serves both the account panel and the general settings, whose view is passed here as a
    // UserSettingsUI. `top` moves the id row, the buttons and the notice together.
    view->_title = Ref<Label>(Title(card, titleKey));
    Image* idBg = Rounded(card, "UserID", Band(top, 100, 60), kRow, 30);
    Label* id = UIBuilder::CreateLabel(idBg->GetEntity(), "Text", UIRect::Stretch(10), "UserID: ", Text(38));
    // Without this the text would take the tap instead of the background, which carries the click
    // handler.
    id->raycastTarget = false;
    idBg->GetEntity().AddComponent<ClickHandler>()->onClick.AddPersistentListener<UserSettingsUI>(
        view, [](UserSettingsUI& v) { v.OnProfile(); });
    view->_userID = Ref<Label>(id);
    // With top at 170 the id row covers 170 to 270 and this block 300 to 600.
    Entity* content = UIBuilder::CreateObject(card, "Content", Band(top + 130, 300, 60));
    // The caption is renamed to "Label", the child name the settings views use for captions; after
    // that CaptionOf no longer finds it.
    Pill(*content, "BtnChangeName", Band(0, 120, 0), "SETTINGS_CHANGE_NAME", kPrimary, kLightInk, "Label");
    Pill(*content, "BtnLanguage", Band(150, 120, 0), "SETTINGS_LANGUAGE", kPrimary, kLightInk, "Label");
    view->_content = Ref<Entity>(content);
    // Lies over the id row, 80 high within its 100, and is made after it so that it draws on top.
    Image* popup = Rounded(card, "CopyNotice", Band(top + 10, 80, 260), {0.1f, 0.1f, 0.18f, 1}, 40);
    popup->raycastTarget = false;
    Label* notice = UIBuilder::CreateLabel(popup->GetEntity(), "Text", UIRect::Stretch(8), "SETTINGS_ID_COPIED",
                                           Text(34, kLightInk));
    notice->raycastTarget = false;
    // Registered here because the view is given the popup's entity and not this label.
    Localization::Register(notice);
    popup->GetEntity().SetActive(false);
    view->_popup = Ref<Entity>(&popup->GetEntity());
}

void BuildUserSettings(MenuUI& menu, Entity& menuRoot) {
    Entity& card = Card(menuRoot, "UserSettings");
    CloseCross(card, &menu, &MenuUI::OnCloseBtn);
    auto* view = card.Parent()->AddComponent<UserSettingsUI>();
    BuildUserPart(view, card, "USER_SETTINGS_TITLE", 170);
    menu._userSettings = Ref<UserSettingsUI>(view);
}

void BuildGeneralSettings(MenuUI& menu, Entity& menuRoot) {
    Entity& card = Card(menuRoot, "GeneralSettings");
    CloseCross(card, &menu, &MenuUI::OnCloseBtn);
    auto* view = card.Parent()->AddComponent<GeneralSettingsUI>();
    BuildUserPart(view, card, "GENERAL_SETTINGS_TITLE", 170);
    // The top edge is at 640, 40 below the user part, which ends at 600. The height is the card's
    // less 700, which leaves 60 free at the bottom. On a card 1590 high that makes 890, or 810
    // inside the margin of 40, enough for the 600 the rows need.
    Image* block = Rounded(card, "GameSettings", {{0, 0}, {1, 1}, {0.5f, 1}, {0, -640}, {-100, -700}}, kRow, 36);
    block->raycastTarget = false;
    Entity* area = UIBuilder::CreateObject(block->GetEntity(), "Block", UIRect::Stretch(40));
    // This view gets no `_title`, which its Awake allows for; the panel's title belongs to the
    // user part.
    view->_gameSettings = Ref<GameSettingsUI>(BuildGameSettingsBlock(block->GetEntity(), *area));
    menu._generalSettings = Ref<GeneralSettingsUI>(view);
}

// --- season selection

SeasonItemUI* BuildSeasonTile(Entity& parent) {
    // Builds the template of a season tile. Cover, title bar and mark are stacked in that order,
    // so the later ones draw over the cover, and the whole tile is one button.
    Image* bg = Rounded(parent, "Season", UIRect::At({}, {900, 400}), {0.12f, 0.13f, 0.2f, 1}, 36);
    Entity& e = bg->GetEntity();
    auto* tile = e.AddComponent<SeasonItemUI>();
    auto* button = e.AddComponent<Button>();
    button->targetGraphic = Ref<Graphic>(bg);
    OnClick(button, tile, &SeasonItemUI::OnClick);
    Image* cover = UIBuilder::CreateImage(e, "Cover", UIRect::Stretch(16), Color::White());
    cover->raycastTarget = false;
    // The bar sits 16 above the tile's bottom and is 32 narrower, so its edges meet those of the
    // cover, which has the same margin of 16.
    Image* titleRect = UIBuilder::CreateImage(e, "TitleRect", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 16}, {-32, 100}},
                                              {0.05f, 0.05f, 0.1f, 0.75f});
    titleRect->raycastTarget = false;
    Label* title = UIBuilder::CreateLabel(titleRect->GetEntity(), "Text", UIRect::Stretch(12), "", Text(46, kLightInk));
    title->fontStyle = FontStyle::Bold;
    // The title is one line (its spaces never break it): it shrinks, and what still does not fit ends in "…".
    title->horizontalOverflow = HorizontalWrapMode::Overflow;
    title->shortenToFit = true;
    title->raycastTarget = false;
    Image* mark = Rounded(e, "Selection", {{0, 1}, {0, 1}, {0, 1}, {28, -28}, {300, 70}}, kGold, 35);
    mark->raycastTarget = false;
    Label* markText = UIBuilder::CreateLabel(mark->GetEntity(), "Text", UIRect::Stretch(6), "SEASON_CURRENT", Text(34));
    markText->raycastTarget = false;
    Localization::Register(markText);
    // The mark starts hidden; the view reaches it through `_selectionRect`.
    mark->GetEntity().SetActive(false);
    tile->_image = Ref<Image>(cover);
    tile->_title = Ref<Label>(title);
    tile->_titleRect = Ref<Entity>(&titleRect->GetEntity());
    tile->_selectionRect = Ref<Entity>(&mark->GetEntity());
    return tile;
}

void BuildSeasonSelection(MenuUI& menu, Entity& menuRoot) {
    Entity& card = Card(menuRoot, "SeasonSelection");
    Entity& panel = *card.Parent();
    auto* view = panel.AddComponent<SeasonSelectionUI>();
    view->_title = Ref<Label>(Title(card, "SEASONS_TITLE"));
    // The cross and "Back" differ: OnCloseAllBtn closes without stepping back, while OnCloseBtn
    // shows the main menu when the reader came from there.
    Button* close = CloseCross(card, &menu, &MenuUI::OnCloseAllBtn);
    Button* back = Pill(card, "BtnBack", UIRect::TopLeft({40, 40}, {200, 90}), "MODAL_BACK", kSecondary);
    Localization::Register(CaptionOf(back));
    OnClick(back, &menu, &MenuUI::OnCloseBtn);
    view->_closeBtn = Ref<Entity>(&close->GetEntity());
    view->_backBtn = Ref<Entity>(&back->GetEntity());

    // One area for both containers below, 190 from the card's top and 70 from its bottom.
    const UIRect area{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -60}, {-60, -260}};
    // The view gets two containers in the same place, a fixed column and a scrolling list.
    // Padding, spacing and alignment are the same in both, so a tile looks alike in either; a
    // change to one layout belongs in the other too.
    Entity* content = UIBuilder::CreateObject(card, "Content", area);
    auto* fixed = UIBuilder::AddVerticalLayout(*content, {0, 0, 20, 20}, 40);
    fixed->childControlHeight = false;
    fixed->childAlignment = TextAnchor::UpperCenter;
    ScrollRect* scroll = UIBuilder::CreateScrollRect(card, "Scroll", area, 0, true);
    scroll->GetComponent<Image>()->SetColor({0, 0, 0, 0});
    Entity& list = scroll->content->GetEntity();
    auto* layout = UIBuilder::AddVerticalLayout(list, {0, 0, 20, 20}, 40);
    layout->childControlHeight = false;
    layout->childAlignment = TextAnchor::UpperCenter;
    list.AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // Only the fixed column starts active; with both on, they would draw over each other.
    scroll->GetEntity().SetActive(false);
    view->_content = Ref<Entity>(content);
    view->_scroll = Ref<ScrollRect>(scroll);
    // Built under the panel and outside both containers, so the template does not count as a
    // season.
    SeasonItemUI* tile = BuildSeasonTile(panel);
    tile->GetEntity().SetActive(false);
    view->_item = Ref<SeasonItemUI>(tile);
    menu._seasonSelection = Ref<SeasonSelectionUI>(view);
}

// --- header, video button, button bar

void BuildShopHeader(MenuUI& menu, Entity& root) {
    // Starts 24 below the top and is 120 high, so it ends at 144, 16 above the second row.
    Entity* bar =
        UIBuilder::CreateObject(root, "ShopHeader", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-48, kHeaderHeight}});
    auto* header = bar->AddComponent<ShopHeaderUI>();
    // Builds one counter and returns its background and number, since the ticket counter gets more
    // parts below. Centred at -250 and 250 with a width of 460, the two leave a gap of 40 between
    // them and fit the bar's 1032 on the reference width.
    const auto counter = [&](const std::string& name, float x, ModalArt art, void (MenuUI::*handler)()) {
        UIRect r{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {460, 100}};
        Image* bg = Rounded(*bar, name, r, kMenuBar, 50);
        auto* button = bg->GetEntity().AddComponent<Button>();
        button->targetGraphic = Ref<Graphic>(bg);
        // A tap on a counter opens the shop on the tab for that currency.
        OnClick(button, &menu, handler);
        Image* icon =
            UIBuilder::CreateImage(bg->GetEntity(), "Icon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {16, 0}, {76, 76}},
                                   Color::White(), Sprite::FromTexture(GetModalArt(art)));
        icon->preserveAspect = true;
        icon->raycastTarget = false;
        Label* count =
            UIBuilder::CreateLabel(bg->GetEntity(), "Count", {{0, 0}, {1, 1}, {0, 0.5f}, {110, 0}, {-130, -10}}, "0",
                                   Text(46, kLightInk, TextAnchor::MiddleLeft));
        count->fontStyle = FontStyle::Bold;
        count->raycastTarget = false;
        return std::pair{bg, count};
    };
    auto [ruby, rubyCount] = counter("Rubies", -250, ModalArt::Ruby, &MenuUI::OnShopRuby);
    auto [ticket, ticketCount] = counter("Tickets", 250, ModalArt::Ticket, &MenuUI::OnShopTicket);
    Label* refill =
        UIBuilder::CreateLabel(ticket->GetEntity(), "Refill", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {190, 60}},
                               "", Text(34, kGold, TextAnchor::MiddleRight));
    refill->raycastTarget = false;
    refill->GetEntity().SetActive(false);
    // Sits on the counter and not on the refill label, because that label starts inactive and an
    // inactive entity would take the component with it.
    auto* countdown = ticket->GetEntity().AddComponent<CountdownLabelUI>();
    countdown->_text = Ref<Label>(refill);
    header->_ruby = Ref<Label>(rubyCount);
    header->_ticket = Ref<Label>(ticketCount);
    header->_rubyRect = Ref<Entity>(&ruby->GetEntity());
    header->_ticketRect = Ref<Entity>(&ticket->GetEntity());
    header->_counter = Ref<CountdownLabelUI>(countdown);
    // Hidden until the shop opens or UpdateHeaderVisible finds a counter to show.
    bar->SetActive(false);
    menu._shopHeader = Ref<ShopHeaderUI>(header);
}

void BuildVideoButton(MenuUI& menu, Entity& root) {
    // The second row under the header, at its left end; BuildButtons places the menu button at the
    // same height on the right.
    UIRect r{{0, 1}, {0, 1}, {0, 1}, {24, -kSecondRow}, {240, kRowHeight}};
    Entity* e = UIBuilder::CreateObject(root, "VideoButton", r);
    auto* view = e->AddComponent<VideoAdsBtnUI>();
    Button* on = Pill(*e, "On", UIRect::Stretch(), "VIDEO_BONUS", kGold, kInk);
    OnClick(on, view, &VideoAdsBtnUI::OnPressed);
    Localization::Register(CaptionOf(on));
    // "On" and "Off" fill the same rectangle, so one of them should be active at a time; the
    // button starts with "On".
    Image* off = Rounded(*e, "Off", UIRect::Stretch(), kSecondary, 50);
    Label* wait = UIBuilder::CreateLabel(off->GetEntity(), "Counter", UIRect::Stretch(8), "", Text(38, kLightInk));
    wait->raycastTarget = false;
    off->GetEntity().SetActive(false);
    // Placed on the outer object, which stays active while "Off" and its label are hidden.
    auto* countdown = e->AddComponent<CountdownLabelUI>();
    countdown->_text = Ref<Label>(wait);
    view->_on = Ref<Entity>(&on->GetEntity());
    view->_off = Ref<Entity>(&off->GetEntity());
    view->_counter = Ref<CountdownLabelUI>(countdown);
    // Hidden until MenuUI::SetVideoButton shows it.
    e->SetActive(false);
    menu._videoBtn = Ref<VideoAdsBtnUI>(view);
}

void BuildButtons(MenuUI& menu, Entity& root) {
    Entity* bar =
        UIBuilder::CreateObject(root, "MenuButtons", {{1, 1}, {1, 1}, {1, 1}, {-24, -kSecondRow}, {220, kRowHeight}});
    Button* home = Pill(*bar, "BtnMenu", UIRect::At({}, {220, kRowHeight}), "MENU_BUTTON", kMenuBar);
    Localization::Register(CaptionOf(home));
    OnClick(home, &menu, &MenuUI::OnHomeBtn);
    // Shown through SetButtonsVisible; opening a panel does not switch this bar off.
    bar->SetActive(false);
    menu._buttons = Ref<Entity>(bar);
}

} // namespace

MenuUI* MenuUI::Build(World& world, Camera* camera) {
    UIBuilder::EnsureEventSystem(world);
    Canvas* canvas = UIBuilder::CreateCanvas(world, "Menu UI", camera, {.sortingOrder = 20});
    Entity& root = canvas->GetEntity();
    auto* menu = root.AddComponent<MenuUI>();

    // Made before the fade, so the backdrop of an open panel darkens the bar too.
    BuildButtons(*menu, root);
    Image* fade = UIBuilder::CreateBackdrop(root, "Fade", {0.03f, 0.03f, 0.06f, 0.7f});
    fade->GetEntity().SetActive(false);
    menu->_fade = Ref<Entity>(&fade->GetEntity());

    // Holds the panels and nothing else, because ResetPanels hides every child of this object. The
    // header, the video button and the modal root are attached to the canvas root so that a change
    // of panel leaves them alone.
    Entity* panels = UIBuilder::CreateObject(root, "Menu", UIRect::Stretch());
    menu->_menuRoot = Ref<Entity>(panels);
    BuildMainMenu(*menu, *panels);
    BuildShop(*menu, *panels);
    BuildGameSettings(*menu, *panels);
    BuildUserSettings(*menu, *panels);
    BuildGeneralSettings(*menu, *panels);
    BuildSeasonSelection(*menu, *panels);

    BuildShopHeader(*menu, root);
    // The shop is built before the header because of the drawing order, so the link between them
    // can be made only now.
    menu->_shop->_shopHeader = menu->_shopHeader;
    BuildVideoButton(*menu, root);
    MenuModalUI* modal = BuildMenuModalUI(root);
    menu->_modal = Ref<MenuModalUI>(modal);

    // Made last to draw over everything else, modals included, and taken out of hit testing so
    // that taps pass through to what lies below.
    Label* debug = UIBuilder::CreateLabel(root, "DebugText", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 16}, {-32, 200}}, "",
                                          Text(28, {1, 1, 0.6f, 1}, TextAnchor::LowerLeft));
    debug->resizeTextForBestFit = false;
    debug->raycastTarget = false;
    debug->GetEntity().SetActive(false);
    menu->_debugText = Ref<Label>(debug);
    return menu;
}

const std::map<std::string, std::string>& MenuTexts::English() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    // The keys must match those given to the labels above character for character, and "{0}" marks
    // where the amount goes.
    static const std::map<std::string, std::string> texts = {
        {"TXT_CONFIRM_EXIT", "Do you want to quit?"},
        {"MENU_TITLE", "Menu"},
        {"MENU_BUTTON", "Menu"},
        {"MENU_RESTART", "Restart chapter"},
        {"MENU_SEASONS", "Seasons"},
        {"MENU_SHOP", "Shop"},
        {"MENU_PROFILE", "Profile"},
        {"MENU_SETTINGS", "Settings"},
        {"MENU_MINIGAME", "Minigame"},
        {"MENU_MORE_STORIES", "More stories"},
        {"SHOP_TITLE", "Shop"},
        {"SHOP_TAB_RUBIES", "Rubies"},
        {"SHOP_TAB_TICKETS", "Tickets"},
        {"SHOP_TAB_EXCHANGE", "Exchange"},
        {"SHOP_HOT_DEAL", "Hot deal"},
        {"SHOP_RUBY_AMOUNT", "{0} Rubies"},
        {"SHOP_TICKET_AMOUNT", "{0} Tickets"},
        {"SHOP_YOUR_POINTS", "Your points"},
        {"SHOP_EARN_POINTS", "Earn points"},
        {"VIDEO_BONUS", "Free"},
        {"GAME_SETTINGS_TITLE", "Game settings"},
        {"USER_SETTINGS_TITLE", "Account"},
        {"GENERAL_SETTINGS_TITLE", "Settings"},
        {"SETTINGS_MAIN_VOLUME", "Volume"},
        {"SETTINGS_TEXT_BACKGROUND", "Text box opacity"},
        {"SETTINGS_AUTO_SPEED", "Auto speed"},
        {"SETTINGS_TEXT_ANIMATION", "Text animation"},
        {"SETTINGS_CHANGE_NAME", "Change name"},
        {"SETTING_NAME", "Your name"},
        {"SETTINGS_LANGUAGE", "Language"},
        {"SETTINGS_ID_COPIED", "Copied"},
        {"SEASONS_TITLE", "Seasons"},
        {"SEASON_CURRENT", "Now reading"},
        {"MODAL_BACK", "Back"},
    };
    return texts;
}

} // namespace narravel::player::ui
