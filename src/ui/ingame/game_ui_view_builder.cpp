// The in-game UI view, built top to bottom (docs/ui.md): a rounded text box across the bottom with the
// speaker's name plate on its top edge and its buttons above its right end, the question panel between
// the top of the screen and the text box, and the backlog panel over everything. Reference 1080 x 1920;
// widths stretch with the screen, so narrower or wider screens keep every part on screen.
#include "platform/core/entity.h"
#include "platform/ui/ui_builder.h"
#include "ui/ingame/backlog_ui.h"
#include "ui/ingame/game_text_ui.h"
#include "ui/ingame/game_ui_view.h"
#include "ui/ingame/question_ui.h"
#include "ui/localization.h"
#include "ui/rounded_corners.h"
#include "ui/ui_theme.h"

namespace narravel::player::ui {

using namespace platform;

namespace {

using namespace theme;

constexpr float kBoxHeight = 420, kBoxBottom = 48, kChoiceHeight = 132;

LabelSetup Text(int size, TextAnchor anchor, Color color = kLightInk) {
    LabelSetup s;
    s.fontSize = size;
    s.maxSize = size;
    s.minSize = std::max(12, size / 2);
    s.alignment = anchor;
    s.color = color;
    return s;
}

// Rounded background image.
Image* Rounded(Entity& parent, std::string name, const UIRect& rect, Color color, float radius) {
    Image* image = UIBuilder::CreateImage(parent, std::move(name), rect, color);
    image->GetEntity().AddComponent<RoundedCorners>(radius);
    return image;
}

Button* PillButton(Entity& parent, std::string name, const UIRect& rect, std::string_view caption, Color color,
                   Color ink = kLightInk) {
    Button* button =
        UIBuilder::CreateButton(parent, std::move(name), rect, caption, color, Text(34, TextAnchor::MiddleCenter, ink));
    button->GetEntity().AddComponent<RoundedCorners>(rect.size.y / 2);
    if (Entity* text = button->GetEntity().Find("Text")) Localization::Register(text->GetComponent<Label>());
    return button;
}

template <class T> void OnClick(Button* button, T* target, void (T::*handler)()) {
    button->onClick.AddPersistentListener<T>(target, [handler](T& t) { (t.*handler)(); });
}

void BuildTextBox(GameUIView& view, Entity& root) {
    Image* bg = Rounded(root, "TextBox", {{0, 0}, {1, 0}, {0.5f, 0}, {0, kBoxBottom}, {-48, kBoxHeight}}, kNight, 40);
    bg->raycastTarget = false; // a tap on the box reads on: only its buttons belong to the UI
    Entity& box = bg->GetEntity();
    auto* text = box.AddComponent<GameTextUI>();
    text->_textBg = Ref<Image>(bg);

    // A long line shrinks to fit (down to a readable size); what still does not fit is clipped to the box.
    Entity* area = UIBuilder::CreateObject(box, "TextArea", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -20}, {-112, -150}});
    area->AddComponent<RectMask2D>();
    LabelSetup line = Text(48, TextAnchor::UpperLeft);
    line.bestFit = true;
    line.minSize = 26;
    Label* normal = UIBuilder::CreateLabel(*area, "Text", UIRect::Stretch(), "", line);
    line.bestFit = false;
    Label* jp = UIBuilder::CreateLabel(*area, "TextJp", UIRect::Stretch(), "", line);
    normal->lineSpacing = jp->lineSpacing = 1.15f;
    normal->raycastTarget = jp->raycastTarget = false;
    jp->GetEntity().SetActive(false);
    text->_text = Ref<Label>(normal);
    text->_textJp = Ref<Label>(jp);

    // The plate's room: from the box's left edge to two thirds of its width, straddling its top edge.
    Entity* room = UIBuilder::CreateObject(box, "SpeakerBox", {{0, 1}, {0.66f, 1}, {0, 0.5f}, {44, 0}, {0, 92}});
    Image* plate = Rounded(*room, "SpeakerBg", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {280, 92}}, kSpeakerPlate, 46);
    plate->raycastTarget = false;
    LabelSetup nameSetup = Text(44, TextAnchor::MiddleCenter);
    Label* name = UIBuilder::CreateLabel(plate->GetEntity(), "Speaker",
                                         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-96, -8}}, "", nameSetup);
    name->fontStyle = FontStyle::Bold;
    name->raycastTarget = false;
    name->horizontalOverflow = HorizontalWrapMode::Overflow;
    name->shortenToFit = true; // a name too long for the plate even at its smallest size ends in "…"
    text->_speakerBox = Ref<RectTransform>(&GetOrAddRect(*room));
    text->_speakerBg = Ref<Image>(plate);
    text->_speaker = Ref<Label>(name);
    room->SetActive(false);

    Image* ready = Rounded(box, "ReadyIcon", {{1, 0}, {1, 0}, {1, 0}, {-52, 40}, {34, 34}}, kGameAccent, 17);
    ready->raycastTarget = false;
    text->_readyIcon = Ref<Entity>(&ready->GetEntity());
    ready->GetEntity().SetActive(false);

    // Buttons in a row above the box's right end, clear of the name plate: backlog, hide, auto.
    const auto above = [](float right, float width) {
        return UIRect{{1, 1}, {1, 1}, {1, 0}, {-right, 62}, {width, 76}};
    };
    Button* autoOff = PillButton(box, "BtnAutoOff", above(24, 180), "AUTO", kGameButton);
    Button* autoOn = PillButton(box, "BtnAutoOn", above(24, 180), "AUTO", kGameAccent, kChoiceInk);
    Button* hide = PillButton(box, "BtnClose", above(224, 160), "HIDE", kGameButton);
    Button* log = PillButton(box, "BtnBacklog", above(404, 160), "LOG", kGameButton);
    OnClick(autoOff, text, &GameTextUI::OnAutoBtn);
    OnClick(autoOn, text, &GameTextUI::OnAutoBtn);
    OnClick(hide, text, &GameTextUI::OnCloseBtn);
    OnClick(log, &view, &GameUIView::OnBacklogBtn);
    text->_autoOffBtn = Ref<Entity>(&autoOff->GetEntity());
    text->_autoOnBtn = Ref<Entity>(&autoOn->GetEntity());
    text->SetAutoButtons(false);
    view._textBox = Ref<GameTextUI>(text);
    view._backlogButton = Ref<Button>(log);
    box.SetActive(false);
}

QuestionChoiceUI* BuildChoiceTemplate(Entity& parent, std::string name, Color color, bool premium) {
    Button* button = UIBuilder::CreateButton(parent, std::move(name), UIRect::At({}, {920, kChoiceHeight}), "", color,
                                             Text(44, TextAnchor::MiddleCenter, kChoiceInk));
    Entity& e = button->GetEntity();
    e.AddComponent<RoundedCorners>(kChoiceHeight / 2);
    auto* item = e.AddComponent<QuestionChoiceUI>();
    Label* caption = e.Find("Text")->GetComponent<Label>();
    caption->resizeTextForBestFit = true; // a long choice shrinks into its button
    caption->resizeTextMinSize = 24;
    caption->resizeTextMaxSize = 44;
    caption->alignment = TextAnchor::MiddleCenter;
    caption->raycastTarget = false;
    UIRect{{0, 0}, {1, 1}, {0.5f, 0.5f}, {premium ? -70.0f : 0.0f, 0}, {premium ? -300.0f : -120.0f, -16}}.ApplyTo(
        caption->rectTransform());
    item->_choiceText = Ref<Label>(caption);
    if (premium) {
        Image* tag =
            Rounded(e, "Price", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {150, 84}}, {0.75f, 0.16f, 0.36f, 1}, 42);
        tag->raycastTarget = false;
        Label* price = UIBuilder::CreateLabel(tag->GetEntity(), "PriceText", UIRect::Stretch(4), "",
                                              Text(38, TextAnchor::MiddleCenter));
        price->fontStyle = FontStyle::Bold;
        price->raycastTarget = false;
        item->_priceText = Ref<Label>(price);
    }
    OnClick(button, item, &QuestionChoiceUI::OnClick);
    return item;
}

void BuildQuestions(GameUIView& view, Entity& root) {
    // Between 220 units below the top and the text box's buttons.
    const float top = 220, bottom = kBoxBottom + kBoxHeight + 170;
    Entity* panel = UIBuilder::CreateObject(
        root, "Questions", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, (bottom - top) / 2}, {-40, -(top + bottom)}});
    auto* questions = panel->AddComponent<QuestionUI>();
    ScrollRect* scroll = UIBuilder::CreateScrollRect(*panel, "List", UIRect::Stretch(), 0, false);
    scroll->GetComponent<Image>()->SetColor({0, 0, 0, 0});
    scroll->GetComponent<Image>()->raycastTarget = false;
    questions->_content = scroll->content;
    questions->_scroll = Ref<ScrollRect>(scroll);
    QuestionChoiceUI* free = BuildChoiceTemplate(*panel, "Choice", kChoice, false);
    QuestionChoiceUI* premium = BuildChoiceTemplate(*panel, "PremiumChoice", kPremiumChoice, true);
    Entity* prototypes = nullptr;
    UITemplates::EnsurePrototypeRoot(*panel, prototypes, {&free->GetEntity(), &premium->GetEntity()});
    questions->_choiceTemplate = Ref<QuestionChoiceUI>(free);
    questions->_premiumChoiceTemplate = Ref<QuestionChoiceUI>(premium);
    view._questions = Ref<QuestionUI>(questions);
    panel->SetActive(false);
}

void BuildBacklog(GameUIView& view, Entity& root) {
    Entity* layer = UIBuilder::CreateObject(root, "Backlog", UIRect::Stretch());
    auto* backlog = layer->AddComponent<BacklogUI>();
    // One opaque full-screen panel: it hides the story below and takes every tap (no separate backdrop,
    // which would cost a second full-screen fill each frame).
    Image* panel = UIBuilder::CreateImage(*layer, "Panel", UIRect::Stretch(), kBacklogPanel);
    Entity& p = panel->GetEntity();
    Label* title = UIBuilder::CreateLabel(p, "Title", UIRect::TopLeft({56, 56}, {600, 80}), "BACKLOG",
                                          Text(52, TextAnchor::MiddleLeft, kGameAccent));
    title->fontStyle = FontStyle::Bold;
    Localization::Register(title);
    Button* close = PillButton(p, "BtnClose", {{1, 1}, {1, 1}, {1, 1}, {-48, -56}, {200, 80}}, "CLOSE", kGameButton);
    OnClick(close, backlog, &BacklogUI::OnClose);
    Image* rule = UIBuilder::CreateImage(p, "Rule", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -150}, {-96, 3}}, kSpeakerPlate);
    rule->raycastTarget = false;
    ScrollRect* scroll =
        UIBuilder::CreateScrollRect(p, "Scroll", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -60}, {-96, -276}}, 0, true);
    scroll->GetComponent<Image>()->SetEnabled(false); // the panel is the background; the viewport takes drags
    auto* lines = scroll->GetEntity().AddComponent<DynamicVScrollText>();
    lines->scrollRect = Ref<ScrollRect>(scroll);
    // The row template: one label per line, kept inactive under the content.
    Entity* row = UIBuilder::CreateObject(scroll->content->GetEntity(), "Line", UIRect::At({}, {900, 64}));
    auto* item = row->AddComponent<DynamicScrollTextItem>();
    LabelSetup rowText = Text(40, TextAnchor::MiddleLeft);
    Label* label = UIBuilder::CreateLabel(*row, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, 0}}, "", rowText);
    label->horizontalOverflow = HorizontalWrapMode::Overflow;
    label->supportRichText = false;
    item->label = Ref<Label>(label);
    row->SetActive(false);
    lines->itemTemplate = Ref<RecyclingListItem>(item);
    lines->itemHeight = 64;
    backlog->_scrollView = Ref<DynamicVScrollText>(lines);
    backlog->_scrollbar = scroll->verticalScrollbar;
    view._backlog = Ref<BacklogUI>(backlog);
    layer->SetActive(false);
}

} // namespace

GameUIView* GameUIView::Build(World& world, Camera* camera) {
    UIBuilder::EnsureEventSystem(world);
    Canvas* canvas = UIBuilder::CreateCanvas(world, "Game UI", camera, {.sortingOrder = 10});
    Entity& root = canvas->GetEntity();
    auto* view = root.AddComponent<GameUIView>();
    view->_camera = Ref<Camera>(camera);
    view->_canvas = Ref<Canvas>(canvas);
    BuildQuestions(*view, root);
    BuildTextBox(*view, root);
    BuildBacklog(*view, root);
    return view;
}

} // namespace narravel::player::ui
