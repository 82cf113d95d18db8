/*
 * Parses the command line, builds a page of sample widgets in a temporary world, renders it
 * through a camera into an off-screen texture and writes that as a PNG. The picture size, the
 * banner folder and a file stem cut from the capture path then go to the dialog renderer, which
 * adds one PNG per dialog. Both halves draw with the current render device, so a device made here
 * has to live until the dialogs are done. A failed widget picture ends the command before any
 * dialog is tried.
 */
#include "ui_gallery_command.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "platform/core/log.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx/render_device.h"
#include "platform/gfx/render_texture.h"
#include "platform/ui/ui_builder.h"
#include "tool_files.h"
#include "ui/rounded_corners.h"
#include "ui_gallery_dialogs.h"

namespace narravel::tools {
namespace {

using namespace platform;

// Accepts exactly two decimal numbers around an 'x', each from 64 to 4096. w and h may already be
// overwritten when the result is false, so a caller must not go on with them.
bool ParseSize(std::string_view text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    // Both end pointers must reach the end of their part, which rejects trailing text: in
    // "720x1280x2" the second number stops at the next 'x', short of the end. from_chars skips no
    // blanks and reports overflow in ec, so " 720x1280" and a number too large for int fail as
    // well.
    return a.ec == std::errc() && b.ec == std::errc() && a.ptr == text.data() + x &&
           b.ptr == text.data() + text.size() && w >= 64 && h >= 64 && w <= 4096 && h <= 4096;
}

// The square at pixel 0,0 takes b and its direct neighbours take a. With size 64 and 8 cells, x =
// 7 gives 7 * 8 / 64 = 0 and x = 8 gives 1, so the squares are 8 pixels wide. With one cell each
// index divides to 0 and the texture is plain b.
std::shared_ptr<Texture> Checker(int size, Color32 a, Color32 b, int cells) {
    std::vector<Color32> px(size_t(size) * size_t(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            px[size_t(y * size + x)] = ((x * cells / size + y * cells / size) % 2) ? a : b;
    return Texture::FromPixels32(uint32_t(size), uint32_t(size), px);
}

// Dividing by w - 1 and h - 1 lets the last column and row reach the full 255: at w = 128, x = 127
// gives 255 * 127 / 127. Both sides must therefore be at least 2, or the division is by zero.
std::shared_ptr<Texture> Gradient(int w, int h) {
    std::vector<Color32> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y * w + x)] = {uint8_t(255 * x / (w - 1)), uint8_t(255 * y / (h - 1)), 200, 255};
    return Texture::FromPixels32(uint32_t(w), uint32_t(h), px);
}

// One row of the recycling list. A row object can be bound to one index after another, so
// UpdateItem has to set whatever depends on the index.
class GalleryRow : public RecyclingListItem {
public:
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    // A copied row still points at the template's label. The map redirects it to the copy's own
    // label; without this the clones would write their text into the hidden template.
    void RemapReferences(const CloneMap& map) override { map.Remap(text); }
    void UpdateItem(int index) override {
        if (Label* l = text.Get())
            l->SetText("Backlog line " + std::to_string(index + 1) + ": <i>only visible rows exist</i>");
    }
    Ref<Label> text;
};

LabelSetup Text(int size, Color color = Color::White(), TextAnchor anchor = TextAnchor::MiddleLeft) {
    LabelSetup s;
    s.fontSize = size;
    s.color = color;
    s.alignment = anchor;
    return s;
}

// Section heading. y counts downwards from the parent's top edge, and the widgets of a section
// start 50 to 65 units below its caption.
Label* Caption(Entity& parent, const char* text, float y) {
    return UIBuilder::CreateLabel(parent, "Caption", UIRect::TopLeft({40, y}, {1000, 40}), text,
                                  Text(28, {0.7f, 0.8f, 1, 1}));
}

// The whole gallery: one canvas of the reference size 1080 x 1920, rows from the top.
void BuildGallery(World& world, Camera* camera) {
    Canvas* canvas = UIBuilder::CreateCanvas(world, "Gallery", camera);
    Entity& root = canvas->GetEntity();
    // Siblings are drawn in the order of their creation, so the background has to come first.
    UIBuilder::CreateImage(root, "Background", UIRect::Stretch(), {0.12f, 0.13f, 0.16f, 1});

    // Labels.
    UIBuilder::CreateLabel(root, "Title", UIRect::TopLeft({40, 30}, {1000, 70}),
                           "<b>Gallery</b> <i>italic</i> <size=52>big</size> <color=#FF8800>orange</color> "
                           "[<color=#00000000>hidden</color>] <u>tag</u>",
                           Text(40));
    // The no-break spaces tie "width; no break here." into one unit that moves to the next line
    // whole, while the Japanese text can wrap without any spaces. The \n starts a line whatever
    // the width.
    UIBuilder::CreateLabel(root, "Wrapped", UIRect::TopLeft({40, 110}, {620, 130}),
                           "日本語のテキストと English mixed in one label, wrapped at the "
                           "width;\u00A0no\u00A0break\u00A0here.\nA forced line.",
                           Text(30, Color::White(), TextAnchor::UpperLeft));
    Image* fitBox =
        UIBuilder::CreateImage(root, "FitBox", UIRect::TopLeft({690, 110}, {350, 130}), {0.25f, 0.27f, 0.32f, 1});
    LabelSetup fit = Text(40, {1, 0.9f, 0.5f, 1}, TextAnchor::MiddleCenter);
    // The size is now sought between minSize and maxSize, for the 334 x 114 units that a margin of
    // 8 leaves inside the 350 x 130 box.
    fit.bestFit = true;
    fit.minSize = 10;
    fit.maxSize = 80;
    UIBuilder::CreateLabel(fitBox->GetEntity(), "BestFit", UIRect::Stretch(8), "Best fit between 10 and 80", fit);

    // Images.
    Caption(root, "Images: colour, sprite with preserve aspect, raw image, rounded corners, sliced", 260);
    UIBuilder::CreateImage(root, "Solid", UIRect::TopLeft({40, 310}, {160, 160}), {0.9f, 0.3f, 0.3f, 1});
    auto checker = Checker(64, {240, 240, 240, 255}, {60, 120, 200, 255}, 8);
    auto wide = Gradient(128, 64);
    Image* aspect = UIBuilder::CreateImage(root, "Aspect", UIRect::TopLeft({230, 310}, {160, 160}), Color::White(),
                                           Sprite::FromTexture(wide));
    // The 128 x 64 sprite is twice as wide as it is high, so it covers 160 x 80 of the 160 x 160
    // box. The rounded image below uses the same sprite without this flag and stretches it over
    // 200 x 160.
    aspect->preserveAspect = true;
    UIBuilder::CreateRawImage(root, "Raw", UIRect::TopLeft({420, 310}, {160, 160}), checker);
    Image* rounded = UIBuilder::CreateImage(root, "Rounded", UIRect::TopLeft({610, 310}, {200, 160}), Color::White(),
                                            Sprite::FromTexture(wide));
    rounded->GetEntity().AddComponent<player::ui::RoundedCorners>(36.0f);
    // Both colours are equal, so this is a plain 30 x 30 square. The borders of 10 cut it into
    // nine 10 x 10 parts: when sliced, the corners keep their size and the middle stretches. The
    // inner image, inset by 12, leaves a frame 12 units wide in view.
    auto frame = Checker(30, {250, 200, 80, 255}, {250, 200, 80, 255}, 1);
    Image* sliced = UIBuilder::CreateImage(root, "Sliced", UIRect::TopLeft({840, 310}, {200, 160}), Color::White(),
                                           Sprite::Create(frame, {0, 0, 30, 30}, {0.5f, 0.5f}, 100, {10, 10, 10, 10}));
    sliced->type = Image::Type::Sliced;
    UIBuilder::CreateImage(sliced->GetEntity(), "Inner", UIRect::Stretch(12), {0.2f, 0.2f, 0.25f, 1});

    // Buttons and toggles.
    Caption(root, "Buttons (normal, pressed, disabled) and a toggle group", 500);
    UIBuilder::CreateButton(root, "BtnNormal", UIRect::TopLeft({40, 550}, {300, 90}), "Play", {0.25f, 0.45f, 0.85f, 1},
                            Text(36, Color::White(), TextAnchor::MiddleCenter));
    Button* pressed =
        UIBuilder::CreateButton(root, "BtnPressed", UIRect::TopLeft({380, 550}, {300, 90}), "Pressed",
                                {0.25f, 0.45f, 0.85f, 1}, Text(36, Color::White(), TextAnchor::MiddleCenter));
    // There is no pointer in a headless run to press the button, so its pressed colour is put on
    // the graphic directly.
    pressed->targetGraphic->tint = pressed->colors.pressedColor;
    Button* disabled =
        UIBuilder::CreateButton(root, "BtnDisabled", UIRect::TopLeft({720, 550}, {300, 90}), "Disabled",
                                {0.25f, 0.45f, 0.85f, 1}, Text(36, Color::White(), TextAnchor::MiddleCenter));
    disabled->SetInteractable(false);
    auto* group = root.AddComponent<ToggleGroup>();
    const char* tabs[] = {"Rubies", "Tickets", "Exchange"};
    // Steps of 340 put the toggles at x = 40, 380 and 720, in the columns of the three buttons
    // above, with gaps of 40 between them.
    for (int i = 0; i < 3; ++i) {
        Toggle* t =
            UIBuilder::CreateToggle(root, std::string("Tab") + tabs[i],
                                    UIRect::TopLeft({40.0f + 340.0f * float(i), 660}, {300, 60}), tabs[i], Text(32));
        t->SetGroup(group);
        // The toggle has already joined the group, so the group takes part in the change. Index 1
        // selects "Tickets".
        if (i == 1) t->SetIsOn(true);
    }

    // Slider and scrollbar.
    Caption(root, "Slider (0.6) and scrollbar (value 0.3, size 0.25)", 740);
    Slider* slider = UIBuilder::CreateSlider(root, "SliderMainVolume", UIRect::TopLeft({40, 800}, {640, 50}));
    slider->SetValue(0.6f);
    Scrollbar* bar = UIBuilder::CreateScrollbar(root, "Scrollbar", UIRect::TopLeft({720, 805}, {320, 40}), false);
    bar->SetSize(0.25f);
    bar->SetValue(0.3f);

    // A scrolled recycling list.
    Caption(root, "Scroll rect with a recycling list of 200 rows, scrolled", 880);
    ScrollRect* scroll = UIBuilder::CreateScrollRect(root, "Backlog", UIRect::TopLeft({40, 930}, {620, 300}), 0);
    Entity* rowTemplate = UIBuilder::CreateObject(root, "Row", UIRect::At({}, {600, 50}));
    UIBuilder::CreateImage(*rowTemplate, "Stripe", UIRect::Stretch(2), {1, 1, 1, 0.08f});
    Label* rowText = UIBuilder::CreateLabel(*rowTemplate, "Text", UIRect::Stretch(8), "", Text(26));
    auto* row = rowTemplate->AddComponent<GalleryRow>();
    row->text = Ref<Label>(rowText);
    // The template is a source for the list's rows and not a row itself; left active, it would be
    // drawn on the canvas as well.
    rowTemplate->SetActive(false);
    auto* list = scroll->GetEntity().AddComponent<RecyclingListView>();
    list->scrollRect = Ref<ScrollRect>(scroll);
    list->itemTemplate = Ref<RecyclingListItem>(row);
    // The scroll rect and the template have to be set before this call, which needs both to lay
    // out and make the rows.
    list->Rebuild(200);
    scroll->content->SetAnchoredPosition({0, 50 * 37 + 20});
    // Binds the rows to the new position before the picture is taken.
    list->Refresh();

    // Layout groups: a name plate sized by its text, and a column.
    Entity* plate = UIBuilder::CreateObject(root, "NamePlate", {{0, 1}, {0, 1}, {0, 1}, {700, -930}, {10, 70}});
    plate->AddComponent<Image>()->SetColor({0.5f, 0.25f, 0.6f, 1});
    UIBuilder::AddHorizontalLayout(*plate, {24, 24, 0, 0});
    plate->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    UIBuilder::CreateLabel(*plate, "Speaker", UIRect::At({}, {10, 70}), "Anna\u00A0Lee", Text(34));
    Entity* column = UIBuilder::CreateObject(root, "Choices", UIRect::TopLeft({700, 1020}, {340, 210}));
    UIBuilder::AddVerticalLayout(*column, {0, 0, 0, 0}, 10);
    // Three buttons of 60 and two gaps of 10 need 200 units, which fit the column's 210. A fourth
    // choice would need 270 and a taller column.
    for (const char* choice : {"Go left", "Go right", "Wait"}) {
        Button* b = UIBuilder::CreateButton(*column, "Choice", UIRect::At({}, {340, 60}), choice, {0.3f, 0.6f, 0.4f, 1},
                                            Text(28, Color::White(), TextAnchor::MiddleCenter));
        b->GetEntity().AddComponent<LayoutElement>()->preferredHeightValue = 60;
    }

    // Input fields and a drop-down (open).
    Caption(root, "Input fields (text, placeholder) and an open drop-down", 1260);
    InputField* name =
        UIBuilder::CreateInputField(root, "Name", UIRect::TopLeft({40, 1310}, {420, 70}), "Your name", Text(30));
    name->SetText("Reader_42");
    UIBuilder::CreateInputField(root, "Empty", UIRect::TopLeft({40, 1400}, {420, 70}), "Your name", Text(30));
    Dropdown* dropdown = UIBuilder::CreateDropdown(root, "Language", UIRect::TopLeft({500, 1310}, {420, 70}), Text(30));
    dropdown->AddOptions({"English", "日本語", "Deutsch"});
    // The options have to be added first, or index 1 (日本語) would not exist yet.
    dropdown->SetValueWithoutNotify(1);

    // Canvas group and a modal backdrop.
    Entity* faded = UIBuilder::CreateObject(root, "Faded", UIRect::TopLeft({40, 1520}, {460, 340}));
    // The group's alpha also fades the panel and the text below this object, whose own colours
    // stay opaque.
    faded->AddComponent<CanvasGroup>()->alpha = 0.4f;
    UIBuilder::CreateImage(*faded, "Panel", UIRect::Stretch(), {0.9f, 0.5f, 0.2f, 1});
    UIBuilder::CreateLabel(*faded, "Text", UIRect::Stretch(20), "Canvas group alpha 0.4",
                           Text(32, Color::White(), TextAnchor::MiddleCenter));
    Entity* modalArea = UIBuilder::CreateObject(root, "ModalArea", UIRect::TopLeft({540, 1520}, {500, 340}));
    UIBuilder::CreateButton(*modalArea, "Below", UIRect::Stretch(20), "Blocked below", {0.3f, 0.3f, 0.8f, 1},
                            Text(30, Color::White(), TextAnchor::MiddleCenter));
    // The order matters here: the backdrop covers the button made before it, and the dialog made
    // after it stays undimmed.
    UIBuilder::CreateBackdrop(*modalArea, "Backdrop", {0, 0, 0, 0.6f});
    Image* dialog = UIBuilder::CreateImage(*modalArea, "Dialog", UIRect::At({}, {380, 200}), {0.95f, 0.95f, 0.95f, 1});
    dialog->GetEntity().AddComponent<player::ui::RoundedCorners>(24.0f);
    UIBuilder::CreateLabel(dialog->GetEntity(), "Message", UIRect::Stretch(16), "Modal over a backdrop",
                           Text(30, {0.1f, 0.1f, 0.1f, 1}, TextAnchor::MiddleCenter));

    // The canvas is laid out before the drop-down opens, so that its list can be placed from
    // settled rectangles.
    canvas->UpdateCanvas();
    dropdown->Show();
}

} // namespace

// Returns 0 when the widget picture and each dialog picture were written. A repeated option
// overrides the earlier one.
int RunUiGalleryCommand(ToolArgs args, std::ostream& out, std::ostream& err) {
    std::string capture;
    std::string banners = "banners";
    int w = 720, h = 1280;
    for (size_t i = 0; i < args.size(); ++i) {
        // Without a following argument the option falls through to the unknown-argument error
        // instead of reading past the end. The ++i steps over the value, so it is not taken for an
        // option.
        if (args[i] == "--capture" && i + 1 < args.size()) {
            capture = args[++i];
        } else if (args[i] == "--banners" && i + 1 < args.size()) {
            banners = args[++i];
        } else if (args[i] == "--size" && i + 1 < args.size()) {
            if (!ParseSize(args[++i], w, h)) return Fail(err, "--size wants WxH between 64 and 4096");
        } else {
            return Fail(err, "unknown argument '" + args[i] + "'\n" + std::string(kUiGalleryUsage));
        }
    }
    if (capture.empty()) return Fail(err, "ui-gallery needs --capture OUT.png");
    // Declared outside the block below so that it outlives the world with its textures and still
    // serves the dialogs. Its own 64 x 64 size does not limit the picture, which is drawn into the
    // camera's w x h target.
    std::unique_ptr<RenderDevice> owned;
    if (!RenderDevice::Current()) owned = RenderDevice::CreateHeadless(64, 64);
    if (!RenderDevice::Current()) return Fail(err, "no render device");
    int code = 0;
    {
        // The block ends this world before the dialogs build theirs, while the device still
        // exists.
        World world;
        Camera* camera = UIBuilder::CreateUICamera(world);
        camera->targetTexture = RenderTexture::Create({w, h});
        if (!camera->targetTexture)
            return Fail(err, "cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " target");
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 0, 1};
        BuildGallery(world, camera);
        world.Tick(1.0 / 30); // starts behaviours (rounded corners settle their material)
        world.Tick(1.0 / 30);
        camera->Render();
        auto pixels = camera->targetTexture->ReadPixels();
        const std::vector<uint8_t> png = EncodePng(w, h, pixels);
        std::string error;
        std::error_code ec;
        // A bare "ui.png" has an empty parent path and nothing to create. A failure here goes into
        // ec rather than an exception; if the directory is really missing, the write below fails
        // and is reported.
        if (const auto parent = std::filesystem::path(capture).parent_path(); !parent.empty())
            std::filesystem::create_directories(parent, ec);
        // An empty result means the encoding failed. Testing it first keeps an empty file from
        // replacing an earlier picture.
        if (png.empty() || !WriteFileBytes(capture, png, error))
            code = Fail(err, "cannot write " + capture);
        else
            out << "wrote " << Log::Escaped(capture) << " (" << w << "x" << h << ")\n";
    }
    if (code != 0) return code;
    std::string stem = capture;
    // "out/ui.png" becomes "out/ui", so the yes-no dialog goes to "out/ui-yes-no.png". The match
    // is case-sensitive and other endings are kept: "ui.PNG" leads to "ui.PNG-yes-no.png".
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) stem.resize(stem.size() - 4);
    auto shots = RenderDialogGallery(stem, w, h, banners, err);
    for (const auto& shot : shots)
        out << "wrote " << shot.path << " (" << shot.name << " dialog)\n";
    // A dialog that fails is left out of shots, so a smaller count than the table's means a
    // failure already described in err. The pictures that succeeded stay on disk.
    if (shots.size() != DialogGalleryNames().size()) return Fail(err, "some dialogs were not rendered");
    return 0;
}

} // namespace narravel::tools
