// The slot machine's screen, built top to bottom (docs/ui.md): the background, a tap area over the whole
// screen (a tap anywhere plays the machine), the machine with its three clipped reels, the win layer
// (four turning glows behind the chest, the coin and star effects, the counted points) and the loss sign,
// the top bar (exit, points, sound) and the fade on top. Reference 1080 x 1920 on a layer of its own.
#include <algorithm>

#include "app/minigame/jackpot.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/gfx/render_texture.h"
#include "platform/ui/ui_builder.h"
#include "ui/localization.h"
#include "ui/ui_theme.h"

namespace narravel::app {

using namespace platform;

namespace {

using namespace player::ui::theme;

constexpr float kReelWidth = 240, kReelHeight = 400, kReelSpacing = 300, kMachineY = 260;
constexpr Vector2 kChestAt{0, -460};

// Makes a one-pixel texture of a colour. Channels are clamped, then rounded by adding 0.5 before
// the cast cuts off the fraction: 0.5 becomes 127.5 + 0.5 = 128, and 1 becomes 255.
std::shared_ptr<Texture> Solid(Color c) {
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    Color32 px{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    return Texture::FromPixels32(1, 1, std::span<const Color32>(&px, 1));
}

// An image showing `texture`, or a plain one of `fallback` without it; never a tap target.
Image* Picture(Entity& parent, std::string name, const UIRect& rect, const std::shared_ptr<Texture>& texture,
               Color fallback) {
    Image* image =
        texture ? UIBuilder::CreateImage(parent, std::move(name), rect, Color::White(), Sprite::FromTexture(texture))
                : UIBuilder::CreateImage(parent, std::move(name), rect, fallback);
    image->raycastTarget = false;
    return image;
}

LabelSetup Text(int size, Color color = kPaper) {
    LabelSetup s;
    s.fontSize = size;
    s.maxSize = size;
    s.color = color;
    return s;
}

// The key itself goes in as the label's text, and registering the label leaves the translation to
// Localization.
Label* LocalisedLabel(Entity& parent, std::string name, const UIRect& rect, std::string_view key, int size) {
    Label* label = UIBuilder::CreateLabel(parent, std::move(name), rect, key, Text(size));
    label->raycastTarget = false;
    player::ui::Localization::Register(label);
    return label;
}

// Ties a button to a member function of target. The handler pointer is captured by value, so the
// listener does not depend on this call's locals.
template <class T> void OnClick(Button* button, T* target, void (T::*handler)()) {
    button->onClick.AddPersistentListener<T>(target, [handler](T& t) { (t.*handler)(); });
}

// The object is switched off before the component is added, since ParticleEffectPlayer starts
// playing as soon as it is enabled.
ParticleEffectPlayer* Effect(Entity& parent, std::string name, const JackpotAssets& assets,
                             const std::string& emitter) {
    Entity* e = UIBuilder::CreateObject(parent, std::move(name), UIRect::At(kChestAt, {10, 10}));
    e->SetActive(false); // an effect plays when shown
    return e->AddComponent<ParticleEffectPlayer>(assets.particles, emitter);
}

} // namespace

// Creation order matters: siblings made later lie over earlier ones. The widgets are gathered in s
// first and copied to the component once all of them exist. The returned pointer is to a component
// of the root entity, so it lives no longer than that entity.
Jackpot* Jackpot::Build(World& world, const JackpotAssets& assets, std::shared_ptr<RenderTexture> target) {
    Camera* camera = UIBuilder::CreateUICamera(world, "Jackpot Camera", 50, kLayer);
    camera->targetTexture = std::move(target);
    // The camera is a separate entity from the root, so switching the root on at the end leaves it
    // off.
    camera->GetEntity().SetActive(false);

    // Built hidden; made active once everything is set, the game registers and hides the screen again.
    Entity* root = world.CreateEntity("Jackpot");
    root->SetActive(false);
    root->SetLayer(kLayer);
    CanvasSetup setup;
    setup.layer = kLayer;
    setup.sortingOrder = 50;
    Canvas* canvas = UIBuilder::CreateCanvas(world, "Canvas", camera, setup);
    // With the canvas under the root, one SetActive on the root hides or shows all the widgets.
    canvas->GetEntity().SetParent(root);
    Entity& c = canvas->GetEntity();

    // Holds the widgets until the component exists. The raw Button pointers are needed only until
    // the clicks are wired below.
    struct Settings {
        Ref<Entity> exitBtn, availableText, unavailableText, loseText;
        Ref<Label> pointsText, winPoints;
        Ref<Image> fade, bkg, glows[4], chestClosed, chestOpened, muteBtn, unmuteBtn;
        std::vector<Ref<RectTransform>> slotRects;
        Ref<ParticleEffectPlayer> coins, stars;
        Button *tap = nullptr, *exit = nullptr, *mute = nullptr, *unmute = nullptr;
    } s;

    // Without a background texture a one-pixel one of the same colour is passed, so the background
    // has a sprite either way.
    s.bkg = Picture(c, "Bkg", UIRect::Stretch(), assets.background ? assets.background : Solid(kJackpotBackground),
                    kJackpotBackground);
    // A clear image shows nothing but gives the button something to be hit on. Pictures and labels
    // made after it have raycastTarget off, so taps on them fall through to it, while the exit and
    // sound buttons lie above it and take their own.
    Image* tapArea = UIBuilder::CreateImage(c, "TapArea", UIRect::Stretch(), Color::Clear());
    s.tap = tapArea->GetEntity().AddComponent<Button>();
    s.tap->targetGraphic = tapArea;

    // Three steps of 300 plus a margin of 60 give a body 960 wide, and it is 480 high around
    // windows of 400. No texture is passed, so it is a plain colour.
    Image* machine = Picture(c, "Machine", UIRect::At({0, kMachineY}, {3 * kReelSpacing + 60, kReelHeight + 80}),
                             nullptr, kJackpotMachine);
    for (int i = 0; i < 3; ++i) {
        // Subtracting 1 centres the row on the machine: the windows sit at x = -300, 0 and 300,
        // and being 240 wide they leave gaps of 60.
        Image* window = Picture(machine->GetEntity(), "Reel" + std::to_string(i),
                                UIRect::At({float(i - 1) * kReelSpacing, 0}, {kReelWidth, kReelHeight}), nullptr,
                                kJackpotReelWindow);
        window->GetEntity().AddComponent<RectMask2D>();
        s.slotRects.emplace_back(&window->rectTransform());
    }

    Entity* win = UIBuilder::CreateObject(c, "Win", UIRect::Stretch());
    for (int i = 0; i < 4; ++i) {
        Color tint = i < 2 ? Color{kJackpotGold.r, kJackpotGold.g, kJackpotGold.b, 0.55f} : Color{1, 1, 1, 0.35f};
        Image* glow = Picture(*win, "Glow" + std::to_string(i), UIRect::At(kChestAt, {640, 640}), assets.glow, tint);
        // Picture paints a textured image in opaque white, so the alpha is put back here: glow 0
        // becomes white at 0.55 with a texture, and keeps its gold at 0.55 without one.
        glow->SetColor(assets.glow ? Color{1, 1, 1, tint.a} : tint);
        s.glows[i] = glow;
    }
    // The coins come before the chest among the siblings and the stars after it, which puts one
    // effect behind the chest and the other in front.
    s.coins = Effect(*win, "Coins", assets, assets.coinsEmitter);
    // Both chests share one place and size, so showing one instead of the other opens the chest on
    // the spot.
    s.chestClosed = Picture(*win, "ChestClosed", UIRect::At(kChestAt, {360, 300}), assets.chestClosed, kJackpotGold);
    s.chestOpened = Picture(*win, "ChestOpened", UIRect::At(kChestAt, {360, 300}), assets.chestOpened, kJackpotGold);
    // The points sit 260 below the chest's centre, at y = -720.
    Label* winPoints = UIBuilder::CreateLabel(*win, "WinPoints", UIRect::At({0, kChestAt.y - 260}, {800, 140}), "",
                                              Text(110, kJackpotGold));
    winPoints->raycastTarget = false;
    s.winPoints = winPoints;
    s.stars = Effect(*win, "Stars", assets, assets.starsEmitter);
    s.loseText = &LocalisedLabel(c, "LoseText", UIRect::At(kChestAt, {900, 200}), "JACKPOT_LOSE", 90)->GetEntity();
    // This text and the next share one rectangle, so showing both would print one over the other.
    s.availableText =
        &LocalisedLabel(c, "AvailableText", UIRect::At({0, -120}, {900, 120}), "JACKPOT_AVAILABLE", 64)->GetEntity();
    s.unavailableText =
        &LocalisedLabel(c, "UnavailableText", UIRect::At({0, -120}, {900, 120}), "JACKPOT_UNAVAILABLE", 56)
             ->GetEntity();

    // Anchored along the whole top edge, the bar adds -80 to its parent's width: a canvas 1080
    // wide gives a bar of 1000, hanging 40 below the top.
    Entity* bar = UIBuilder::CreateObject(c, "TopBar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 130}});
    s.exit = UIBuilder::CreateButton(*bar, "ExitBtn", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {130, 130}}, "\u2715",
                                     kJackpotBarButton, Text(64));
    s.exitBtn = &s.exit->GetEntity();
    Label* pointsText =
        UIBuilder::CreateLabel(*bar, "PointsText", UIRect::At({0, 0}, {500, 120}), "0", Text(72, kJackpotGold));
    pointsText->raycastTarget = false;
    s.pointsText = pointsText;
    // One rectangle, pinned to the bar's right end, serves both sound buttons, so whichever is
    // shown takes the same place.
    UIRect sound{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {130, 130}};
    s.mute = UIBuilder::CreateButton(*bar, "MuteBtn", sound, "\u266A", kJackpotBarButton, Text(64));
    s.unmute = UIBuilder::CreateButton(*bar, "UnmuteBtn", sound, "\u266A\u0338", kJackpotBarButton, Text(64));
    s.muteBtn = s.mute->GetEntity().GetComponent<Image>();
    s.unmuteBtn = s.unmute->GetEntity().GetComponent<Image>();

    // Made last so that it covers the whole screen, top bar included.
    s.fade = UIBuilder::CreateImage(c, "Fade", UIRect::Stretch(), Color::Black());
    s.fade->raycastTarget = true; // nothing is tapped through the fade

    // Added while the root is inactive, so the fields below are filled before SetActive(true) lets
    // the component start.
    auto* jackpot = root->AddComponent<Jackpot>();
    jackpot->_canvas = &c;
    jackpot->_camera = camera;
    jackpot->_exitBtn = s.exitBtn;
    jackpot->_availableText = s.availableText;
    jackpot->_unavailableText = s.unavailableText;
    jackpot->_loseText = s.loseText;
    jackpot->_pointsText = s.pointsText;
    jackpot->_fade = s.fade;
    jackpot->_slotImages = assets.slotImages;
    jackpot->_slotNames = assets.slotNames;
    jackpot->_slotRects = s.slotRects;
    jackpot->_bkg = s.bkg;
    jackpot->_glow0 = s.glows[0];
    jackpot->_glow1 = s.glows[1];
    jackpot->_glow2 = s.glows[2];
    jackpot->_glow3 = s.glows[3];
    jackpot->_chestClosed = s.chestClosed;
    jackpot->_chestOpened = s.chestOpened;
    jackpot->_coins = s.coins;
    jackpot->_stars = s.stars;
    jackpot->_winPoints = s.winPoints;
    // Music loops on a source of its own and effects get a second one, so an effect need not cut
    // the music off.
    jackpot->_bgmSource = std::make_shared<AudioSource>();
    jackpot->_bgmSource->SetClip(assets.music);
    jackpot->_bgmSource->SetLoop(true);
    jackpot->_sfxSource = std::make_shared<AudioSource>();
    jackpot->_sfx = assets.sfx;
    jackpot->_muteBtn = s.muteBtn;
    jackpot->_unmuteBtn = s.unmuteBtn;
    OnClick(s.tap, jackpot, &Jackpot::OnInput);
    OnClick(s.exit, jackpot, &Jackpot::OnExit);
    OnClick(s.mute, jackpot, &Jackpot::OnMute);
    OnClick(s.unmute, jackpot, &Jackpot::OnUnmute);
    root->SetActive(true);
    return jackpot;
}

} // namespace narravel::app
