#pragma once

namespace vexel::util {

// Objects that release what they hold on destroy (which is not freeing them).
class IVxDestroyable {
 public:
  virtual ~IVxDestroyable() = default;
  virtual void destroy() = 0;
};

}  // namespace vexel::util
