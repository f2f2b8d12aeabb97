#pragma once
// The standard headers nearly every translation unit reads: compiled once per target
// (CMake's precompiled headers) instead of parsed again in each file. Files still include
// what they use; this list only makes it cheaper. Our own headers stay out: they are kept
// to one inclusion by #pragma once, which a precompiled copy served by the shared compiler
// cache from another checkout fails to match, so their declarations came twice; and a
// change to any header here would rebuild every file of every target.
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
