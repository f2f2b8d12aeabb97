#pragma once
// The standard classes the base preset makes visible to scripts.
#include <vector>

#include "runtime/Reflect.h"

namespace scriptkit {

// Date, DateTools, Math, Reflect, Std, ScriptKit, StringTools, Type, File, FileSystem,
// Sys, in that order.
const std::vector<const rt::ClassInfo*>& standardClasses();

}  // namespace scriptkit
