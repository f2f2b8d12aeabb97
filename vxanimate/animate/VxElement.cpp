/*
 * Reads one drawable thing from an animation document and keeps its links and redraw flag in step.
 * fromJSON looks for a symbol instance first: its members become SymbolParameters, otherwise the
 * object is read as a plain sprite and symbol stays null. Both routes hand one sprite name and one
 * matrix to construct, which uses set_bitmap and set_matrix and links the parameters back to the
 * element. That back link is weak, so the two do not keep each other alive.
 */
#include "vxanimate/animate/VxElement.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "runtime/Num.h"
#include "runtime/Record.h"
#include "vxanimate/animate/VxKeyFrame.h"
#include "vxanimate/data/AnimationData.h"
#include "vxanimate/data/AnimationViews.h"

namespace vxanimate::animate {

using data::Loop;
using data::SymbolT;
using vexel::math::VxMatrix;

RT_REGISTER(VxElement)
void VxElement::bind(rt::ClassBuilder<VxElement>& c) {
  c.field("_parent", &VxElement::_parent);
  c.field("symbol", &VxElement::symbol);
  c.field("bitmap", &VxElement::bitmap).property(nullptr, &VxElement::set_bitmap);
  c.field("matrix", &VxElement::matrix).property(nullptr, &VxElement::set_matrix);
  c.method("set_bitmap", &VxElement::set_bitmap, {"value"});
  c.method("set_matrix", &VxElement::set_matrix, {"value"});
  c.method("destroy", &VxElement::destroy);
  c.method("toString", &VxElement::toString);
  c.staticMethod("fromJSON", &VxElement::fromJSON, {"element"});
  c.constructor<rt::String, SymbolParameters::Ref, rt::Ref<VxMatrix>>(
      {{"bitmap", rt::Value()}, {"symbol", rt::Value()}, {"matrix", rt::Value()}});
}

void VxElement::construct(rt::String bitmap_, SymbolParameters::Ref symbol_, rt::Ref<VxMatrix> matrix_) {
  set_bitmap(std::move(bitmap_));
  symbol = std::move(symbol_);
  if (symbol) symbol->_parent = rt::WeakRef<VxElement>(this);
  set_matrix(matrix_ ? matrix_ : rt::make<VxMatrix>());
}

rt::String VxElement::set_bitmap(rt::String value) {
  // Compared before the assignment, so that only a real change of sprite marks the symbol's cached
  // picture for redraw.
  if (!(value == bitmap) && symbol && symbol->get_cacheAsBitmap()) symbol->_renderDirty = true;
  bitmap = value;
  return value;
}

// A given matrix is kept by reference, so later changes to it move this element. With null,
// whoever else holds the current matrix sees it become the identity, and the method returns null,
// not the matrix.
rt::Ref<VxMatrix> VxElement::set_matrix(rt::Ref<VxMatrix> value) {
  if (!value) {
    if (matrix) matrix->identity();
    else matrix = rt::make<VxMatrix>();
  } else {
    matrix = value;
  }
  return value;
}

void VxElement::destroy() {
  _parent = nullptr;
  // The parameters are destroyed but stay referenced, and the matrix below is reset rather than
  // dropped, so matrix is not null even afterwards.
  if (symbol) symbol->destroy();
  set_bitmap(nullptr);
  set_matrix(nullptr);
}

rt::String VxElement::toString() const {
  return rt::String("{matrix: " + (matrix ? matrix->toString().text() : std::string("null")) +
                    ", bitmap: " + bitmap.text() + "}");
}

namespace {

// The entries of an M3D member: an array in order, or an object's members ordered by the
// number in their names ("m00" 0, "m01" 1 ... "m33" 33); absent gives none. Only the
// first fourteen can reach the 2D matrix.
struct Entries {
  double at[14] = {};
  size_t count = 0;
  void push(double v) {
    if (count < 14) at[count] = v;
    // Counting goes on after the array is full; operator[] checks both limits, so a missing or
    // dropped entry reads 0.
    ++count;
  }
  double operator[](size_t i) const { return i < count && i < 14 ? at[i] : 0.0; }
};

Entries matrixEntries(const rt::Value& m3d) {
  Entries out;
  if (m3d.objectKind() == rt::ObjectKind::Array) {
    data::view::forEach(static_cast<const rt::ArrayBase&>(*m3d.asObject()),
                        [&](const rt::Value& v) { out.push(v.toFloat()); });
  } else if (m3d.isObject()) {
    std::vector<std::pair<int32_t, rt::String>> names;
    // The first letter is cut off and the rest read as a number: "m03" sorts as 3, "m10" as 10,
    // "m30" as 30. With all sixteen members present, m30 and m31 land at positions 12 and 13, the
    // same places as in an array. A name without a number counts as 0.
    for (const rt::String& n : rt::Reflect::fields(m3d))
      names.emplace_back(rt::parseInt(n.substr(1).view()).value_or(0), n);
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& n : names) out.push(rt::Reflect::field(m3d, n.second).toFloat());
  }
  return out;
}

// A record's member read in place; anything else through reflection, as for a record.
double pointMember(const rt::Value& point, const rt::String& name) {
  if (point.objectKind() == rt::ObjectKind::Record) {
    const rt::Value* v = static_cast<const rt::Record&>(*point.asObject()).find(name);
    return v ? v->toFloat() : 0.0;
  }
  return rt::Reflect::field(point, name).toFloat();
}

SymbolT kindOf(const rt::String& st) {
  if (st == "B" || st == "button") return SymbolT::Button;
  if (st == "MC" || st == "movieclip") return SymbolT::MovieClip;
  return SymbolT::Graphic;
}

Loop loopOf(std::string_view text) {
  if (text == "PO" || text == "playonce") return Loop::PlayOnce;
  if (text == "SF" || text == "singleframe") return Loop::SingleFrame;
  return Loop::Loop;
}

}  // namespace

VxElement::Ref VxElement::fromJSON(const rt::Value& element) {
  using namespace data;
  rt::Value si = StageInstance::get_SI(element);
  SymbolParameters::Ref params;
  rt::Value matrixSource;
  rt::Value bitmapSource;
  if (!si.isNull()) {
    SymbolParameters::Found found;
    found.instance = SymbolInstance::get_IN(si);
    found.type = kindOf(SymbolInstance::get_ST(si));
    // The loop mode, reversed when an "R" follows it.
    rt::String lpText = SymbolInstance::get_LP(si);
    std::string_view lp = lpText.isNull() ? std::string_view("LP") : lpText.view();
    // What stands before the first capital R names the mode: "POR" gives "PO" and reversed, while
    // "LP" has no R and is taken whole. lp points into lpText, which has to outlive it.
    size_t r = lp.find('R');
    found.loop = loopOf(lp.substr(0, r));
    found.reverse = !lpText.isNull() && r != std::string_view::npos;
    found.firstFrame = SymbolInstance::get_FF(si);
    found.colorEffect = AnimationData::colorEffectOf(SymbolInstance::get_C(si));
    found.name = SymbolInstance::get_SN(si);
    // A document always carries TRP; without one the point is (0, 0).
    rt::Value trp = SymbolInstance::get_TRP(si);
    static const rt::String x = rt::String::intern("x"), y = rt::String::intern("y");
    found.pointX = pointMember(trp, x);
    found.pointY = pointMember(trp, y);
    found.filters = AnimationData::fromFilterJson(SymbolInstance::get_F(si));
    params = rt::make<SymbolParameters>(std::move(found));
    matrixSource = SymbolInstance::get_M3D(si);
    bitmapSource = SymbolInstance::get_bitmap(si);
  } else {
    rt::Value asi = Element::get_ASI(element);
    matrixSource = AtlasSymbolInstance::get_M3D(asi);
    bitmapSource = asi;
  }
  Entries m = matrixEntries(matrixSource);
  // A sprite without a matrix is drawn untransformed: entries 0 and 5 become 1 and the rest 0,
  // which gives the identity.
  if (si.isNull() && matrixSource.isNull()) {
    m = Entries();
    m.count = 14;
    m.at[0] = m.at[5] = 1;
  }
  // Of the flat 4x4 matrix, entries 0, 1, 4 and 5 hold the 2D scale and rotation, 12 and 13 the
  // translation.
  auto matrix = rt::make<VxMatrix>(m[0], m[1], m[4], m[5], m[12], m[13]);
  return rt::make<VxElement>(Bitmap::get_N(bitmapSource), params, matrix);
}

}  // namespace vxanimate::animate
