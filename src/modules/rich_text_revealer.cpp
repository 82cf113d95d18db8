/*
 * Splits a line into text and tag segments once, then builds each reveal step from them. The
 * constructor runs Parse, which gives segments their place in the count of visible characters, and
 * then MatchTags, which needs the complete list to give closing tags the position of their
 * partner. GetVisibleText walks the segments twice, first for the shown part and then for the
 * hidden remainder. When parsing is skipped or runs out of memory, hasSegments_ stays false and
 * the line is shown whole.
 */
#include "modules/rich_text_revealer.h"

#include <algorithm>
#include <limits>
#include <new>

#include "platform/text/text_encoding.h"
#include "platform/text/unicode.h"

namespace narravel::player {
namespace {

constexpr char16_t kOpen = u'<';
constexpr char16_t kClose = u'>';
constexpr std::u16string_view kHiddenOpen = u"<color=#00000000>";
constexpr std::u16string_view kHiddenClose = u"</color>";

// Lines longer than this are shown as they are instead of revealed: the counts are ints.
constexpr size_t kMaxLineLength = size_t(std::numeric_limits<int>::max()) / 2;

// Moves a cut at `index` one unit back when it would fall between the two halves of a surrogate pair.
size_t SafeCut(const std::u16string& text, size_t index) {
    // The pair then lies wholly after the cut. AppendVisible and AppendHidden cut a segment at the
    // same index, so both must use this rule or a unit would be lost or doubled.
    if (platform::SplitsSurrogatePair(text, index)) return index - 1;
    return index;
}

bool IsTagBreaker(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

int CountNameLength(const std::u16string& tag) {
    int count = 0;
    // Starts after '<' and stops before the tag's last character.
    for (size_t i = 1; i + 1 < tag.size(); ++i) {
        // The name ends at the first other character: a tag holding color=#fff gives 5, for
        // "color".
        if (!platform::IsLetterOrDigit(tag[i])) break;
        ++count;
    }
    return count;
}

} // namespace

void RichTextRevealer::Segment::AppendVisible(std::u16string& out, int n) const {
    if (kind != SegmentKind::Text) {
        // Strictly less: a tag at position 3 is left out at n = 3 and appears at n = 4, together
        // with the first character after it. An unmatched closing tag has -1 and so passes for any
        // n that GetVisibleText lets through.
        if (position < n) out += text;
        return;
    }
    const long long k = static_cast<long long>(n) - position;
    if (k <= 0) return;
    if (static_cast<long long>(text.size()) < k) {
        out += text;
    } else {
        out.append(text, 0, SafeCut(text, static_cast<size_t>(k)));
    }
}

void RichTextRevealer::Segment::AppendHidden(std::u16string& out, int n) const {
    if (kind != SegmentKind::Text || n >= end) return;
    // The part of this segment past n. With "abcd" at position 2, end 6 and n = 4, two units
    // remain and "cd" is appended; if n lies before the segment, the minimum limits the count to
    // the whole text.
    const size_t count = std::min(static_cast<size_t>(static_cast<long long>(end) - n), text.size());
    out.append(text, SafeCut(text, text.size() - count), std::u16string::npos);
}

RichTextRevealer::RichTextRevealer(std::u16string text) : text_(std::move(text)) {
    if (text_.empty()) return;
    if (text_.size() > kMaxLineLength) return; // left unparsed: shown whole
    try {
        Parse();
        MatchTags();
        hasSegments_ = true;
    } catch (const std::bad_alloc&) {
        // A partly built list must not be used, since its positions and pairs may be incomplete.
        segments_.clear();
        hasSegments_ = false;
    }
}

void RichTextRevealer::AddText(size_t from, size_t to) {
    Segment s;
    s.kind = SegmentKind::Text;
    s.text = text_.substr(from, to - from);
    s.position = visibleLength_;
    // Text segments tile the visible count without gaps: "ab" then "cd" get 0 to 2 and 2 to 4,
    // whatever tags stand between them.
    s.end = visibleLength_ + static_cast<int>(s.text.size());
    visibleLength_ = s.end;
    segments_.push_back(std::move(s));
}

void RichTextRevealer::Parse() {
    const size_t length = text_.size();
    size_t s = 0;      // start of the pending plain text
    size_t search = 0; // where the next '<' is looked for
    while (s < length) {
        const size_t lt = text_.find(kOpen, search);
        const size_t gt = lt == std::u16string::npos ? lt : text_.find(kClose, lt + 1);
        // No further complete tag is possible, so all the pending text, including a lone '<',
        // becomes one segment.
        if (gt == std::u16string::npos) {
            AddText(s, length);
            break;
        }
        if (std::any_of(text_.begin() + lt + 1, text_.begin() + gt, IsTagBreaker)) {
            // Not a tag ("a < b"): the '<' stays in the pending text.
            search = lt + 1;
            continue;
        }
        if (s < lt) AddText(s, lt);
        Segment tag;
        tag.text = text_.substr(lt, gt - lt + 1);
        if (tag.text.size() >= 2 && tag.text[1] == u'/') {
            tag.kind = SegmentKind::CloseTag;
            // Marks the tag as free until MatchTags overwrites it; IsMatched relies on this value.
            tag.position = -1;
        } else {
            tag.kind = SegmentKind::OpenTag;
            tag.position = visibleLength_;
            tag.nameLength = CountNameLength(tag.text);
        }
        segments_.push_back(std::move(tag));
        s = gt + 1;
        // Go on after the tag: a '<' inside it must not start a second, overlapping tag.
        search = s;
    }
}

bool RichTextRevealer::Matches(const Segment& openTag, const Segment& closeTag) {
    const int closeLength = static_cast<int>(closeTag.text.size());
    // Comparing over the longer of the two names rules out prefix matches. The 3 is the closing
    // tag's brackets and slash. For an opening b and a closing bold the count is 4, so "b" with
    // its bracket is compared with "bold" and fails.
    const size_t count = static_cast<size_t>(std::max(openTag.nameLength, closeLength - 3));
    const std::u16string_view open(openTag.text);
    const std::u16string_view close(closeTag.text);
    const auto a = open.size() > 1 ? open.substr(1, count) : std::u16string_view{};
    const auto b = close.size() > 2 ? close.substr(2, count) : std::u16string_view{};
    return a == b;
}

void RichTextRevealer::MatchTags() {
    // Going from the last opening tag to the first lets inner tags claim their partner before
    // outer ones. In open b, open b, close b, close b, the second opening takes the first closing
    // and the first opening takes the other.
    for (size_t i = segments_.size(); i-- > 0;) {
        const Segment& open = segments_[i];
        if (open.kind != SegmentKind::OpenTag) continue;
        for (size_t j = i + 1; j < segments_.size(); ++j) {
            Segment& close = segments_[j];
            if (close.kind == SegmentKind::CloseTag && !close.IsMatched() && Matches(open, close)) {
                // Sharing the position makes both tags pass the test in AppendVisible at the same
                // n, and also marks the closing tag as taken.
                close.position = open.position;
                break;
            }
        }
    }
}

std::u16string RichTextRevealer::GetPlainText() const {
    if (!hasSegments_ || visibleLength_ <= 0) return {};
    std::u16string out;
    try {
        out.reserve(static_cast<size_t>(visibleLength_));
        for (const Segment& s : segments_)
            if (s.kind == SegmentKind::Text) out += s.text;
    } catch (const std::bad_alloc&) {
        return {};
    }
    return out;
}

std::u16string RichTextRevealer::GetVisibleText(int n) {
    if (n < 1) return {};
    if (n >= visibleLength_ || !hasSegments_) return text_;
    try {
        builder_.clear();
        // For "ab" in a bold pair followed by "cd", n = 1 gives the bold pair around "a", then
        // "bcd" in the hidden colour. Tags are not repeated in the hidden part.
        for (const Segment& s : segments_)
            s.AppendVisible(builder_, n);
        builder_ += kHiddenOpen;
        for (const Segment& s : segments_)
            s.AppendHidden(builder_, n);
        builder_ += kHiddenClose;
        return builder_;
    } catch (const std::bad_alloc&) {
        return text_;
    }
}

} // namespace narravel::player
