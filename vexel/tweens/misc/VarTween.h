#pragma once
// Tweens numeric fields of any object, found by name (dotted paths reach nested
// objects); writes go through property setters.
#include "vexel/tweens/VxTween.h"

namespace vexel::tweens::misc {

class VarTween : public VxTween {
  RT_CLASS(VarTween, VxTween, "vexel.tweens.misc.VarTween")
 public:
  rt::Value _object;
  rt::Value _properties;
  // Records of "object", "field", "startValue" and "range", one per path.
  rt::Ref<rt::Array<rt::Ref<rt::Record>>> _propertyInfos;

  void construct(rt::Ref<rt::Record> options = nullptr, rt::Ref<VxTweenManager> manager = nullptr) {
    VxTween::construct(options, manager);
  }

  rt::Ref<VarTween> tween(rt::Value object, rt::Value properties, double duration);
  void initializeVars();
  void setStartValues();
  void update(double elapsed) override;
  bool isTweenOf(rt::Value object, rt::String field = {}) override;
  void destroy() override;

 private:
  // What each property info held when last read, with its field resolved once on its
  // object's class. The records stay the truth: an info is read again when it is another
  // record, or when a watched record changed and its own version moved.
  struct Slot {
    rt::Ref<rt::Record> info;  // held, so a new record never takes its address
    uint32_t version = 0;
    double start = 0, range = 0;
    rt::Value object;
    rt::Reflect::MemberHandle writer;
  };
  Slot& slotFor(size_t index, const rt::Ref<rt::Record>& info, bool recheck);
  Slot& readSlot(size_t index, const rt::Ref<rt::Record>& info);  // slotFor's reread
  std::vector<Slot> slots_;
  uint64_t seenChanges_ = ~uint64_t(0);
  int32_t updating_ = 0;  // destroy keeps the slots while a write runs
};

}  // namespace vexel::tweens::misc
