// Feeds arbitrary UTF-16 (lone surrogates included) to the rich-text revealer and the line breaker, as a
// downloaded chapter's lines would reach them. Checks: nothing reads out of bounds or hangs; the full
// reveal is the line itself; the plain text is exactly the visible characters; wrapping only inserts line
// breaks into the normalised text and keeps every line within the width (a surrogate pair may overrun a
// width of 1 by its second unit).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "modules/rich_text_revealer.h"
#include "modules/text_layout_util.h"

using narravel::player::RichTextRevealer;
using narravel::player::TextLayoutUtil;

namespace {

// The wrapper's normalisation, written out plainly: zero-width spaces out, "..." to one ellipsis, then
// line breaks out.
std::u16string Normalised(const std::u16string& text) {
    std::u16string a;
    for (char16_t c : text)
        if (c != TextLayoutUtil::ZeroWidthSpace) a += c;
    std::u16string b;
    for (size_t i = 0; i < a.size();) {
        if (a.compare(i, 3, u"...") == 0) {
            b += u'\u2026';
            i += 3;
        } else {
            b += a[i++];
        }
    }
    std::u16string c;
    for (char16_t u : b)
        if (u != u'\r' && u != u'\n') c += u;
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    narravel::fuzz::SilenceLog();
    if (size < 1) return 0;
    const int width = static_cast<int>(data[0] % 24) - 2; // -2 .. 21
    std::u16string text;
    for (size_t i = 1; i + 1 < size; i += 2) {
        // Small alphabet of interesting units most of the time, any unit otherwise.
        static constexpr char16_t kUnits[] = {u'<',      u'>',      u'/',      u'b',      u' ',      u'\n', u'.',
                                              u'\u3002', u'\u3042', u'\u200B', u'\xD83D', u'\xDE00', u'=',  u'!'};
        const char16_t unit =
            data[i] < 200 ? kUnits[data[i] % std::size(kUnits)] : static_cast<char16_t>(data[i + 1] | (data[i] << 8));
        text += unit;
    }

    RichTextRevealer revealer(text);
    const int visible = revealer.VisibleLength();
    if (visible >= 1 && revealer.GetVisibleText(visible) != text) std::abort();
    if (!revealer.GetVisibleText(0).empty()) std::abort();
    if (visible > 0 && static_cast<int>(revealer.GetPlainText().size()) != visible) std::abort();
    for (int n = 1; n < visible; n += 1 + visible / 8)
        revealer.GetVisibleText(n);

    const std::u16string wrapped = TextLayoutUtil::WrapText(text, width);
    if (width >= 1 && !text.empty()) {
        size_t line = 0;
        std::u16string joined;
        for (char16_t c : wrapped) {
            if (c == u'\n') {
                line = 0;
                continue;
            }
            joined += c;
            if (++line > static_cast<size_t>(width < 2 ? 2 : width)) std::abort();
        }
        if (joined != Normalised(text)) std::abort();
    }
    TextLayoutUtil::IsCjkText(text);
    return 0;
}
