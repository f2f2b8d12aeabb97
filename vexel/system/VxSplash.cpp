#include "vexel/system/VxSplash.h"

#include "vexel/VxG.h"

namespace vexel::system {

RT_REGISTER(VxSplash)
void VxSplash::bind(rt::ClassBuilder<VxSplash>& c) {
  c.constructor([](rt::Args args) {
    return rt::Value(rt::make<VxSplash>(NextState(args.empty() ? rt::Value() : args[0])));
  });
}

void VxSplash::create() { VxG::switchState(nextState); }

}  // namespace vexel::system
