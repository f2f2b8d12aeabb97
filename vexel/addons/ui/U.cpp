// U: its one static field, and every helper by name.
#include "vexel/addons/ui/U.h"

namespace vexel::addons::ui {

rt::Ref<prism::Matrix> U::_matrix;

}  // namespace vexel::addons::ui
