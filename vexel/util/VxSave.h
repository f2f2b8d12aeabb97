#pragma once
// Save slots and the local store behind them.
//
// A slot (VxSave) is bound to a name and an optional local path; it then shares the
// data object of the store (VxSharedObject) for that pair. Callers read and write
// fields of `data` and call flush() to write the file. Stores stay open for the rest
// of the run and are written once more when the application exits.
//
// Files lie beside the company folders of the per-user storage folder: for a storage
// folder R/C/F/, the slot "a/b" in local path L is R/L/#a/b.sol. The content is one
// value in the text serialisation format (runtime/serialization).
#include <cstdint>
#include <functional>

#include "runtime/Enum.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "runtime/Regex.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::util {

// What a slot is: not bound, bound to a store, or failed at its last write.
struct VxSaveStatus {
  enum class Kind : int32_t { EMPTY, BOUND, ERROR };

  Kind kind = Kind::EMPTY;
  rt::String name;     // BOUND
  rt::String path;     // BOUND, may be null
  rt::String message;  // ERROR

  static VxSaveStatus EMPTY() { return {}; }
  static VxSaveStatus BOUND(rt::String name, rt::String path) { return {Kind::BOUND, std::move(name), std::move(path), {}}; }
  static VxSaveStatus ERROR(rt::String message) { return {Kind::ERROR, {}, {}, std::move(message)}; }

  // The enum "vexel.util.VxSaveStatus" that scripts see.
  static const rt::EnumInfo& enumInfo();
};

// The engine's local store: one file per pair of local path and name.
class VxSharedObject : public rt::Object {
  RT_CLASS(VxSharedObject, rt::Object, "vexel.util._VxSave.VxSharedObject")
 public:
  rt::Value data;          // the stored value; an empty record when made
  rt::String __localPath;  // relative to the save root; never empty
  rt::String __name;       // "/" in it makes subfolders

  // Open stores by id (the local path as given, "/", the name); never emptied.
  static rt::Ref<rt::StringMap<rt::Ref<VxSharedObject>>> all;

  // The open store for the pair, opened (and its file read) on first use, when a
  // temporary file a cut-off write left beside the file is removed. Raises the
  // display kit's Error for an empty name and for a local path that leaves the save
  // root.
  static rt::Ref<VxSharedObject> getLocal(const rt::String& name, const rt::String& localPath = rt::String());
  static rt::String getPath(const rt::String& localPath, const rt::String& name);
  // Where the display kit's own shared objects kept the file; read when getPath has none.
  static rt::String getLegacyPath(const rt::String& localPath, const rt::String& name);
  // The text of the first file there is, at getPath then at the legacy path; null when
  // neither exists.
  static rt::String getData(const rt::String& name, const rt::String& localPath);
  static rt::String getDefaultLocalPath();
  static bool exists(const rt::String& localPath, const rt::String& name);
  static bool newExists(const rt::String& name, const rt::String& localPath);
  static bool legacyExists(const rt::String& name, const rt::String& localPath);

  static void init();
  static void onExit(int32_t exitCode);
  // Writes every open store; a store that fails is reported and the others still go.
  // Runs on the application's exit event; the program's own exit path may call it too.
  static void flushAll();

  // 0 when written (or nothing to write), 1 ("pending") when the write failed. The file
  // is replaced whole: the text goes to a temporary file in the same folder first, so
  // a failed write leaves the previous file as it was. Data the writer refuses, and data
  // that is not an object, raise an error before any file is touched.
  int32_t flush(int32_t minDiskSpace = 0);
  // A new empty data object, and the file at the store's path deleted.
  void clear();

  // Forgets every open store, as a new run starts without any (tests of reading).
  static void forgetAllForTesting();
};

class VxSave : public rt::Object, public IVxDestroyable {
  RT_CLASS(VxSave, rt::Object, "vexel.util.VxSave")
 public:
  rt::Value data;  // the bound store's data object itself; null when unbound
  VxSaveStatus status;
  rt::Ref<VxSharedObject> _sharedObject;

  rt::String get_name() const;
  rt::String get_path() const;
  bool get_isBound() const { return status.kind == VxSaveStatus::Kind::BOUND; }

  // False, with a logged error, when the store cannot be opened; the slot then stays
  // bound as it was.
  bool bind(rt::String name, rt::String path = rt::String());
  // True when the slot is still bound afterwards. Never throws: data that cannot be
  // written fails the flush like a failed write (ERROR status, logged).
  bool flush(int32_t minFileSize = 0);
  bool close(int32_t minFileSize = 0);
  bool erase();
  void destroy() override;
  bool isEmpty() const;
  bool mergeData(rt::Value sourceData, bool overwrite = false, int32_t minFileSize = 0);
  bool mergeDataFrom(rt::String name, rt::String path, bool overwrite = false, bool eraseSave = true,
                     int32_t minFileSize = 0);
  bool checkStatus();

  // Runs of the characters " ~%&\;:"',<>?#"; slashes and full stops are allowed.
  // (Function-local statics: usable from any other static initialisation.)
  static rt::Ref<rt::Regex>& invalidChars();
  static rt::String validate(const rt::String& str);
  static rt::String validateAndWarn(const rt::String& str, const rt::Value& type);
  static bool hasInvalidChars(const rt::String& str);

  // Where slots and stores report misuse and failures (warnings and errors). The
  // engine points it at its log; unset, entries go to standard error.
  static std::function<void(const rt::String& message, bool isError)>& logHandler();
};

}  // namespace vexel::util

// By name a status is the enum value of "vexel.util.VxSaveStatus".
template <>
struct rt::Convert<vexel::util::VxSaveStatus> {
  static vexel::util::VxSaveStatus from(const Value& v);
  static Value to(const vexel::util::VxSaveStatus& s);
  static vexel::util::VxSaveStatus empty() { return {}; }
};
