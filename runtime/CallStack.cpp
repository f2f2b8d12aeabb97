#include "runtime/CallStack.h"
#include "runtime/ScriptPlace.h"

#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>
#include <unwind.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace rt {

constinit thread_local ScriptFrames* ScriptFrames::top = nullptr;

namespace {

constexpr int kMaxNativeFrames = 128;
constexpr size_t kMaxScriptFrames = 256;

struct Frame {
  uintptr_t pc;
  uintptr_t place;
};

struct Walk {
  Frame* frames;
  int count;
  int skip;
};

_Unwind_Reason_Code step(_Unwind_Context* context, void* data) {
  auto& walk = *static_cast<Walk*>(data);
  int beforeInstruction = 0;
  const uintptr_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (pc == 0) return _URC_END_OF_STACK;
  if (walk.skip > 0) {
    --walk.skip;
    return _URC_NO_REASON;
  }
  if (walk.count == kMaxNativeFrames) return _URC_END_OF_STACK;
  // A return address may be the first instruction after the call's line (or function,
  // for a call that never returns): the call itself is one byte before it.
  // The unwinder's frame address here is the stack pointer at the call the frame made.
  walk.frames[walk.count++] = {beforeInstruction ? pc : pc - 1, _Unwind_GetCFA(context)};
  return _URC_NO_REASON;
}

std::string demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                       &std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

void eraseFolder(std::string& path, std::string folder) {
  if (folder.empty()) return;
  if (folder.back() != '/') folder += '/';
  if (path.starts_with(folder)) path.erase(0, folder.size());
}

// A file of the line tables as it is shown: ours from the source tree's root, others (the
// system's headers) with their whole path. Ours are recorded by their whole path, or
// (built with the compiler cache's base folder) relative to the build folder in the tree,
// which may be another checkout's when the shared cache gave the object.
std::string shownFile(const char* file, const char* buildFolder) {
  std::string path = file;
  eraseFolder(path, buildFolder ? buildFolder : "");
  eraseFolder(path, VX_SOURCE_ROOT);
  if (path.empty() || path[0] == '/') return path;
  std::vector<std::string> parts;
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  std::string shown;
  for (const std::string& part : parts) shown += (shown.empty() ? "" : "/") + part;
  return shown;
}

// The process's modules and their debug information, read for one naming.
class Symbols {
 public:
  Symbols() : dwfl_(dwfl_begin(&callbacks)) {
    if (!dwfl_) return;
    dwfl_report_begin(dwfl_);
    if (dwfl_linux_proc_report(dwfl_, getpid()) != 0 || dwfl_report_end(dwfl_, nullptr, nullptr) != 0) {
      dwfl_end(dwfl_);
      dwfl_ = nullptr;
    }
  }
  ~Symbols() {
    if (dwfl_) dwfl_end(dwfl_);
  }
  Symbols(const Symbols&) = delete;
  Symbols& operator=(const Symbols&) = delete;

  void name(uintptr_t pc, std::vector<StackEntry>& out) {
    Dwfl_Module* module = dwfl_ ? dwfl_addrmodule(dwfl_, pc) : nullptr;
    if (!module) {
      out.push_back(StackEntry::other(hex(pc)));
      return;
    }
    if (positions(module, pc, out)) return;
    const char* moduleName = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::string where = moduleName ? moduleName : "?";
    if (const size_t slash = where.rfind('/'); slash != std::string::npos) where.erase(0, slash + 1);
    GElf_Off offset = 0;
    GElf_Sym symbol{};
    const char* function = dwfl_module_addrinfo(module, pc, &offset, &symbol, nullptr, nullptr, nullptr);
    out.push_back(
        StackEntry::other((function ? demangled(function) + "+" + hex(offset) : hex(pc)) + " (" + where + ")"));
  }

 private:
  // The line of pc, then the place of each call that inlined the code there.
  static bool positions(Dwfl_Module* module, uintptr_t pc, std::vector<StackEntry>& out) {
    Dwarf_Addr bias = 0;
    Dwarf_Die* unit = dwfl_module_addrdie(module, pc, &bias);
    Dwfl_Line* row = dwfl_module_getsrc(module, pc);
    if (!unit || !row) return false;
    int line = 0;
    const char* file = dwfl_lineinfo(row, nullptr, &line, nullptr, nullptr, nullptr);
    if (!file || line <= 0) return false;
    Dwarf_Attribute attribute;
    const char* buildFolder = dwarf_formstring(dwarf_attr(unit, DW_AT_comp_dir, &attribute));
    out.push_back(StackEntry::position(shownFile(file, buildFolder), line));

    Dwarf_Files* files = nullptr;
    size_t fileCount = 0;
    if (dwarf_getsrcfiles(unit, &files, &fileCount) != 0) return true;
    Dwarf_Die* scopes = nullptr;
    const int scopeCount = dwarf_getscopes(unit, pc - bias, &scopes);
    for (int i = 0; i < scopeCount; ++i) {
      if (dwarf_tag(&scopes[i]) != DW_TAG_inlined_subroutine) continue;
      Dwarf_Word callFile = 0, callLine = 0;
      if (dwarf_formudata(dwarf_attr(&scopes[i], DW_AT_call_file, &attribute), &callFile) != 0 ||
          dwarf_formudata(dwarf_attr(&scopes[i], DW_AT_call_line, &attribute), &callLine) != 0 || callLine == 0)
        continue;
      const char* name = callFile < fileCount ? dwarf_filesrc(files, callFile, nullptr, nullptr) : nullptr;
      if (name) out.push_back(StackEntry::position(shownFile(name, buildFolder), static_cast<int32_t>(callLine)));
    }
    std::free(scopes);
    return true;
  }

  static inline char* debugInfoPath = nullptr;
  static inline const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo,
                                                  dwfl_offline_section_address, &debugInfoPath};
  Dwfl* dwfl_;
};

// Each running script call on the thread, innermost first, with the nearest call inside it
// of its owner (whose start shows where it is), while `visit` asks for more; few owners run
// at once.
template <class Visit>
void eachScriptCall(Visit&& visit) {
  std::vector<std::pair<const void*, const ScriptFrames*>> innerOf;
  for (const ScriptFrames* call = ScriptFrames::innermost(); call; call = call->outer()) {
    const ScriptFrames* inner = nullptr;
    auto seen = innerOf.begin();
    for (; seen != innerOf.end() && seen->first != call->owner(); ++seen) {}
    if (seen != innerOf.end()) {
      inner = seen->second;
      seen->second = call;
    } else {
      innerOf.emplace_back(call->owner(), call);
    }
    if (!visit(*call, inner)) return;
  }
}

}  // namespace

[[gnu::noinline]] CallStack CallStack::here(int skipFrames) {
  Frame frames[kMaxNativeFrames];
  Walk walk{frames, 0, 1 + skipFrames};  // this function's own frame
  _Unwind_Backtrace(&step, &walk);
  CallStack stack;
  stack.native_.reserve(static_cast<size_t>(walk.count));
  for (int i = 0; i < walk.count; ++i) stack.native_.push_back({frames[i].pc, frames[i].place});

  if (!ScriptFrames::innermost()) return stack;
  std::vector<ScriptPosition> positions;
  eachScriptCall([&](const ScriptFrames& call, const ScriptFrames* inner) {
    positions.clear();
    call.record(positions, inner);
    for (ScriptPosition& at : positions) stack.script_.push_back({std::move(at), reinterpret_cast<uintptr_t>(&call)});
    return stack.script_.size() < kMaxScriptFrames;
  });
  return stack;
}

bool nearestScriptPosition(ScriptPosition& out) {
  if (!ScriptFrames::innermost()) return false;
  // Kept for the thread: a script may make many things a frame.
  thread_local std::vector<ScriptPosition> positions;
  bool found = false;
  eachScriptCall([&](const ScriptFrames& call, const ScriptFrames* inner) {
    positions.clear();
    call.record(positions, inner);
    if (positions.empty()) return true;
    out = std::move(positions.front());
    found = true;
    return false;
  });
  positions.clear();
  return found;
}

std::vector<StackEntry> CallStack::entries() const {
  std::vector<StackEntry> out;
  if (empty()) return out;
  Symbols symbols;
  auto script = script_.begin();
  auto addScript = [&] {
    const std::string& file = script->at.file.isNull() ? std::string() : script->at.file.text();
    out.push_back(StackEntry::position(file.empty() ? "?" : file, script->at.line));
    ++script;
  };
  for (size_t i = 0; i < native_.size(); ++i) {
    // A frame spans from its own place up to its caller's: a script call begun in it ran
    // inside it, and its frames come first.
    const uintptr_t top = i + 1 < native_.size() ? native_[i + 1].place : UINTPTR_MAX;
    while (script != script_.end() && script->place < top) addScript();
    symbols.name(native_[i].pc, out);
  }
  while (script != script_.end()) addScript();
  return out;
}

}  // namespace rt
