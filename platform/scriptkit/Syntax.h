#pragma once
// The syntax tree the parser builds and the resolver annotates; the compiler turns it
// into evaluation nodes and then drops it.
#include <deque>
#include <memory>
#include <vector>

#include "runtime/Value.h"

namespace scriptkit::syntax {

enum class Op : uint8_t {
  None,
  Add, Sub, Mul, Div, Mod, Shl, Shr, UShr, BitAnd, BitOr, BitXor,
  Eq, Ne, Lt, Le, Gt, Ge,
  And, Or, Coalesce, Range,
  Neg, Not, BitNot,
};

enum class Kind : uint8_t {
  Const, Ident, Field, Index, Call, New,
  Unary,      // op: Neg, Not, BitNot
  IncDec,     // flag: increment, flag2: prefix
  Binary,     // op
  Assign,     // kids: target, value
  Compound,   // op; kids: target, value
  Ternary,
  If,  // kids: condition, branch, for each "else if" another of both, then the "else" branch if any
  While, DoWhile, For,
  Break, Continue, Return, Throw,
  Block, Var, Function,
  ArrayLit, MapLit, RecordLit,
  Switch, Try,
  Cast,         // unchecked: the value itself
  CheckedCast,  // path: the type
  Is,           // path: the type
  Import,       // path; name: the bound name
  Interpolate,  // kids: text and expressions, joined as text
};

// A declared variable: a local slot, or a shared cell when an inner function uses it.
struct Decl {
  rt::String name;
  int line = 0;
  int slot = -1;
  bool captured = false;
  // A top-level variable of a run: its slot (or cell) exists from the run's start, so
  // the hoisted functions of the run can share it.
  bool precreated = false;
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
struct FuncDef;

struct Case {
  std::vector<ExprPtr> patterns;  // empty for default
  ExprPtr guard;
  ExprPtr body;
  bool isDefault = false;
  int line = 0;
};

struct Catch {
  Decl* var = nullptr;
  std::vector<rt::String> type;  // empty: catches everything
  ExprPtr body;
  int line = 0;
};

struct Expr {
  Kind kind = Kind::Const;
  int line = 0;
  Op op = Op::None;
  bool flag = false;   // Field/Call: safe navigation; IncDec: increment; Function: declaration
  bool flag2 = false;  // IncDec: prefix
  rt::Value value;     // Const
  rt::String name;     // Ident, Field, Import alias, New: first type parameter
  std::vector<rt::String> path;  // Import, New, CheckedCast, Is
  std::vector<ExprPtr> kids;
  std::vector<Decl*> decls;  // Var (parallel to kids), For, Function declaration
  std::unique_ptr<FuncDef> fn;
  std::vector<Case> cases;
  std::vector<Catch> catches;

  // Resolution of an identifier.
  enum class Res : uint8_t { Unresolved, Local, Upvalue, Global };
  Res res = Res::Unresolved;
  Decl* decl = nullptr;
  int upIndex = -1;
  // Switch-pattern captures declared by this pattern (constructor arguments).
  Expr(Kind k, int l) : kind(k), line(l) {}
  // Takes the subtrees apart one by one: a chain a loop built can be deeper than the stack.
  ~Expr();
  Expr(const Expr&) = delete;
  Expr& operator=(const Expr&) = delete;
};

struct Param {
  Decl* decl = nullptr;
  ExprPtr fallback;
  bool optional = false;
};

// A variable of an enclosing function that a function uses: the parent's slot
// (fromParentLocal) or the parent's own captured variable.
struct Upvalue {
  bool fromParentLocal = false;
  int index = 0;
  Decl* decl = nullptr;
};

struct FuncDef {
  rt::String name;
  int line = 0;
  std::vector<Param> params;
  ExprPtr body;
  bool exprBody = false;   // the body's value is the result when nothing is returned
  bool topLevel = false;   // a named function of a run's top level: an interpreter variable
  bool isMain = false;     // the top-level code of a run
  std::vector<Upvalue> upvalues;
  int slots = 0;
};

// Calls f with each subtree an expression owns (an ExprPtr&, never null).
template <class F>
void forEachChild(Expr& e, F&& f) {
  for (auto& k : e.kids)
    if (k) f(k);
  for (auto& c : e.cases) {
    for (auto& p : c.patterns)
      if (p) f(p);
    if (c.guard) f(c.guard);
    if (c.body) f(c.body);
  }
  for (auto& c : e.catches)
    if (c.body) f(c.body);
  if (e.fn) {
    for (auto& p : e.fn->params)
      if (p.fallback) f(p.fallback);
    if (e.fn->body) f(e.fn->body);
  }
}

// The most levels a tree may have: each walk over it (resolving, compiling, running,
// freeing compiled code) takes stack by the level.
constexpr int kMostTreeHeight = 400;

// One parsed text.
struct Tree {
  std::deque<Decl> decls;
  std::unique_ptr<FuncDef> main;
  Decl* newDecl(const rt::String& name, int line) {
    decls.push_back(Decl{});
    decls.back().name = name;
    decls.back().line = line;
    return &decls.back();
  }
};

}  // namespace scriptkit::syntax
