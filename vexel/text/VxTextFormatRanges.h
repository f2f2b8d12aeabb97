#pragma once
// The list of format ranges a text keeps, and markup turned into such ranges. The
// text sprite's range methods and its format pass work through these.
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/Array.h"
#include "vexel/text/VxText.h"

namespace vexel::text {

namespace formatRanges {

// Appends a range and sorts the list by start; equal starts keep the order of adding.
void add(VxTextFormatRangeList& list, const rt::Ref<VxTextFormat>& format, int32_t start, int32_t end);

// Takes the span [start, end) out of every range of this very format; with no span
// the format's ranges go altogether. A range is split when the span lies inside it.
// The list is not sorted again when a start moves.
void remove(VxTextFormatRangeList& list, const rt::Ref<VxTextFormat>& format, std::optional<int32_t> start,
            std::optional<int32_t> end);

// Where a range lands in a text of the given length, as [start, end) characters.
struct Span {
  int32_t start = 0;
  int32_t end = 0;
};
enum class SpanResult { Apply, Skip, Stop };
// Stop for a range starting past the text (the list is sorted, so none after it
// applies either); Skip for positions no text accepts (a start below -1, an end below
// the start). -1 as start means the first character, and then -1 as end the last;
// a start with an end of -1 is that one character. Ends are clipped to the text.
SpanResult spanIn(const VxTextFormatRange& range, int32_t textLength, Span& span);

// Markup: the input with every marker taken out, and a range per pair of one rule's
// markers (in the order of the rules, then of the pairs). A marker left open runs to
// the end of the text.
struct MarkupRange {
  rt::Ref<VxTextFormat> format;
  int32_t start = 0;
  int32_t end = 0;
};
struct Markup {
  rt::String text;
  std::vector<MarkupRange> ranges;
};
Markup parseMarkup(const rt::String& input, const VxTextFormatMarkerPairList& rules);

}  // namespace formatRanges
}  // namespace vexel::text
