#include "source/states/editors/ChartingState.h"

namespace states::editors {

RT_REGISTER(ChartingState)
void ChartingState::bind(rt::ClassBuilder<ChartingState>& c) {
  c.staticField("noteTypeList", &ChartingState::noteTypeList);
  c.constructor<>();
}

rt::Ref<rt::Array<rt::String>> ChartingState::noteTypeList = rt::make<rt::Array<rt::String>>(
    std::initializer_list<rt::String>{"", "Alt Animation", "Hey!", "Hurt Note", "GF Sing", "No Animation"});

}  // namespace states::editors
