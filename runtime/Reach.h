#pragma once
// A breadth-first walk over everything a set of roots holds, at any depth: the fields of
// class instances, the elements of arrays and lists, the values of maps (and their keys,
// where they are objects) and the fields of records. Each object is entered once, by the
// shortest way to it, which the walk can name as a script would ("dad.animation",
// "strumLineNotes.members[0]", "dad.animation._animations.get(\"idle\")"). Functions,
// classes, enums and enum values are met but not entered: a function holds its closure,
// which is the script's, not the engine's.
//
// Two ways to read a class instance's fields:
// - Held: what it keeps alive in storage (`Member::held`): no getter runs, nothing is made
//   or locked, weak links and fields held loosely (`Member::heldLoosely`) are passed over.
//   The engine's own question "does anything still hold this".
// - ByName: every listed field read as a script reads it (properties through their
//   getters), weak links included. What a script can reach by name.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/Reflect.h"
#include "runtime/Value.h"

namespace rt {

class Reach {
 public:
  enum class Fields : uint8_t { Held, ByName };
  // How a value was met from its holder.
  enum class Via : uint8_t { Root, Field, Element, Entry, Key };

  // One value met: what holds it and where.
  struct Met {
    const Value& value;
    int holder;                   // the node of what holds it (-1 for a root)
    const ClassInfo* holderClass; // the class whose field it is (null but for Via::Field)
    const String& name;           // the field's name (Field), the root's name (Root)
    int32_t index;                // the element's place (Element), or -1
    const Value& key;             // the entry's key (Entry, Key: an object key is met too)
    Via via;
    bool required;                // a field bound required()
    bool inList;                  // an element of an array or list
  };

  explicit Reach(Fields fields) : fields_(fields) {}

  // A root, named as the walk's paths start (null: paths start at its fields).
  void addRoot(const Value& root, const String& name);
  // A class's statics, as the fields of a root named `name` ("VxG", "PlayState").
  void addStatics(const ClassInfo* cls, const String& name);

  // Walks from the roots in the order they were added. visit(const Met&) is called for
  // every value met (numbers, texts and null too) and returns whether to enter it, when
  // it is an object not entered yet: an entered object is a node, and what it holds is met
  // in its turn. A visit may end the walk with stop().
  template <class Visit>
  void run(Visit&& visit) {
    using Callable = std::remove_reference_t<Visit>;
    runWith(VisitRef{&visit, [](void* v, const Met& m) { return (*static_cast<Callable*>(v))(m); }});
  }

  // The node of an entered object, or -1.
  int nodeOf(const Object* o) const;
  // Whether the walk met the object as an entered one, or in Held as one keeping nothing
  // (which it does not enter).
  bool reached(const Object* o) const;
  Object* objectAt(int node) const { return nodes_[static_cast<size_t>(node)].object.get(); }
  int parentOf(int node) const { return nodes_[static_cast<size_t>(node)].parent; }
  size_t nodeCount() const { return nodes_.size(); }
  // The way to a node from its root, as HScript names it.
  std::string pathOf(int node) const;
  // The way to what a Met names: its holder's path and its own step.
  std::string pathOf(const Met& met) const;
  // The root the node was reached from: the i-th added (roots and statics count alike).
  int rootOf(int node) const;
  // The way through the list that holds a node, when it was met as an element: "a.b" for
  // "a.b[3]", else "".
  std::string listPathOf(int node) const;
  // Stops the walk from inside a visit: nothing more is met.
  void stop() { stopped_ = true; }

 private:
  struct VisitRef {
    void* self;
    bool (*call)(void*, const Met&);
    bool operator()(const Met& m) const { return call(self, m); }
  };
  struct Node {
    Ref<Object> object;  // null for a class's statics; held, as a getter may make what it gives
    int parent;
    String name;     // the field (or the root) it was reached by
    int32_t index;   // its place in a list, or -1
    Value key;       // its key in a map, when Via::Entry
    Via via;
    int root;
  };
  struct Pending {
    Value value;
    String name;
    const ClassInfo* cls;
  };

  void runWith(VisitRef visit);
  void enter(const Met& met, VisitRef& visit, int root);
  void walkInto(int node, VisitRef& visit);
  void stepOf(const Node& n, std::string& out) const;
  bool insertSeen(const Object* o, int node);
  const std::pair<const Object*, int>* findSeen(const Object* o) const;

  Fields fields_;
  std::vector<Node> nodes_;
  std::vector<Pending> roots_;  // in order; cls set for a class's statics
  // Object address -> node, open addressing: a walk meets hundreds of thousands (every
  // note of a long song and its parts), and a node-based map spends the walk making nodes.
  std::vector<std::pair<const Object*, int>> seen_;
  size_t seenCount_ = 0;
  bool stopped_ = false;
};

}  // namespace rt
