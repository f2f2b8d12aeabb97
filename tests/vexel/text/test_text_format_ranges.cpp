#include <gtest/gtest.h>

#include "vexel/text/VxTextFormatRanges.h"

using namespace vexel::text;
namespace fr = vexel::text::formatRanges;

namespace {

using Spans = std::vector<std::pair<int32_t, int32_t>>;

Spans spansOf(const VxTextFormatRangeList& list) {
  Spans out;
  for (const auto& r : list) out.emplace_back(r->range->start, r->range->end);
  return out;
}

rt::Ref<VxTextFormatMarkerPairList> rules(std::initializer_list<std::pair<rt::Ref<VxTextFormat>, const char*>> pairs) {
  auto list = rt::make<VxTextFormatMarkerPairList>();
  for (const auto& [format, marker] : pairs) list->push(rt::make<VxTextFormatMarkerPair>(format, rt::String(marker)));
  return list;
}

}  // namespace

TEST(TextFormatRanges, AddKeepsTheListSortedAndStable) {
  VxTextFormatRangeList list;
  auto a = rt::make<VxTextFormat>(), b = rt::make<VxTextFormat>(), c = rt::make<VxTextFormat>();
  fr::add(list, a, 5, 8);
  fr::add(list, b, 2, 3);
  fr::add(list, c, 5, 6);
  fr::add(list, a, -1, -1);
  EXPECT_EQ(spansOf(list), (Spans{{-1, -1}, {2, 3}, {5, 8}, {5, 6}}));
  EXPECT_EQ(list[2]->format.get(), a.get());  // added before c with the same start
  EXPECT_EQ(list[3]->format.get(), c.get());
}

TEST(TextFormatRanges, RemoveCutsSpansOutOfRangesOfThatFormat) {
  auto f = rt::make<VxTextFormat>(), other = rt::make<VxTextFormat>();
  struct Case { const char* what; int32_t s, e; Spans expected; };
  const Case cases[] = {
      {"inside: split", 4, 6, {{2, 4}, {6, 10}}},
      {"over the start", 0, 4, {{4, 10}}},
      {"over the end", 8, 12, {{2, 8}}},
      {"covering", 2, 10, {}},
      {"before", 0, 2, {{2, 10}}},
      {"after", 10, 12, {{2, 10}}},
  };
  for (const Case& c : cases) {
    VxTextFormatRangeList list;
    fr::add(list, f, 2, 10);
    fr::add(list, other, 3, 5);
    fr::remove(list, f, c.s, c.e);
    Spans mine;
    for (const auto& r : list) if (r->format.get() == f.get()) mine.emplace_back(r->range->start, r->range->end);
    EXPECT_EQ(mine, c.expected) << c.what;
    EXPECT_EQ(list.length(), static_cast<int32_t>(c.expected.size()) + 1) << c.what;  // the other format's range stays
  }
  // Without a span every range of the format goes; the list is not re-sorted after a start moved.
  VxTextFormatRangeList list;
  fr::add(list, f, 0, 4);
  fr::add(list, other, 2, 3);
  fr::add(list, f, 6, 9);
  fr::remove(list, f, 0, 3);
  EXPECT_EQ(spansOf(list), (Spans{{3, 4}, {2, 3}, {6, 9}}));
  fr::remove(list, f, std::nullopt, 5);
  EXPECT_EQ(spansOf(list), (Spans{{2, 3}}));
}

TEST(TextFormatRanges, SpansInAText) {
  auto f = rt::make<VxTextFormat>();
  struct Case { int32_t start, end, length; fr::SpanResult result; int32_t s, e; };
  const Case cases[] = {
      {-1, -1, 5, fr::SpanResult::Apply, 0, 5},  // no positions: the whole text
      {2, -1, 5, fr::SpanResult::Apply, 2, 3},   // a start alone: one character
      {-1, 3, 5, fr::SpanResult::Apply, 0, 3},
      {1, 9, 5, fr::SpanResult::Apply, 1, 5},    // the end clipped to the text
      {5, 7, 5, fr::SpanResult::Stop, 0, 0},     // starts past the last character
      {0, -1, 0, fr::SpanResult::Stop, 0, 0},
      {-3, 2, 5, fr::SpanResult::Skip, 0, 0},
      {4, 2, 5, fr::SpanResult::Skip, 0, 0},
  };
  for (const Case& c : cases) {
    VxTextFormatRange range;
    range.construct(f, c.start, c.end);
    fr::Span span;
    EXPECT_EQ(fr::spanIn(range, c.length, span), c.result) << c.start << ".." << c.end;
    if (c.result == fr::SpanResult::Apply) {
      EXPECT_EQ(span.start, c.s) << c.start << ".." << c.end;
      EXPECT_EQ(span.end, c.e) << c.start << ".." << c.end;
    }
  }
}

TEST(TextFormatRanges, MarkupGivesCleanTextAndRanges) {
  auto m = rt::make<VxTextFormat>(), n = rt::make<VxTextFormat>();
  struct Case { const char* input; rt::Ref<VxTextFormatMarkerPairList> rules; const char* text; Spans spans; };
  const Case cases[] = {
      {"xMabMy", rules({{m, "M"}}), "xaby", {{1, 3}}},
      {"MaNbNcM", rules({{m, "M"}, {n, "N"}}), "abc", {{0, 3}, {1, 2}}},
      {"plain", rules({{m, "M"}}), "plain", {}},
      // Every rule pairs its own markers: "<b>" opens and closes, and so does "</b>".
      {"<b>one</b> <b>two</b>", rules({{m, "<b>"}, {n, "</b>"}}), "one two", {{0, 4}, {3, 7}}},
      {"*a* *b*", rules({{m, "*"}}), "a b", {{0, 1}, {2, 3}}},
      {"\u00e9\u00e9#\u00e8#", rules({{m, "#"}}), "\u00e9\u00e9\u00e8", {{2, 3}}},  // characters, not bytes
      {"a*bc", rules({{m, "*"}}), "abc", {{1, 3}}},  // left open: to the end
      {"a***b", rules({{m, "**"}}), "a*b", {{1, 1}}},  // overlapping finds: harmless
      {"x**y**", rules({{m, "*"}, {n, "**"}}), "xy", {{1, 1}, {2, 2}, {1, 2}}},  // one marker inside another
      {"abcde", rules({{m, ""}}), "abcde", {{0, 1}, {2, 3}, {4, 5}}},  // an empty marker is at every character
  };
  for (const Case& c : cases) {
    auto markup = fr::parseMarkup(c.input, *c.rules);
    EXPECT_EQ(markup.text, rt::String(c.text)) << c.input;
    Spans spans;
    for (const auto& r : markup.ranges) spans.emplace_back(r.start, r.end);
    EXPECT_EQ(spans, c.spans) << c.input;
  }
  // A rule without a marker is passed over; one without a format makes no range, but its
  // marker is taken out all the same, and the other rules' positions follow the text.
  auto list = rt::make<VxTextFormatMarkerPairList>();
  list->push(rt::make<VxTextFormatMarkerPair>(nullptr, rt::String("a")));
  list->push(rt::make<VxTextFormatMarkerPair>(m, rt::String()));
  list->push(nullptr);
  list->push(rt::make<VxTextFormatMarkerPair>(n, rt::String("*")));
  auto markup = fr::parseMarkup("ba*na*na", *list);
  EXPECT_EQ(markup.text, rt::String("bnn"));
  ASSERT_EQ(markup.ranges.size(), 1u);
  EXPECT_EQ(markup.ranges[0].format.get(), n.get());
  EXPECT_EQ(markup.ranges[0].start, 1);
  EXPECT_EQ(markup.ranges[0].end, 2);
}
