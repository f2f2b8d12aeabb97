/*
 * Keeps named save data in files and lends it to slots. VxSave::bind cleans the name and path,
 * gets a store from VxSharedObject::getLocal and shares its data object; getLocal checks the path,
 * then unserializes the first file it finds or starts from an empty record. Flushing runs the
 * other way, from slot to store to serialized text to replaceFile. Open stores sit in the static
 * map `all`, so slots bound to the same pair work on one object, and init() hooks the
 * application's exit so that flushAll can write them a last time. For content that cannot be read,
 * a copy is attempted before the store opens empty.
 */
#include "vexel/util/VxSave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gale/Application.h"
#include "platform/gale/System.h"
#include "platform/prism/Error.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Record.h"
#include "runtime/StringTools.h"
#include "runtime/serialization/Serializer.h"
#include "runtime/serialization/Storable.h"
#include "runtime/serialization/Unserializer.h"

namespace vexel::util {

using rt::Ref;
using rt::String;
using rt::Value;

// ---- reporting ----

std::function<void(const String& message, bool isError)>& VxSave::logHandler() {
  static std::function<void(const String& message, bool isError)> handler;
  return handler;
}

namespace {

void report(const String& message, bool isError) {
  // An unset std::function tests false, so entries go to standard error until a handler is
  // assigned.
  if (auto& handler = VxSave::logHandler()) {
    handler(message, isError);
    return;
  }
  std::fprintf(stderr, "%s%s\n", isError ? "[ERROR] " : "[WARNING] ", message.text().c_str());
}

// Thrown as a prism::Error value so that VxSave::bind can tell a refused name or path from other
// failures through kitError().
[[noreturn]] void raiseKitError(const String& message) { rt::throwValue(Value(rt::make<prism::Error>(message))); }

// The kit's Error among thrown values, or null.
Ref<prism::Error> kitError(const rt::Thrown& t) { return t.value().as<prism::Error>(); }

String quoted(const String& s) { return "\"" + s + "\""; }

}  // namespace

// ---- status ----

const rt::EnumInfo& VxSaveStatus::enumInfo() {
  // The order of the entries fixes the indexes that Convert uses below (EMPTY 0, BOUND 1, ERROR
  // 2), and each number is the count of arguments. Reordering them means changing both
  // conversions.
  static const rt::EnumInfo& e =
      rt::EnumRegistry::add("vexel.util.VxSaveStatus", {{"EMPTY", 0}, {"BOUND", 2}, {"ERROR", 1}});
  return e;
}

namespace {
// Registers the enum during static initialisation, so that it is known by name even if no C++ code
// has asked for it yet.
[[maybe_unused]] const rt::EnumInfo& statusRegistered = VxSaveStatus::enumInfo();
}

}  // namespace vexel::util

vexel::util::VxSaveStatus rt::Convert<vexel::util::VxSaveStatus>::from(const Value& v) {
  using vexel::util::VxSaveStatus;
  auto e = v.as<EnumValue>();
  // Null, a value that is no enum and a value of another enum all become the EMPTY status instead
  // of raising an error.
  if (!e || e->enumInfo() != &VxSaveStatus::enumInfo()) return {};
  const auto& args = e->args();
  switch (e->index()) {
    case 1: return VxSaveStatus::BOUND(Convert<String>::from(args[0]), Convert<String>::from(args[1]));
    case 2: return VxSaveStatus::ERROR(Convert<String>::from(args[0]));
    default: return {};
  }
}

rt::Value rt::Convert<vexel::util::VxSaveStatus>::to(const vexel::util::VxSaveStatus& s) {
  using Kind = vexel::util::VxSaveStatus::Kind;
  const auto& e = vexel::util::VxSaveStatus::enumInfo();
  switch (s.kind) {
    case Kind::BOUND: return e.createByIndex(1, std::vector<Value>{Value(s.name), Value(s.path)});
    case Kind::ERROR: return e.createByIndex(2, std::vector<Value>{Value(s.message)});
    default: return e.createByIndex(0);
  }
}

namespace vexel::util {

// ---- paths ----

namespace {

// The one place the storage folder comes from: the window kit's per-user folder for the
// running application, R/C/F/ with its closing separator.
String storageDirectory() { return gale::System::applicationStorageDirectory(); }

// "\" becomes "/"; "." segments go; ".." takes back the last kept segment unless there
// is none (or it is itself ".."); empty segments are kept once something is (or the
// path is absolute); runs of "/" collapse except right after ":"; no closing "/".
std::string normalize(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  // An absolute path splits into an empty first segment, which has to be kept for the joined
  // result to begin with "/" again.
  const bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string> kept;
  size_t start = 0;
  for (;;) {
    size_t end = path.find('/', start);
    std::string token = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (token == "..") {
      // An empty segment counts as one step here. "R/C/F//../../../L" splits into R, C, F, "", and
      // the three ".." take back "", F and C, leaving "R/L". The folder paths below rely on this.
      if (kept.empty() || kept.back() == "..") kept.push_back(token);
      else kept.pop_back();
    } else if (token.empty()) {
      if (!kept.empty() || absolute) kept.push_back(token);
    } else if (token != ".") {
      kept.push_back(token);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::string joined;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i) joined += '/';
    joined += kept[i];
  }
  std::string out;
  for (size_t i = 0; i < joined.size();) {
    if (joined[i] != ':' && i + 1 < joined.size() && joined[i + 1] == '/') {
      out += joined[i];
      out += '/';
      i += 2;
      while (i < joined.size() && joined[i] == '/') ++i;
    } else {
      out += joined[i++];
    }
  }
  // The size test keeps a lone "/" from becoming an empty path.
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// a/b/c becomes #a/#b/c; doubled and outer slashes go first.
std::string encodeName(const String& name) {
  // Two passes, because one pass only halves a run: "a////b" becomes "a//b", then "a/b".
  std::string n = rt::replace(rt::replace(name, "//", "/"), "//", "/").bytes();
  if (!n.empty() && n.front() == '/') n.erase(0, 1);
  if (!n.empty() && n.back() == '/') n.pop_back();
  if (n.find('/') == std::string::npos) return n;
  std::string out;
  size_t start = 0;
  // Each folder part gets a "#" and the last part stays bare. The default invalidChars() pattern
  // replaces "#", so names and local paths that come through VxSave cannot spell such a folder
  // themselves.
  for (size_t slash; (slash = n.find('/', start)) != std::string::npos; start = slash + 1)
    out += "#" + n.substr(start, slash - start) + "/";
  return out + n.substr(start);
}

std::string textOrEmpty(const String& s) { return s.isNull() ? std::string() : s.bytes(); }

// Three steps up, not two: the storage folder ends in a separator, and the doubled slash uses up
// the first. Without that closing separator the result would lie one folder higher.
std::string saveRoot() { return normalize(storageDirectory().bytes() + "/../../../"); }

// A null or empty local path means the default one, so callers may pass either. For storage folder
// "R/C/F/" and local path "L" the result is "R/L".
std::string saveFolder(const String& localPath) {
  std::string local = textOrEmpty(localPath);
  if (local.empty()) local = VxSharedObject::getDefaultLocalPath().bytes();
  return normalize(storageDirectory().bytes() + "/../../../" + local);
}

bool holdsParentStep(const std::string& local) {
  // A test of the text alone: it refuses even "a/../b", which would resolve to a folder inside the
  // root. A bare ".." does not match here and is judged by staysInRoot, which compares resolved
  // paths.
  return local.rfind("../", 0) == 0 || local.find("/../") != std::string::npos;
}

// The folder stays inside the save root (the root itself included).
bool staysInRoot(const String& localPath) {
  const std::string root = saveRoot();
  const std::string folder = saveFolder(localPath);
  if (folder == ".." || folder.rfind("../", 0) == 0) return false;  // above a relative root
  if (folder == root) return true;
  // The closing slash makes the comparison stop at a folder boundary; otherwise root "R" would
  // also accept "Rx/y". An empty root gives an empty prefix that matches everything, which is why
  // paths starting with ".." are turned away first.
  const std::string prefix = root.empty() || root.back() == '/' ? root : root + "/";
  return folder.compare(0, prefix.size(), prefix) == 0;
}

// ---- files ----

std::string errnoText() { return errno ? std::strerror(errno) : "unknown error"; }

// It stays in the target's folder so that the rename happens within one file system, where it
// replaces the target in a single step.
std::string temporaryOf(const std::string& path) { return path + ".tmp"; }

// Writes the bytes to a temporary file beside the target, forces them to the disk, then
// renames it over the target: whatever fails, the old file is either whole or replaced
// whole. Returns the failure, or an empty text.
std::string replaceFile(const std::string& path, const std::string& bytes) {
  const std::string temp = temporaryOf(path);
  // Cleared so that a write returning 0, which need not set errno, is not blamed on an error left
  // by an earlier call.
  errno = 0;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot open \"" + temp + "\": " + errnoText();
  std::string failure;
  size_t done = 0;
  while (done < bytes.size() && failure.empty()) {
    // A write may take fewer bytes than asked. If 4 of 10 go out, `done` becomes 4 and the next
    // call offers the remaining 6; an interrupted call is repeated from the same place.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failure = "cannot write \"" + temp + "\": " + errnoText();
    else done += static_cast<size_t>(n);
  }
  // The sync has to come before the rename. Otherwise a power cut could leave the new name on a
  // file whose contents never reached the disk.
  if (failure.empty() && ::fsync(fd) != 0) failure = "cannot sync \"" + temp + "\": " + errnoText();
  // Closed after a failed write too, so the descriptor does not leak; the first failure is the one
  // returned.
  if (::close(fd) != 0 && failure.empty()) failure = "cannot close \"" + temp + "\": " + errnoText();
  if (failure.empty() && std::rename(temp.c_str(), path.c_str()) != 0)
    failure = "cannot replace \"" + path + "\": " + errnoText();
  // After a failure the target has not been replaced, so only the partial temporary file has to
  // go.
  if (!failure.empty()) ::unlink(temp.c_str());
  return failure;
}

void removeStaleTemporary(const std::string& path) {
  const std::string temp = temporaryOf(path);
  // ENOENT is the usual case, with no write cut off earlier. Other errors only warn, and the store
  // still opens.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT)
    report("Could not remove the unfinished save file " + quoted(String(temp)) + ": " + String(errnoText()), false);
}

// Keeps a copy of a file that could not be read, beside it, under the first free name
// (an identical copy already kept counts as done). Returns the copy's path, or throws.
std::string keepCopy(const std::string& path) {
  Ref<rt::Bytes> bytes = rt::FileSystem::readBytes(String(path));
  const std::string content(bytes->data().begin(), bytes->data().end());
  // Tries "x.sol.unreadable", then "x.sol.unreadable-1" up to "-99". Comparing contents means that
  // a broken file met again on every run does not pile up copies.
  for (int i = 0; i < 100; ++i) {
    std::string copy = path + ".unreadable" + (i ? "-" + std::to_string(i) : std::string());
    if (rt::FileSystem::exists(String(copy))) {
      Ref<rt::Bytes> kept = rt::FileSystem::readBytes(String(copy));
      if (std::string(kept->data().begin(), kept->data().end()) == content) return copy;
      continue;
    }
    std::string failure = replaceFile(copy, content);
    if (!failure.empty()) rt::throwError(String(failure));
    return copy;
  }
  rt::throwError(String("too many copies beside \"" + path + "\""));
}

// Copies and does not move: the original stays where it is until a flush replaces it. A copy that
// fails is reported too, because opening the store should go on either way.
void setAside(const std::string& path, const std::string& reason) {
  try {
    std::string copy = keepCopy(path);
    report("Save file " + quoted(String(path)) + " could not be read (" + String(reason) + "); a copy was kept as " +
               quoted(String(copy)) + ".",
           false);
  } catch (const std::exception& e) {
    report("Save file " + quoted(String(path)) + " could not be read (" + String(reason) +
               ") and no copy could be kept (" + rt::caughtValue(e).toText() + ").",
           false);
  }
}

struct FileText {
  String text;       // null when there is no file
  std::string path;  // the file it came from
};

// The first file there is, own path first, legacy second. A file that is there but
// cannot be read is set aside like a file that cannot be parsed.
FileText readFirst(const String& name, const String& localPath) {
  // The legacy file is reached only when there is none at the store's own path. An own file that
  // exists but fails to read ends the search with a null text, so older data does not quietly take
  // its place.
  for (const String& path : {VxSharedObject::getPath(localPath, name), VxSharedObject::getLegacyPath(localPath, name)}) {
    if (!rt::FileSystem::exists(path)) continue;
    try {
      return {rt::FileSystem::readText(path), path.bytes()};
    } catch (const std::exception& e) {
      setAside(path.bytes(), rt::caughtValue(e).toText().text());
      return {};
    }
  }
  return {};
}

// Classes the display kit once kept under other package names are looked up under its
// current one; only storable types are found.
class StoreResolver final : public rt::serialization::TypeResolver {
 public:
  const rt::ClassInfo* resolveClass(const String& name) const override {
    std::string n = textOrEmpty(name);
    // rfind with position 0 tests for a prefix. At most one is replaced, so "flash.X" becomes
    // "prism.X" and "prism._v2.X" does too; other names pass unchanged.
    for (const char* legacy : {"nexa.", "native.", "flash.", "prism._v2.", "prism._legacy."}) {
      if (n.rfind(legacy, 0) == 0) {
        n = "prism." + n.substr(std::strlen(legacy));
        break;
      }
    }
    return rt::serialization::Storable::findClass(String(n));
  }
  const rt::EnumInfo* resolveEnum(const String& name) const override {
    return rt::serialization::Storable::findEnum(name);
  }
};

bool hasFields(const Value& v) { return !rt::Reflect::fields(v).empty(); }

// A store's data is an anonymous object: what a file holds at its top is read only when
// it is one, and only then is it written.
bool isObjectData(const Value& v) { return v.as<rt::Record>() != nullptr; }

// The start of a value's text, for a message.
String shortText(const Value& v) {
  String text = v.toText();
  return text.length() > 40 ? text.substr(0, 40) + "..." : text;
}

// Remembers which application already has the exit callback, so that repeated init() calls do not
// add it twice.
gale::Application*& hookedApplication() {
  static gale::Application* app = nullptr;
  return app;
}

}  // namespace

// ---- store ----

Ref<rt::StringMap<Ref<VxSharedObject>>> VxSharedObject::all;

RT_REGISTER(VxSharedObject)
void VxSharedObject::bind(rt::ClassBuilder<VxSharedObject>& c) {
  // The defaults repeat those in the header, so that script calls and C++ calls which leave out an
  // argument act alike. Change them together.
  c.field("data", &VxSharedObject::data);
  c.field("__localPath", &VxSharedObject::__localPath);
  c.field("__name", &VxSharedObject::__name);
  c.method("flush", &VxSharedObject::flush, {{"minDiskSpace", 0}});
  c.method("clear", &VxSharedObject::clear);
  c.staticField("all", &VxSharedObject::all);
  c.staticMethod("getLocal", &VxSharedObject::getLocal, {"name", {"localPath", nullptr}});
  c.staticMethod("getPath", &VxSharedObject::getPath, {"localPath", "name"});
  c.staticMethod("getLegacyPath", &VxSharedObject::getLegacyPath, {"localPath", "name"});
  c.staticMethod("getData", &VxSharedObject::getData, {"name", "localPath"});
  c.staticMethod("getDefaultLocalPath", &VxSharedObject::getDefaultLocalPath);
  c.staticMethod("exists", &VxSharedObject::exists, {"localPath", "name"});
  c.staticMethod("newExists", &VxSharedObject::newExists, {"name", "localPath"});
  c.staticMethod("legacyExists", &VxSharedObject::legacyExists, {"name", "localPath"});
  c.staticMethod("init", &VxSharedObject::init);
  c.staticMethod("onExit", &VxSharedObject::onExit, {"exitCode"});
}

String VxSharedObject::getDefaultLocalPath() {
  String company;
  if (gale::Application* app = gale::Application::current()) company = app->meta()->get("company");
  // The company name becomes a folder name, so it is cleaned like a slot's path. Changing the
  // fallback would make existing saves without a company name unfindable.
  if (company.isNull() || company.empty()) return "Vexel";
  return VxSave::validate(company);
}

String VxSharedObject::getPath(const String& localPath, const String& name) {
  return String(saveFolder(localPath) + "/" + encodeName(name) + ".sol");
}

String VxSharedObject::getLegacyPath(const String& localPath, const String& name) {
  // Lies inside the storage folder itself, and the local path is used as given: an empty one gets
  // no default here, unlike in getPath.
  return String(storageDirectory().bytes() + "/" + textOrEmpty(localPath) + "/" + encodeName(name) + ".sol");
}

String VxSharedObject::getData(const String& name, const String& localPath) {
  try {
    // A null result can mean no file or an unreadable one; in the second case readFirst has
    // already reported it.
    return readFirst(name, localPath).text;
  } catch (const std::exception&) {
    return String();
  }
}

bool VxSharedObject::exists(const String& localPath, const String& name) {
  // The two helpers take the name first while this method takes the local path first. All are
  // strings, so the compiler will not notice a swap.
  return newExists(name, localPath) || legacyExists(name, localPath);
}

bool VxSharedObject::newExists(const String& name, const String& localPath) {
  return rt::FileSystem::exists(getPath(localPath, name));
}

bool VxSharedObject::legacyExists(const String& name, const String& localPath) {
  return rt::FileSystem::exists(getLegacyPath(localPath, name));
}

void VxSharedObject::init() {
  // Created on first need and kept afterwards, so calling init() again, as getLocal does, loses no
  // open store.
  if (!all) all = rt::make<rt::StringMap<Ref<VxSharedObject>>>();
  // Hooked to whichever application runs; one made after the first store still gets it.
  gale::Application* app = gale::Application::current();
  if (app && hookedApplication() != app) {
    hookedApplication() = app;
    app->onExit.add([](int32_t code) { VxSharedObject::onExit(code); });
  }
}

void VxSharedObject::onExit(int32_t) { flushAll(); }

void VxSharedObject::flushAll() {
  if (!all) return;
  for (const auto& [id, store] : *all) {
    // Caught store by store, since flush() throws for data it cannot serialize, and one such store
    // must not keep the later ones from being written.
    try {
      if (store->flush() != 0) report("The save file of " + quoted(id) + " could not be written.", true);
    } catch (const std::exception& e) {
      report("The save file of " + quoted(id) + " could not be written: " + rt::caughtValue(e).toText(), true);
    }
  }
}

void VxSharedObject::forgetAllForTesting() { all = nullptr; }

Ref<VxSharedObject> VxSharedObject::getLocal(const String& name, const String& localPathIn) {
  if (name.isNull() || name.empty()) raiseKitError("Error: Invalid name:" + quoted(name) + ".");
  String localPath = localPathIn.isNull() ? String("") : localPathIn;
  // Null has become "" by now, so both give the same id, such as "/slot", and share one store.
  const String id = localPath + "/" + name;
  init();
  // An open store is returned before the path checks and without reading the file again. Only
  // pairs that passed the checks are ever put in the map here, and unsaved changes must not be
  // lost to a reread.
  if (auto open = all->find(id)) return *open;
  if (holdsParentStep(localPath.bytes()) || !staysInRoot(localPath)) raiseKitError("../ not allowed in localPath");

  // A temporary file beside the save is what a write cut off by a kill left behind.
  removeStaleTemporary(getPath(localPath, name).bytes());
  FileText file;
  try {
    file = readFirst(name, localPath);
  } catch (const std::exception&) {
  }
  // Filled in only after the read, because getLegacyPath needs the path as given. Storing the
  // default also keeps later flushes on the same file should the application's company name
  // change.
  if (localPath.empty()) localPath = getDefaultLocalPath();

  auto store = rt::make<VxSharedObject>();
  store->data = Value(rt::make<rt::Record>());
  store->__localPath = localPath;
  store->__name = name;

  // An empty file counts as no data, not as a broken file, so no copy is made.
  if (!file.text.isNull() && !file.text.empty()) {
    try {
      auto reader = rt::make<rt::serialization::Unserializer>(file.text);
      static const auto resolver = std::make_shared<const StoreResolver>();
      reader->setResolver(resolver);
      Value read = reader->unserialize();
      // Thrown inside the try so that well-formed content of the wrong kind is set aside just as
      // unparsable text is.
      if (!isObjectData(read)) rt::throwError("it holds " + shortText(read) + ", not an object");
      // Assigned only once the whole text has been read and checked, so a failure halfway leaves
      // the empty record in place.
      store->data = read;
    } catch (const std::exception& e) {
      // The store opens empty; its next flush would replace the only copy.
      setAside(file.path, rt::caughtValue(e).toText().text());
    }
  }
  all->set(id, store);
  return store;
}

int32_t VxSharedObject::flush(int32_t) {
  // Data that is not an object would write nothing while the flush reported it done.
  if (!isObjectData(data)) rt::throwError("The save data is not an object: " + shortText(data));
  // Returns success without touching the disk, so removing every field and flushing leaves the
  // previous file as it was; clear() is what deletes it.
  if (!hasFields(data)) return 0;
  // Serialized outside the try: data that is refused raises an error to the caller, while trouble
  // with files below is reported and returned as 1.
  const String text = rt::serialization::Serializer::run(data);
  try {
    const String path = getPath(__localPath, __name);
    const String folder = rt::Path::directory(path);
    if (!folder.empty() && !rt::FileSystem::isDirectory(folder)) rt::FileSystem::createDirectory(folder);
    std::string failure = replaceFile(path.bytes(), text.bytes());
    if (!failure.empty()) {
      report("Could not write save file " + quoted(path) + ": " + String(failure), false);
      return 1;
    }
  } catch (const std::exception& e) {
    report("Could not write save file: " + rt::caughtValue(e).toText(), false);
    return 1;
  }
  return 0;
}

void VxSharedObject::clear() {
  // A new record, not the old one emptied, so whoever holds the old object must fetch `data`
  // again, as VxSave::erase does.
  data = Value(rt::make<rt::Record>());
  try {
    const String path = getPath(__localPath, __name);
    if (rt::FileSystem::exists(path)) rt::FileSystem::deleteFile(path);
  } catch (const std::exception&) {
  }
}

// ---- slot ----

Ref<rt::Regex>& VxSave::invalidChars() {
  // The "+" makes a whole run one match, so validate() turns "My Save: 1" into "My-Save-1", with a
  // single dash for the colon and space.
  static Ref<rt::Regex> pattern = rt::make<rt::Regex>("[ ~%&\\\\;:\"',<>?#]+", "g");
  return pattern;
}

RT_REGISTER(VxSave)
void VxSave::bind(rt::ClassBuilder<VxSave>& c) {
  c.field("data", &VxSave::data);
  c.readOnly("name", &VxSave::get_name);
  c.readOnly("path", &VxSave::get_path);
  c.field("status", &VxSave::status);
  c.readOnly("isBound", &VxSave::get_isBound);
  c.field("_sharedObject", &VxSave::_sharedObject);
  // The cast picks the member that binds a slot; the static bind() that registers the class has
  // the same name.
  c.method("bind", static_cast<bool (VxSave::*)(String, String)>(&VxSave::bind), {"name", {"path", nullptr}});
  c.method("flush", &VxSave::flush, {{"minFileSize", 0}});
  c.method("close", &VxSave::close, {{"minFileSize", 0}});
  c.method("erase", &VxSave::erase);
  c.method("destroy", &VxSave::destroy);
  c.method("isEmpty", &VxSave::isEmpty);
  c.method("mergeData", &VxSave::mergeData, {"sourceData", {"overwrite", false}, {"minFileSize", 0}});
  c.method("mergeDataFrom", &VxSave::mergeDataFrom,
           {"name", "path", {"overwrite", false}, {"eraseSave", true}, {"minFileSize", 0}});
  c.method("checkStatus", &VxSave::checkStatus);
  c.method("get_name", &VxSave::get_name);
  c.method("get_path", &VxSave::get_path);
  c.method("get_isBound", &VxSave::get_isBound);
  // Scripts can assign another pattern, which then applies to every later validate() and
  // hasInvalidChars() call, the default local path included.
  c.staticProperty("invalidChars", [] { return VxSave::invalidChars(); },
                   +[](Ref<rt::Regex> r) { return VxSave::invalidChars() = std::move(r); });
  c.staticMethod("validate", &VxSave::validate, {"str"});
  c.staticMethod("validateAndWarn", &VxSave::validateAndWarn, {"str", "type"});
  c.staticMethod("hasInvalidChars", &VxSave::hasInvalidChars, {"str"});
  c.constructor<>();
}

// Null whenever the slot is not BOUND, so after a failed flush the name and path can no longer be
// read from it.
String VxSave::get_name() const { return get_isBound() ? status.name : String(); }
String VxSave::get_path() const { return get_isBound() ? status.path : String(); }

String VxSave::validate(const String& str) {
  if (str.isNull()) return str;
  return invalidChars()->replace(str, "-");
}

String VxSave::validateAndWarn(const String& str, const Value&) { return validate(str); }

bool VxSave::hasInvalidChars(const String& str) { return !str.isNull() && invalidChars()->match(str); }

bool VxSave::bind(String name, String path) {
  name = validateAndWarn(name, Value("name"));
  if (!path.isNull()) path = validateAndWarn(path, Value("path"));
  Ref<VxSharedObject> store;
  try {
    // The new store is opened before the old one is let go, so that a refused name leaves the slot
    // usable.
    store = VxSharedObject::getLocal(name, path);
  } catch (const rt::Thrown& t) {
    auto error = kitError(t);
    // Only the display kit's Error means a refused name or path; other thrown values go on to the
    // caller.
    if (!error) throw;
    // The slot stays bound as it was: what the session saves from now on still lands.
    report("Error:" + error->message() + " name:" + quoted(name) + ", path:" + quoted(path) + ".", true);
    return false;
  }
  // Nothing is written here. Unsaved changes of the previous store stay in its data object, which
  // the open-store map still holds for the write at exit.
  destroy();  // destroy reviewed: bound again at once
  _sharedObject = store;
  status = VxSaveStatus::BOUND(name, path);
  data = _sharedObject->data;
  return true;
}

bool VxSave::checkStatus() {
  switch (status.kind) {
    case VxSaveStatus::Kind::EMPTY:
      report("You must call VxSave.bind() before you can read or write data.", false);
      return false;
    case VxSaveStatus::Kind::ERROR:
      report(status.message, true);
      return false;
    case VxSaveStatus::Kind::BOUND: return true;
  }
  return false;
}

// Writes the store's data object, not whatever the slot's `data` points to, so callers should set
// fields on `data` and not assign a new object. An ERROR set here lasts until bind() or destroy(),
// and later flushes stop at the first check; the store itself stays open and is tried again by
// flushAll.
bool VxSave::flush(int32_t minFileSize) {
  if (!checkStatus()) return false;
  // Data the writer refuses (a function, a value that contains itself) fails the flush
  // like a failed write, so that a bad value cannot make every save throw.
  try {
    if (_sharedObject->flush(minFileSize) != 0) status = VxSaveStatus::ERROR("VxSave is requesting extra storage space.");
  } catch (const rt::Thrown& t) {
    if (kitError(t)) status = VxSaveStatus::ERROR("There was an problem flushing the save data.");
    else status = VxSaveStatus::ERROR("The save data could not be written: " + t.value().toText());
  } catch (const std::exception& e) {
    status = VxSaveStatus::ERROR("The save data could not be written: " + rt::String(e.what()));
  }
  // Called for its side effect: it logs the ERROR message just set, and says nothing while the
  // slot is bound.
  checkStatus();
  return get_isBound();
}

bool VxSave::close(int32_t minFileSize) {
  // Flushed before the discard, because once destroy() has run the slot has no store left to
  // write.
  bool saved = flush(minFileSize);
  util::VxDestroyUtil::discard(Ref<VxSave>(this));
  return saved;
}

void VxSave::destroy() {
  // Drops only this slot's reference. The file is untouched and the store remains open for other
  // slots and for the exit write.
  _sharedObject = nullptr;
  status = VxSaveStatus::EMPTY();
  data = Value();
}

bool VxSave::erase() {
  if (!checkStatus()) return false;
  _sharedObject->clear();
  // clear() gave the store a new record; without this the slot would go on editing the old one,
  // which is no longer saved.
  data = _sharedObject->data;
  return true;
}

bool VxSave::isEmpty() const { return data.isNull() || !hasFields(data); }

// With data {a:1} and source {a:2, b:3} the result is {a:1, b:3}, or {a:2, b:3} with overwrite. A
// source without fields returns true with no flush, while one whose fields were all skipped is
// still flushed.
bool VxSave::mergeData(Value sourceData, bool overwrite, int32_t minFileSize) {
  bool hadFields = false;
  for (const String& field : rt::Reflect::fields(sourceData)) {
    hadFields = true;
    if (!overwrite && rt::Reflect::hasField(data, field)) continue;
    rt::Reflect::setField(data, field, rt::Reflect::field(sourceData, field));
  }
  return hadFields ? flush(minFileSize) : true;
}

bool VxSave::mergeDataFrom(String name, String path, bool overwrite, bool eraseSave, int32_t minFileSize) {
  // Checked before the other slot is opened, so an unbound target can neither read nor erase the
  // source.
  if (!checkStatus()) return false;
  auto other = rt::make<VxSave>();
  if (!other->bind(name, path)) {
    other->destroy();  // destroy reviewed: made here
    return false;
  }
  bool result = mergeData(other->data, overwrite, minFileSize);
  if (eraseSave) other->erase();
  // The source's store stays in the open-store map. If it was erased, its record is empty, so the
  // flush at exit writes nothing and the deleted file does not come back.
  other->destroy();  // destroy reviewed: made here
  return result;
}

}  // namespace vexel::util
