#pragma once
// Layout documents loaded into containers under test: a document's root element from a
// text, a root container loaded from it with an owner that records what it hears, and
// the loaded widgets by name. The game size is put back on the way out.
#include <string>
#include <vector>

#include "runtime/Xml.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/UIStateFixture.h"
#include "vexel/addons/ui/VxUI.h"

namespace vxtest {

// An owner that records what the container tells it, and the container's failure flags
// at the moment "finish_load" arrives.
class LayoutOwner : public RecordingOwner {
 public:
  bool failedAtFinish = false;
  double failedByAtFinish = 0;
  rt::String modeAtFinish;
  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params) override {
    if (name == "finish_load") {
      if (auto ui = sender.as<vexel::addons::ui::VxUI>()) {
        failedAtFinish = ui->failed;
        failedByAtFinish = ui->failed_by;
        modeAtFinish = ui->get_currMode();
      }
    }
    RecordingOwner::getEvent(name, sender, data, params);
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& h : heard) n += h.name == name;
    return n;
  }
};

class LayoutTest : public UIStateTest {
 protected:
  void SetUp() override {
    UIStateTest::SetUp();
    savedW_ = vexel::VxG::width;
    savedH_ = vexel::VxG::height;
    vexel::VxG::width = 1280;
    vexel::VxG::height = 720;
    owner_ = rt::make<LayoutOwner>();
  }
  void TearDown() override {
    vexel::VxG::width = savedW_;
    vexel::VxG::height = savedH_;
    UIStateTest::TearDown();
  }
  // A root container that loads the document (its root element's text).
  rt::Ref<vexel::addons::ui::VxUI> load(const std::string& document) {
    return vexel::addons::ui::VxUI::allocate(element(document.c_str()), owner_);
  }
  LayoutOwner& owner() { return *owner_; }

 private:
  int32_t savedW_ = 0, savedH_ = 0;
  rt::Ref<LayoutOwner> owner_;
};

}  // namespace vxtest
