#pragma once
// The headers nearly every translation unit reads: compiled once per target (CMake's
// precompiled headers) instead of parsed again in each file. Only headers that seldom
// change belong here, since a change to any of them rebuilds every file of every target.
// Files still include what they use; this list only makes it cheaper.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/Convert.h"
#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/Value.h"
