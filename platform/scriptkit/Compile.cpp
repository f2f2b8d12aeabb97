/*
 * Turns script text into a tree of nodes that run themselves. The parsed tree is first annotated
 * by the resolver with slots and captures; the Compiler then walks it once and builds one
 * prototype per function, all owned by a Unit. At run time a node works on a Frame: eval gives a
 * value, exec runs for effect, test gives a condition and peek lends an address. Break, continue
 * and return travel as a flag in the frame, which blocks and loops check after every statement or
 * body. Name lookups are cached inside the nodes, under generation counters kept by the
 * interpreter.
 */
#include "platform/scriptkit/Compile.h"

#include <exception>
#include <utility>

#include "platform/scriptkit/Members.h"
#include "platform/scriptkit/Operators.h"
#include "platform/scriptkit/Parser.h"
#include "platform/scriptkit/Resolver.h"
#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Trace.h"

namespace scriptkit {

using rt::Value;
using syntax::Expr;
using syntax::Kind;

namespace {

// ---- arguments ----

// Evaluated call arguments, on the stack for the usual short lists.
class ArgValues {
 public:
  // Evaluates the arguments left to right, into inline_ for up to six and into heap_ from the
  // seventh on. The vector gets its full size first, so no value moves once written. data_ points
  // into this object or its vector, so the result of args() is valid only while this object lives,
  // and a copy would still point at the original's storage.
  ArgValues(Frame& f, const std::vector<NodePtr>& nodes) : n_(nodes.size()) {
    Value* p = inline_;
    if (n_ > kInline) {
      heap_.resize(n_);
      p = heap_.data();
    }
    for (size_t i = 0; i < n_; ++i) p[i] = nodes[i]->eval(f);
    data_ = p;
  }
  rt::Args args() const { return rt::Args(data_, n_); }

 private:
  static constexpr size_t kInline = 6;
  size_t n_;
  Value inline_[kInline];
  std::vector<Value> heap_;
  Value* data_;
};

// A boxed variable gets a new Cell on every store instead of a write into the old one. A closure
// that holds the Cell of an earlier loop turn therefore keeps that turn's value. To change a
// variable that closures share, write through cellOf, as BoxPlace does.
void storeSlot(Frame& f, int slot, bool boxed, Value v) {
  if (boxed) {
    auto c = rt::make<Cell>(f.in);
    c->v = std::move(v);
    f.slots[slot] = Value(c);
  } else {
    f.slots[slot] = std::move(v);
  }
}

// ---- constants and variables ----

struct ConstNode final : Node {
  // `constant` points at this node's own member, so the node must not be copied or moved. Handing
  // round its NodePtr is fine, as that leaves the node where it is.
  explicit ConstNode(Value v) : value(std::move(v)) {
    pure = true;
    tag = Tag::Const;
    constant = &value;
  }
  Value eval(Frame&) const override { return value; }
  void exec(Frame&) const override {}
  bool test(Frame&) const override { return truthy(value); }
  const Value* peek(Frame&) const override { return &value; }
  Value value;
};

// A variable no closure captures, held directly in the frame. `pure` promises that reading it
// changes nothing, which BinNode relies on when it reads a left operand in place. The slot is the
// base Node's field, unlike the separate one BoxGet declares.
struct LocalGet final : Node {
  explicit LocalGet(int s) {
    pure = true;
    tag = Tag::Local;
    slot = s;
  }
  Value eval(Frame& f) const override { return f.slots[slot]; }
  void exec(Frame&) const override {}
  bool test(Frame& f) const override { return truthy(f.slots[slot]); }
  const Value* peek(Frame& f) const override { return &f.slots[slot]; }
};

// A captured variable seen from the function that declares it: the slot holds a Cell and the value
// lies inside, so the frame and its closures share one value. The slot must already hold a Cell
// when this runs.
struct BoxGet final : Node {
  explicit BoxGet(int s) : slot(s) { pure = true; }
  Value eval(Frame& f) const override { return cellOf(f.slots[slot])->v; }
  void exec(Frame&) const override {}
  const Value* peek(Frame& f) const override { return &cellOf(f.slots[slot])->v; }
  int slot;
};

// A captured variable seen from inside a closure: the index counts into the running function's
// caps, not into the frame's slots.
struct UpGet final : Node {
  explicit UpGet(int i) : index(i) { pure = true; }
  Value eval(Frame& f) const override { return f.fn->caps[index]->v; }
  void exec(Frame&) const override {}
  const Value* peek(Frame& f) const override { return &f.fn->caps[index]->v; }
  int index;
};

// An undeclared name: an interpreter variable, else a field of the special object,
// else a basic type or a class of that (undotted) name.
struct GlobalGet final : Node {
  explicit GlobalGet(rt::String n) : name(n), site(n) {}

  // A variable once found is kept for good, so it must stay at its address while the node lives. A
  // miss is remembered with varsGeneration and the search is repeated only after that counter
  // changes; without this each use of a class name would search the variables again.
  Var* lookup(Interp& in) const {
    if (var) return var;
    if (triedGeneration != in.varsGeneration) {
      triedGeneration = in.varsGeneration;
      var = in.findVar(name);
    }
    return var;
  }

  // The answer is cached under specialGeneration, so that counter has to change with the special
  // object, its exclusions or the specialFunctions switch. Zero stands for no cached answer, which
  // needs the interpreter's counter to be non-zero while a special object is set. An excluded name
  // is refused before the object is asked.
  bool specialHas(Interp& in) const {
    if (in.special.isNull()) return false;
    if (specialGeneration == in.specialGeneration) return specialAnswer;
    specialGeneration = in.specialGeneration;
    specialAnswer = false;
    if (in.specialExclusions.count(name)) return false;
    const Value& s = in.special;
    if (s.objectKind() == rt::ObjectKind::Record) {
      specialGeneration = 0;  // records gain fields: ask again next time
      return specialAnswer = s.as<rt::Record>()->has(name);
    }
    if (s.objectKind() == rt::ObjectKind::Instance) {
      const rt::ClassInfo* c = s.asObject()->getClass();
      const rt::Member* m = c ? c->findMember(name) : nullptr;
      specialAnswer = m && (m->isField() || (in.specialFunctions && m->isMethod()));
    }
    return specialAnswer;
  }

  // The order is the rule here: variable, then special object, then type or class. `fixed` is
  // tested after the first two even when already cached, so a variable created later under a
  // class's name still wins.
  bool tryGet(Interp& in, Value& out) const {
    if (Var* v = lookup(in)) { out = v->value; return true; }
    if (specialHas(in)) { out = getMember(in.special, site); return true; }
    if (!fixed.isNull()) { out = fixed; return true; }
    if (!triedFixed) {
      // Set before the search, so a name that is no type, class or enum costs the registry lookups
      // once per node.
      triedFixed = true;
      fixed = BasicType::named(name);
      if (fixed.isNull()) {
        if (const rt::ClassInfo* c = rt::ClassRegistry::find(name)) {
          ScriptKit::checkClass(c, "use");
          fixed = c->asValue();
        } else if (const rt::EnumInfo* e = rt::EnumRegistry::find(name)) {
          fixed = e->asValue();
        }
      }
      if (!fixed.isNull()) { out = fixed; return true; }
    }
    return false;
  }

  Value eval(Frame& f) const override {
    if (Var* v = lookup(*f.in)) return v->value;
    Value out;
    if (tryGet(*f.in, out)) return out;
    fail("Unknown variable: " + name.text());
  }
  // Only a variable has a lasting address to lend. A special object's field arrives as a
  // temporary, so the null result sends the caller to eval.
  const Value* peek(Frame& f) const override {
    Var* v = lookup(*f.in);
    return v ? &v->value : nullptr;
  }

  // Types and classes are not consulted, so an assignment cannot alter `fixed`. With no variable
  // and no special field of that name, the assignment creates a variable if assignmentsDefine is
  // set and fails otherwise.
  void assign(Frame& f, const Value& v) const {
    if (Var* var = lookup(*f.in)) { var->value = v; return; }
    if (specialHas(*f.in)) { setMember(f.in->special, site, v); return; }
    if (f.in->assignmentsDefine) {
      f.in->var(name).value = v;
      return;
    }
    fail("Unknown variable: " + name.text());
  }

  rt::String name;
  MemberSite site;
  mutable Var* var = nullptr;
  mutable uint32_t triedGeneration = UINT32_MAX;
  mutable uint32_t specialGeneration = 0;
  mutable bool specialAnswer = false;
  mutable bool triedFixed = false;
  mutable Value fixed;
};

// A field read or write, through the interpreter's own accessors when it has them.
inline Value readField(Frame& f, const Value& t, const MemberSite& site) {
  return f.in->fields ? f.in->fields->getField(t, site.name) : getMember(t, site);
}
inline void writeField(Frame& f, const Value& t, const MemberSite& site, const Value& v) {
  if (f.in->fields) f.in->fields->setField(t, site.name, v);
  else setMember(t, site, v);
}

// A dotted name whose first part is undeclared: a variable and its fields, or a class
// (or enum) found by the shortest dotted prefix that names one, and its statics.
struct PathGet final : Node {
  // `parts` has to stay declared before `root`: members are initialised in declaration order, and
  // root reads parts[0]. sites[i - 1] belongs to parts[i], since the first part is read by root
  // and needs no field site.
  explicit PathGet(std::vector<rt::String> p) : parts(std::move(p)), root(parts[0]) {
    for (size_t i = 1; i < parts.size(); ++i) sites.emplace_back(parts[i]);
  }
  Value eval(Frame& f) const override {
    Value cur;
    size_t i = 1;
    // A class or enum found once is reused before any variable is tried. For pkg.Tool.size with
    // the class pkg.Tool, headParts is 2, so the loop below starts at i = 2 and reads only `size`,
    // through sites[1].
    if (!head.isNull()) {
      cur = head;
      i = headParts;
    } else if (!root.tryGet(*f.in, cur)) {
      if (!resolveHead()) fail("Unknown variable: " + parts[0].text());
      cur = head;
      i = headParts;
    }
    for (; i < parts.size(); ++i) cur = readField(f, cur, sites[i - 1]);
    return cur;
  }
  // Starts with two parts, since root.tryGet has already tried the first one alone. On success
  // headParts is the number of parts the name used up, which is where the field reads begin.
  // Failures are not cached, so a later run searches again.
  bool resolveHead() const {
    std::string dotted = parts[0].text();
    for (size_t k = 1; k < parts.size(); ++k) {
      dotted += "." + parts[k].text();
      if (const rt::ClassInfo* c = rt::ClassRegistry::find(rt::String(dotted))) {
        ScriptKit::checkClass(c, "use");
        head = c->asValue();
      } else if (const rt::EnumInfo* e = rt::EnumRegistry::find(rt::String(dotted))) {
        head = e->asValue();
      } else {
        continue;
      }
      headParts = k + 1;
      return true;
    }
    return false;
  }
  std::vector<rt::String> parts;
  GlobalGet root;
  std::vector<MemberSite> sites;
  mutable Value head;
  mutable size_t headParts = 0;
};

struct FieldGet final : Node {
  FieldGet(NodePtr t, rt::String n, bool s) : target(std::move(t)), site(n), safe(s) {}
  Value eval(Frame& f) const override {
    // Reading the target where it lies saves copying the Value; targets without an address are
    // evaluated into a temporary. Without `safe`, a null target goes on to readField, since an
    // interpreter with its own accessors decides for itself what null means.
    if (const Value* p = peekFast(target.get(), f)) {
      if (safe && p->isNull()) return Value();
      return readField(f, *p, site);
    }
    Value t = target->eval(f);
    if (safe && t.isNull()) return Value();
    return readField(f, t, site);
  }
  NodePtr target;
  MemberSite site;
  bool safe;
};

// Arrays convert the index to an integer, while maps receive the key as it is and look after their
// own key kind. The null test comes first, so null is reported as a null object and not as a type
// that cannot be indexed.
Value indexRead(const Value& t, const Value& i) {
  if (t.isNull()) rt::throwNullObject();
  if (auto a = t.as<rt::ArrayBase>()) return a->getValue(i.toInt());
  if (auto* m = dynamic_cast<rt::MapBase*>(t.asObject().get())) return m->getValue(i);
  fail("Cannot index " + typeName(t));
}

void indexWrite(const Value& t, const Value& i, const Value& v) {
  if (t.isNull()) rt::throwNullObject();
  const rt::Reflect::OwnKindOnly scripts;  // a value of another kind is the script's error
  if (auto a = t.as<rt::ArrayBase>()) { a->setValue(i.toInt(), v); return; }
  if (auto* m = dynamic_cast<rt::MapBase*>(t.asObject().get())) { m->setValue(i, v); return; }
  fail("Cannot index " + typeName(t));
}

struct IndexGet final : Node {
  IndexGet(NodePtr t, NodePtr i, bool s) : target(std::move(t)), index(std::move(i)), safe(s) {}
  Value eval(Frame& f) const override {
    Value t = target->eval(f);
    // Safe access returns before the index is evaluated, so a?[next()] does not call next when a
    // is null.
    if (safe && t.isNull()) return Value();
    Value i = index->eval(f);
    return indexRead(t, i);
  }
  NodePtr target, index;
  bool safe;
};

// ---- places: what assignments, compound assignments and ++/-- write ----

struct LocalPlace {
  int slot;
  struct H {};
  // All places share this protocol: prepare evaluates the target's own subexpressions once and
  // returns them as H; after that either ref gives the value's address, or get and set move it.
  // The nodes below call prepare before they evaluate the assigned value, so a target with side
  // effects runs first and only once.
  H prepare(Frame&) const { return {}; }
  Value* ref(Frame& f, H) const { return &f.slots[slot]; }
};
struct BoxPlace {
  int slot;
  struct H {};
  H prepare(Frame&) const { return {}; }
  // Writes into the existing Cell, unlike storeSlot, so every closure that shares the variable
  // sees the new value.
  Value* ref(Frame& f, H) const { return &cellOf(f.slots[slot])->v; }
};
struct UpPlace {
  int index;
  struct H {};
  H prepare(Frame&) const { return {}; }
  Value* ref(Frame& f, H) const { return &f.fn->caps[index]->v; }
};
struct GlobalPlace {
  // Offers no ref, because the name may turn out to be a field of the special object, or a
  // variable that does not exist until assign creates it.
  std::unique_ptr<GlobalGet> g;
  struct H {};
  H prepare(Frame&) const { return {}; }
  Value get(Frame& f, H) const { return g->eval(f); }
  void set(Frame& f, H, const Value& v) const { g->assign(f, v); }
};
struct FieldPlace {
  NodePtr target;
  MemberSite site;
  using H = Value;
  // Holding the object as a Value keeps it alive and fixed while the right side runs. In o.x = (o
  // = other), x is written on the object o held at the start.
  H prepare(Frame& f) const { return target->eval(f); }
  Value get(Frame& f, const H& t) const { return readField(f, t, site); }
  void set(Frame& f, const H& t, const Value& v) const { writeField(f, t, site, v); }
};
// A field of an object held in a plain local that the assigned value cannot replace:
// the object is read where it lies, without taking a reference.
struct LocalFieldPlace {
  int slot;
  MemberSite site;
  using H = const Value*;
  // A bare pointer into the frame's slots, valid because withPlace picks this place only if the
  // slot is uncaptured and the assigned expression does not write it. Loosening that test would
  // let the write land on another object.
  H prepare(Frame& f) const { return &f.slots[slot]; }
  Value get(Frame& f, H t) const { return readField(f, *t, site); }
  void set(Frame& f, H t, const Value& v) const { writeField(f, *t, site, v); }
};
struct IndexPlace {
  NodePtr target, index;
  struct H { Value t, i; };
  H prepare(Frame& f) const {
    // Target first, then index, each once: a[next()] += 1 calls next a single time and uses the
    // same index for the read and the write.
    Value t = target->eval(f);
    return {t, index->eval(f)};
  }
  Value get(Frame&, const H& h) const { return indexRead(h.t, h.i); }
  void set(Frame&, const H& h, const Value& v) const { indexWrite(h.t, h.i, v); }
};

// Tells the two sorts of place apart at compile time. Locals, Cells and captured variables can be
// updated through an address; globals, fields and elements must go through get and set, as
// accessors or checks may stand behind them.
template <class P>
concept RefPlace = requires(const P& p, Frame& f, typename P::H h) { p.ref(f, h); };

template <class P>
Value placeGet(const P& p, Frame& f, const typename P::H& h) {
  if constexpr (RefPlace<P>) return *p.ref(f, h);
  else return p.get(f, h);
}
template <class P>
void placeSet(const P& p, Frame& f, const typename P::H& h, Value v) {
  if constexpr (RefPlace<P>) *p.ref(f, h) = std::move(v);
  else p.set(f, h, v);
}

template <class P>
struct AssignNode final : Node {
  AssignNode(P p, NodePtr v) : place(std::move(p)), value(std::move(v)) {}
  // The result is the value computed on the right, not a second read of the target, so whatever a
  // setter makes of it does not show in the expression's result.
  Value eval(Frame& f) const override {
    auto h = place.prepare(f);
    Value v = value->eval(f);
    placeSet(place, f, h, v);
    return v;
  }
  void exec(Frame& f) const override {
    auto h = place.prepare(f);
    placeSet(place, f, h, value->eval(f));
  }
  P place;
  NodePtr value;
};

template <class P>
struct CompoundNode final : Node {
  CompoundNode(P p, Op o, NodePtr v) : place(std::move(p)), op(o), value(std::move(v)) {}
  Value eval(Frame& f) const override {
    auto h = place.prepare(f);
    if constexpr (RefPlace<P>) {
      // The right side runs only if the target is null; 0 and false are kept as they are.
      if (op == Op::Coalesce) {
        Value* dst = place.ref(f, h);
        if (dst->isNull()) {
          Value v = value->eval(f);
          // The address is taken again because the right side may have run script code that put
          // another Cell into the slot.
          dst = place.ref(f, h);
          *dst = v;
        }
        return *dst;
      }
      const Value* r = peekFast(value.get(), f);
      Value tmp;
      if (!r) {
        tmp = value->eval(f);
        r = &tmp;
      }
      // The target is read after the right side has run. With x = 1 and a call that sets x to 5
      // and returns 2, x += call() stores 5 + 2 = 7.
      Value* dst = place.ref(f, h);
      if (op == Op::Add) *dst = addFast(*dst, *r);
      else if (op == Op::Sub) *dst = subFast(*dst, *r);
      else *dst = arith(op, *dst, *r);
      return *dst;
    } else {
      // Here the current value is fetched before the right side runs, and get and set each happen
      // at most once. A coalescing assignment to a non-null target returns without calling set, so
      // no setter runs.
      Value cur = place.get(f, h);
      if (op == Op::Coalesce) {
        if (!cur.isNull()) return cur;
        Value v = value->eval(f);
        place.set(f, h, v);
        return v;
      }
      Value v = arith(op, cur, value->eval(f));
      place.set(f, h, v);
      return v;
    }
  }
  void exec(Frame& f) const override {
    if constexpr (RefPlace<P>) {
      // Statements such as i += 1 are common in loops, so addition and subtraction skip the copy
      // that eval returns. Two integers are handled on the spot through iadd and isub; the
      // remaining operators fall through to eval and drop its result.
      if (op == Op::Add || op == Op::Sub) {
        auto h = place.prepare(f);
        const Value* r = peekFast(value.get(), f);
        Value tmp;
        if (!r) {
          tmp = value->eval(f);
          r = &tmp;
        }
        Value* dst = place.ref(f, h);
        if (dst->isInt() && r->isInt()) {
          const int32_t x = dst->asInt(), y = r->asInt();
          *dst = Value(op == Op::Add ? rt::iadd(x, y) : rt::isub(x, y));
          return;
        }
        *dst = op == Op::Add ? addFast(*dst, *r) : subFast(*dst, *r);
        return;
      }
    }
    (void)eval(f);
  }
  P place;
  Op op;
  NodePtr value;
};

template <class P>
struct IncDecNode final : Node {
  IncDecNode(P p, int d, bool pre) : place(std::move(p)), delta(d), prefix(pre) {}
  // `cur` is copied before the store, so the postfix form can still return it: with x = 5, x++
  // stores 6 and gives 5, while ++x gives 6.
  Value eval(Frame& f) const override {
    auto h = place.prepare(f);
    Value cur = placeGet(place, f, h);
    Value next = step(cur, delta);
    placeSet(place, f, h, next);
    return prefix ? next : cur;
  }
  void exec(Frame& f) const override {
    auto h = place.prepare(f);
    // As a statement neither the old nor the new value is wanted, so an integer behind an address
    // is stepped in place.
    if constexpr (RefPlace<P>) {
      Value* v = place.ref(f, h);
      if (v->isInt()) { *v = Value(rt::iadd(v->asInt(), delta)); return; }
      *v = step(*v, delta);
    } else {
      placeSet(place, f, h, step(place.get(f, h), delta));
    }
  }
  P place;
  int delta;
  bool prefix;
};

// ---- operators ----

template <Op O>
struct BinNode final : Node {
  BinNode(NodePtr x, NodePtr y) : a(std::move(x)), b(std::move(y)) {}
  // The operator is a template parameter, so the choice is made at compile time and a running node
  // goes straight to its helper. Comparisons share `check` with test, which keeps a condition and
  // a stored result in agreement.
  static Value apply(const Value& x, const Value& y) {
    if constexpr (O == Op::Add) return addFast(x, y);
    else if constexpr (O == Op::Sub) return subFast(x, y);
    else if constexpr (O == Op::Mul) return mulFast(x, y);
    else if constexpr (O == Op::Eq || O == Op::Ne || O == Op::Lt || O == Op::Le || O == Op::Gt || O == Op::Ge) {
      return Value(check(x, y));
    } else {
      return arith(O, x, y);
    }
  }
  static bool check(const Value& x, const Value& y) {
    if constexpr (O == Op::Eq) return equalFast(x, y);
    else if constexpr (O == Op::Ne) return !equalFast(x, y);
    else {
      // Two integers are compared directly; every other pairing, mixed numbers included, is left
      // to order.
      if (x.isInt() && y.isInt()) {
        int32_t p = x.asInt(), q = y.asInt();
        if constexpr (O == Op::Lt) return p < q;
        else if constexpr (O == Op::Le) return p <= q;
        else if constexpr (O == Op::Gt) return p > q;
        else return p >= q;
      }
      return order(O, x, y);
    }
  }
  // When the right operand cannot change the left one, both are read in place.
  template <class Fn>
  auto withOperands(Frame& f, Fn&& fn) const {
    if (b->pure) {
      const Value* pa = peekFast(a.get(), f);
      Value ta;
      if (!pa) { ta = a->eval(f); pa = &ta; }
      if (const Value* pb = peekFast(b.get(), f)) return fn(*pa, *pb);
      return fn(*pa, b->eval(f));
    }
    // The right operand may change what the left one names, so the left is copied before it runs.
    // With x = 1, x + (x = 5) gives 1 + 5 = 6; reading x in place would give 10.
    Value x = a->eval(f);
    Value y = b->eval(f);
    return fn(x, y);
  }
  Value eval(Frame& f) const override { return withOperands(f, apply); }
  bool test(Frame& f) const override {
    // A comparison used as a condition returns its bool directly, without wrapping it in a Value
    // and testing that again.
    if constexpr (O == Op::Eq || O == Op::Ne || O == Op::Lt || O == Op::Le || O == Op::Gt || O == Op::Ge) {
      return withOperands(f, check);
    } else {
      return truthy(eval(f));
    }
  }
  NodePtr a, b;
};

// Maps the parsed operator to a node type of its own. And, Or, Coalesce and Range never get this
// far, because Compiler::expr handles them before its default case. That caller uses the result
// without a null test, so a new binary operator needs a case here or there.
NodePtr binNode(Op op, NodePtr a, NodePtr b) {
  switch (op) {
    case Op::Add: return std::make_unique<BinNode<Op::Add>>(std::move(a), std::move(b));
    case Op::Sub: return std::make_unique<BinNode<Op::Sub>>(std::move(a), std::move(b));
    case Op::Mul: return std::make_unique<BinNode<Op::Mul>>(std::move(a), std::move(b));
    case Op::Div: return std::make_unique<BinNode<Op::Div>>(std::move(a), std::move(b));
    case Op::Mod: return std::make_unique<BinNode<Op::Mod>>(std::move(a), std::move(b));
    case Op::Shl: return std::make_unique<BinNode<Op::Shl>>(std::move(a), std::move(b));
    case Op::Shr: return std::make_unique<BinNode<Op::Shr>>(std::move(a), std::move(b));
    case Op::UShr: return std::make_unique<BinNode<Op::UShr>>(std::move(a), std::move(b));
    case Op::BitAnd: return std::make_unique<BinNode<Op::BitAnd>>(std::move(a), std::move(b));
    case Op::BitOr: return std::make_unique<BinNode<Op::BitOr>>(std::move(a), std::move(b));
    case Op::BitXor: return std::make_unique<BinNode<Op::BitXor>>(std::move(a), std::move(b));
    case Op::Eq: return std::make_unique<BinNode<Op::Eq>>(std::move(a), std::move(b));
    case Op::Ne: return std::make_unique<BinNode<Op::Ne>>(std::move(a), std::move(b));
    case Op::Lt: return std::make_unique<BinNode<Op::Lt>>(std::move(a), std::move(b));
    case Op::Le: return std::make_unique<BinNode<Op::Le>>(std::move(a), std::move(b));
    case Op::Gt: return std::make_unique<BinNode<Op::Gt>>(std::move(a), std::move(b));
    case Op::Ge: return std::make_unique<BinNode<Op::Ge>>(std::move(a), std::move(b));
    default: return nullptr;
  }
}

// The result is a Bool rather than one of the operands, and b runs only if a holds. OrNode is its
// mirror: b runs only if a does not hold.
struct AndNode final : Node {
  AndNode(NodePtr x, NodePtr y) : a(std::move(x)), b(std::move(y)) {}
  Value eval(Frame& f) const override { return Value(test(f)); }
  bool test(Frame& f) const override { return a->test(f) && b->test(f); }
  NodePtr a, b;
};
struct OrNode final : Node {
  OrNode(NodePtr x, NodePtr y) : a(std::move(x)), b(std::move(y)) {}
  Value eval(Frame& f) const override { return Value(test(f)); }
  bool test(Frame& f) const override { return a->test(f) || b->test(f); }
  NodePtr a, b;
};
struct CoalesceNode final : Node {
  CoalesceNode(NodePtr x, NodePtr y) : a(std::move(x)), b(std::move(y)) {}
  Value eval(Frame& f) const override {
    // Only null selects the second operand, which otherwise is not evaluated; false, 0 and an
    // empty string count as values.
    Value v = a->eval(f);
    return v.isNull() ? b->eval(f) : v;
  }
  NodePtr a, b;
};
struct NotNode final : Node {
  explicit NotNode(NodePtr x) : a(std::move(x)) {}
  Value eval(Frame& f) const override { return Value(!a->test(f)); }
  bool test(Frame& f) const override { return !a->test(f); }
  NodePtr a;
};
struct NegNode final : Node {
  explicit NegNode(NodePtr x) : a(std::move(x)) {}
  Value eval(Frame& f) const override { return negate(a->eval(f)); }
  NodePtr a;
};
struct BitNotNode final : Node {
  explicit BitNotNode(NodePtr x) : a(std::move(x)) {}
  Value eval(Frame& f) const override { return bitNot(a->eval(f)); }
  NodePtr a;
};
struct RangeNode final : Node {
  RangeNode(NodePtr x, NodePtr y) : a(std::move(x)), b(std::move(y)) {}
  Value eval(Frame& f) const override {
    // This builds a range used as a value. A loop written directly over a range with one variable
    // skips this object, as forLoop compiles it to ForRangeNode.
    Value from = a->eval(f);
    Value to = b->eval(f);
    return Value(rt::make<IntIterator>(from.toInt(), to.toInt()));
  }
  NodePtr a, b;
};

// ---- control flow ----

struct BlockNode final : Node {
  Value eval(Frame& f) const override {
    // The block's value is that of its last statement, so only that one is evaluated for a result;
    // an empty block gives null. The line is recorded before each statement, so an error raised
    // inside it can be placed.
    const size_t n = stmts.size();
    if (n == 0) return Value();
    for (size_t i = 0; i + 1 < n; ++i) {
      f.in->line = stmts[i]->line;
      stmts[i]->exec(f);
      // A break, continue or return below has set the flag. The block stops but leaves the flag
      // set, because the enclosing loop still has to act on it.
      if (f.ctl != Ctl::None) return Value();
    }
    f.in->line = stmts[n - 1]->line;
    return stmts[n - 1]->eval(f);
  }
  void exec(Frame& f) const override {
    for (auto& s : stmts) {
      f.in->line = s->line;
      s->exec(f);
      if (f.ctl != Ctl::None) return;
    }
  }
  std::vector<NodePtr> stmts;
};

struct IfNode final : Node {
  Value eval(Frame& f) const override {
    if (cond->test(f)) return then->eval(f);
    return otherwise ? otherwise->eval(f) : Value();
  }
  void exec(Frame& f) const override {
    if (cond->test(f)) then->exec(f);
    else if (otherwise) otherwise->exec(f);
  }
  NodePtr cond, then, otherwise;
};

// An "else if" chain: its conditions tried in a loop, so a chain of any length takes no
// more native stack than one if.
struct IfChainNode final : Node {
  // Conditions after the first true one are not evaluated. The result is null if none holds and
  // there is no else, which eval turns into a null value and exec into nothing.
  const Node* chosen(Frame& f) const {
    for (const auto& [cond, then] : branches)
      if (cond->test(f)) return then.get();
    return otherwise.get();
  }
  Value eval(Frame& f) const override {
    const Node* n = chosen(f);
    return n ? n->eval(f) : Value();
  }
  void exec(Frame& f) const override {
    if (const Node* n = chosen(f)) n->exec(f);
  }
  std::vector<std::pair<NodePtr, NodePtr>> branches;
  NodePtr otherwise;
};

// After a loop body: true when the loop must end (break, or return passing through).
inline bool leaveLoop(Frame& f) {
  if (f.ctl == Ctl::None) return false;
  if (f.ctl == Ctl::Continue) { f.ctl = Ctl::None; return false; }
  // Break ends only the innermost loop, so it is cleared here. Return stays set, which makes each
  // enclosing block and loop stop in its turn.
  if (f.ctl == Ctl::Break) f.ctl = Ctl::None;
  return true;
}

struct WhileNode final : Node {
  Value eval(Frame& f) const override {
    exec(f);
    return Value();
  }
  void exec(Frame& f) const override {
    if (doWhile) {
      do {
        // Counted before the body, so a turn counts even if the body is empty or continues at
        // once.
        countStep(f);
        body->exec(f);
        // After a continue this is false and control reaches the condition below, so continue in a
        // do-while still tests whether to go on.
        if (leaveLoop(f)) return;
      } while (cond->test(f));
      return;
    }
    while (cond->test(f)) {
      countStep(f);
      body->exec(f);
      if (leaveLoop(f)) return;
    }
  }
  NodePtr cond, body;
  bool doWhile = false;
};

struct ForRangeNode final : Node {
  Value eval(Frame& f) const override {
    exec(f);
    return Value();
  }
  void exec(Frame& f) const override {
    // Both bounds are evaluated once, before the first turn, so changing a variable used in the
    // limit has no effect on a running loop. The end is excluded: 0...3 runs with 0, 1 and 2, and
    // 3...3 not at all.
    Value a = from->eval(f);
    Value b = to->eval(f);
    if (!a.isNumber() || !b.isNumber()) fail("Cannot iterate from " + typeName(a) + " to " + typeName(b));
    const int32_t end = b.toInt();
    // The count lives in this native variable and is copied to the slot each turn, so a body that
    // assigns the loop variable does not alter the number of turns.
    for (int32_t i = a.toInt(); i < end; ++i) {
      countStep(f);
      // storeSlot makes a new Cell per turn, so a closure created while i is 0 still reads 0 after
      // the loop has moved on.
      if (boxed) storeSlot(f, slot, true, Value(i));
      else f.slots[slot] = Value(i);
      body->exec(f);
      if (leaveLoop(f)) return;
    }
  }
  int slot = 0;
  bool boxed = false;
  NodePtr from, to, body;
};

struct ForInNode final : Node {
  ForInNode() : hasNextSite(rt::String("hasNext")), nextSite(rt::String("next")) {}
  Value eval(Frame& f) const override {
    exec(f);
    return Value();
  }
  // One turn: binds the variables and runs the body; false when the loop ends.
  bool turn(Frame& f, const Value& key, Value value) const {
    countStep(f);
    // Callers pass a key in every case, but it is stored only in the two-variable form; with one
    // variable, keySlot is unset and must not be written.
    if (keyValue) storeSlot(f, keySlot, keyBoxed, key);
    storeSlot(f, valueSlot, valueBoxed, std::move(value));
    body->exec(f);
    return !leaveLoop(f);
  }
  bool turnRecord(Frame& f, const Value& item) const {
    // With one variable an iterator's item is the value itself. With two it has to be a record,
    // and its `key` and `value` fields are bound, so {key: "a", value: 1} binds "a" and 1.
    if (!keyValue) return turn(f, Value(), item);
    auto r = item.as<rt::Record>();
    if (!r) fail("A key-value iterator gave " + typeName(item) + " instead of a record");
    return turn(f, r->get(rt::String("key")), r->get(rt::String("value")));
  }
  void exec(Frame& f) const override {
    Value it = iter->eval(f);
    if (it.isNull()) rt::throwNullObject();
    if (it.isObject()) {
      // A bare pointer kept alive by `it`, even if the body drops the script's last reference to
      // the collection. The record branch below replaces `it`, so `o` must not be used after that
      // point.
      rt::Object* o = it.asObject().get();
      switch (o->objectKind()) {
        case rt::ObjectKind::Array: {
          auto* a = static_cast<rt::ArrayBase*>(o);
          // The length is read again before each turn: elements the body appends are visited too,
          // and a shortened array ends the loop early.
          for (int32_t i = 0; i < a->length(); ++i)
            if (!turn(f, Value(i), a->getValue(i))) return;
          return;
        }
        case rt::ObjectKind::StringMap:
        case rt::ObjectKind::IntMap:
        case rt::ObjectKind::ObjectMap:
          if (auto* m = dynamic_cast<rt::MapBase*>(o)) {
            for (auto& [k, v] : m->entries())
              if (!turn(f, k, v)) return;
            return;
          }
          break;
        case rt::ObjectKind::Instance:
          // The kit's own iterators are driven directly, without member lookup. An IntIterator
          // yields bare integers and no records, so in the two-variable form its key is null.
          if (auto* r = dynamic_cast<IntIterator*>(o)) {
            while (r->hasNext())
              if (!turn(f, Value(), Value(r->next()))) return;
            return;
          }
          if (auto* r = dynamic_cast<Iterator*>(o)) {
            while (r->hasNext())
              if (!turnRecord(f, r->next())) return;
            return;
          }
          [[fallthrough]];
        case rt::ObjectKind::Record: {
          // An object with hasNext counts as an iterator already. Otherwise its maker method is
          // called, keyValueIterator for two variables and iterator for one, and the result takes
          // the object's place. An object with neither leaves the switch and fails as not
          // iterable.
          if (!hasMember(it, "hasNext")) {
            const char* maker = keyValue ? "keyValueIterator" : "iterator";
            if (!hasMember(it, maker)) break;
            it = callMemberByName(&f, it, rt::String(maker), {});
            if (it.isNull()) rt::throwNullObject();
            if (auto* r = dynamic_cast<Iterator*>(it.asObject().get())) {
              while (r->hasNext())
                if (!turnRecord(f, r->next())) return;
              return;
            }
          }
          // Every call to next follows a hasNext that held. The two sites are members of the node,
          // so all turns reuse them.
          while (truthy(callMember(&f, it, hasNextSite, {})))
            if (!turnRecord(f, callMember(&f, it, nextSite, {}))) return;
          return;
        }
        default: break;
      }
    }
    fail("Cannot iterate over " + typeName(it));
  }
  // Records are asked for a field and instances for a member of their class; a value that is no
  // object has neither.
  static bool hasMember(const Value& v, const char* name) {
    if (auto r = v.as<rt::Record>()) return r->has(rt::String(name));
    const rt::ClassInfo* c = v.isObject() ? v.asObject()->getClass() : nullptr;
    return c && c->findMember(rt::String(name));
  }
  bool keyValue = false;
  int keySlot = 0, valueSlot = 0;
  bool keyBoxed = false, valueBoxed = false;
  NodePtr iter, body;
  MemberSite hasNextSite, nextSite;
};

struct BreakNode final : Node {
  explicit BreakNode(Ctl c) : ctl(c) {}
  Value eval(Frame& f) const override {
    // Serves both break and continue. It only raises the flag; blocks stop on seeing it and
    // leaveLoop tells the two apart.
    f.ctl = ctl;
    return Value();
  }
  Ctl ctl;
};

struct ReturnNode final : Node {
  Value eval(Frame& f) const override {
    exec(f);
    return Value();
  }
  void exec(Frame& f) const override {
    // The value goes into f.ret before the flag is raised. Were the flag set first, a block inside
    // the returned expression would see it and stop after its first statement.
    f.ret = value ? value->eval(f) : Value();
    f.ctl = Ctl::Return;
  }
  NodePtr value;
};

struct ThrowNode final : Node {
  Value eval(Frame& f) const override { rt::throwValue(value->eval(f)); }
  NodePtr value;
};

// ---- declarations ----

struct VarNode final : Node {
  // How a declaration stores its value. Local writes the slot. NewCell makes a Cell each time the
  // declaration runs, so closures from different loop turns do not share it. SharedCell writes
  // into a Cell already in the slot, listed in boxedAtStart, so that functions created before the
  // declaration see the value.
  enum Mode { Local, NewCell, SharedCell };
  struct Item {
    int slot;
    Mode mode;
    NodePtr init;
  };
  Value eval(Frame& f) const override {
    exec(f);
    return Value();
  }
  void exec(Frame& f) const override {
    for (auto& it : items) {
      // Items are handled in order and each is stored before the next is evaluated, so in var a =
      // 1, b = a the second reads 1. A declaration without an initialiser stores null, which also
      // resets the variable on each pass through a loop.
      Value v = it.init ? it.init->eval(f) : Value();
      switch (it.mode) {
        case Local: f.slots[it.slot] = std::move(v); break;
        case NewCell: storeSlot(f, it.slot, true, std::move(v)); break;
        case SharedCell: cellOf(f.slots[it.slot])->v = std::move(v); break;
      }
    }
  }
  std::vector<Item> items;
};

struct ClosureNode final : Node {
  // The unit is kept as a bare pointer because it owns this node through its prototypes; an owning
  // Ref here would form a cycle that never frees. A Ref is made only when a closure is created.
  ClosureNode(Unit* u, const FuncProto* p) : unit(u), proto(p) {}
  Value eval(Frame& f) const override { return makeClosure(f, rt::Ref<Unit>(unit), proto); }
  Unit* unit;
  const FuncProto* proto;
};

// function name() ... inside a block: a local the function itself can call.
struct LocalFunctionNode final : Node {
  LocalFunctionNode(Unit* u, const FuncProto* p, int s, bool b) : unit(u), proto(p), slot(s), boxed(b) {}
  Value eval(Frame& f) const override {
    if (boxed) {
      // The Cell has to be in the slot before the closure is made, since the closure captures what
      // the slot holds then. Filling the Cell afterwards is what lets the function find itself by
      // name.
      auto c = rt::make<Cell>(f.in);
      f.slots[slot] = Value(c);
      c->v = makeClosure(f, rt::Ref<Unit>(unit), proto);
      return c->v;
    }
    f.slots[slot] = makeClosure(f, rt::Ref<Unit>(unit), proto);
    return f.slots[slot];
  }
  Unit* unit;
  const FuncProto* proto;
  int slot;
  bool boxed;
};

struct ImportNode final : Node {
  Value eval(Frame& f) const override {
    std::string dotted;
    for (auto& p : path) dotted += (dotted.empty() ? "" : ".") + p.text();
    Value v;
    if (const rt::ClassInfo* c = rt::ClassRegistry::find(rt::String(dotted))) {
      ScriptKit::checkClass(c, "import");
      v = c->asValue();
    } else if (const rt::EnumInfo* e = rt::EnumRegistry::find(rt::String(dotted))) {
      v = e->asValue();
    } else {
      fail("Unknown class: " + dotted);
    }
    // The class becomes an ordinary interpreter variable named by the alias. It is therefore not
    // confined to this frame, and GlobalGet finds it ahead of the special object and the class
    // registry.
    f.in->var(alias).value = v;
    return Value();
  }
  std::vector<rt::String> path;
  rt::String alias;
};

// ---- calls ----

struct CallNode final : Node {
  Value eval(Frame& f) const override {
    // The callee is evaluated before its arguments, so an argument that reassigns the variable
    // holding the function does not change which function is called.
    Value fn = callee->eval(f);
    ArgValues a(f, args);
    Value r = callValue(f, fn, a.args());
    // The called function has recorded its own lines and source. Both are put back here, so that
    // an error later in the same statement is reported at this call and not inside the callee.
    f.in->line = line;
    f.in->at = f.where;
    return r;
  }
  NodePtr callee;
  std::vector<NodePtr> args;
};

struct MethodCallNode final : Node {
  MethodCallNode(NodePtr t, rt::String n, bool s) : target(std::move(t)), site(n), safe(s) {}
  Value eval(Frame& f) const override {
    Value t = target->eval(f);
    // Null is settled before the arguments: a safe call gives null and a plain one throws, with no
    // argument evaluated in either case. If the interpreter has its own accessors, null is passed
    // on for them to judge.
    if (t.isNull()) {
      if (safe) return Value();
      if (!f.in->fields) rt::throwNullObject();
    }
    ArgValues a(f, args);
    // Routed access calls what the accessor reads, as a field read followed by a call.
    Value r = f.in->fields ? callValue(f, f.in->fields->getField(t, site.name), a.args())
                           : callMember(&f, t, site, a.args());
    f.in->line = line;
    f.in->at = f.where;
    return r;
  }
  NodePtr target;
  MemberSite site;
  bool safe;
  std::vector<NodePtr> args;
};

struct TraceNode final : Node {
  Value eval(Frame& f) const override {
    ArgValues a(f, args);
    rt::Args v = a.args();
    rt::TracePos pos;
    // pos.file is only a pointer to characters, so this local copy has to live until rt::trace has
    // returned.
    const std::string file = f.where->text();
    pos.file = file.c_str();
    pos.line = line;
    // The first argument is the traced value and the rest go along as extra parameters: trace(a,
    // b, c) traces a with b and c attached. Without arguments null is traced.
    for (size_t i = 1; i < v.size(); ++i) pos.customParams.push_back(v[i]);
    rt::trace(v.empty() ? Value() : v[0], pos);
    return Value();
  }
  std::vector<NodePtr> args;
};

struct NewNode final : Node {
  Value eval(Frame& f) const override {
    // Arguments are evaluated before the class is looked up, so their side effects occur even if
    // the class turns out to be unknown. Built-in containers are made without them.
    ArgValues a(f, args);
    if (local) {
      Value v = local->eval(f);
      const rt::ClassInfo* c = rt::classInfoOf(v);
      if (!c) fail(typeName(v) + " is not a class");
      return create(c, a.args());
    }
    // The kind of class is resolved on the first run and kept. A class held in a variable is the
    // exception: only the variable is remembered, and its value is read each time, since it may
    // hold another class by then.
    if (!cls && builtinKind < 0 && !variable) resolve(f);
    if (builtinKind >= 0) return builtin();
    if (variable) {
      Value v = variable->eval(f);
      const rt::ClassInfo* c = rt::classInfoOf(v);
      if (!c) fail(typeName(v) + " is not a class");
      return create(c, a.args());
    }
    return create(cls, a.args());
  }
  Value create(const rt::ClassInfo* c, rt::Args args) const {
    // Runs for every creation, whether the class came from the registry or from a variable, so no
    // route to an instance bypasses checkClass or canCreate.
    ScriptKit::checkClass(c, "create");
    if (!c->canCreate()) fail(c->name().text() + " cannot be created by scripts");
    return c->createInstance(args);
  }
  Value builtin() const {
    switch (builtinKind) {
      case 0: return Value(rt::make<rt::StringMap<Value>>());
      case 1: return Value(rt::make<rt::IntMap<Value>>());
      case 2: return Value(rt::make<rt::ObjectMap<Value>>());
      default: return Value(rt::make<rt::DynArray>());
    }
  }
  void resolve(Frame& f) const {
    std::string dotted;
    for (auto& p : path) dotted += (dotted.empty() ? "" : ".") + p.text();
    // probe is set for these paths: Kind::New makes one for each single name that is not a
    // declared variable.
    if (path.size() == 1) {
      // A variable holding a class comes first, then the built-in containers.
      if (probe->lookup(*f.in) || probe->specialHas(*f.in)) {
        // Moving the probe out leaves it null, which is fine because a set `variable` keeps eval
        // from calling resolve again.
        variable = std::move(probe);
        return;
      }
      const std::string hint = typeHint.isNull() ? "" : typeHint.text();
      // The key type written in the script picks the container: Int gives an IntMap, String or no
      // hint a StringMap, and any other name, such as Point, an ObjectMap.
      if (dotted == "Map") { builtinKind = hint == "Int" ? 1 : (hint == "" || hint == "String") ? 0 : 2; return; }
      if (dotted == "StringMap") { builtinKind = 0; return; }
      if (dotted == "IntMap") { builtinKind = 1; return; }
      if (dotted == "ObjectMap") { builtinKind = 2; return; }
      if (dotted == "Array") { builtinKind = 3; return; }
    }
    cls = rt::ClassRegistry::find(rt::String(dotted));
    if (!cls) fail("Unknown class: " + dotted);
  }
  std::vector<rt::String> path;
  rt::String typeHint;
  std::vector<NodePtr> args;
  NodePtr local;  // the class is held in a declared variable
  mutable std::unique_ptr<GlobalGet> probe;
  mutable std::unique_ptr<GlobalGet> variable;
  mutable const rt::ClassInfo* cls = nullptr;
  mutable int builtinKind = -1;
};

// ---- literals ----

struct ArrayNode final : Node {
  Value eval(Frame& f) const override {
    auto a = rt::make<rt::DynArray>();
    a->mutableItems().reserve(items.size());
    for (auto& n : items) a->push(n->eval(f));
    return Value(a);
  }
  std::vector<NodePtr> items;
};

struct MapNode final : Node {
  Value eval(Frame& f) const override {
    std::vector<Value> kv;
    kv.reserve(items.size());
    for (auto& n : items) kv.push_back(n->eval(f));
    rt::Ref<rt::MapBase> m;
    // The first key alone decides the container: an integer gives an IntMap, an object an
    // ObjectMap, anything else a StringMap. Reading kv[0] needs at least one pair, so an empty
    // literal must not arrive here. All keys and values are evaluated before the map exists.
    const Value& first = kv[0];
    if (first.isInt()) m = rt::make<rt::IntMap<Value>>();
    else if (first.isObject()) m = rt::make<rt::ObjectMap<Value>>();
    else m = rt::make<rt::StringMap<Value>>();
    for (size_t i = 0; i + 1 < kv.size(); i += 2) m->setValue(kv[i], kv[i + 1]);
    return Value(m);
  }
  std::vector<NodePtr> items;  // key, value, key, value...
};

struct RecordNode final : Node {
  Value eval(Frame& f) const override {
    auto r = rt::make<rt::Record>();
    for (size_t i = 0; i < names.size(); ++i) r->set(names[i], values[i]->eval(f));
    return Value(r);
  }
  std::vector<rt::String> names;
  std::vector<NodePtr> values;
};

struct InterpolateNode final : Node {
  Value eval(Frame& f) const override {
    std::string out;
    for (auto& p : parts) {
      Value v = p->eval(f);
      if (v.isString()) out += v.asString().bytes();
      else out += v.toText().text();
    }
    return Value(rt::String(std::move(out)));
  }
  std::vector<NodePtr> parts;
};

// ---- types ----

struct CheckedCastNode final : Node {
  Value eval(Frame& f) const override {
    Value v = value->eval(f);
    // Null passes a cast to any type, and the type expression is not even evaluated. A value that
    // passes is returned as it is, without conversion.
    if (v.isNull()) return v;
    if (!isOfType(v, type->eval(f))) rt::throwInvalidCast();
    return v;
  }
  NodePtr value, type;
};

struct IsNode final : Node {
  Value eval(Frame& f) const override { return Value(test(f)); }
  bool test(Frame& f) const override {
    Value v = value->eval(f);
    return isOfType(v, type->eval(f));
  }
  NodePtr value, type;
};

// ---- switch ----

struct Pattern {
  virtual ~Pattern() = default;
  // A match may store variables as it goes. If a later part of the pattern then fails, what was
  // bound stays in the slots, so read them only after the whole pattern has matched.
  virtual bool match(Frame& f, const Value& v) const = 0;
};
using PatternPtr = std::unique_ptr<Pattern>;

struct WildPattern final : Pattern {
  bool match(Frame&, const Value&) const override { return true; }
};
struct ValuePattern final : Pattern {
  explicit ValuePattern(NodePtr n) : node(std::move(n)) {}
  bool match(Frame& f, const Value& v) const override {
    if (const Value* p = peekFast(node.get(), f)) return v == *p;
    return v == node->eval(f);
  }
  NodePtr node;
};
struct BindPattern final : Pattern {
  BindPattern(int s, bool b) : slot(s), boxed(b) {}
  bool match(Frame& f, const Value& v) const override {
    storeSlot(f, slot, boxed, v);
    return true;
  }
  int slot;
  bool boxed;
};
struct OrPattern final : Pattern {
  // The alternatives are tried left to right and the second is skipped once the first matches.
  bool match(Frame& f, const Value& v) const override { return a->match(f, v) || b->match(f, v); }
  PatternPtr a, b;
};
// An undeclared name: a constructor of the switched enum value, else a value compared.
struct NamePattern final : Pattern {
  bool match(Frame& f, const Value& v) const override {
    if (auto* ev = dynamic_cast<rt::EnumValue*>(v.asObject().get())) {
      // The name is looked up once per enum type and its index kept, so repeated switches over one
      // enum compare two integers. If the enum has a constructor of this name, it decides the
      // match even when a variable shares the name; an index of -1 leaves the decision to the
      // fallback.
      if (ev->enumInfo() != enumInfo) {
        enumInfo = ev->enumInfo();
        index = enumInfo->indexOf(name);
      }
      if (index >= 0) return ev->index() == index;
    }
    return fallback->match(f, v);
  }
  rt::String name;
  PatternPtr fallback;
  mutable const rt::EnumInfo* enumInfo = nullptr;
  mutable int index = -1;
};
struct ConstructorPattern final : Pattern {
  bool match(Frame& f, const Value& v) const override {
    auto* ev = dynamic_cast<rt::EnumValue*>(v.asObject().get());
    // The constructor's name and its exact number of arguments must agree: Rgb(r, g) does not
    // match a value built with three. The enum type itself is not compared.
    if (!ev || ev->constructorName() != name || ev->args().size() != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i)
      if (!args[i]->match(f, ev->args()[i])) return false;
    return true;
  }
  rt::String name;
  std::vector<PatternPtr> args;
};

struct SwitchNode final : Node {
  struct Arm {
    std::vector<PatternPtr> patterns;
    NodePtr guard;
    NodePtr body;
  };
  Value eval(Frame& f) const override {
    Value v = subject->eval(f);
    for (auto& arm : arms) {
      for (auto& p : arm.patterns) {
        // The guard runs after the pattern, because it may use variables the pattern has just
        // bound. If it fails, the search goes on with the next pattern of the same arm and then
        // with the later arms.
        if (p->match(f, v) && (!arm.guard || arm.guard->test(f))) return arm.body->eval(f);
      }
    }
    // The default is kept apart from the arms, so it is taken last wherever the script wrote it.
    // Without one, an unmatched switch gives null.
    return fallback ? fallback->eval(f) : Value();
  }
  NodePtr subject;
  std::vector<Arm> arms;
  NodePtr fallback;
};

// ---- try ----

struct TryNode final : Node {
  struct Handler {
    int slot = 0;
    bool boxed = false;
    NodePtr type;  // null: everything
    NodePtr body;
  };
  Value eval(Frame& f) const override {
    try {
      return body->eval(f);
    } catch (const OverBudget&) {
      throw;  // not the script's to catch
    } catch (const rt::Thrown& t) {
      checkMemory(f);
      return handle(f, t.value());
    } catch (const std::exception& e) {
      checkMemory(f);
      return handle(f, rt::caughtValue(e));
    }
  }
  Value handle(Frame& f, const Value& thrown) const {
    for (auto& h : handlers) {
      // Handlers are tried in the order written and the first that accepts wins, so a catch-all
      // placed first hides those after it.
      if (!accepts(f, h, thrown)) continue;
      storeSlot(f, h.slot, h.boxed, thrown);
      return h.body->eval(f);
    }
    // No handler accepted, so the current exception goes on with its original type. A bare throw
    // needs an exception in flight; that is why handle may be called only from within a catch
    // clause.
    throw;
  }
  static bool accepts(Frame& f, const Handler& h, const Value& thrown) {
    if (!h.type) return true;
    Value t;
    try {
      t = h.type->eval(f);
    } catch (const OverBudget&) {
      throw;
    } catch (const std::exception&) {
      return true;  // a type this kit does not know (an exception class) takes everything
    }
    // Dynamic is tested by its kind, as it stands for any thrown value, so the type test below is
    // not needed.
    if (auto b = t.as<BasicType>(); b && b->kind == BasicType::Dynamic) return true;
    return isOfType(thrown, t);
  }
  NodePtr body;
  std::vector<Handler> handlers;
};

// ---- the compiler ----

class Compiler {
 public:
  explicit Compiler(syntax::Tree& tree) : tree_(tree), unit_(rt::make<Unit>()) {}

  rt::Ref<Unit> run() {
    unit_->main = &function(*tree_.main);
    return unit_;
  }

 private:
  const FuncProto& function(syntax::FuncDef& def) {
    // `p` is still used after nested functions have added their own prototypes, and closure nodes
    // keep pointers to these elements. The container must therefore not move its elements as it
    // grows.
    FuncProto& p = unit_->protos.emplace_back();
    p.name = def.name;
    p.line = def.line;
    p.slots = def.slots;
    p.exprBody = def.exprBody;
    // Each entry says where a new closure finds the Cell: in a slot of the enclosing function or
    // among that function's own captures.
    for (auto& u : def.upvalues) p.upvalues.push_back({u.fromParentLocal, u.index});
    for (auto& prm : def.params) {
      ParamProto pp;
      pp.slot = prm.decl->slot;
      pp.boxed = prm.decl->captured;
      if (prm.fallback) pp.fallback = expr(*prm.fallback);
      p.params.push_back(std::move(pp));
    }
    if (def.isMain) {
      // These variables need their Cells before the first statement, since hoisted functions may
      // capture them before their declarations run. Their VarNode items then use SharedCell.
      for (auto& d : tree_.decls)
        if (d.precreated && d.captured) p.boxedAtStart.push_back(d.slot);
      // Only functions standing directly in the main body are collected, so a script can call them
      // above their definition. They are compiled here and nowhere else; Kind::Function turns the
      // statement itself into a null constant.
      for (auto& stmt : def.body->kids)
        if (stmt->kind == Kind::Function && stmt->fn->topLevel)
          p.hoisted.emplace_back(stmt->fn->name, &function(*stmt->fn));
    }
    p.body = expr(*def.body);
    return p;
  }

  template <class N>
  NodePtr at(std::unique_ptr<N> n, int line) {
    n->line = line;
    return n;
  }

  // Calls and `new` pass 1 as `from`, because their kids[0] is the callee or class name and the
  // arguments follow it.
  std::vector<NodePtr> list(std::vector<syntax::ExprPtr>& kids, size_t from = 0) {
    std::vector<NodePtr> out;
    for (size_t i = from; i < kids.size(); ++i) out.push_back(expr(*kids[i]));
    return out;
  }

  // A field chain whose root is an undeclared name, as its dotted parts.
  static bool globalPath(const Expr& e, std::vector<rt::String>& parts) {
    if (e.kind == Kind::Ident) {
      if (e.res != Expr::Res::Global) return false;
      parts.push_back(e.name);
      return true;
    }
    // A safe access is refused, since PathGet has no null test between its parts. Names are
    // appended on the way back from the root, so a.b.c yields a, b, c, and a chain that is refused
    // leaves `parts` untouched.
    if (e.kind != Kind::Field || e.flag) return false;
    if (!globalPath(*e.kids[0], parts)) return false;
    parts.push_back(e.name);
    return true;
  }

  NodePtr typeNode(const std::vector<rt::String>& path, int line) {
    // A basic type is settled at compile time and becomes a constant, so no variable of the same
    // name can replace it in a cast, an `is` or a catch. Other names are looked up when the node
    // runs.
    if (path.size() == 1) {
      Value b = BasicType::named(path[0]);
      if (!b.isNull()) return at(std::make_unique<ConstNode>(b), line);
    }
    if (path.size() == 1) return at(std::make_unique<GlobalGet>(path[0]), line);
    return at(std::make_unique<PathGet>(path), line);
  }

  NodePtr ident(const Expr& e) {
    // Depends on the resolver having set res, and decl for locals. A captured local is read
    // through its Cell even in its own function, or it would miss what closures write.
    switch (e.res) {
      case Expr::Res::Local:
        if (e.decl->captured) return at(std::make_unique<BoxGet>(e.decl->slot), e.line);
        return at(std::make_unique<LocalGet>(e.decl->slot), e.line);
      case Expr::Res::Upvalue: return at(std::make_unique<UpGet>(e.upIndex), e.line);
      default: return at(std::make_unique<GlobalGet>(e.name), e.line);
    }
  }

  // Builds the node for an assignment-like operation on a target, through a factory
  // that takes the place.
  // The expression assigns the variable somewhere inside it.
  static bool writes(const Expr& e, const syntax::Decl* d) {
    if ((e.kind == Kind::Assign || e.kind == Kind::Compound || e.kind == Kind::IncDec) && e.kids[0]->kind == Kind::Ident &&
        e.kids[0]->decl == d)
      return true;
    if (e.kind == Kind::Var)
      for (auto* v : e.decls)
        if (v == d) return true;
    // The bodies of nested functions are not searched. A function that writes the variable must
    // have captured it, and withPlace rules out captured variables by a test of its own.
    for (auto& k : e.kids)
      if (k && writes(*k, d)) return true;
    for (auto& c : e.cases) {
      for (auto& p : c.patterns)
        if (writes(*p, d)) return true;
      if ((c.guard && writes(*c.guard, d)) || (c.body && writes(*c.body, d))) return true;
    }
    for (auto& c : e.catches)
      if (writes(*c.body, d)) return true;
    return false;
  }

  // Builds the node for an assignment-like operation on a target, through a factory
  // that takes the place; value is the expression assigned (null for ++ and --).
  template <class Make>
  NodePtr withPlace(Expr& target, const Expr* value, Make&& make) {
    // `make` is called once, with a concrete place type, so the caller's generic lambda builds a
    // node specialised for that place. A new kind of target needs a place struct and a case here.
    switch (target.kind) {
      case Kind::Ident:
        switch (target.res) {
          case Expr::Res::Local:
            if (target.decl->captured) return make(BoxPlace{target.decl->slot});
            return make(LocalPlace{target.decl->slot});
          case Expr::Res::Upvalue: return make(UpPlace{target.upIndex});
          default: {
            auto g = std::make_unique<GlobalGet>(target.name);
            g->line = target.line;
            return make(GlobalPlace{std::move(g)});
          }
        }
      case Kind::Field: {
        const Expr& object = *target.kids[0];
        // The object may be read in place only if nothing can replace it meanwhile: it must be a
        // plain local, uncaptured, and not written by the assigned expression. For o.x = (o =
        // other) the last test fails and FieldPlace holds the object instead.
        if (object.kind == Kind::Ident && object.res == Expr::Res::Local && !object.decl->captured &&
            !(value && writes(*value, object.decl)))
          return make(LocalFieldPlace{object.decl->slot, MemberSite(target.name)});
        return make(FieldPlace{expr(*target.kids[0]), MemberSite(target.name)});
      }
      case Kind::Index: return make(IndexPlace{expr(*target.kids[0]), expr(*target.kids[1])});
      default: throw ParseError{target.line, "Invalid assignment target"};
    }
  }

  PatternPtr pattern(Expr& p) {
    if (p.kind == Kind::Ident && p.name == "_") return std::make_unique<WildPattern>();
    // In a pattern `|` separates alternatives and is not arithmetic: case 1 | 2 matches 1 or 2,
    // not 3. This has to be tested before the general expression case at the end.
    if (p.kind == Kind::Binary && p.op == Op::BitOr) {
      auto o = std::make_unique<OrPattern>();
      o->a = pattern(*p.kids[0]);
      o->b = pattern(*p.kids[1]);
      return o;
    }
    if (p.kind == Kind::Ident && p.res == Expr::Res::Global) {
      auto n = std::make_unique<NamePattern>();
      n->name = p.name;
      n->fallback = std::make_unique<ValuePattern>(ident(p));
      return n;
    }
    if (p.kind == Kind::Call && (p.kids[0]->kind == Kind::Ident || p.kids[0]->kind == Kind::Field)) {
      auto c = std::make_unique<ConstructorPattern>();
      // Only the last name of the callee is kept, so Color.Rgb(r) and Rgb(r) make the same
      // pattern. It also means a call in this position is always taken as a constructor and not
      // run as a function.
      c->name = p.kids[0]->name;
      // A plain name among the arguments binds a new variable, whereas at the top level it is
      // compared. Alternatives go back through pattern, so in A(x) the x is bound, but in A(B | C)
      // undeclared B and C are compared.
      for (size_t i = 1; i < p.kids.size(); ++i) {
        Expr& a = *p.kids[i];
        if (a.kind == Kind::Ident && a.name == "_") c->args.push_back(std::make_unique<WildPattern>());
        else if (a.kind == Kind::Ident)  // the resolver made it a new variable of the case
          c->args.push_back(std::make_unique<BindPattern>(a.decl->slot, a.decl->captured));
        else if (a.kind == Kind::Call || (a.kind == Kind::Binary && a.op == Op::BitOr)) c->args.push_back(pattern(a));
        else c->args.push_back(std::make_unique<ValuePattern>(expr(a)));
      }
      return c;
    }
    return std::make_unique<ValuePattern>(expr(p));
  }

  NodePtr expr(Expr& e) {
    switch (e.kind) {
      case Kind::Const: return at(std::make_unique<ConstNode>(e.value), e.line);
      case Kind::Ident: return ident(e);
      case Kind::Field: {
        std::vector<rt::String> parts;
        if (globalPath(e, parts)) return at(std::make_unique<PathGet>(std::move(parts)), e.line);
        return at(std::make_unique<FieldGet>(expr(*e.kids[0]), e.name, e.flag), e.line);
      }
      case Kind::Index: return at(std::make_unique<IndexGet>(expr(*e.kids[0]), expr(*e.kids[1]), e.flag), e.line);
      case Kind::Call: {
        Expr& callee = *e.kids[0];
        // Any call through a field becomes a method call, even on a dotted class: for
        // pkg.Tool.run() the target pkg.Tool is compiled to a PathGet and run is called on it.
        // MethodCallNode thus gets the object as well as the function.
        if (callee.kind == Kind::Field) {
          auto m = std::make_unique<MethodCallNode>(expr(*callee.kids[0]), callee.name, callee.flag);
          m->args = list(e.kids, 1);
          return at(std::move(m), e.line);
        }
        // Applies only if the script declares no local or captured `trace`. A variable of that
        // name set on the interpreter is not consulted.
        if (callee.kind == Kind::Ident && callee.res == Expr::Res::Global && callee.name == "trace") {
          auto t = std::make_unique<TraceNode>();
          t->args = list(e.kids, 1);
          return at(std::move(t), e.line);
        }
        auto c = std::make_unique<CallNode>();
        c->callee = expr(callee);
        c->args = list(e.kids, 1);
        return at(std::move(c), e.line);
      }
      case Kind::New: {
        auto n = std::make_unique<NewNode>();
        n->path = e.path;
        n->typeHint = e.name;
        n->args = list(e.kids, 1);
        const Expr& head = *e.kids[0];
        // A declared variable is read through its slot. An undeclared single name gets a probe, as
        // it may be an interpreter variable, a container or a class, which NewNode::resolve finds
        // out at run time. Dotted names need neither.
        if (e.path.size() == 1 && head.res != Expr::Res::Global) n->local = ident(head);
        else if (e.path.size() == 1) n->probe = std::make_unique<GlobalGet>(e.path[0]);
        return at(std::move(n), e.line);
      }
      case Kind::Unary: {
        NodePtr a = expr(*e.kids[0]);
        if (e.op == Op::Neg) return at(std::make_unique<NegNode>(std::move(a)), e.line);
        if (e.op == Op::Not) return at(std::make_unique<NotNode>(std::move(a)), e.line);
        return at(std::make_unique<BitNotNode>(std::move(a)), e.line);
      }
      case Kind::IncDec: {
        int delta = e.flag ? 1 : -1;
        bool prefix = e.flag2;
        return withPlace(*e.kids[0], nullptr, [&](auto place) -> NodePtr {
          using P = decltype(place);
          return at(std::make_unique<IncDecNode<P>>(std::move(place), delta, prefix), e.line);
        });
      }
      case Kind::Binary: {
        NodePtr a = expr(*e.kids[0]);
        NodePtr b = expr(*e.kids[1]);
        switch (e.op) {
          case Op::And: return at(std::make_unique<AndNode>(std::move(a), std::move(b)), e.line);
          case Op::Or: return at(std::make_unique<OrNode>(std::move(a), std::move(b)), e.line);
          case Op::Coalesce: return at(std::make_unique<CoalesceNode>(std::move(a), std::move(b)), e.line);
          case Op::Range: return at(std::make_unique<RangeNode>(std::move(a), std::move(b)), e.line);
          default: {
            NodePtr n = binNode(e.op, std::move(a), std::move(b));
            n->line = e.line;
            return n;
          }
        }
      }
      case Kind::Assign: {
        // This is only the order of compilation; when the node runs, AssignNode prepares the
        // target before it evaluates the value.
        NodePtr value = expr(*e.kids[1]);
        return withPlace(*e.kids[0], e.kids[1].get(), [&](auto place) -> NodePtr {
          using P = decltype(place);
          return at(std::make_unique<AssignNode<P>>(std::move(place), std::move(value)), e.line);
        });
      }
      case Kind::Compound: {
        NodePtr value = expr(*e.kids[1]);
        Op op = e.op;
        return withPlace(*e.kids[0], e.kids[1].get(), [&](auto place) -> NodePtr {
          using P = decltype(place);
          return at(std::make_unique<CompoundNode<P>>(std::move(place), op, std::move(value)), e.line);
        });
      }
      case Kind::Ternary:
      case Kind::If: {
        // An else-if chain arrives flattened as condition, body, condition, body and perhaps an
        // else. Five kids give pairs at 0 and 2 and the else at 4; four kids give two pairs and no
        // else.
        if (e.kids.size() > 3) {
          auto n = std::make_unique<IfChainNode>();
          size_t i = 0;
          for (; i + 1 < e.kids.size(); i += 2) n->branches.emplace_back(expr(*e.kids[i]), expr(*e.kids[i + 1]));
          if (i < e.kids.size()) n->otherwise = expr(*e.kids[i]);
          return at(std::move(n), e.line);
        }
        auto n = std::make_unique<IfNode>();
        n->cond = expr(*e.kids[0]);
        n->then = expr(*e.kids[1]);
        if (e.kids.size() > 2) n->otherwise = expr(*e.kids[2]);
        return at(std::move(n), e.line);
      }
      case Kind::While:
      case Kind::DoWhile: {
        auto n = std::make_unique<WhileNode>();
        n->doWhile = e.kind == Kind::DoWhile;
        // The two loops keep their kids in source order, so a do-while has its body first and its
        // condition second.
        n->cond = expr(*e.kids[e.kind == Kind::DoWhile ? 1 : 0]);
        n->body = expr(*e.kids[e.kind == Kind::DoWhile ? 0 : 1]);
        return at(std::move(n), e.line);
      }
      case Kind::For: return forLoop(e);
      case Kind::Break: return at(std::make_unique<BreakNode>(Ctl::Break), e.line);
      case Kind::Continue: return at(std::make_unique<BreakNode>(Ctl::Continue), e.line);
      case Kind::Return: {
        auto n = std::make_unique<ReturnNode>();
        if (!e.kids.empty()) n->value = expr(*e.kids[0]);
        return at(std::move(n), e.line);
      }
      case Kind::Throw: {
        auto n = std::make_unique<ThrowNode>();
        n->value = expr(*e.kids[0]);
        return at(std::move(n), e.line);
      }
      case Kind::Block: {
        auto n = std::make_unique<BlockNode>();
        for (auto& k : e.kids) n->stmts.push_back(expr(*k));
        return at(std::move(n), e.line);
      }
      case Kind::Var: {
        auto n = std::make_unique<VarNode>();
        for (size_t i = 0; i < e.decls.size(); ++i) {
          syntax::Decl* d = e.decls[i];
          VarNode::Mode mode = !d->captured ? VarNode::Local : d->precreated ? VarNode::SharedCell : VarNode::NewCell;
          n->items.push_back({d->slot, mode, e.kids[i] ? expr(*e.kids[i]) : nullptr});
        }
        return at(std::move(n), e.line);
      }
      case Kind::Function: {
        if (e.flag && e.fn->topLevel) return at(std::make_unique<ConstNode>(Value()), e.line);  // hoisted
        const FuncProto& p = function(*e.fn);
        if (e.flag) {
          syntax::Decl* d = e.decls[0];
          return at(std::make_unique<LocalFunctionNode>(unit_.get(), &p, d->slot, d->captured), e.line);
        }
        return at(std::make_unique<ClosureNode>(unit_.get(), &p), e.line);
      }
      case Kind::ArrayLit: {
        auto n = std::make_unique<ArrayNode>();
        n->items = list(e.kids);
        return at(std::move(n), e.line);
      }
      case Kind::MapLit: {
        auto n = std::make_unique<MapNode>();
        n->items = list(e.kids);
        return at(std::move(n), e.line);
      }
      case Kind::RecordLit: {
        auto n = std::make_unique<RecordNode>();
        for (size_t i = 0; i + 1 < e.kids.size(); i += 2) {
          n->names.push_back(e.kids[i]->value.asString());
          n->values.push_back(expr(*e.kids[i + 1]));
        }
        return at(std::move(n), e.line);
      }
      case Kind::Switch: return switchExpr(e);
      case Kind::Try: return tryExpr(e);
      // An unchecked cast adds no node: it compiles to its operand, so nothing is tested at run
      // time.
      case Kind::Cast: return expr(*e.kids[0]);
      case Kind::CheckedCast: {
        auto n = std::make_unique<CheckedCastNode>();
        n->value = expr(*e.kids[0]);
        n->type = typeNode(e.path, e.line);
        return at(std::move(n), e.line);
      }
      case Kind::Is: {
        auto n = std::make_unique<IsNode>();
        n->value = expr(*e.kids[0]);
        n->type = typeNode(e.path, e.line);
        return at(std::move(n), e.line);
      }
      case Kind::Import: {
        auto n = std::make_unique<ImportNode>();
        n->path = e.path;
        n->alias = e.name;
        return at(std::move(n), e.line);
      }
      case Kind::Interpolate: {
        auto n = std::make_unique<InterpolateNode>();
        n->parts = list(e.kids);
        return at(std::move(n), e.line);
      }
    }
    throw ParseError{e.line, "Unsupported expression"};
  }

  NodePtr forLoop(Expr& e) {
    Expr& iter = *e.kids[0];
    // A range written in the loop header with one variable is counted natively, without an
    // iterator object. A range held in a variable, or a loop with two variables, takes the general
    // route below.
    if (iter.kind == Kind::Binary && iter.op == Op::Range && e.decls.size() == 1) {
      auto n = std::make_unique<ForRangeNode>();
      n->slot = e.decls[0]->slot;
      n->boxed = e.decls[0]->captured;
      n->from = expr(*iter.kids[0]);
      n->to = expr(*iter.kids[1]);
      n->body = expr(*e.kids[1]);
      return at(std::move(n), e.line);
    }
    auto n = std::make_unique<ForInNode>();
    n->keyValue = e.decls.size() == 2;
    // The value variable is the last one in both forms; in the key-value form the key stands
    // before it.
    syntax::Decl* value = e.decls.back();
    n->valueSlot = value->slot;
    n->valueBoxed = value->captured;
    if (n->keyValue) {
      n->keySlot = e.decls[0]->slot;
      n->keyBoxed = e.decls[0]->captured;
    }
    n->iter = expr(iter);
    n->body = expr(*e.kids[1]);
    return at(std::move(n), e.line);
  }

  NodePtr switchExpr(Expr& e) {
    auto n = std::make_unique<SwitchNode>();
    n->subject = expr(*e.kids[0]);
    for (auto& c : e.cases) {
      if (c.isDefault) {
        n->fallback = expr(*c.body);
        continue;
      }
      SwitchNode::Arm arm;
      for (auto& p : c.patterns) arm.patterns.push_back(pattern(*p));
      if (c.guard) arm.guard = expr(*c.guard);
      arm.body = expr(*c.body);
      n->arms.push_back(std::move(arm));
    }
    return at(std::move(n), e.line);
  }

  NodePtr tryExpr(Expr& e) {
    auto n = std::make_unique<TryNode>();
    n->body = expr(*e.kids[0]);
    for (auto& c : e.catches) {
      TryNode::Handler h;
      h.slot = c.var->slot;
      h.boxed = c.var->captured;
      if (!c.type.empty()) h.type = typeNode(c.type, c.line);
      h.body = expr(*c.body);
      n->handlers.push_back(std::move(h));
    }
    return at(std::move(n), e.line);
  }

  syntax::Tree& tree_;
  rt::Ref<Unit> unit_;
};

}  // namespace

// The steps build on each other: resolve fills in the slots and captures that the Compiler reads,
// so it has to run on a fully parsed tree. The unit is handed `name` as a pointer, so that string
// must outlive its use there.
rt::Ref<Unit> compileText(std::string_view text, const rt::String* name) {
  // The tree dies when this function returns, while the unit lives on. Nodes must therefore copy
  // the names, values and slots they need and keep no pointer to an Expr or Decl.
  syntax::Tree tree;
  parseProgram(text, tree);
  resolve(tree);
  rt::Ref<Unit> unit = Compiler(tree).run();
  unit->name = name;
  return unit;
}

}  // namespace scriptkit
