/*
 * Turns script text into a tree of Expr nodes by recursive descent over a vector of tokens.
 * parseProgram tokenizes the text, lets program() gather the statements into the body of a main
 * FuncDef, and then measures the height of the result. Control descends by binding strength
 * through expr, assignment, ternary, binary and unary to postfix around primary; statements such
 * as if, var and return are expressions too, reached through word. The parsing methods share one
 * token index and one nesting count, and errors leave as ParseError with a line.
 */
#include "platform/scriptkit/Parser.h"

#include <cmath>
#include <utility>

namespace scriptkit {

using namespace syntax;

namespace {

// Deeper nesting than this is refused before it can exhaust the native stack.
constexpr int kMaxNesting = 400;

ExprPtr node(Kind k, int line) { return std::make_unique<Expr>(k, line); }

// Each parsing method starts with the current token as the first of its construct and leaves the
// index on the first token after it. The Tree is borrowed and receives the declarations, while
// nodes are owned by the ExprPtr that is returned.
class Parser {
 public:
  Parser(std::vector<Token> tokens, Tree& tree) : t_(std::move(tokens)), tree_(tree) {}

  std::unique_ptr<FuncDef> program() {
    auto fn = std::make_unique<FuncDef>();
    fn->isMain = true;
    fn->line = cur().line;
    auto block = node(Kind::Block, cur().line);
    while (cur().kind != Tok::End) {
      if (ExprPtr s = statement()) block->kids.push_back(std::move(s));
    }
    fn->body = std::move(block);
    return fn;
  }

  ExprPtr wholeExpression() {
    ExprPtr e = expr();
    if (cur().kind != Tok::End) fail("Unexpected " + describe(cur()));
    return e;
  }

 private:
  // ---- tokens ----
  const Token& cur() const { return t_[i_]; }
  // Looking past the end gives the last token, so callers need no length check, but the token
  // vector must not be empty.
  const Token& peek(size_t k) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
  const Token& prev() const { return t_[i_ == 0 ? 0 : i_ - 1]; }
  // The index stops at the last token. A loop that skips tokens must therefore test for Tok::End
  // itself or it would never finish.
  void next() { if (i_ + 1 < t_.size()) ++i_; }
  bool accept(std::string_view op) {
    if (!cur().is(op)) return false;
    next();
    return true;
  }
  bool acceptWord(std::string_view w) {
    if (!cur().isWord(w)) return false;
    next();
    return true;
  }
  void expect(std::string_view op) {
    if (!accept(op)) fail("Expected " + std::string(op) + " but found " + describe(cur()));
  }
  // The line reported is that of the current token, so a check should fail before it steps past
  // the token it complains about.
  [[noreturn]] void fail(const std::string& msg) const { throw ParseError{cur().line, msg}; }
  static std::string describe(const Token& t) {
    switch (t.kind) {
      case Tok::End: return "end of file";
      case Tok::Ident: return "'" + t.text + "'";
      case Tok::Int:
      case Tok::Float: return "number " + t.value.toText().text();
      case Tok::String:
      case Tok::Template: return "string";
      case Tok::Op: return "'" + t.text + "'";
    }
    return "token";
  }
  bool isName(const Token& t) const { return t.kind == Tok::Ident && !isKeyword(t.text); }
  rt::String name() {
    if (!isName(cur())) fail("Expected a name but found " + describe(cur()));
    rt::String n(cur().text);
    next();
    return n;
  }
  // After "." any word may follow, keywords included.
  rt::String fieldName() {
    if (cur().kind != Tok::Ident) fail("Expected a field name but found " + describe(cur()));
    rt::String n(cur().text);
    next();
    return n;
  }

  // Held on the stack by expr, unary and type for as long as they run. One pair of brackets costs
  // two levels, one for expr and one for unary: a bare name in 199 pairs reaches 400 and is
  // accepted, while 200 pairs are refused.
  struct Depth {
    explicit Depth(Parser& p) : p_(p) {
      if (++p_.depth_ > kMaxNesting) p_.fail("Expression nested too deeply");
    }
    ~Depth() { --p_.depth_; }
    Parser& p_;
  };

  // ---- types: parsed and ignored ----
  // A ">" that closes a type parameter list, splitting ">>", ">=" and the like.
  void closeAngle() {
    Token& t = t_[i_];
    if (t.kind == Tok::Op && !t.text.empty() && t.text[0] == '>') {
      if (t.text == ">") { next(); return; }
      // Only the first character is used up and the index stays put. In Array<Array<Int>> the
      // inner list turns ">>" into ">", which the outer list then consumes.
      t.text = t.text.substr(1);
      return;
    }
    fail("Expected > but found " + describe(t));
  }
  // When first is given and the list opens with a name, the last part of that name is stored
  // there. Everything else in the list is read and dropped.
  void typeParams(rt::String* first = nullptr) {
    expect("<");
    bool firstOne = true;
    do {
      if (firstOne && first && cur().kind == Tok::Ident) *first = rt::String(lastOfPath());
      else type();
      firstOne = false;
    } while (accept(","));
    closeAngle();
  }
  // Reads a dotted type name with its parameters; gives its last part.
  std::string lastOfPath() {
    std::string last = cur().text;
    next();
    while (cur().is(".") && peek(1).kind == Tok::Ident) {
      next();
      last = cur().text;
      next();
    }
    if (cur().is("<")) typeParams();
    return last;
  }
  void typeAtom() {
    if (accept("?")) { typeAtom(); return; }
    if (accept("(")) {
      if (!cur().is(")")) {
        do {
          accept("?");
          // Skips the argument name in a function type such as (count:Int) -> Bool.
          if (cur().kind == Tok::Ident && peek(1).is(":")) { next(); next(); }
          type();
        } while (accept(","));
      }
      expect(")");
      return;
    }
    if (cur().is("{")) {
      // A structure type is skipped by counting braces alone. For { a:{ b:Int } } the depth runs
      // 1, 2, 1, 0 and the loop ends just after the outer brace.
      int depth = 0;
      do {
        if (cur().is("{")) ++depth;
        else if (cur().is("}")) --depth;
        else if (cur().kind == Tok::End) fail("Unclosed type");
        next();
      } while (depth > 0);
      return;
    }
    if (cur().kind == Tok::Ident) { lastOfPath(); return; }
    fail("Expected a type but found " + describe(cur()));
  }
  void type() {
    Depth d(*this);
    typeAtom();
    while (accept("->")) typeAtom();
  }
  void optionalType() { if (accept(":")) type(); }
  // A type named where a value is tested against it: its dotted path.
  std::vector<rt::String> typePath() {
    std::vector<rt::String> path;
    if (cur().kind != Tok::Ident) fail("Expected a type but found " + describe(cur()));
    path.emplace_back(cur().text);
    next();
    while (cur().is(".") && peek(1).kind == Tok::Ident) {
      next();
      path.emplace_back(cur().text);
      next();
    }
    // Type parameters are not kept: a test against Array<Int> yields the path of Array alone.
    if (cur().is("<")) typeParams();
    return path;
  }

  // ---- statements ----
  void endStatement() {
    if (accept(";")) return;
    // Whatever ended in a brace needs no semicolon, be it a block or a record as in var o = {a:
    // 1}. The last statement before a closing brace or the end of the text may leave it out too.
    if (prev().is("}")) return;
    if (cur().is("}") || cur().kind == Tok::End) return;
    fail("Expected ; but found " + describe(cur()));
  }

  ExprPtr statement() {
    const Token& t = cur();
    // A null result means the statement produced no node; program, block and switchExpr leave it
    // out of their lists.
    if (t.kind == Tok::Op && t.text == ";") { next(); return nullptr; }
    if (t.isWord("package") || t.isWord("using")) {
      next();
      while (!cur().is(";") && cur().kind != Tok::End) next();
      endStatement();
      return nullptr;
    }
    for (const char* w : {"class", "enum", "typedef", "abstract", "interface", "macro"})
      if (t.isWord(w)) fail(std::string("'") + w + "' is not supported in scripts");
    // Modifiers of declarations copied from class bodies mean nothing here.
    while (isModifier(cur()) && (isModifier(peek(1)) || peek(1).isWord("var") || peek(1).isWord("final") ||
                                 peek(1).isWord("function")))
      next();
    // Control structures and declarations have no branch of their own here; they come back through
    // expr, which is why they may also stand inside other expressions.
    ExprPtr e = expr();
    endStatement();
    return e;
  }

  static bool isModifier(const Token& t) {
    for (const char* w : {"public", "private", "static", "inline", "override", "dynamic", "extern"})
      if (t.isWord(w)) return true;
    return false;
  }

  ExprPtr block() {
    auto b = node(Kind::Block, cur().line);
    expect("{");
    while (!cur().is("}")) {
      if (cur().kind == Tok::End) fail("Expected } but found end of file");
      if (ExprPtr s = statement()) b->kids.push_back(std::move(s));
    }
    next();
    return b;
  }

  // The body of a control structure or function: a block, or one expression.
  ExprPtr body() {
    // Checked before expr so that a brace in this position always opens a block. Through primary,
    // "{}" would be read as an empty record.
    if (cur().is("{")) return block();
    return expr();
  }

  // ---- expressions ----
  ExprPtr expr() {
    Depth d(*this);
    return assignment();
  }

  // A field reached through "?." is excluded by its flag, so a?.b = 1 is refused.
  static bool isTarget(const Expr& e) {
    return e.kind == Kind::Ident || (e.kind == Kind::Field && !e.flag) || e.kind == Kind::Index;
  }

  ExprPtr assignment() {
    ExprPtr lhs = ternary();
    static const std::pair<const char*, Op> ops[] = {
        {"=", Op::None}, {"+=", Op::Add}, {"-=", Op::Sub}, {"*=", Op::Mul}, {"/=", Op::Div},
        {"%=", Op::Mod}, {"&=", Op::BitAnd}, {"|=", Op::BitOr}, {"^=", Op::BitXor}, {"<<=", Op::Shl},
        {">>=", Op::Shr}, {">>>=", Op::UShr}, {"?\?=", Op::Coalesce},
    };
    for (auto& [text, op] : ops) {
      if (!cur().is(text)) continue;
      int line = cur().line;
      // The left side has already been read as a whole ternary, so a + b = 1 arrives here as a
      // Binary node and fails.
      if (!isTarget(*lhs)) fail("Invalid assignment target");
      next();
      auto e = node(op == Op::None ? Kind::Assign : Kind::Compound, line);
      e->op = op;
      e->kids.push_back(std::move(lhs));
      // Reading the right side with expr groups to the right: a = b = c becomes a = (b = c).
      e->kids.push_back(expr());  // counted: a chain of assignments recurses
      return e;
    }
    return lhs;
  }

  ExprPtr ternary() {
    ExprPtr c = binary(0);
    if (!cur().is("?")) return c;
    auto e = node(Kind::Ternary, cur().line);
    next();
    e->kids.push_back(std::move(c));
    e->kids.push_back(expr());
    expect(":");
    e->kids.push_back(expr());  // counted: a chain of ternaries recurses
    return e;
  }

  // Binding strength of a binary operator; -1 when the token is none.
  static int precedence(const Token& t, Op& op) {
    if (t.isWord("is")) { op = Op::None; return 4; }
    if (t.kind != Tok::Op) return -1;
    // A larger number binds tighter. "%" stands above "*", so a * b % c is a * (b % c), and the
    // three bitwise operators share a level above the comparisons, so a & b == c is (a & b) == c.
    static const struct { const char* text; Op op; int prec; } table[] = {
        {"??", Op::Coalesce, 0}, {"||", Op::Or, 1}, {"&&", Op::And, 2}, {"...", Op::Range, 3},
        {"==", Op::Eq, 4}, {"!=", Op::Ne, 4}, {"<", Op::Lt, 4}, {"<=", Op::Le, 4}, {">", Op::Gt, 4}, {">=", Op::Ge, 4},
        {"|", Op::BitOr, 5}, {"&", Op::BitAnd, 5}, {"^", Op::BitXor, 5},
        {"<<", Op::Shl, 6}, {">>", Op::Shr, 6}, {">>>", Op::UShr, 6},
        {"+", Op::Add, 7}, {"-", Op::Sub, 7}, {"*", Op::Mul, 8}, {"/", Op::Div, 8}, {"%", Op::Mod, 9},
    };
    for (auto& row : table)
      if (t.text == row.text) { op = row.op; return row.prec; }
    return -1;
  }

  // A loop that puts each new node over the last adds a level a turn, with no recursion
  // to count it: past the bound it is refused here, before the tree grows long.
  void chainLink(int& links) {
    if (++links > kMostTreeHeight) fail("Expression nested too deeply");
  }

  // Reads operators that bind at least as tightly as minPrec and leaves weaker ones to the caller.
  // The tree grows to the left, each finished node becoming the left side of the next.
  ExprPtr binary(int minPrec) {
    ExprPtr lhs = unary();
    for (int links = 0;;) {
      Op op = Op::None;
      int p = precedence(cur(), op);
      if (p < 0 || p < minPrec) return lhs;
      chainLink(links);
      int line = cur().line;
      if (cur().isWord("is")) {
        // The right side of "is" is a type path, not an expression, so it is stored on the node
        // and the loop goes on without a second operand.
        next();
        auto e = node(Kind::Is, line);
        e->kids.push_back(std::move(lhs));
        e->path = typePath();
        lhs = std::move(e);
        continue;
      }
      next();
      // Asking for p + 1 makes equal operators group to the left. In a - b - c the right side is
      // read with minimum 8, stops at the second "-" of strength 7, and the result is (a - b) - c.
      ExprPtr rhs = binary(p + 1);
      auto e = node(Kind::Binary, line);
      e->op = op;
      e->kids.push_back(std::move(lhs));
      e->kids.push_back(std::move(rhs));
      lhs = std::move(e);
    }
  }

  ExprPtr unary() {
    Depth d(*this);
    int line = cur().line;
    if (accept("-")) {
      // The operand includes its postfix chain, so -a.b negates the field and not a.
      ExprPtr e = unary();
      if (e->kind == Kind::Const && e->value.isInt()) {
        e->value = rt::Value(-static_cast<int64_t>(e->value.asInt()));
        return e;
      }
      if (e->kind == Kind::Const && e->value.isFloat()) {
        double v = -e->value.toFloat();
        // -2147483648 is an Int, though 2147483648 alone is not.
        e->value = (v == std::floor(v) && v >= -2147483648.0 && v <= 2147483647.0) ? rt::Value(static_cast<int32_t>(v))
                                                                                  : rt::Value(v);
        return e;
      }
      auto u = node(Kind::Unary, line);
      u->op = Op::Neg;
      u->kids.push_back(std::move(e));
      return u;
    }
    if (accept("!") || cur().is("~")) {
      bool bitNot = cur().is("~");
      if (bitNot) next();
      auto u = node(Kind::Unary, line);
      u->op = bitNot ? Op::BitNot : Op::Not;
      u->kids.push_back(unary());
      return u;
    }
    if (cur().is("++") || cur().is("--")) {
      bool inc = cur().is("++");
      next();
      ExprPtr target = unary();
      if (!isTarget(*target)) fail(std::string("Invalid target for ") + (inc ? "++" : "--"));
      auto e = node(Kind::IncDec, line);
      // In an IncDec node flag means increment rather than decrement, and flag2 means the prefix
      // form.
      e->flag = inc;
      e->flag2 = true;
      e->kids.push_back(std::move(target));
      return e;
    }
    return postfix(primary());
  }

  std::vector<ExprPtr> arguments() {
    std::vector<ExprPtr> args;
    expect("(");
    if (!accept(")")) {
      do {
        if (cur().is(")")) break;  // trailing comma
        args.push_back(expr());
      } while (accept(","));
      expect(")");
    }
    return args;
  }

  ExprPtr postfix(ExprPtr e) {
    bool safe = false;  // after "?." the rest of the chain short-circuits on null
    // Wraps e in one node per link, so the last link read is the outermost. The count rises after
    // each link, which bounds long chains that the Depth guard does not see.
    for (int links = 0;; chainLink(links)) {
      int line = cur().line;
      if (cur().is(".") || cur().is("?.")) {
        // Once set, safe stays set: in a?.b.c(1) the nodes for b, c and the call all carry the
        // flag.
        safe = safe || cur().is("?.");
        next();
        auto f = node(Kind::Field, line);
        f->name = fieldName();
        f->flag = safe;
        f->kids.push_back(std::move(e));
        e = std::move(f);
      } else if (cur().is("[")) {
        next();
        auto ix = node(Kind::Index, line);
        ix->flag = safe;
        ix->kids.push_back(std::move(e));
        ix->kids.push_back(expr());
        expect("]");
        e = std::move(ix);
      } else if (cur().is("(")) {
        auto c = node(Kind::Call, line);
        c->flag = safe;
        // The first kid is the callee and the arguments follow it in order.
        c->kids.push_back(std::move(e));
        for (auto& a : arguments()) c->kids.push_back(std::move(a));
        e = std::move(c);
      } else if ((cur().is("++") || cur().is("--")) && isTarget(*e)) {
        auto inc = node(Kind::IncDec, line);
        inc->flag = cur().is("++");
        inc->flag2 = false;
        next();
        inc->kids.push_back(std::move(e));
        e = std::move(inc);
      } else {
        return e;
      }
    }
  }

  // ---- functions ----
  void params(FuncDef& fn) {
    expect("(");
    if (accept(")")) return;
    do {
      // Allows a trailing comma before the closing bracket.
      if (cur().is(")")) break;
      Param p;
      p.optional = accept("?");
      int line = cur().line;
      p.decl = tree_.newDecl(name(), line);
      optionalType();
      // A default value does not set optional; only a leading "?" does.
      if (accept("=")) p.fallback = expr();
      fn.params.push_back(std::move(p));
    } while (accept(","));
    expect(")");
  }

  void functionBody(FuncDef& fn) {
    // A brace always opens a block here, so an arrow function that gives a record needs brackets
    // around it, as in x -> ({a: 1}). exprBody records which of the two forms was written.
    if (cur().is("{")) {
      fn.body = block();
      fn.exprBody = false;
    } else {
      fn.body = expr();
      fn.exprBody = true;
    }
  }

  ExprPtr functionExpr() {
    int line = cur().line;
    next();  // function
    auto e = node(Kind::Function, line);
    e->fn = std::make_unique<FuncDef>();
    e->fn->line = line;
    if (isName(cur())) {
      e->fn->name = name();
      e->flag = true;  // a declaration of that name
    }
    if (cur().is("<")) typeParams();
    params(*e->fn);
    optionalType();
    functionBody(*e->fn);
    return e;
  }

  // "(a, b) -> ..." ahead: the matching ")" is followed by "->".
  bool arrowAhead() const {
    // A bracketed expression and a parameter list can start alike, as (a) does, so the tokens are
    // scanned ahead without moving the index. In (a + b) * c the matching bracket is followed by
    // "*", and the answer is false.
    int depth = 0;
    for (size_t k = i_; k < t_.size(); ++k) {
      const Token& t = t_[k];
      if (t.kind == Tok::End) return false;
      if (t.is("(") || t.is("[") || t.is("{")) ++depth;
      else if (t.is(")") || t.is("]") || t.is("}")) {
        if (--depth == 0) return k + 1 < t_.size() && t_[k + 1].is("->");
      }
    }
    return false;
  }

  ExprPtr arrow(bool parenthesised) {
    int line = cur().line;
    auto e = node(Kind::Function, line);
    e->fn = std::make_unique<FuncDef>();
    e->fn->line = line;
    if (parenthesised) {
      params(*e->fn);
    } else {
      Param p;
      p.decl = tree_.newDecl(name(), line);
      e->fn->params.push_back(std::move(p));
    }
    expect("->");
    functionBody(*e->fn);
    return e;
  }

  // ---- primary expressions ----
  ExprPtr constant(rt::Value v, int line) {
    auto e = node(Kind::Const, line);
    e->value = std::move(v);
    return e;
  }

  ExprPtr primary() {
    const Token& t = cur();
    int line = t.line;
    switch (t.kind) {
      case Tok::Int:
      case Tok::Float: {
        rt::Value v = t.value;
        next();
        return constant(v, line);
      }
      case Tok::String: {
        rt::Value v{rt::String(t.text)};
        next();
        return constant(v, line);
      }
      case Tok::Template: return interpolation();
      case Tok::Ident: return word();
      case Tok::Op: break;
      case Tok::End: fail("Unexpected end of file");
    }
    if (t.is("(")) {
      if (arrowAhead()) return arrow(true);
      next();
      ExprPtr e = expr();
      if (accept(":")) type();
      expect(")");
      return e;
    }
    if (t.is("[")) return arrayOrMap();
    if (t.is("{")) {
      // Two tokens of lookahead separate records from blocks: "{}" or a name or string followed by
      // ":" is a record, and anything else is a block.
      const Token& a = peek(1);
      const Token& b = peek(2);
      if (a.is("}") || ((a.kind == Tok::Ident || a.kind == Tok::String) && b.is(":"))) return record();
      return block();
    }
    if (t.is("@")) {
      // Metadata is ignored: @name, @:name, optionally with arguments.
      next();
      accept(":");
      fieldName();
      while (accept(".")) fieldName();
      if (cur().is("(")) arguments();
      return primary();
    }
    if (t.is("#")) fail("Conditional compilation is not supported in scripts");
    fail("Unexpected " + describe(t));
  }

  ExprPtr interpolation() {
    const Token& t = cur();
    // The kids alternate as the parts do in the string: plain text becomes a constant, and code
    // becomes the expression it parses to.
    auto e = node(Kind::Interpolate, t.line);
    for (const auto& part : t.parts) {
      if (!part.code) {
        e->kids.push_back(constant(rt::Value(rt::String(part.text)), part.line));
        continue;
      }
      // Code inside a string gets its own tokens, numbered from the line of the part so that
      // errors point into the script. It shares the tree, so its declarations land with all the
      // others.
      Parser inner(tokenize(part.text, part.line), tree_);
      // Carrying the count over keeps strings nested within strings under the same bound; a fresh
      // count would restart at 0 for each one.
      inner.depth_ = depth_;
      if (inner.cur().kind == Tok::End) throw ParseError{part.line, "Empty expression in string"};
      // Tokens left over after the expression are an error, so a part reading "a b" is refused at
      // b.
      e->kids.push_back(inner.wholeExpression());
    }
    next();
    return e;
  }

  ExprPtr arrayOrMap() {
    int line = cur().line;
    next();
    if (cur().isWord("for") || cur().isWord("while")) fail("Array comprehensions are not supported in scripts");
    auto arr = node(Kind::ArrayLit, line);
    // Empty brackets are always an array, since only "=>" after the first element marks a map.
    if (accept("]")) return arr;
    ExprPtr first = expr();
    if (accept("=>")) {
      // Kids hold key and value in turn, so two entries make four kids.
      auto map = node(Kind::MapLit, line);
      map->kids.push_back(std::move(first));
      map->kids.push_back(expr());
      while (accept(",")) {
        if (cur().is("]")) break;
        map->kids.push_back(expr());
        expect("=>");
        map->kids.push_back(expr());
      }
      expect("]");
      return map;
    }
    arr->kids.push_back(std::move(first));
    while (accept(",")) {
      if (cur().is("]")) break;
      arr->kids.push_back(expr());
    }
    expect("]");
    return arr;
  }

  ExprPtr record() {
    auto e = node(Kind::RecordLit, cur().line);
    expect("{");
    while (!accept("}")) {
      if (cur().kind != Tok::Ident && cur().kind != Tok::String) fail("Expected a field name but found " + describe(cur()));
      // A key becomes a String constant whether it was written as a name or in quotes, and its
      // value follows as the next kid. Keywords are accepted as keys.
      auto key = constant(rt::Value(rt::String(cur().text)), cur().line);
      next();
      expect(":");
      e->kids.push_back(std::move(key));
      e->kids.push_back(expr());
      if (!accept(",")) {
        expect("}");
        break;
      }
    }
    return e;
  }

  ExprPtr word() {
    const Token& t = cur();
    int line = t.line;
    const std::string& w = t.text;
    if (!isKeyword(w)) {
      // A single parameter may omit its brackets, so the arrow must be looked for before the name
      // is taken as an identifier.
      if (peek(1).is("->")) return arrow(false);
      auto e = node(Kind::Ident, line);
      e->name = rt::String(w);
      next();
      return e;
    }
    if (w == "true" || w == "false") { next(); return constant(rt::Value(w == "true"), line); }
    if (w == "null") { next(); return constant(rt::Value(), line); }
    if (w == "var" || w == "final") return varDecl();
    if (w == "function") return functionExpr();
    if (w == "if") return ifExpr();
    if (w == "while") {
      next();
      auto e = node(Kind::While, line);
      expect("(");
      e->kids.push_back(expr());
      expect(")");
      e->kids.push_back(body());
      return e;
    }
    if (w == "do") {
      next();
      auto e = node(Kind::DoWhile, line);
      e->kids.push_back(body());
      // Accepts do a(); while (b), where the semicolon after an unbraced body stands before while.
      if (cur().is(";") && peek(1).isWord("while")) next();
      if (!acceptWord("while")) fail("Expected while but found " + describe(cur()));
      expect("(");
      e->kids.push_back(expr());
      expect(")");
      return e;
    }
    if (w == "for") return forExpr();
    if (w == "switch") return switchExpr();
    if (w == "try") return tryExpr();
    if (w == "return") {
      next();
      auto e = node(Kind::Return, line);
      // A return followed by one of these tokens has no value, and its node has no kids.
      if (!cur().is(";") && !cur().is("}") && !cur().is(")") && !cur().is(",") && cur().kind != Tok::End)
        e->kids.push_back(expr());
      return e;
    }
    if (w == "break") { next(); return node(Kind::Break, line); }
    if (w == "continue") { next(); return node(Kind::Continue, line); }
    if (w == "throw") {
      next();
      auto e = node(Kind::Throw, line);
      e->kids.push_back(expr());
      return e;
    }
    if (w == "new") {
      next();
      auto e = node(Kind::New, line);
      if (cur().kind != Tok::Ident) fail("Expected a class name but found " + describe(cur()));
      e->path.emplace_back(cur().text);
      // The first part may be a variable holding a class.
      auto head = node(Kind::Ident, line);
      head->name = rt::String(cur().text);
      // The head is always the first kid, so constructor arguments start at the second. The full
      // dotted name is kept in path beside it.
      e->kids.push_back(std::move(head));
      next();
      while (cur().is(".") && peek(1).kind == Tok::Ident) {
        next();
        e->path.emplace_back(cur().text);
        next();
      }
      // Keeps the first type parameter in name: new Map<String, Int>() stores "String". The name
      // stays unset without parameters.
      if (cur().is("<")) typeParams(&e->name);
      for (auto& a : arguments()) e->kids.push_back(std::move(a));
      return e;
    }
    if (w == "cast") {
      next();
      if (cur().is("(")) {
        next();
        ExprPtr value = expr();
        if (accept(",")) {
          auto e = node(Kind::CheckedCast, line);
          e->kids.push_back(std::move(value));
          e->path = typePath();
          expect(")");
          return e;
        }
        expect(")");
        auto e = node(Kind::Cast, line);
        // Anything chained after the bracket is taken into the operand, so cast(x).y is a Cast
        // around the field y of x. With the checked form above, the chain applies to the result of
        // the cast instead.
        e->kids.push_back(postfix(std::move(value)));
        return e;
      }
      auto e = node(Kind::Cast, line);
      e->kids.push_back(unary());
      return e;
    }
    // The word leaves no node behind; only its operand is returned.
    if (w == "untyped") { next(); return unary(); }
    if (w == "import") return importDecl();
    fail("Unexpected '" + w + "'");
  }

  ExprPtr varDecl() {
    int line = cur().line;
    next();
    auto e = node(Kind::Var, line);
    // decls and kids run in parallel: var a, b = 2 gives two declarations and the kids null and 2.
    // Both lists must stay the same length for an initialiser to match its variable. The node does
    // not record whether var or final was written.
    do {
      int l = cur().line;
      e->decls.push_back(tree_.newDecl(name(), l));
      optionalType();
      e->kids.push_back(accept("=") ? expr() : nullptr);
    } while (accept(","));
    return e;
  }

  // An "else if" chain is one node, its conditions and branches in turn and the last
  // "else" at the end: scripts hold chains of a thousand branches, which as ifs nested in
  // each other would be as many levels for the tree-height bound and every walk.
  ExprPtr ifExpr() {
    // The number of kids tells whether a final else exists: one condition and branch make 2, an
    // added else makes 3, and an else if with a final else makes 5.
    auto e = node(Kind::If, cur().line);
    for (;;) {
      next();  // if
      expect("(");
      e->kids.push_back(expr());
      expect(")");
      e->kids.push_back(body());
      // "if (a) b; else c;" is allowed: the semicolon before else belongs to the branch.
      if (cur().is(";") && peek(1).isWord("else")) next();
      if (!acceptWord("else")) return e;
      // When another if follows, the loop goes round and its first step consumes that word.
      if (!cur().isWord("if")) break;
    }
    e->kids.push_back(body());
    return e;
  }

  ExprPtr forExpr() {
    auto e = node(Kind::For, cur().line);
    next();
    expect("(");
    int line = cur().line;
    e->decls.push_back(tree_.newDecl(name(), line));
    // The form k => v in m gives two declarations, key first; one declaration means plain
    // iteration.
    if (accept("=>")) e->decls.push_back(tree_.newDecl(name(), cur().line));
    if (!acceptWord("in")) fail("Expected in but found " + describe(cur()));
    e->kids.push_back(expr());
    expect(")");
    e->kids.push_back(body());
    return e;
  }

  ExprPtr switchExpr() {
    auto e = node(Kind::Switch, cur().line);
    next();
    e->kids.push_back(expr());
    expect("{");
    while (!accept("}")) {
      Case c;
      c.line = cur().line;
      if (acceptWord("default")) {
        c.isDefault = true;
      } else if (acceptWord("case")) {
        do {
          // Several patterns separated by commas share one body and one guard. The guard is read
          // after all of them, so it belongs to the case as a whole.
          c.patterns.push_back(expr());
        } while (accept(","));
        if (acceptWord("if")) {
          expect("(");
          c.guard = expr();
          expect(")");
        }
      } else {
        fail("Expected case or default but found " + describe(cur()));
      }
      expect(":");
      // The body needs no braces and runs up to the next case, default or closing brace. A case
      // with nothing after its colon keeps an empty block of its own and is not merged with the
      // one below.
      auto b = node(Kind::Block, cur().line);
      while (!cur().isWord("case") && !cur().isWord("default") && !cur().is("}")) {
        if (cur().kind == Tok::End) fail("Expected } but found end of file");
        if (ExprPtr s = statement()) b->kids.push_back(std::move(s));
      }
      c.body = std::move(b);
      e->cases.push_back(std::move(c));
    }
    return e;
  }

  ExprPtr tryExpr() {
    auto e = node(Kind::Try, cur().line);
    next();
    e->kids.push_back(body());
    if (cur().is(";") && peek(1).isWord("catch")) next();
    // At least one catch is required.
    if (!cur().isWord("catch")) fail("Expected catch but found " + describe(cur()));
    while (acceptWord("catch")) {
      Catch c;
      c.line = prev().line;
      expect("(");
      c.var = tree_.newDecl(name(), c.line);
      // Without an annotation the type path stays empty.
      if (accept(":")) c.type = typePath();
      expect(")");
      c.body = body();
      e->catches.push_back(std::move(c));
      if (cur().is(";") && peek(1).isWord("catch")) next();
    }
    return e;
  }

  ExprPtr importDecl() {
    auto e = node(Kind::Import, cur().line);
    next();
    if (cur().kind != Tok::Ident) fail("Expected a class name but found " + describe(cur()));
    e->path.emplace_back(cur().text);
    next();
    while (accept(".")) {
      if (cur().is("*")) fail("Wildcard imports are not supported in scripts");
      e->path.push_back(fieldName());
    }
    // The last part is the default local name: import a.b.C binds C, and import a.b.C as D binds D
    // while the path stays the same. The alias, unlike the path, may not be a keyword.
    e->name = e->path.back();
    if (acceptWord("as") || acceptWord("in")) e->name = name();
    return e;
  }

  std::vector<Token> t_;
  size_t i_ = 0;
  Tree& tree_;
  int depth_ = 0;
};

// Chains nested in one another (a chain in brackets in a chain) stack their levels:
// the whole tree's height is measured once, without recursion, before any walk over it.
void refuseTooTall(Expr& root) {
  std::vector<std::pair<Expr*, int>> pending{{&root, 1}};
  while (!pending.empty()) {
    // The pair is copied out before pop_back, which would leave a reference to it dangling.
    auto [e, level] = pending.back();
    pending.pop_back();
    if (level > kMostTreeHeight) throw ParseError{e->line, "Expression nested too deeply"};
    forEachChild(*e, [&, level = level](ExprPtr& kid) { pending.emplace_back(kid.get(), level + 1); });
  }
}

}  // namespace

Expr::~Expr() {
  // Frees the tree with a list instead of nested destructor calls, which for a tall tree could
  // exhaust the native stack. Trees given up halfway through a parse end here as well, before any
  // height check has seen them.
  std::vector<ExprPtr> pending;
  auto take = [&](ExprPtr& kid) { pending.push_back(std::move(kid)); };
  forEachChild(*this, take);
  while (!pending.empty()) {
    ExprPtr e = std::move(pending.back());
    pending.pop_back();
    // The children move to the list before e goes out of scope, so the destructor of e finds
    // nothing below it to free.
    forEachChild(*e, take);
  }  // each node freed here owns no subtree any more
}

void parseProgram(std::string_view text, Tree& tree) {
  Parser p(tokenize(text), tree);
  // The tree takes ownership before the height is checked. If refuseTooTall throws, tree.main
  // still holds the refused program, so a caller that catches ParseError must not walk it.
  tree.main = p.program();
  refuseTooTall(*tree.main->body);
}

}  // namespace scriptkit
