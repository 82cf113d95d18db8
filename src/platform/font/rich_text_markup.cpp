/*
 * Splits marked-up text into styled runs in one forward scan. Parse finds each bracketed piece and
 * hands it to ApplyTag, which updates the open tags or rejects the piece. On success the text
 * before the tag is appended with the style that held until then; a rejected piece stays in the
 * pending text. OpenTags is the state that links one tag to the next.
 */
#include "platform/font/rich_text_markup.h"

#include <vector>

namespace narravel::platform {
namespace {

// The tags open at a point of the text, one stack per kind: a closing tag ends the latest open tag of its
// own kind, and the style takes the latest size and colour, so per-kind stacks give the style in constant
// time however deep downloaded text nests its tags.
struct OpenTags {
    // Nesting depth rather than a flag: in <b><b>x</b>y</b> the y is still bold.
    int bold = 0;
    int italic = 0;
    std::vector<int> sizes;
    std::vector<Color> colors;

    TextStyle Style() const {
        TextStyle style;
        style.bold = bold > 0;
        style.italic = italic > 0;
        if (!sizes.empty()) style.size = sizes.back();
        if (!colors.empty()) style.color = colors.back();
        return style;
    }
};

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The length test keeps a lone quote mark from being taken as both opening and closing quote.
std::u16string_view Unquote(std::u16string_view v) {
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::optional<int> ParseSize(std::u16string_view v) {
    v = Unquote(v);
    // At most six digits keeps n at 999999 or below, so it cannot overflow before the clamp.
    if (v.empty() || v.size() > 6) return std::nullopt;
    int n = 0;
    for (char16_t c : v) {
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + (c - u'0');
    }
    return ClampPixelSize(n);
}

// Applies the tag text between '<' and '>'; false (and nothing changed) when it is not a tag of the markup.
bool ApplyTag(std::u16string_view tag, OpenTags& open) {
    // A closing tag without an open partner is rejected here, which is what leaves it visible in
    // the text. It also keeps the counters from going negative and the stacks from being popped
    // when empty.
    if (!tag.empty() && tag.front() == u'/') {
        if (tag == u"/b" && open.bold > 0)
            --open.bold;
        else if (tag == u"/i" && open.italic > 0)
            --open.italic;
        else if (tag == u"/size" && !open.sizes.empty())
            open.sizes.pop_back();
        else if (tag == u"/color" && !open.colors.empty())
            open.colors.pop_back();
        else
            return false;
        return true;
    }
    if (tag == u"b" || tag == u"i") {
        ++(tag == u"b" ? open.bold : open.italic);
        return true;
    }
    if (tag.starts_with(u"size=")) {
        auto size = ParseSize(tag.substr(5));
        if (!size) return false;
        open.sizes.push_back(*size);
        return true;
    }
    if (tag.starts_with(u"color=")) {
        auto color = RichTextMarkup::ParseColor(Unquote(tag.substr(6)));
        if (!color) return false;
        open.colors.push_back(*color);
        return true;
    }
    return false;
}

} // namespace

std::optional<Color> RichTextMarkup::ParseColor(std::u16string_view v) {
    if (!v.empty() && v.front() == u'#') {
        if (v.size() != 7 && v.size() != 9) return std::nullopt;
        float channels[4] = {1, 1, 1, 1};
        // Seven characters give three rounds and leave alpha at its initial 1; nine give four. The
        // digits 80 become 128 / 255, about 0.5.
        for (size_t i = 0; i * 2 + 1 < v.size(); ++i) {
            int hi = HexDigit(v[1 + i * 2]), lo = HexDigit(v[2 + i * 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            channels[i] = (hi * 16 + lo) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    struct Named {
        std::u16string_view name;
        uint32_t rgb;
    };
    static constexpr Named kNames[] = {
        {u"aqua", 0x00FFFF},   {u"black", 0x000000},     {u"blue", 0x0000FF},    {u"brown", 0xA52A2A},
        {u"cyan", 0x00FFFF},   {u"darkblue", 0x0000A0},  {u"fuchsia", 0xFF00FF}, {u"green", 0x008000},
        {u"grey", 0x808080},   {u"lightblue", 0xADD8E6}, {u"lime", 0x00FF00},    {u"magenta", 0xFF00FF},
        {u"maroon", 0x800000}, {u"navy", 0x000080},      {u"olive", 0x808000},   {u"orange", 0xFFA500},
        {u"purple", 0x800080}, {u"red", 0xFF0000},       {u"silver", 0xC0C0C0},  {u"teal", 0x008080},
        {u"white", 0xFFFFFF},  {u"yellow", 0xFFFF00},
    };
    // Names must match exactly, in lower case. Orange, 0xFFA500, splits into 255, 165 and 0, each
    // divided by 255.
    for (const Named& n : kNames)
        if (n.name == v)
            return Color{((n.rgb >> 16) & 0xFF) / 255.0f, ((n.rgb >> 8) & 0xFF) / 255.0f, (n.rgb & 0xFF) / 255.0f, 1};
    return std::nullopt;
}

StyledText RichTextMarkup::Parse(std::u16string_view markup) {
    StyledText result;
    OpenTags open;
    size_t textStart = 0;
    for (size_t i = 0; i < markup.size(); ++i) {
        if (markup[i] != u'<') continue;
        size_t close = markup.find(u'>', i + 1);
        // With no '>' ahead, no later '<' can form a tag either, so the rest is plain text.
        if (close == std::u16string_view::npos) break;
        // Taken before ApplyTag changes the stacks, because the text pending so far belongs to the
        // old style.
        const TextStyle before = open.Style();
        // textStart stays put and the scan resumes at the next character. In "<<b>x" the piece
        // "<b" is rejected, then "b" is accepted, leaving a literal "<" before a bold x.
        if (!ApplyTag(markup.substr(i + 1, close - i - 1), open)) continue;
        result.AppendCovered(markup.substr(textStart, i - textStart), before);
        textStart = close + 1;
        i = close;
    }
    // Appends what follows the last accepted tag; for "a<b>c" that is "c", in bold because the tag
    // is still open.
    result.AppendCovered(markup.substr(textStart), open.Style());
    return result;
}

} // namespace narravel::platform
