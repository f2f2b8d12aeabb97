#pragma once
// A few spare bitmaps kept for scratch use, most recently returned first. Bitmaps
// beyond maxLength are disposed, oldest first. A bitmap taken with get belongs to the
// caller until it is put back; one in the pool belongs to the pool.
#include <cstdint>
#include <optional>

#include "platform/prism/BitmapData.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Reflect.h"

namespace vexel::util {

class VxBitmapDataPoolNode : public rt::Object {
  RT_CLASS(VxBitmapDataPoolNode, rt::Object, "vexel.util._VxBitmapDataPool.VxBitmapDataPoolNode")
 public:
  VxBitmapDataPoolNode() = default;
  VxBitmapDataPoolNode(rt::Ref<prism::BitmapData> bmd, rt::Ref<VxBitmapDataPoolNode> prev,
                       rt::Ref<VxBitmapDataPoolNode> next)
      : bmd(std::move(bmd)), prev(prev), next(std::move(next)) {}

  rt::Ref<prism::BitmapData> bmd;
  rt::WeakRef<VxBitmapDataPoolNode> prev;  // towards the head; weak so the list holds no cycle
  rt::Ref<VxBitmapDataPoolNode> next;      // towards the tail
};

class VxBitmapDataPool : public rt::Object {
  RT_CLASS(VxBitmapDataPool, rt::Object, "vexel.util.VxBitmapDataPool")
 public:
  using Node = rt::Ref<VxBitmapDataPoolNode>;

  static int32_t maxLength;
  static int32_t length;
  static Node _head;
  static Node _tail;
  static rt::Ref<prism::Rectangle>& _rect();

  // The first pooled bitmap (most recent first) with the transparency asked for and at
  // least the size (exactly the size with exactSize). With a fill colour its top-left
  // width x height area is filled; otherwise it keeps its old pixels. A new bitmap,
  // when none fits, is filled with the colour or opaque white.
  static rt::Ref<prism::BitmapData> get(int32_t width, int32_t height, bool transparent = true,
                                        std::optional<int32_t> fillColor = std::nullopt, bool exactSize = false);
  // Evicts the oldest bitmap when full. Null, a bitmap the pool already holds, and any
  // bitmap while the maximum leaves no room at all are ignored.
  static void put(const rt::Ref<prism::BitmapData>& bmd);
  // Disposes every pooled bitmap.
  static void clear();
  // Lowering the maximum disposes the oldest bitmaps beyond it.
  static int32_t set_maxLength(int32_t value);

 private:
  static void unlink(const Node& node);
  static void evictTail();
};

}  // namespace vexel::util
