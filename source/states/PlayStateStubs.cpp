// Play state methods whose behaviour is not built yet: each keeps the least body that
// lets the record and its callers work, one function each, so a method's real body can
// replace its stub here without touching the others.
#include "source/states/PlayState.h"

namespace states {

}  // namespace states
