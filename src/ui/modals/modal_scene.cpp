/*
 * Builds the three modal roots as entity trees in code. MakeRoot puts an inactive panel with a
 * backdrop under the canvas and adds the root component and its message dialog; the public
 * builders then add their other dialogs and store a reference to each in the root's fields. A
 * dialog is a card with its view component on it, filled by shared helpers, and OnClick ties its
 * buttons to the view's handlers. Nothing is shown here. Cards have to stay direct children of the
 * panel, because ModalUI::SetVisible looks for views only there.
 */
#include "ui/modals/modal_scene.h"

#include "platform/core/entity.h"
#include "platform/ui/ui_builder.h"
#include "ui/localization.h"
#include "ui/modals/modal_art.h"
#include "ui/rounded_corners.h"
#include "ui/ui_theme.h"

namespace narravel::player::ui {
namespace {

using namespace platform;
using namespace theme;

// Leaves 80 units on each side of the 1080-unit canvas. Some insets are worked out from this
// width, such as 310 for the prize icon (920 - 620 = 300, a square), so a new width needs them
// adjusted too.
constexpr float kCardWidth = 920;

LabelSetup TextStyle(int size, Color color, TextAnchor anchor = TextAnchor::MiddleCenter) {
    LabelSetup s;
    s.fontSize = size;
    s.color = color;
    s.alignment = anchor;
    return s;
}

// Top-stretched placement inside a card: `top` from the card's top edge, `inset` from both sides.
UIRect Band(float top, float height, float inset = 50) {
    // The anchors span the parent's width, so the x size is a difference and not a width: an inset
    // of 50 gives -100, which on a card means 920 - 100 = 820. With the pivot on the top edge, a
    // larger `top` moves the band down.
    return {{0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-2 * inset, height}};
}
// Centred horizontally at `x` from the card's centre, `bottom` above the card's bottom edge.
UIRect Bottom(float x, float bottom, Vector2 size) { return {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, bottom}, size}; }

// A dialog card (the view's object, inactive) with a soft shadow.
Entity& Card(Entity& panel, const std::string& name, float height) {
    Image* card = UIBuilder::CreateImage(panel, name, UIRect::At({0, 0}, {kCardWidth, height}), kPaper);
    Entity& e = card->GetEntity();
    // Switched off before the view is added, so the dialog stays hidden until its entry shows it.
    e.SetActive(false);
    e.AddComponent<RoundedCorners>(44.0f);
    return e;
}

// A single band whose text shrinks from 52 down to 28 to fit; unlike Message it cannot scroll.
// With the default `top` it covers 50 to 130 from the card's top, which is why content under it
// starts at 150.
Label* Caption(Entity& card, float top = 50) {
    LabelSetup s = TextStyle(52, kInk);
    s.bestFit = true;
    s.minSize = 28;
    s.maxSize = 52;
    Label* l = UIBuilder::CreateLabel(card, "Caption", Band(top, 80), "", s);
    l->fontStyle = FontStyle::Bold;
    l->raycastTarget = false;
    return l;
}

// The message: wraps at the card's width and scrolls inside a clipped area, so no text leaves the card.
Label* Message(Entity& card, float top, float height, std::string_view text = "") {
    ScrollRect* scroll = UIBuilder::CreateScrollRect(card, "MessageScroll", Band(top, height), 0, false);
    if (auto* bg = scroll->GetComponent<Image>()) bg->SetColor({0, 0, 0, 0});
    Entity& content = scroll->content->GetEntity();
    auto* group = UIBuilder::AddVerticalLayout(content, {0, 0, 4, 4});
    // The label's height follows its text and the fitter makes the content as tall as the label,
    // so a long text outgrows the clipped area and can be scrolled. The label's 60 is only a
    // starting height; its width of 820 equals the band's width at the default inset.
    group->childControlHeight = true;
    group->childForceExpandHeight = false;
    content.AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Label* l = UIBuilder::CreateLabel(content, "Message", UIRect::At({}, {kCardWidth - 100, 60}), text,
                                      TextStyle(40, kInk, TextAnchor::UpperCenter));
    l->raycastTarget = false;
    l->lineSpacing = 1.1f;
    return l;
}

// A pill button; its label ("Text") shrinks to fit long translations.
Button* Pill(Entity& parent, const std::string& name, const UIRect& rect, std::string_view key, Color color) {
    LabelSetup s = TextStyle(42, Color::White());
    s.bestFit = true;
    s.minSize = 22;
    s.maxSize = 42;
    Button* b = UIBuilder::CreateButton(parent, name, rect, key, color, s);
    // Half the height rounds the ends fully: 124 gives a radius of 62. So `rect.size.y` has to be
    // the real height, not a stretched difference as in Band.
    b->GetEntity().AddComponent<RoundedCorners>(rect.size.y / 2);
    if (Entity* text = b->GetEntity().Find("Text")) {
        GetOrAddRect(*text).SetSizeDelta({-48, -16});
        text->GetComponent<Label>()->fontStyle = FontStyle::Bold;
    }
    return b;
}

Label* ButtonLabel(Button* b) {
    Entity* text = b->GetEntity().Find("Text");
    return text ? text->GetComponent<Label>() : nullptr;
}

// The round close button in a card's top-right corner.
Button* CloseCross(Entity& card) {
    // Centred 60 units in from the top and right edges, the 84-unit circle covers 18 to 102 from
    // the top. Dialogs with a cross start their content at 110 or further down to stay clear of
    // it.
    UIRect r{{1, 1}, {1, 1}, {0.5f, 0.5f}, {-60, -60}, {84, 84}};
    Button* b = UIBuilder::CreateButton(card, "BtnClose", r, "\u00D7", kCloseButton, TextStyle(56, kInk));
    b->GetEntity().AddComponent<RoundedCorners>(42.0f);
    return b;
}

// The lambda holds only the member pointer and gets the view as its argument. `View` is deduced
// from both the view and the handler, so a handler inherited from a base class needs the type
// named, as in BuildOffer.
template <class View> void OnClick(Button* b, View* view, void (View::*handler)()) {
    b->onClick.AddPersistentListener<View>(view, [handler](View& v) { (v.*handler)(); });
}

Image* Backdrop(Entity& panel) { return UIBuilder::CreateBackdrop(panel, "Backdrop", {0.03f, 0.03f, 0.06f, 0.62f}); }

// The backdrop goes in before any dialog, so the cards come after it among the panel's children.
// The panel starts inactive; ModalUI::SetVisible turns it on with the first request.
Entity& Panel(Entity& canvasRoot, const std::string& name) {
    Entity* panel = UIBuilder::CreateObject(canvasRoot, name, UIRect::Stretch());
    panel->SetActive(false);
    Backdrop(*panel);
    return *panel;
}

// --- the views

ModalMessage* BuildMessage(Entity& panel) {
    Entity& card = Card(panel, "ModalMessage", 760);
    auto* v = card.AddComponent<ModalMessage>();
    v->_caption = Ref<Label>(Caption(card));
    // The message ends at 150 + 400 = 550 from the top and the button starts at 760 - 60 - 124 =
    // 576, so 26 units separate them. A change to one height has to respect the others.
    v->_message = Ref<Label>(Message(card, 150, 400));
    Button* ok = Pill(card, "BtnOK", Bottom(0, 60, {460, 124}), "MODAL_OK", kPrimary);
    v->_buttonText = Ref<Label>(ButtonLabel(ok));
    OnClick(ok, v, &ModalMessage::OnOK);
    return v;
}

ModalConfirm* BuildConfirm(Entity& panel) {
    Entity& card = Card(panel, "ModalConfirm", 760);
    auto* v = card.AddComponent<ModalConfirm>();
    v->_caption = Ref<Label>(Caption(card));
    v->_message = Ref<Label>(Message(card, 150, 400));
    // Two 380-unit buttons centred at -210 and 210 leave 40 between them and 60 at each side of
    // the card. The other two-button dialogs use the same placement.
    Button* cancel = Pill(card, "BtnCancel", Bottom(-210, 60, {380, 124}), "MODAL_NO", kSecondary);
    Button* ok = Pill(card, "BtnOK", Bottom(210, 60, {380, 124}), "MODAL_YES", kPrimary);
    v->_cancelText = Ref<Label>(ButtonLabel(cancel));
    v->_confirmText = Ref<Label>(ButtonLabel(ok));
    OnClick(ok, v, &ModalConfirm::OnOK);
    OnClick(cancel, v, &ModalConfirm::OnCancel);
    return v;
}

// A form's field (input, list): rounded, on a light grey ground.
void StyleFormField(Entity& field) {
    field.AddComponent<RoundedCorners>(24.0f);
    if (auto* bg = field.GetComponent<Image>()) bg->SetColor({0.91f, 0.91f, 0.93f, 1});
}

// The back, OK and close buttons of a form; the view translates only its OK label.
template <class View> void FormButtons(Entity& card, View* v) {
    Button* back = Pill(card, "BtnBack", Bottom(-210, 60, {380, 124}), "MODAL_BACK", kSecondary);
    Button* ok = Pill(card, "BtnOK", Bottom(210, 60, {380, 124}), "MODAL_OK", kPrimary);
    Button* close = CloseCross(card);
    v->_buttonText = Ref<Label>(ButtonLabel(ok));
    v->_backBtn = Ref<Entity>(&back->GetEntity());
    Localization::Register(ButtonLabel(back));
    v->_closeBtn = Ref<Entity>(&close->GetEntity());
    OnClick(ok, v, &View::OnOK);
    // Back and the cross share one handler, so the view cannot tell them apart.
    OnClick(back, v, &View::OnClose);
    OnClick(close, v, &View::OnClose);
}

ModalInput* BuildInput(Entity& panel) {
    Entity& card = Card(panel, "ModalInput", 740);
    auto* v = card.AddComponent<ModalInput>();
    // Forms have no caption: the message starts just below the cross and ends at 330, the field
    // covers 360 to 480, and the buttons start at 740 - 184 = 556.
    v->_message = Ref<Label>(Message(card, 110, 220));
    InputField* field = UIBuilder::CreateInputField(card, "InputField", Band(360, 120, 70), "",
                                                    TextStyle(44, kInk, TextAnchor::MiddleLeft));
    StyleFormField(field->GetEntity());
    v->_inputField = Ref<InputField>(field);
    FormButtons(card, v);
    return v;
}

ModalList* BuildList(Entity& panel) {
    Entity& card = Card(panel, "ModalList", 740);
    auto* v = card.AddComponent<ModalList>();
    v->_message = Ref<Label>(Message(card, 110, 220));
    Dropdown* dropdown =
        UIBuilder::CreateDropdown(card, "DropDown", Band(360, 120, 70), TextStyle(44, kInk, TextAnchor::MiddleLeft));
    StyleFormField(dropdown->GetEntity());
    dropdown->itemHeight = 110;
    Label* arrow =
        UIBuilder::CreateLabel(dropdown->GetEntity(), "Arrow", {{1, 0}, {1, 1}, {1, 0.5f}, {-30, 0}, {60, 0}}, "\u25BC",
                               TextStyle(36, kSecondary));
    // The arrow is only drawn; a tap on it is left to the dropdown underneath.
    arrow->raycastTarget = false;
    v->_dropDown = Ref<Dropdown>(dropdown);
    FormButtons(card, v);
    return v;
}

ModalPrize* BuildPrize(Entity& panel, const std::string& name) {
    Entity& card = Card(panel, name, 980);
    auto* v = card.AddComponent<ModalPrize>();
    v->_caption = Ref<Label>(Caption(card));
    Image* icon = UIBuilder::CreateImage(card, "Icon", Band(150, 300, 310), Color::White(),
                                         Sprite::FromTexture(GetModalArt(ModalArt::Ruby)));
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    // Lies over the same band as the icon, but 700 wide instead of 300. It starts inactive, so the
    // two do not cover each other at first.
    RawImage* custom = UIBuilder::CreateRawImage(card, "CustomIcon", Band(150, 300, 110), nullptr);
    custom->raycastTarget = false;
    custom->GetEntity().SetActive(false);
    v->_icon = Ref<Image>(icon);
    v->_customIcon = Ref<RawImage>(custom);
    v->_message = Ref<Label>(Message(card, 480, 340));
    Button* ok = Pill(card, "BtnOK", Bottom(0, 60, {460, 124}), "MODAL_OK", kPrimary);
    v->_buttonText = Ref<Label>(ButtonLabel(ok));
    OnClick(ok, v, &ModalPrize::OnOK);
    return v;
}

ModalReview* BuildReview(Entity& panel) {
    Entity& card = Card(panel, "ModalReview", 860);
    auto* v = card.AddComponent<ModalReview>();
    v->_caption = Ref<Label>(Caption(card));
    v->_caption->SetText("REVIEW_TITLE");
    v->_message = Ref<Label>(Message(card, 150, 200, "REVIEW_MESSAGE"));
    auto starOff = Sprite::FromTexture(GetModalArt(ModalArt::StarOff));
    auto starOn = Sprite::FromTexture(GetModalArt(ModalArt::Star));
    for (int i = 0; i < 5; ++i) {
        // `i - 2` puts the third star in the middle: the centres run from -300 to 300 in steps of
        // 150, leaving 20 between stars. Vertically they cover 395 to 525, between the message's
        // end at 350 and the buttons at 676.
        UIRect r{{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {float(i - 2) * 150, -460}, {130, 130}};
        Image* off = UIBuilder::CreateImage(card, "Star" + std::to_string(i + 1), r, Color::White(), starOff);
        Image* on = UIBuilder::CreateImage(off->GetEntity(), "Lit", UIRect::Stretch(), Color::White(), starOn);
        // The unlit star is the tap target; the lit one lies over it and must let taps through.
        on->raycastTarget = false;
        auto* toggle = off->GetEntity().AddComponent<Toggle>();
        toggle->targetGraphic = Ref<Graphic>(off);
        toggle->graphic = Ref<Graphic>(on);
        // Starts with no rating and without telling listeners; the lit image is switched off
        // directly to match.
        toggle->SetIsOnWithoutNotify(false);
        on->SetEnabled(false);
        v->_stars.push_back(Ref<Toggle>(toggle));
    }
    Button* later = Pill(card, "BtnClose", Bottom(-210, 60, {380, 124}), "MODAL_LATER", kSecondary);
    Button* submit = Pill(card, "BtnSubmit", Bottom(210, 60, {380, 124}), "MODAL_SUBMIT", kPrimary);
    v->_cancelText = Ref<Label>(ButtonLabel(later));
    v->_submitText = Ref<Label>(ButtonLabel(submit));
    OnClick(submit, v, &ModalReview::OnOK);
    OnClick(later, v, &ModalReview::OnClose);
    return v;
}

ModalAd* BuildAd(Entity& panel, const std::string& name) {
    Entity& card = Card(panel, name, 1000);
    auto* v = card.AddComponent<ModalAd>();
    // The banner fills the frame's width; a very tall one is cut at the frame, never past the card.
    Entity* frame = UIBuilder::CreateObject(card, "Frame", Band(130, 660, 40));
    frame->AddComponent<RectMask2D>();
    // Starts as wide as the frame (920 - 80 = 840) and centred in it. The frame's 660 units are
    // the most height that can be seen.
    RawImage* image = UIBuilder::CreateRawImage(
        *frame, "Banner", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kCardWidth - 80, 400}}, nullptr);
    v->_rect = Ref<RectTransform>(&GetOrAddRect(*frame));
    v->_image = Ref<RawImage>(image);
    // A tap on the banner is its OK, as is the button.
    auto* tap = image->GetEntity().AddComponent<Button>();
    tap->targetGraphic = Ref<Graphic>(image);
    tap->colors.pressedColor = {0.9f, 0.9f, 0.9f, 1};
    OnClick(tap, v, &ModalAd::OnOK);
    Button* ok = Pill(card, "BtnOK", Bottom(0, 60, {460, 124}), "MODAL_OK", kPrimary);
    Button* close = CloseCross(card);
    Localization::Register(ButtonLabel(ok)); // the ad view has no labels of its own
    OnClick(ok, v, &ModalAd::OnOK);
    OnClick(close, v, &ModalAd::OnClose);
    return v;
}

// A column of pill buttons under a message; hidden buttons leave no gap.
Entity& ButtonColumn(Entity& card, float top) {
    Entity* column = UIBuilder::CreateObject(card, "Buttons", Band(top, 600, 110));
    auto* group = UIBuilder::AddVerticalLayout(*column, {0, 0, 0, 0}, 28);
    // The group takes heights from each button's LayoutElement, and with force-expand off the
    // buttons keep them instead of sharing out the column's 600 units.
    group->childControlHeight = true;
    group->childForceExpandHeight = false;
    return *column;
}

Button* ColumnButton(Entity& column, const std::string& name, std::string_view key, Color color) {
    Button* b = Pill(column, name, UIRect::At({}, {700, 124}), key, color);
    // The group controls heights, so the 124 in the rect alone is not enough; this is the height
    // it works with.
    b->GetEntity().AddComponent<LayoutElement>()->preferredHeightValue = 124;
    return b;
}

// One button of an end menu: its name, text key and colour, the view's field for it and its handler.
template <class View> struct MenuButton {
    const char* name;
    const char* key;
    Color color;
    Ref<Entity> View::*field;
    void (View::*onClick)();
};

// An end menu: a message over a column of buttons.
template <class View>
View* BuildEndMenu(Entity& panel, const char* name, float height, const char* messageKey,
                   std::initializer_list<MenuButton<View>> buttons) {
    Entity& card = Card(panel, name, height);
    auto* v = card.AddComponent<View>();
    Label* message = Caption(card, 70);
    message->SetText(messageKey);
    v->_message = Ref<Label>(message);
    Entity& column = ButtonColumn(card, 230);
    // The order of the table is the order in the column. Member pointers let one loop fill the
    // fields and wire the handlers of different views.
    for (const MenuButton<View>& b : buttons) {
        Button* button = ColumnButton(column, b.name, b.key, b.color);
        v->*b.field = Ref<Entity>(&button->GetEntity());
        OnClick(button, v, b.onClick);
    }
    return v;
}

ModalChapterEnd* BuildChapterEnd(Entity& panel) {
    using V = ModalChapterEnd;
    // The view type is named because nested braces give nothing to deduce it from. The height
    // leaves 780 - 230 = 550 units for the column: three buttons need 3 * 124 + 2 * 28 = 428,
    // while four would need 580, so it counts on one of the two restart buttons being hidden. Both
    // run OnRestart.
    return BuildEndMenu<V>(
        panel, "ModalChapterEnd", 780, "CHAPTER_END_MESSAGE",
        {{"BtnRestartFree", "CHAPTER_END_RESTART_FREE", kSecondary, &V::_restartFree, &V::OnRestart},
         {"BtnRestartTicket", "CHAPTER_END_RESTART_TICKET", kSecondary, &V::_restartTicket, &V::OnRestart},
         {"BtnContinue", "CHAPTER_END_CONTINUE", kPrimary, &V::_continue, &V::OnContinue},
         {"BtnDramaList", "MODAL_DRAMA_LIST", kSecondary, &V::_dramaList, &V::OnDramaList}});
}

ModalGameEnd* BuildGameEnd(Entity& panel) {
    using V = ModalGameEnd;
    // All four buttons fit here: their 580 units end at 230 + 580 = 810, which leaves 120 below
    // them in the card.
    return BuildEndMenu<V>(
        panel, "ModalGameEnd", 930, "GAME_END_MESSAGE",
        {{"BtnRestartChapter", "GAME_END_RESTART_CHAPTER", kSecondary, &V::_restartChapter, &V::OnRestartChapter},
         {"BtnRestartEpisode", "GAME_END_RESTART_EPISODE", kSecondary, &V::_restartEpisode, &V::OnRestartEpisode},
         {"BtnSelectSeason", "GAME_END_SELECT_SEASON", kPrimary, &V::_selectSeason, &V::OnSelectSeason},
         {"BtnDramaList", "MODAL_DRAMA_LIST", kSecondary, &V::_dramaList, &V::OnDramaList}});
}

template <class View>
View* BuildOffer(Entity& panel, const std::string& name, ModalArt art, const char* message, const char* button) {
    Entity& card = Card(panel, name, 780);
    auto* v = card.AddComponent<View>();
    Image* icon =
        UIBuilder::CreateImage(card, "Icon", Band(60, 220, 350), Color::White(), Sprite::FromTexture(GetModalArt(art)));
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    v->_message = Ref<Label>(Message(card, 310, 250, message));
    Button* ok = Pill(card, "BtnOK", Bottom(0, 60, {520, 124}), button, kPrimary);
    v->_buttonText = Ref<Label>(ButtonLabel(ok));
    // The handler is declared in ModalNotEnoughRuby, so that type is named instead of deduced.
    // `View` must be that class or derive from it, or this does not compile.
    OnClick<ModalNotEnoughRuby>(ok, v, &ModalNotEnoughRuby::OnOK);
    return v;
}

template <class Root> Root* MakeRoot(Entity& canvasRoot, const std::string& name) {
    Entity& panel = Panel(canvasRoot, name);
    auto* root = panel.AddComponent<Root>();
    // The field belongs to ModalUI, so the inherited ShowMessage has a view to work with in each
    // of the three roots.
    root->_messageView = Ref<ModalMessage>(BuildMessage(panel));
    return root;
}

} // namespace

GameModalUI* BuildGameModalUI(Entity& canvasRoot) {
    auto* root = MakeRoot<GameModalUI>(canvasRoot, "GameModalUI");
    Entity& panel = root->GetEntity();
    root->_confirm = Ref<ModalConfirm>(BuildConfirm(panel));
    root->_chapterEnd = Ref<ModalChapterEnd>(BuildChapterEnd(panel));
    root->_gameEnd = Ref<ModalGameEnd>(BuildGameEnd(panel));
    root->_banner = Ref<ModalAd>(BuildAd(panel, "ModalBanner"));
    return root;
}

MenuModalUI* BuildMenuModalUI(Entity& canvasRoot) {
    auto* root = MakeRoot<MenuModalUI>(canvasRoot, "MenuModalUI");
    Entity& panel = root->GetEntity();
    root->_list = Ref<ModalList>(BuildList(panel));
    root->_input = Ref<ModalInput>(BuildInput(panel));
    root->_prizeRuby = Ref<ModalPrize>(BuildPrize(panel, "ModalPrizeRuby"));
    root->_notEnoughRuby = Ref<ModalNotEnoughRuby>(BuildOffer<ModalNotEnoughRuby>(
        panel, "ModalNotEnoughRuby", ModalArt::Ruby, "MS_NOT_ENOUGH_RUBY", "NOT_ENOUGH_RUBY_BUTTON"));
    root->_notEnoughTicket = Ref<ModalNotEnoughTicket>(BuildOffer<ModalNotEnoughTicket>(
        panel, "ModalNotEnoughTicket", ModalArt::Ticket, "GET_TICKET_NOW", "NOT_ENOUGH_TICKET_BUTTON"));
    root->_review = Ref<ModalReview>(BuildReview(panel));
    root->_confirm = Ref<ModalConfirm>(BuildConfirm(panel));
    root->_ad = Ref<ModalAd>(BuildAd(panel, "ModalAd"));
    return root;
}

LoadingModalUI* BuildLoadingModalUI(Entity& canvasRoot) {
    auto* root = MakeRoot<LoadingModalUI>(canvasRoot, "LoadingModalUI");
    Entity& panel = root->GetEntity();
    root->_list = Ref<ModalList>(BuildList(panel));
    root->_announcement = Ref<ModalPrize>(BuildPrize(panel, "ModalAnnouncement"));
    return root;
}

const std::map<std::string, std::string>& ModalTexts::English() {
    // Built once, on the first call, and kept for the program's life, so the returned reference
    // stays valid. The builders name their keys as plain literals, so the compiler does not notice
    // one that is missing here: add an entry with each new key. The plural bonus texts carry {0}
    // for the number, and a single ruby has its own key.
    static const std::map<std::string, std::string> texts = {
        {"MODAL_OK", "OK"},
        {"MODAL_YES", "Yes"},
        {"MODAL_NO", "No"},
        {"MODAL_BACK", "Back"},
        {"MODAL_SUBMIT", "Submit"},
        {"MODAL_LATER", "Not now"},
        {"MODAL_DRAMA_LIST", "More stories"},
        {"REVIEW_TITLE", "Enjoying the story?"},
        {"REVIEW_MESSAGE", "Tap a star to rate the app. Your rating helps us write more stories."},
        {"CHAPTER_END_MESSAGE", "End of the chapter"},
        {"CHAPTER_END_RESTART_FREE", "Play the chapter again"},
        {"CHAPTER_END_RESTART_TICKET", "Play again for 1 ticket"},
        {"CHAPTER_END_CONTINUE", "Next chapter"},
        {"GAME_END_MESSAGE", "The End"},
        {"GAME_END_RESTART_CHAPTER", "Replay the chapter"},
        {"GAME_END_RESTART_EPISODE", "Replay the episode"},
        {"GAME_END_SELECT_SEASON", "Choose a season"},
        {"NOT_ENOUGH_RUBY_BUTTON", "Get rubies"},
        {"NOT_ENOUGH_TICKET_BUTTON", "Get tickets"},
        {"MS_NOT_ENOUGH_RUBY", "You do not have enough rubies."},
        {"NOT_ENOUGH_RUBY_TO_CHOICE", "You need more rubies for this choice."},
        {"GET_TICKET_NOW", "You are out of tickets. Get more now?"},
        {"LOGIN_BONUS_TITLE", "Login bonus"},
        {"LOGIN_BONUS_RUBY_MESSAGE", "You received 1 ruby for coming back today!"},
        {"LOGIN_BONUS_RUBIES_MESSAGE", "You received {0} rubies for coming back today!"},
        {"CHAPTER_COMPLETE_BONUS_TITLE", "Chapter complete"},
        {"CHAPTER_COMPLETE_BONUS_RUBY_MESSAGE", "You earned 1 ruby for finishing the chapter."},
        {"CHAPTER_COMPLETE_BONUS_RUBIES_MESSAGE", "You earned {0} rubies for finishing the chapter."},
    };
    return texts;
}

} // namespace narravel::player::ui
