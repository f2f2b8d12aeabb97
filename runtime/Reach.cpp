/*
 * Walks the objects reachable from given roots, shows each value met to a visitor and remembers
 * how it was reached. Roots are added first; runWith then works breadth first through nodes_, a
 * list that serves as both the queue and the record of parents. enter decides whether a value
 * becomes a node, and walkInto hands a node's contents back to enter. The seen table lets an
 * object be entered once, which ends cycles, and the path functions later climb the parent links
 * to spell out where something was found.
 */
#include "runtime/Reach.h"

#include <unordered_map>

#include "runtime/Array.h"
#include "runtime/Error.h"
#include "runtime/List.h"
#include "runtime/Map.h"
#include "runtime/Record.h"

namespace rt {

namespace {

// The fields a walk reads of a class's instances, each name once (a class's own where it
// and a base bind one name), listed once per class.
const std::vector<const Member*>& fieldsOf(const ClassInfo* cls, Reach::Fields kind) {
  static std::unordered_map<const ClassInfo*, std::vector<const Member*>> byClass[2];
  // A walk meets one class many times in a row (the notes of a song).
  static const ClassInfo* lastClass[2] = {nullptr, nullptr};
  // Pointers into byClass stay good as it grows, since an unordered_map does not move its elements
  // on a rehash.
  static const std::vector<const Member*>* lastFields[2] = {nullptr, nullptr};
  const auto k = static_cast<size_t>(kind);
  if (cls == lastClass[k]) return *lastFields[k];
  auto [it, added] = byClass[k].try_emplace(cls);
  if (added) {
    for (const ClassInfo* c = cls; c; c = c->base())
      for (const Member& m : c->members_) {
        // Keeps a member only if looking its name up from cls finds this very one, so a base's
        // field hidden by a derived one is left out.
        if (cls->findMember(m.name) != &m) continue;
        if (kind == Reach::Fields::Held ? m.held != nullptr && !m.heldLoosely : (m.listed && m.isField()))
          it->second.push_back(&m);
      }
  }
  lastClass[k] = cls;
  lastFields[k] = &it->second;
  return it->second;
}

// Whether an object has contents to walk. The other kinds, such as dates, bytes and functions, are
// still shown to the visitor, as are instances without a registered class.
bool enterable(const Object* o) {
  switch (o->objectKind()) {
    case ObjectKind::Instance: return o->getClass() != nullptr;
    case ObjectKind::Array:
    case ObjectKind::List:
    case ObjectKind::Record:
    case ObjectKind::StringMap:
    case ObjectKind::IntMap:
    case ObjectKind::ObjectMap: return true;
    default: return false;
  }
}

// The low address bits vary little because of alignment, so they are dropped; the multiplication
// spreads the rest, and the last shift brings well-mixed bits down to where the table's mask reads
// them.
size_t hashOf(const Object* o) { return (reinterpret_cast<uintptr_t>(o) >> 4) * 0x9E3779B97F4A7C15ull >> 20; }

const Value kNoKey;

}  // namespace

void Reach::addRoot(const Value& root, const String& name) { roots_.push_back({root, name, nullptr}); }

// A class in place of a value marks this root as the class's static members.
void Reach::addStatics(const ClassInfo* cls, const String& name) { roots_.push_back({Value(), name, cls}); }

// Open addressing with linear probing; false means the object was there already, and its old node
// number stays. The table is kept at most half full, so a probe always finds a free slot to end
// on. Starting at 1024 slots it takes 512 objects, and the next one doubles it. Sizes stay powers
// of two, which the mask relies on.
bool Reach::insertSeen(const Object* o, int node) {
  if ((seenCount_ + 1) * 2 > seen_.size()) {
    std::vector<std::pair<const Object*, int>> old(std::max<size_t>(1024, seen_.size() * 2), {nullptr, -1});
    old.swap(seen_);
    seenCount_ = 0;
    // The larger table has room for all the old entries, so these inner calls do not grow it
    // again.
    for (const auto& [at, n] : old)
      if (at) insertSeen(at, n);
  }
  const size_t mask = seen_.size() - 1;
  for (size_t at = hashOf(o) & mask;; at = (at + 1) & mask) {
    if (seen_[at].first == o) return false;
    if (!seen_[at].first) {
      seen_[at] = {o, node};
      ++seenCount_;
      return true;
    }
  }
}

const std::pair<const Object*, int>* Reach::findSeen(const Object* o) const {
  // An empty table would make the mask wrap round to a huge number, and a null object would match
  // a free slot, since null is what marks one.
  if (seen_.empty() || !o) return nullptr;
  const size_t mask = seen_.size() - 1;
  for (size_t at = hashOf(o) & mask;; at = (at + 1) & mask) {
    if (seen_[at].first == o) return &seen_[at];
    if (!seen_[at].first) return nullptr;
  }
}

// -1 stands both for an object not met and for one met without a node; reached() tells the two
// apart.
int Reach::nodeOf(const Object* o) const {
  const auto* found = findSeen(o);
  return found ? found->second : -1;
}

bool Reach::reached(const Object* o) const { return findSeen(o) != nullptr; }

void Reach::enter(const Met& met, VisitRef& visit, int root) {
  // The visitor runs before the seen check, so an object held in two places is shown twice but
  // entered once. Returning false keeps the walk out of this value, while the rest goes on.
  if (!visit(met) || stopped_ || !met.value.isObject()) return;
  Object* o = met.value.asObject().get();
  if (!enterable(o)) return;
  // What keeps nothing in storage (a point, a rectangle) holds nothing to walk: it is
  // remembered as met, with no node.
  if (fields_ == Fields::Held && o->objectKind() == ObjectKind::Instance && fieldsOf(o->getClass(), fields_).empty()) {
    insertSeen(o, -1);
    return;
  }
  // The index the push below will give the node; nothing may be added to nodes_ between the two.
  const int node = static_cast<int>(nodes_.size());
  if (!insertSeen(o, node)) return;
  // The strong reference keeps the object alive, so its address in the seen table cannot pass to a
  // new object while the node exists.
  nodes_.push_back({Ref<Object>(o), met.holder, met.name, met.index, met.key, met.via, root});
}

void Reach::runWith(VisitRef visit) {
  stopped_ = false;
  for (size_t r = 0; r < roots_.size() && !stopped_; ++r) {
    const Pending& root = roots_[r];
    const int index = static_cast<int>(r);
    if (root.cls) {
      // A node with no object stands for the class. It is not shown to the visitor itself;
      // walkInto finds the class again through the root's index.
      nodes_.push_back({nullptr, -1, root.name, -1, Value(), Via::Root, index});
      continue;
    }
    enter({root.value, -1, nullptr, root.name, -1, kNoKey, Via::Root, false, false}, visit, index);
  }
  // The size is read again on each pass because walkInto appends nodes. Going in order makes the
  // walk breadth first, so the way recorded for an object is no longer in steps than one met
  // later.
  for (size_t at = 0; at < nodes_.size() && !stopped_; ++at) walkInto(static_cast<int>(at), visit);
}

void Reach::walkInto(int node, VisitRef& visit) {
  // Copies: entering objects grows the node list.
  const Ref<Object> o = nodes_[static_cast<size_t>(node)].object;
  const int root = nodes_[static_cast<size_t>(node)].root;
  if (!o) {
    const ClassInfo* cls = roots_[static_cast<size_t>(root)].cls;
    for (const StaticMemberInfo& s : cls->statics_) {
      if (stopped_) return;
      Value v;
      if (fields_ == Fields::Held) {
        // Held mode reads storage and runs no getters; the other mode prefers the getter and falls
        // back on a plain read.
        if (!s.held) continue;
        v = s.held();
      } else {
        if (!s.getter && !s.read) continue;
        try {
          v = s.getter ? s.getter() : s.read();
        } catch (const Thrown&) {
          continue;
        }
      }
      enter({v, node, cls, s.name, -1, kNoKey, Via::Field, s.required, false}, visit, root);
    }
    return;
  }
  static const String kNoName;
  switch (o->objectKind()) {
    case ObjectKind::Instance: {
      // Not null: enterable() let in only instances with a class.
      const ClassInfo* cls = o->getClass();
      for (const Member* m : fieldsOf(cls, fields_)) {
        if (stopped_) return;
        Value v;
        if (fields_ == Fields::Held) {
          v = m->held(o.get());
        } else {
          try {
            v = m->getter ? m->getter(o.get()) : m->read(o.get());
          } catch (const Thrown&) {
            continue;  // a getter of what is gone
          }
        }
        enter({v, node, cls, m->name, -1, kNoKey, Via::Field, m->required, false}, visit, root);
      }
      return;
    }
    case ObjectKind::Array: {
      auto* list = static_cast<ArrayBase*>(o.get());
      // Read in place with the length checked on each pass, so a visit that shortens the array
      // ends the loop in time.
      for (int32_t i = 0; i < list->length() && !stopped_; ++i)
        enter({list->getValue(i), node, nullptr, kNoName, i, kNoKey, Via::Element, false, true}, visit, root);
      return;
    }
    case ObjectKind::List: {
      // A copy: a visit may change the list.
      const std::list<Value>& stored = static_cast<List*>(o.get())->items();
      const std::vector<Value> values(stored.begin(), stored.end());
      int32_t i = 0;
      for (const Value& v : values) {
        if (stopped_) return;
        enter({v, node, nullptr, kNoName, i++, kNoKey, Via::Element, false, true}, visit, root);
      }
      return;
    }
    case ObjectKind::Record: {
      auto* record = static_cast<Record*>(o.get());
      // A copy: a visit may write the record.
      const std::vector<Record::Field> fields(record->fields().begin(), record->fields().end());
      for (const auto& [name, v] : fields) {
        if (stopped_) return;
        enter({v, node, nullptr, name, -1, kNoKey, Via::Field, false, false}, visit, root);
      }
      return;
    }
    case ObjectKind::StringMap:
    case ObjectKind::IntMap:
    case ObjectKind::ObjectMap: {
      for (const auto& [key, v] : static_cast<MapBase*>(o.get())->entries()) {
        if (stopped_) return;
        // An object key is a value in its own right and is shown before its entry. Keys of other
        // kinds appear just in the path of the entry.
        if (key.isObject()) enter({key, node, nullptr, kNoName, -1, key, Via::Key, false, false}, visit, root);
        enter({v, node, nullptr, kNoName, -1, key, Via::Entry, false, false}, visit, root);
      }
      return;
    }
    default: return;
  }
}

namespace {
std::string keyText(const Value& key) {
  if (key.isString()) {
    std::string out = "\"";
    for (char c : key.toText().bytes()) {
      // Escaped so the quoted key has a clear end: a"b is written "a\"b".
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out + "\"";
  }
  return key.toText().bytes();
}

void appendStep(std::string& out, Reach::Via via, const String& name, int32_t index, const Value& key) {
  switch (via) {
    case Reach::Via::Root:
      if (!name.isNull()) out += name.bytes();
      return;
    case Reach::Via::Field:
      // No dot at the start, so a field under an unnamed root reads "notes", not ".notes".
      if (!out.empty()) out += '.';
      out += name.bytes();
      return;
    case Reach::Via::Element: out += "[" + std::to_string(index) + "]"; return;
    case Reach::Via::Entry: out += ".get(" + keyText(key) + ")"; return;
    case Reach::Via::Key: out += ".keys() (" + keyText(key) + ")"; return;
  }
}
}  // namespace

void Reach::stepOf(const Node& n, std::string& out) const { appendStep(out, n.via, n.name, n.index, n.key); }

// Climbs from the node to its root, then writes the steps in reverse: root "game", field "notes"
// and element 3 give "game.notes[3]". A parent comes before its children in nodes_, so the climb
// ends. A node of -1 gives an empty text.
std::string Reach::pathOf(int node) const {
  std::vector<int> chain;
  for (int at = node; at >= 0; at = nodes_[static_cast<size_t>(at)].parent) chain.push_back(at);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) stepOf(nodes_[static_cast<size_t>(*it)], out);
  return out;
}

// A met value may have no node, as with a number, so its path is the holder's path plus this last
// step.
std::string Reach::pathOf(const Met& met) const {
  std::string out = met.holder >= 0 ? pathOf(met.holder) : std::string();
  appendStep(out, met.via, met.name, met.index, met.key);
  return out;
}

// An index in the order the roots were added. Unlike pathOf, this needs a real node, not -1.
int Reach::rootOf(int node) const { return nodes_[static_cast<size_t>(node)].root; }

// For an element, the path of the array or list holding it: "game.notes[3]" gives "game.notes". It
// goes by the way the object was first entered, so one entered through a field gives an empty text
// even if a list holds it too.
std::string Reach::listPathOf(int node) const {
  const Node& n = nodes_[static_cast<size_t>(node)];
  return n.via == Via::Element && n.parent >= 0 ? pathOf(n.parent) : std::string();
}

}  // namespace rt
