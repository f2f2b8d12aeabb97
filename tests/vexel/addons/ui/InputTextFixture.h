#pragma once
// Text-field tests: a field on the current state, focused by a real click, with every
// change its callback hears recorded; the clipboard is the offscreen driver's own, and
// one that refuses its text can be asked for. The focus and the clipboard's refusal are
// let go on the way out.
#include <string>
#include <vector>

#include "platform/gale/TextInput.h"
#include "runtime/Function.h"
#include "vexel/addons/ui/VxInputText.h"
#include "vexel/addons/ui/WidgetFixture.h"

namespace vxtest {

class InputTextTest : public WidgetTest {
 protected:
  using Field = vexel::addons::ui::VxInputText;

  void TearDown() override {
    for (auto& f : fields_)
      if (f->hasFocus) f->set_hasFocus(false);
    fields_.clear();
    gale::Clipboard::setRefusingForTesting(false);
    WidgetTest::TearDown();
  }

  // A field of the given class at (100, 100), 150 wide, recording its changes.
  template <class F = Field, class... A>
  rt::Ref<F> field(rt::String initial = "", A&&... more) {
    auto f = placed<F>(100, 100, 150, initial, std::forward<A>(more)...);
    f->callback = rt::closure([this](rt::Args args) {
      changes.push_back(args[1].toText().text());
      texts.push_back(args[0].toText().text());
      return rt::Value();
    });
    fields_.push_back(f);
    return f;
  }
  // Clicks the field's left end: the click that gives focus puts the caret at the end.
  void focus(const rt::Ref<Field>& f) {
    click(static_cast<int32_t>(f->x) + 1, static_cast<int32_t>(f->y) + 4);
    heardNames();
  }
  std::vector<std::string> takeChanges() { return std::exchange(changes, {}); }

  std::vector<std::string> changes, texts;

 private:
  std::vector<rt::Ref<Field>> fields_;
};

}  // namespace vxtest
