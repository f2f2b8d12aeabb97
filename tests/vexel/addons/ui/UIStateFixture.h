#pragma once
// UI states and layout containers under test: states and sub-states that record what
// reaches their getEvent, a container owner that does the same, a probe sprite that
// counts its updates and a localisation provider of our own (nothing in the system
// implements one). The engine step time and the class-wide provider are put back.
#include <string>
#include <vector>

#include "runtime/Xml.h"
#include "vexel/VxG.h"
#include "vexel/addons/TransitionFixture.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIState.h"
#include "vexel/addons/ui/VxUISubState.h"
#include "vexel/addons/ui/interfaces/ILocaleHub.h"

namespace vxtest {

struct Heard {
  std::string name;
  rt::Value sender;
  rt::Value data;
  vexel::addons::ui::interfaces::ParamList params;
};

class RecordingState : public vexel::addons::ui::VxUIState {
 public:
  std::vector<Heard> heard;
  // Whether the in transition had been asked for when "finish_load" arrived.
  bool transitionRequestedAtFinish = false;
  rt::Value answer;
  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params) override {
    if (name == "finish_load") transitionRequestedAtFinish = static_cast<bool>(_requestedSubState);
    heard.push_back({name.text(), sender, data, params});
  }
  rt::Value getRequest(rt::String name, rt::Value, rt::Value, ParamList) override { return answer; }
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& h : heard) n += h.name == name;
    return n;
  }
};

class RecordingSubState : public vexel::addons::ui::VxUISubState {
 public:
  std::vector<Heard> heard;
  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params) override {
    heard.push_back({name.text(), sender, data, params});
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& h : heard) n += h.name == name;
    return n;
  }
};

// A container owner that is no state.
class RecordingOwner : public rt::Object, public vexel::addons::ui::interfaces::IEventGetter {
 public:
  using ParamList = vexel::addons::ui::interfaces::ParamList;
  std::vector<Heard> heard;
  rt::Value answer;
  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params) override {
    heard.push_back({name.text(), sender, data, params});
  }
  rt::Value getRequest(rt::String, rt::Value, rt::Value, ParamList) override { return answer; }
};

class CountingSprite : public vexel::VxSprite {
 public:
  int updates = 0;
  void update(double elapsed) override {
    ++updates;
    VxSprite::update(elapsed);
  }
};

// Texts in upper case with their context, fonts renamed, sizes doubled.
class FakeTongue : public rt::Object, public vexel::addons::ui::interfaces::ILocaleHub {
 public:
  rt::String get(rt::String flag, rt::String context, bool) override { return "[" + context + "]" + flag; }
  rt::String getFont(rt::String name) override { return "local_" + name; }
  int32_t getFontSize(rt::String, int32_t size) override { return size * 2; }
  rt::String get_locale() override { return "xx-XX"; }
};

class UIStateTest : public TransitionTest {
 protected:
  void SetUp() override {
    TransitionTest::SetUp();
    savedElapsed_ = vexel::VxG::elapsed;
  }
  void TearDown() override {
    vexel::VxG::elapsed = savedElapsed_;
    vexel::addons::ui::VxUIState::static_tongue = nullptr;
    TransitionTest::TearDown();
  }
  static rt::Ref<rt::Xml> element(const char* text) { return rt::Xml::parse(text)->firstElement(); }

 private:
  double savedElapsed_ = 0;
};

}  // namespace vxtest
