#pragma once
// Text helpers: time, money and byte formats, arrays and maps as text, HTML font
// markup, class names, URL parts, small edits, case conversions, number lists, tile
// rows, and the debug text of engine values built from pooled label/value pairs.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Value.h"
#include "vexel/util/VxPool.h"

namespace vexel::util {

// One "label: value" entry of a debug text, taken from a pool and handed back by
// getDebugString.
class LabelValuePair : public rt::Object, public IVxDestroyable {
  RT_CLASS(LabelValuePair, rt::Object, "vexel.util.LabelValuePair")
 public:
  rt::String label;
  rt::Value value;

  static rt::Ref<LabelValuePair> weak(const rt::String& label, const rt::Value& value);
  rt::Ref<LabelValuePair> create(const rt::String& label, const rt::Value& value);
  void put();
  void destroy() override;

  // The pair pool; readable and replaceable by name as "_pool".
  static rt::Ref<VxPool<LabelValuePair>>& _pool();
};

using LabelValuePairs = rt::Array<rt::Ref<LabelValuePair>>;

// Pixels of a bitmap as the tile-row reader needs them: ARGB per pixel.
struct VxPixelSource {
  int32_t width = 0;
  int32_t height = 0;
  std::function<int32_t(int32_t x, int32_t y)> getPixel32;
};

class VxStringUtil : public rt::Object {
  RT_CLASS(VxStringUtil, rt::Object, "vexel.util.VxStringUtil")
 public:
  // Where imageToCSV reports a missing asset (the engine log's error entry); unset, the
  // entry is dropped, as the log drops it without a debugger window.
  static std::function<void(const rt::Value&)>& errorLog();

  static rt::String formatTicks(int32_t startTicks, int32_t endTicks);
  static rt::String formatTime(double seconds, bool showMS = false);
  static rt::String formatArray(const rt::Ref<rt::ArrayBase>& array);
  static rt::String formatStringMap(const rt::Ref<rt::MapBase>& map);
  static rt::String formatMoney(double amount, bool showDecimal = true, bool englishStyle = true);
  static rt::String formatBytes(double bytes, int32_t precision = 2);
  static rt::String filterDigits(const rt::String& input);
  static rt::String htmlFormat(const rt::String& text, int32_t size = 12, const rt::String& color = "FFFFFF",
                               bool bold = false, bool italic = false, bool underlined = false);
  static rt::String getClassName(const rt::Value& objectOrClass, bool simple = false);
  static rt::String getEnumName(const rt::Value& enumValueOrEnum, bool simple = false);
  static rt::String formatPackage(const rt::String& classPath, bool simple);
  static bool sameClassName(const rt::Value& object1, const rt::Value& object2, bool simple = true);
  static rt::String getHost(const rt::String& url);
  static rt::String getDomain(const rt::String& url);
  static bool contains(const rt::String& s, const rt::String& part);
  static rt::String remove(const rt::String& s, const rt::String& part);
  static rt::String insert(const rt::String& s, int32_t position, const rt::String& insertion);
  static bool isNullOrEmpty(const rt::String& s);
  static rt::Ref<rt::Array<rt::String>> sortAlphabetically(const rt::Ref<rt::Array<rt::String>>& list);
  static rt::String toTitleCase(const rt::String& s);
  static rt::String toUnderscoreCase(const rt::String& s);
  static rt::Ref<rt::Array<int32_t>> toIntArray(const rt::String& data);
  static rt::Ref<rt::Array<double>> toFloatArray(const rt::String& data);
  static rt::String arrayToCSV(const rt::Ref<rt::Array<int32_t>>& data, int32_t width, bool invert = false);
  static rt::String bitmapToCSV(const VxPixelSource& bitmap, bool invert = false, int32_t scale = 1,
                                const rt::Ref<rt::Array<int32_t>>& colorMap = nullptr);
  // A display-kit bitmap, read through its by-name members width, height and getPixel32.
  static rt::String bitmapToCSV(const rt::Value& bitmapData, bool invert = false, int32_t scale = 1,
                                const rt::Ref<rt::Array<int32_t>>& colorMap = nullptr);
  // An asset id (String) or an image class whose instances carry a "bitmapData".
  static rt::String imageToCSV(const rt::Value& image, bool invert = false, int32_t scale = 1,
                               const rt::Ref<rt::Array<int32_t>>& colorMap = nullptr);

  // "(label: value | ...)", Floats rounded to `VxG.debugger.precision` decimals; every
  // pair goes back to its pool once written.
  static rt::String getDebugString(std::span<const rt::Ref<LabelValuePair>> pairs);
  static rt::String getDebugString(std::initializer_list<rt::Ref<LabelValuePair>> pairs) {
    return getDebugString(std::span<const rt::Ref<LabelValuePair>>(pairs.begin(), pairs.size()));
  }
  static rt::String getDebugString(const rt::Ref<LabelValuePairs>& pairs);
};

}  // namespace vexel::util
