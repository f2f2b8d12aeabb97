// A small tree the removal check runs on: removals at a search's result it names (straight,
// through a variable, with a fallback to another element, an iterator past the end, straight
// or kept in a variable) and removals it passes (a compared result, the element itself,
// positions of the script's own, an insert, text).
#include "runtime/Array.h"

void spawn(const rt::Ref<Queue>& queue, const rt::Ref<Note>& note) {
  queue->splice(queue->indexOf(note), 1);
  const int32_t at = queue->indexOf(note);
  callScripts(note);
  queue->removeAt(at);
  int32_t timed = queue->lastIndexOf(note);
  queue->splice(timed < 0 ? 0 : timed, 1);
}

void reorder(std::vector<Child>& children, const Child& child) {
  children.erase(std::find(children.begin(), children.end(), child));
}

void forget(std::vector<Child>& children, const Child& child) {
  const auto at = std::find(children.begin(), children.end(), child);
  children.erase(at);
  auto found = std::find(children.begin(), children.end(), child);
  if (found != children.end()) children.erase(found);
}

void passes(const rt::Ref<Queue>& queue, const rt::Ref<Note>& note, int32_t given, std::string& text) {
  if (const int32_t at = queue->indexOf(note); at >= 0) queue->splice(at, 1);
  const int32_t found = queue->indexOf(note);
  if (found < 0) return;
  queue->splice(found, 1);
  queue->remove(note);
  queue->splice(-1, 1);
  queue->splice(given, 1);
  queue->insert(queue->indexOf(note), note);
  for (size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, 3);
  // queue->splice(queue->indexOf(note), 1) in a comment
  const char* shown = "queue->splice(queue->indexOf(note), 1)";
}
