#pragma once
// LineBreaker: where a line may end. A line may break after a run of spaces (U+0020, tab, U+3000) or
// after U+200B; never next to U+00A0 (no-break space), U+2060 or U+FEFF; and between two characters of
// which one is CJK (ideographs, kana, Hangul, full-width forms) unless the pair is one that Japanese
// typesetting keeps together (no line starts with a closing mark or small kana, none ends with an opening
// bracket). "\n" is handled by the layout as a forced break.
namespace narravel::platform {

class LineBreaker {
public:
    static bool IsBreakSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000; }
    static bool IsCjk(char32_t cp);
    // Whether a line may end between a cluster ending with `before` and one starting with `after`.
    static bool CanBreakBetween(char32_t before, char32_t after);
};

} // namespace narravel::platform
