#pragma once
// The system's colours: one table that every view builder reads (menus, dialogs, the in-game view, the
// slot machine in app). A role is named by what it paints. The screen families keep looks of their own
// (light menu and dialog cards, the dark in-game view, the slot machine's purple and gold), so most roles
// belong to one family; a value two families paint alike is one role. One-off tints of a single element
// stay with their builder.
#include "platform/core/math.h"

namespace narravel::player::ui::theme {

using platform::Color;

// --- Menus and dialogs: cards on a dimmed screen.
// Card faces; also the slot machine's text.
inline constexpr Color kPaper{0.98f, 0.97f, 0.95f, 1};
// Text on cards.
inline constexpr Color kInk{0.16f, 0.17f, 0.22f, 1};
// Text on dark and coloured surfaces (menu buttons and tags, the in-game view).
inline constexpr Color kLightInk{0.97f, 0.96f, 0.99f, 1};
// The agreeing button, selected states, the slider handle.
inline constexpr Color kPrimary{0.22f, 0.46f, 0.86f, 1};
// The other buttons.
inline constexpr Color kSecondary{0.56f, 0.58f, 0.64f, 1};
// Rows and blocks on a card.
inline constexpr Color kRow{0.92f, 0.92f, 0.95f, 1};
// The shop's rows that earn or spend points.
inline constexpr Color kPointsRow{0.86f, 0.9f, 1, 1};
// A card's close button.
inline constexpr Color kCloseButton{0.88f, 0.88f, 0.9f, 1};
// Highlights of the menu (bonus card, season mark, video button, counters).
inline constexpr Color kGold{0.98f, 0.76f, 0.3f, 1};
// The in-game text box; under the menu's button bar and counters it is slightly see-through.
inline constexpr Color kNight{0.09f, 0.1f, 0.19f, 1};
inline constexpr Color kMenuBar{kNight.r, kNight.g, kNight.b, 0.92f};

// --- The in-game view (text box, choices, backlog) and the loading screen.
inline constexpr Color kSpeakerPlate{0.78f, 0.36f, 0.52f, 1};
inline constexpr Color kGameButton{0.16f, 0.18f, 0.3f, 0.92f};
// The auto button while on, the ready mark, the backlog's title, the loading screen's title.
inline constexpr Color kGameAccent{0.95f, 0.7f, 0.3f, 1};
inline constexpr Color kChoice{0.99f, 0.97f, 0.93f, 0.96f};
inline constexpr Color kPremiumChoice{1.0f, 0.84f, 0.5f, 0.98f};
// Text on choices and on the lit auto button.
inline constexpr Color kChoiceInk{0.2f, 0.16f, 0.28f, 1};
inline constexpr Color kBacklogPanel{0.08f, 0.09f, 0.16f, 1};

// --- The slot machine.
inline constexpr Color kJackpotBackground{0.16f, 0.07f, 0.24f, 1};
inline constexpr Color kJackpotMachine{0.55f, 0.1f, 0.16f, 1};
inline constexpr Color kJackpotReelWindow{0.96f, 0.94f, 0.88f, 1};
inline constexpr Color kJackpotGold{1.0f, 0.82f, 0.3f, 1};
inline constexpr Color kJackpotBarButton{0.25f, 0.2f, 0.4f, 1};

} // namespace narravel::player::ui::theme
