#include "vexel/text/VxTextFormatRanges.h"

#include <algorithm>
#include <string>

namespace vexel::text::formatRanges {

void add(VxTextFormatRangeList& list, const rt::Ref<VxTextFormat>& format, int32_t start, int32_t end) {
  list.push(rt::make<VxTextFormatRange>(format, start, end));
  list.sort([](const rt::Ref<VxTextFormatRange>& a, const rt::Ref<VxTextFormatRange>& b) {
    return a->range->start < b->range->start ? -1 : 1;
  });
}

void remove(VxTextFormatRangeList& list, const rt::Ref<VxTextFormat>& format, std::optional<int32_t> start,
            std::optional<int32_t> end) {
  // Visit a snapshot, last to first: a split adds to the list while it is walked.
  std::vector<rt::Ref<VxTextFormatRange>> visit;
  for (auto it = list.items().rbegin(); it != list.items().rend(); ++it) {
    if ((*it)->format.get() == format.get()) visit.push_back(*it);
  }
  for (const auto& formatRange : visit) {
    if (!start || !end) {
      list.remove(formatRange);
      continue;
    }
    auto& range = *formatRange->range;
    int32_t s = *start, e = *end;
    if (s >= range.end || e <= range.start) continue;  // no overlap
    if (s > range.start && e < range.end) {
      add(list, formatRange->format, e, range.end);
      range.end = s;
    } else if (s <= range.start && e < range.end) {
      range.start = e;
    } else if (s > range.start && e >= range.end) {
      range.end = s;
    } else {
      list.remove(formatRange);
    }
  }
}

SpanResult spanIn(const VxTextFormatRange& formatRange, int32_t textLength, Span& span) {
  const auto& range = *formatRange.range;
  if (range.start > textLength - 1) return SpanResult::Stop;
  int32_t end = std::min(range.end, textLength);
  if (range.start == -1) {
    span = {0, end == -1 ? textLength : end};
  } else if (range.start < -1) {
    return SpanResult::Skip;
  } else {
    span = {range.start, end == -1 ? range.start + 1 : end};
  }
  if (span.end < span.start) return SpanResult::Skip;
  return SpanResult::Apply;
}

Markup parseMarkup(const rt::String& input, const VxTextFormatMarkerPairList& rules) {
  std::u32string chars = rt::toCodePoints(input.isNull() ? std::string() : input.text());
  const int32_t length = static_cast<int32_t>(chars.size());

  // The rules with a marker, each marker once in code points. A rule without a format
  // makes no ranges, but its marker comes out of the text like every other.
  struct Rule {
    rt::Ref<VxTextFormat> format;
    std::u32string marker;
  };
  std::vector<Rule> usable;
  for (const auto& rule : rules) {
    if (!rule || rule->marker.isNull()) continue;
    usable.push_back({rule->format, rt::toCodePoints(rule->marker.text())});
  }

  // Pairs of occurrences per rule, found in the unchanged input.
  struct Open {
    rt::Ref<VxTextFormat> format;
    int32_t start;
    int32_t end;  // -1 while open
  };
  std::vector<Open> found;
  for (const auto& [format, marker] : usable) {
    if (!format) continue;
    bool open = false;
    // An empty marker occurs at every character, so its pairs take every other one.
    for (int32_t i = 0; i < length && i + static_cast<int32_t>(marker.size()) <= length; ++i) {
      if (chars.compare(static_cast<size_t>(i), marker.size(), marker) != 0) continue;
      if (!open) found.push_back({format, i, -1});
      else found.back().end = i;
      open = !open;
    }
  }

  // Take the markers out, rule by rule as a text replacement would, and remember which
  // input characters stay; a position then moves to the number of kept characters
  // before it. This also gives sound positions when markers overlap or hold each other.
  std::vector<bool> kept(chars.size(), true);
  for (const auto& [format, marker] : usable) {
    if (marker.empty()) continue;  // takes nothing out
    std::vector<int32_t> rest;  // input indices of the characters still there
    for (int32_t i = 0; i < length; ++i) if (kept[static_cast<size_t>(i)]) rest.push_back(i);
    for (size_t j = 0; j + marker.size() <= rest.size();) {
      bool match = true;
      for (size_t k = 0; k < marker.size() && match; ++k) match = chars[static_cast<size_t>(rest[j + k])] == marker[k];
      if (!match) {
        ++j;
        continue;
      }
      for (size_t k = 0; k < marker.size(); ++k) kept[static_cast<size_t>(rest[j + k])] = false;
      j += marker.size();
    }
  }
  std::vector<int32_t> keptBefore(chars.size() + 1, 0);
  std::u32string cleaned;
  for (size_t i = 0; i < chars.size(); ++i) {
    keptBefore[i + 1] = keptBefore[i] + (kept[i] ? 1 : 0);
    if (kept[i]) cleaned.push_back(chars[i]);
  }

  Markup result{rt::String(rt::fromCodePoints(cleaned)), {}};
  const int32_t cleanedLength = static_cast<int32_t>(cleaned.size());
  for (const auto& o : found) {
    int32_t start = keptBefore[static_cast<size_t>(o.start)];
    int32_t end = o.end < 0 ? cleanedLength : keptBefore[static_cast<size_t>(o.end)];
    result.ranges.push_back({o.format, start, end});
  }
  return result;
}

}  // namespace vexel::text::formatRanges
