// Regular expressions: the first byte picks the flags (bit 0 "g", 1 "i", 2 "m", 3 "s"),
// the pattern runs to the first line break and the text to match follows it. A pattern
// compiles or is refused; every operation on a compiled one answers for any text, valid
// UTF-8 or not.
#include <string>

#include "FuzzInput.h"
#include "runtime/Regex.h"

// The system's PCRE2 is built without frame pointers: the sanitizer's fast unwinding of
// an allocation made inside it reads stray words as frames, and every such stack is new
// to its store of stacks, which then grows without end. The slower unwinding reads the
// unwind tables and gives the real stacks, of which there are few.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string flags;
  const char* letters = "gims";
  for (int bit = 0; bit < 4; ++bit)
    if (data[0] & (1 << bit)) flags += letters[bit];
  std::string_view rest = vxfuzz::view(data + 1, size - 1);
  const size_t split = rest.find('\n');
  const rt::String pattern(std::string(rest.substr(0, split)));
  const rt::String subject(std::string(split == rest.npos ? std::string_view() : rest.substr(split + 1)));

  vxfuzz::refusalsAllowed([&] {
    auto re = rt::make<rt::Regex>(pattern, rt::String(flags));
    if (re->match(subject)) {
      for (int32_t g = 0; g <= re->groupCount(); ++g) re->matched(g);
      re->matchedLeft();
      re->matchedRight();
      re->matchedPos();
    }
    const int32_t length = subject.length();
    re->matchSub(subject, length / 3, length / 2);
    re->matchSub(subject, (data[0] >> 4) % (length + 2), -1);
    re->replace(subject, "<$1|$0$$>");
    re->split(subject);
    re->map(subject, [](rt::Regex& r) { return r.matched(0) + r.matchedLeft(); });
  });
  return 0;
}
