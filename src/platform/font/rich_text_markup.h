#pragma once
// RichTextMarkup: the label markup <b>, <i>, <size=N>, <color=#RRGGBB>, <color=#RRGGBBAA> and
// <color=name> (quotes around the value allowed) turned into styled runs. Tag names are case-sensitive.
// A tag that is not one of these, or is malformed, stays in the text as it is; a closing tag with no open
// tag of its name stays as text; tags left open run to the end. Sizes are clamped to the renderer's range.
#include <optional>
#include <string_view>

#include "platform/font/text_layout.h"

namespace narravel::platform {

class RichTextMarkup {
public:
    static StyledText Parse(std::u16string_view markup);
    // "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "white", ...); nothing when not a colour.
    static std::optional<Color> ParseColor(std::u16string_view value);
};

} // namespace narravel::platform
