#pragma once
// What compiled scripts run on: frames of slots, evaluation nodes, shared cells for
// captured variables, function prototypes and the script functions made from them,
// and the interpreter state they all read (its variables and special object).
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/Error.h"
#include "runtime/FrameTime.h"
#include "runtime/Function.h"
#include "runtime/GoneFunction.h"
#include "runtime/HeapTally.h"
#include "runtime/Reflect.h"
#include "runtime/Value.h"

namespace scriptkit {

class ScriptKit;
class ScriptFunction;
struct Interp;

enum class Ctl : uint8_t { None, Break, Continue, Return };

// One running function: its slots, the function (for its captured cells) and the
// interpreter; control flow leaves through ctl rather than through exceptions.
class Unit;

struct Frame {
  rt::Value* slots;
  ScriptFunction* fn;
  Interp* in;
  Ctl ctl = Ctl::None;
  rt::Value ret;
  const rt::String* where = nullptr;  // the name of the text the running code came from
};

bool truthy(const rt::Value& v) noexcept;

struct Node {
  // Nodes whose value hot paths read straight from where it lies, without a call.
  enum class Tag : uint8_t { Other, Local, Const };
  int line = 0;
  bool pure = false;  // reading it has no effect (constants and variables)
  Tag tag = Tag::Other;
  int slot = 0;                       // Local: the frame slot
  const rt::Value* constant = nullptr;  // Const: the value
  virtual ~Node() = default;
  virtual rt::Value eval(Frame& f) const = 0;
  // For effect only (statements).
  virtual void exec(Frame& f) const { (void)eval(f); }
  // As a condition; comparisons answer without making a value.
  virtual bool test(Frame& f) const { return truthy(eval(f)); }
  // The value where it already lives (a variable or a constant), to read it without a copy.
  virtual const rt::Value* peek(Frame&) const { return nullptr; }
};
using NodePtr = std::unique_ptr<Node>;

inline const rt::Value* peekFast(const Node* n, Frame& f) {
  if (n->tag == Node::Tag::Local) return &f.slots[n->slot];
  if (n->tag == Node::Tag::Const) return n->constant;
  return n->peek(f);
}

// A variable that a function shares with the functions made inside it. Every cell is
// listed with its interpreter, which empties them when it is released: a cell holding
// a function that holds the cell is a cycle that counting alone never frees.
class Cell final : public rt::Object {
 public:
  explicit Cell(Interp* owner);
  ~Cell() override;
  rt::Value v;

 private:
  friend struct Interp;
  Interp* owner_;
  Cell* prev_ = nullptr;
  Cell* next_ = nullptr;
};

inline Cell* cellOf(const rt::Value& slot) { return static_cast<Cell*>(slot.asObject().get()); }

struct ParamProto {
  int slot = 0;
  bool boxed = false;
  NodePtr fallback;
};

struct UpvalueProto {
  bool fromParentLocal = false;
  int index = 0;
};

struct FuncProto {
  rt::String name;
  int line = 0;
  int slots = 0;
  bool exprBody = false;
  std::vector<ParamProto> params;
  std::vector<UpvalueProto> upvalues;
  NodePtr body;
  // The top-level code of a run: cells made at its start and functions defined there.
  std::vector<int> boxedAtStart;
  std::vector<std::pair<rt::String, const FuncProto*>> hoisted;
};

// One compiled text; script functions keep it alive.
class Unit final : public rt::Object {
 public:
  std::deque<FuncProto> protos;
  const FuncProto* main = nullptr;
  const rt::String* name = nullptr;  // of the text, kept by its interpreter
};

class ScriptFunction final : public rt::Function, public rt::OutlivesItsScript {
 public:
  ScriptFunction(rt::Ref<Unit> unit, const FuncProto* proto, Interp* in);
  // Called from native code: a fault while no script call runs goes to the kit's error
  // hook and gives null; inside a running script call it travels up to that call.
  rt::Value call(rt::Args args) override;
  // Its interpreter was destroyed (and runs nothing of it now), or its kit is gone.
  bool gone() const override;
  rt::String toString() const override;
  // Sends a fault of an engine-made call to the kit's error hook, naming this function.
  void reportFault(const rt::Value& thrown, const rt::Ref<ScriptKit>& owner);

  rt::Ref<Unit> unit;
  const FuncProto* proto;
  Interp* in;  // valid while kit lives
  rt::WeakRef<ScriptKit> kit;
  std::vector<rt::Ref<Cell>> caps;
};

// An interpreter variable: a stable place that access sites keep once found.
struct Var {
  rt::Value value;
};

// Field reads and writes (and the reads of methods called on objects) of an interpreter
// whose owner routes them through accessors of its own; without one they go straight to
// the member sites.
struct FieldAccess {
  virtual rt::Value getField(const rt::Value& object, const rt::String& name) = 0;
  virtual void setField(const rt::Value& object, const rt::String& name, const rt::Value& value) = 0;

 protected:
  ~FieldAccess() = default;
};

struct Interp {
  // An interpreter made while a script runs is that script's own: what it holds and takes
  // in a frame is charged to the maker too (HeapAccount::joinCharging, FrameTime::forNew),
  // or a script could pass its budgets as often as it makes interpreters.
  explicit Interp(ScriptKit* owner) : kit(owner), frameTime(rt::FrameTime::forNew()) { memory.joinCharging(); }
  ~Interp();

  ScriptKit* kit;
  FieldAccess* fields = nullptr;  // the kit itself when it routes field access
  // An assignment to a name nothing defines makes it an interpreter variable (rather
  // than failing as an unknown variable).
  bool assignmentsDefine = false;
  std::unordered_map<rt::String, std::unique_ptr<Var>> vars;
  uint32_t varsGeneration = 0;  // grows when a name is added, so sites retry a lookup
  rt::Value special;
  bool specialFunctions = false;
  std::unordered_set<rt::String> specialExclusions;
  uint32_t specialGeneration = 1;
  rt::String name;  // the script's name in messages
  int line = 0;     // of the statement running now
  const rt::String* at = nullptr;  // the name of the text whose code runs now
  int activeRuns = 0;
  bool destroyed = false;
  bool releasePending = false;
  bool overBudget = false;  // its code ran past a time budget (a call's, a frame's): it is to stop
  // What its calls made that is still alive, held to ScriptKit::memoryLimit.
  rt::HeapAccount memory;
  // What its outermost calls took in this frame, held to ScriptKit::frameTimeBudget; its
  // maker's when a script made it.
  std::shared_ptr<rt::FrameTime> frameTime;

  Var* findVar(const rt::String& n) const {
    auto it = vars.find(n);
    return it == vars.end() ? nullptr : it->second.get();
  }
  Var& var(const rt::String& n);
  // The name of the text whose code runs now (or ran last).
  const rt::String& where() const { return at ? *at : name; }
  // A lasting copy of a text's name (an interpreter loads few distinct names).
  const rt::String* keepName(const rt::String& n);
  // Drops variables and empties every cell; deferred while a run is active.
  void release();

 private:
  friend class Cell;
  Cell* cells_ = nullptr;
  std::deque<rt::String> names_;
};

// Marks an interpreter busy for the length of a run or call, and charges what it makes
// meanwhile to the interpreter's memory.
struct RunScope {
  explicit RunScope(Interp* in);
  ~RunScope();
  Interp* in;
  int savedLine;
  const rt::String* savedAt;
  rt::HeapAccount::Charge charge;
  rt::FrameTime::Running running;
};

// The native stack: a script call refuses to start past this address.
extern uintptr_t gStackLow;
void refreshStackLimit();
[[noreturn]] void throwStackOverflow();
inline void checkStack() {
  if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < gStackLow) throwStackOverflow();
}

// Script calls running from the outermost boundary in.
extern int gRunningCalls;

// The time budget of the outermost call (ScriptKit::timeBudget): loop turns and calls
// count steps, and every few steps the clock is read. Past the budget every step fails,
// so no try in a script keeps it running; the outermost boundary starts it afresh. The
// outermost calls into one interpreter in a frame are summed against
// ScriptKit::frameTimeBudget: past it, the interpreter is stopped at the look that saw it
// or at its next call's first step. An
// interpreter's memory (ScriptKit::memoryLimit) bounds what its calls made and still hold,
// call after call: a refused block fails where it was asked for, and from then on every
// step of that interpreter fails too.
class OverBudget final : public rt::Thrown {
 public:
  OverBudget(rt::Value message, rt::String script, int32_t line)
      : rt::Thrown(std::move(message)), script(std::move(script)), line(line) {}
  rt::String script;  // the text whose code ran past it
  int32_t line;
};
extern int gStepsToCheck;
void startBudget(Interp& in);
[[noreturn]] void overBudget(Frame& f);
void checkBudget(Frame& f);
// Whether the interpreter's calls ran past its memory limit.
bool pastMemoryLimit(const Interp& in);
// Throws OverBudget once past the memory limit: a script's try cannot catch a refusal.
void checkMemory(Frame& f);
// Fails the outermost call of the interpreter as it ends when its memory was reached
// meanwhile where its own code did not see it: a block refused to an interpreter it made.
void checkMemoryAtEnd(const Interp& in);
// Marks the interpreter as past the memory limit and stops it; gives the fault to report.
rt::Value stopPastMemory(Interp& in);
inline void countStep(Frame& f) {
  if (--gStepsToCheck <= 0) checkBudget(f);
}

// Calling.
rt::Value invoke(ScriptFunction* fn, rt::Args args);
rt::Value callValue(Frame& caller, const rt::Value& fn, rt::Args args);
rt::Value runMain(Interp& in, const rt::Ref<Unit>& unit);
rt::Value makeClosure(Frame& f, const rt::Ref<Unit>& unit, const FuncProto* proto);

// A thrown script fault.
[[noreturn]] void fail(const std::string& message);

}  // namespace scriptkit
