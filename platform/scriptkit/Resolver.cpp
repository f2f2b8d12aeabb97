/*
 * Walks the syntax tree once and writes on each bound identifier how it is reached: a slot, an
 * entry in its function's upvalue list, or a lookup by name. s_ heads a chain with one Scope per
 * function being walked, and each Scope stacks one name map per open block. A name is visible once
 * declare puts it in the innermost map, so the order of walk and declare calls decides what a
 * mention means.
 */
#include "platform/scriptkit/Resolver.h"

#include <unordered_map>

#include "platform/scriptkit/Lexer.h"

namespace scriptkit {

using namespace syntax;

namespace {

class Resolver {
 public:
  explicit Resolver(Tree& tree) : tree_(tree) {}

  void run() {
    FuncDef& main = *tree_.main;
    Scope scope{&main, {{}}, nullptr, 0};
    s_ = &scope;
    // The top level's variables are known before any of its code, so hoisted functions
    // can use a variable declared below them.
    for (auto& stmt : main.body->kids) {
      if (stmt->kind == Kind::Var) {
        for (auto*& d : stmt->decls) {
          auto it = topVars_.find(d->name);
          // d refers to the tree's own entry, so for "var a; var a;" the second statement is
          // pointed at the first Decl and both share one slot.
          if (it != topVars_.end()) { d = it->second; continue; }
          // Tells walk not to declare it again, which would give the variable a second slot.
          d->precreated = true;
          declare(d);
          topVars_.emplace(d->name, d);
        }
      } else if (stmt->kind == Kind::Function && stmt->flag) {
        // Such a function gets no slot, so its name resolves to Global unless a variable has that
        // name.
        stmt->fn->topLevel = true;
      }
    }
    for (auto& stmt : main.body->kids) walk(*stmt);
    s_ = nullptr;
  }

 private:
  struct Scope {
    FuncDef* fn;
    std::vector<std::unordered_map<rt::String, Decl*>> blocks;
    Scope* parent;
    int loops;
  };

  struct Found {
    Expr::Res res = Expr::Res::Global;
    Decl* decl = nullptr;
    int up = -1;
  };

  // Slots are not reused: two sibling blocks with one variable each take two slots. Declaring a
  // name twice in a block makes later mentions find the newer slot.
  void declare(Decl* d) {
    d->slot = s_->fn->slots++;
    s_->blocks.back()[d->name] = d;
  }

  static int upvalue(FuncDef* fn, bool fromLocal, int index, Decl* d) {
    for (size_t i = 0; i < fn->upvalues.size(); ++i)
      if (fn->upvalues[i].decl == d) return static_cast<int>(i);
    fn->upvalues.push_back(Upvalue{fromLocal, index, d});
    return static_cast<int>(fn->upvalues.size() - 1);
  }

  // Example: x has slot 0 in the main code and is used in g, which sits in f. f gets the entry
  // {true, 0}, slot 0 of the code around it, and g gets {false, 0}, entry 0 of f's own list.
  Found find(Scope* s, const rt::String& name) {
    for (auto it = s->blocks.rbegin(); it != s->blocks.rend(); ++it) {
      auto f = it->find(name);
      if (f != it->end()) return {Expr::Res::Local, f->second, -1};
    }
    if (!s->parent) return {};
    Found outer = find(s->parent, name);
    if (outer.res == Expr::Res::Global) return outer;
    if (outer.res == Expr::Res::Local) {
      // Identifiers point to this Decl, so those bound before the capture see the mark too.
      outer.decl->captured = true;
      return {Expr::Res::Upvalue, outer.decl, upvalue(s->fn, true, outer.decl->slot, outer.decl)};
    }
    return {Expr::Res::Upvalue, outer.decl, upvalue(s->fn, false, outer.up, outer.decl)};
  }

  void bind(Expr& e) {
    Found f = find(s_, e.name);
    e.res = f.res;
    e.decl = f.decl;
    e.upIndex = f.up;
  }

  void push() { s_->blocks.emplace_back(); }
  void pop() { s_->blocks.pop_back(); }

  void function(FuncDef& fn) {
    // The loop count starts at 0, so a break in a function written inside a loop is still a fault.
    Scope scope{&fn, {{}}, s_, 0};
    s_ = &scope;
    for (auto& p : fn.params) {
      // Walked before its parameter is declared: in (a, b = a) the default finds a, but a default
      // naming its own parameter looks further out.
      if (p.fallback) walk(*p.fallback);
      declare(p.decl);
    }
    walk(*fn.body);
    s_ = scope.parent;
  }

  // Case patterns: constructor arguments that are plain names declare captures.
  void pattern(Expr& p) {
    if (p.kind == Kind::Call) {
      for (size_t i = 1; i < p.kids.size(); ++i) {
        Expr& a = *p.kids[i];
        // In Rgb(r, _, 0), r declares a capture, _ passes through all branches untouched and 0 is
        // walked.
        if (a.kind == Kind::Ident && a.name != "_") {
          Decl* d = tree_.newDecl(a.name, a.line);
          declare(d);
          a.res = Expr::Res::Local;
          a.decl = d;
        } else if (a.kind == Kind::Call || (a.kind == Kind::Binary && a.op == Op::BitOr)) {
          pattern(a);
        } else if (!(a.kind == Kind::Ident)) {
          walk(a);
        }
      }
      return;
    }
    if (p.kind == Kind::Binary && p.op == Op::BitOr) {
      pattern(*p.kids[0]);
      pattern(*p.kids[1]);
      return;
    }
    if (p.kind == Kind::Ident && p.name == "_") return;
    walk(p);
  }

  void walk(Expr& e) {
    switch (e.kind) {
      case Kind::Ident: bind(e); return;
      case Kind::Var:
        for (size_t i = 0; i < e.decls.size(); ++i) {
          // The initializer comes first, so an inner "var x = x" reads the outer x.
          if (e.kids[i]) walk(*e.kids[i]);
          if (!e.decls[i]->precreated) declare(e.decls[i]);
        }
        return;
      case Kind::Function:
        if (e.flag && !e.fn->topLevel) {
          e.decls.push_back(tree_.newDecl(e.fn->name, e.line));
          // Declared before the body is walked, so the function can call itself.
          declare(e.decls.back());
        }
        function(*e.fn);
        return;
      case Kind::Block:
        push();
        for (auto& k : e.kids) walk(*k);
        pop();
        return;
      case Kind::For:
        // Walked outside the new block and loop count, so "for (x in x)" iterates the outer x.
        walk(*e.kids[0]);
        push();
        for (Decl* d : e.decls) declare(d);
        ++s_->loops;
        walk(*e.kids[1]);
        --s_->loops;
        pop();
        return;
      case Kind::While:
      case Kind::DoWhile:
        for (auto& k : e.kids) {
          ++s_->loops;
          walk(*k);
          --s_->loops;
        }
        return;
      case Kind::Break:
      case Kind::Continue:
        if (s_->loops == 0)
          throw ParseError{e.line, e.kind == Kind::Break ? "break outside a loop" : "continue outside a loop"};
        return;
      case Kind::Switch:
        walk(*e.kids[0]);
        for (auto& c : e.cases) {
          push();
          for (auto& p : c.patterns) pattern(*p);
          if (c.guard) walk(*c.guard);
          walk(*c.body);
          pop();
        }
        return;
      case Kind::Try:
        walk(*e.kids[0]);
        for (auto& c : e.catches) {
          push();
          declare(c.var);
          walk(*c.body);
          pop();
        }
        return;
      default:
        for (auto& k : e.kids)
          if (k) walk(*k);
        return;
    }
  }

  Tree& tree_;
  Scope* s_ = nullptr;
  std::unordered_map<rt::String, Decl*> topVars_;
};

}  // namespace

void resolve(Tree& tree) { Resolver(tree).run(); }

}  // namespace scriptkit
