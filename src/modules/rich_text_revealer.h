#pragma once
// RichTextRevealer: one line of rich text (inline tags such as <b>, <color=...>, <size=...>) prepared for a
// letter-by-letter reveal.
//
// - `GetPlainText` is the line without its tags (for measuring, wrapping and the transcript).
// - `GetVisibleText(n)` is the first n visible characters with their tags balanced, followed by the rest of
//   the line inside an invisible colour tag, so the label lays out the whole line from the first frame and
//   the text does not jump as it is revealed.
// - Counts are UTF-16 code units; a reveal never cuts a surrogate pair in two (the pair appears when both
//   of its units are reached, so the output is always well-formed).
//
// Tags are not interpreted: anything from '<' to the next '>' without whitespace in between is a tag. An
// opening tag is paired with the first later unmatched closing tag of the same name, innermost first; the
// pair is emitted once the reveal has reached the opening tag. A closing tag without a partner is always
// emitted. Malformed markup never fails the parse.
//
// One revealer per line, used on the UI thread; not shared.
#include <cstdint>
#include <string>
#include <vector>

namespace narravel::player {

class RichTextRevealer {
public:
    enum class SegmentKind : uint8_t { Text, OpenTag, CloseTag };

    struct Segment {
        SegmentKind kind = SegmentKind::Text;
        std::u16string text; // the characters, or the whole tag with its angle brackets
        int position = 0;    // visible characters before the segment; -1 for an unmatched closing tag
        int end = 0;         // Text: position + length
        int nameLength = 0;  // OpenTag: letters and digits right after '<'

        bool IsMatched() const { return position >= 0; }
        void AppendVisible(std::u16string& out, int n) const;
        void AppendHidden(std::u16string& out, int n) const;
    };

    explicit RichTextRevealer(std::u16string text);

    // The line without tags; empty when the line has no visible characters or could not be parsed.
    std::u16string GetPlainText() const;
    // The typewriter form for n visible characters (n < 1: empty; n >= VisibleLength: the line unchanged).
    std::u16string GetVisibleText(int n);
    int VisibleLength() const { return visibleLength_; }

    const std::u16string& Text() const { return text_; }
    bool HasSegments() const { return hasSegments_; }
    const std::vector<Segment>& Segments() const { return segments_; }

    static bool Matches(const Segment& openTag, const Segment& closeTag);

private:
    void Parse();
    void AddText(size_t from, size_t to);
    void MatchTags();

    std::u16string text_;
    std::vector<Segment> segments_;
    bool hasSegments_ = false;
    int visibleLength_ = 0;
    std::u16string builder_;
};

} // namespace narravel::player
