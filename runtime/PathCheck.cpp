/*
 * Decides whether a script may touch a path by working out where it leads and comparing that with
 * the working folder and its mods folder. resolveText keeps a stack of parts still to visit and
 * builds the result one part at a time, pushing a link's target back onto the stack so that links
 * within links resolve the same way. The folders go through the same resolution as the path, so
 * the comparison is between like texts.
 */
#include "runtime/PathCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "runtime/Error.h"
#include "runtime/FileSystem.h"

namespace rt {

namespace {

// Links followed in one path before it counts as a loop (as the system counts them).
constexpr int kMaxLinks = 40;

void pushParts(std::vector<std::string>& stack, const std::string& path) {
  // The stack is popped from the back, so the parts go in reversed.
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  for (auto it = parts.rbegin(); it != parts.rend(); ++it)
    if (!it->empty() && *it != ".") stack.push_back(*it);
}

// The parent of "/a" is "", the root, and the root's parent is the root again, so ".." cannot
// climb above it.
std::string parentOf(const std::string& p) {
  size_t at = p.find_last_of('/');
  return at == std::string::npos || at == 0 ? std::string() : p.substr(0, at);
}

// The character after the prefix must be a separator, or "/game2" would pass as inside "/game".
bool inside(const std::string& p, const std::string& root) {
  if (root.empty()) return true;  // the file system's root
  return p == root || (p.size() > root.size() && p.compare(0, root.size(), root) == 0 && p[root.size()] == '/');
}

std::string resolveText(const std::string& path) {
  // Parts are popped from the back: the working folder's first, then the given ones.
  std::vector<std::string> stack;
  pushParts(stack, path);
  bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
  // Pushed last, so popped first: "a/../b" in "/game" goes through "/game", "/game/a" and "/game"
  // to "/game/b".
  if (!absolute) pushParts(stack, FileSystem::workingDirectory().text());
  std::string resolved;  // "" is the root
  int links = 0;
  while (!stack.empty()) {
    std::string part = std::move(stack.back());
    stack.pop_back();
    // Links before this part are already replaced, so ".." climbs from a link's target, as the
    // system does.
    if (part == "..") {
      resolved = parentOf(resolved);
      continue;
    }
    std::string candidate = resolved + "/" + part;
    struct stat st;
    // lstat looks at the link itself where stat would follow it. A part that does not exist fails
    // here and is kept as written.
    if (lstat(candidate.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) throwError(String("Too many symbolic links in \"" + path + "\""));
      std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
      ssize_t n = readlink(candidate.c_str(), target.data(), target.size());
      if (n < 0) throwError(String("Cannot read the link \"" + candidate + "\""));
      target.resize(static_cast<size_t>(n));
      // A relative target goes on from the folder holding the link, since the link's own name was
      // not added to the result.
      if (!target.empty() && target[0] == '/') resolved.clear();
      pushParts(stack, target);
      continue;
    }
    resolved = std::move(candidate);
  }
  return resolved.empty() ? std::string("/") : resolved;
}

}  // namespace

String PathCheck::resolve(const String& path) {
  if (path.isNull()) throwError(String("No path (null)"));
  return String(resolveText(path.text()));
}

bool PathCheck::isAllowed(const String& path, Use use) {
  if (path.isNull()) return false;
  const std::string p = resolveText(path.text());
  const std::string work = resolveText(FileSystem::workingDirectory().text());
  const std::string mods = resolveText(FileSystem::workingDirectory().text() + "/mods");
  // The mods folder itself is refused, so a script cannot delete or replace it, only what lies
  // below.
  if (use == Use::Write) return inside(p, mods) && p != mods;
  // The root is passed as "" because inside() looks for a separator after the prefix, which "/"
  // already contains. The second test admits a mods folder that is a link leading out of the
  // working folder.
  return inside(p, work == "/" ? std::string() : work) || inside(p, mods);
}

String PathCheck::allowed(const String& path, Use use) {
  if (path.isNull()) throwError(String("No path (null)"));
  if (!isAllowed(path, use)) {
    throwError(String(use == Use::Write ? "Scripts may only write under mods/, not \"" + path.text() + "\""
                                        : "Scripts may only read inside the game folder, not \"" + path.text() + "\""));
  }
  return resolve(path);
}

}  // namespace rt
