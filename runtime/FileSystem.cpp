/*
 * Reads, writes, lists and changes files and folders, and edits path texts. The FileSystem
 * operations that act on a path mostly check it for null, call the system without exceptions, and
 * turn a failure into a thrown message through fail; the yes/no queries and fullPath answer false
 * or null instead. Both read functions share readAll, which enforces a size limit, and the write
 * functions share writeAll. The Path functions work on the text alone and never look at the disk,
 * and absolutePath combines them with the working directory.
 */
#include "runtime/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/Error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace rt {

namespace fs = std::filesystem;

namespace {

// Going through char8_t makes the library read the bytes as UTF-8 instead of the platform's narrow
// encoding; fromPath is the reverse.
fs::path toPath(const String& path) {
  const std::string& s = path.bytes();
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

std::string fromPath(const fs::path& p) {
  std::u8string u = p.u8string();
  return std::string(reinterpret_cast<const char*>(u.data()), u.size());
}

// Gives messages such as FileSystem.readText: "a.txt": is a folder. It does not return, so callers
// need no branch after it.
[[noreturn]] void fail(const char* op, const String& path, const std::string& reason) {
  throwError(String(std::string("FileSystem.") + op + ": \"" + path.text() + "\": " + reason));
}

void requirePath(const char* op, const String& path) {
  if (path.isNull()) throwError(String(std::string("FileSystem.") + op + ": no path (null)"));
}

// Only meaningful when errno was cleared before the call that failed and nothing else ran in
// between; a failure that sets no errno reads "unknown error".
std::string lastError() { return errno ? std::string(std::strerror(errno)) : std::string("unknown error"); }

std::string megabytes(int64_t size) {
  constexpr int64_t mb = int64_t(1) << 20;
  char text[32];
  // Whole megabytes are shown without a fraction: 2097152 gives "2 MB" and 1572864 gives "1.5 MB".
  if (size % mb == 0) std::snprintf(text, sizeof text, "%lld MB", static_cast<long long>(size / mb));
  else std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(size) / mb);
  return text;
}

// Closes the descriptor on every way out of readAll, including the throws from fail.
struct ClosesFile {
  int fd;
  ~ClosesFile() { ::close(fd); }
};

// The whole file in one read of its size, then whatever follows: a file that grew, or one
// that tells no size (the system's own files). Only a regular file is opened, and without
// blocking: a pipe would hold the open until a writer comes, a device would never end.
template <class Buffer>
Buffer readAll(const char* op, const String& path, int64_t most) {
  requirePath(op, path);
  const char* name = path.bytes().c_str();
  auto refuseKind = [&](const struct stat& st) {
    if (S_ISDIR(st.st_mode)) fail(op, path, "is a folder");
    if (!S_ISREG(st.st_mode)) fail(op, path, "not a regular file");
  };
  auto refuseSize = [&](int64_t size) {
    if (size > most) fail(op, path, megabytes(size) + ", more than the " + megabytes(most) + " it may be");
  };
  struct stat st;
  errno = 0;
  // Looks before opening, since opening a pipe or device can itself have effects. stat follows
  // links, so a link to a regular file is accepted.
  if (::stat(name, &st) != 0) fail(op, path, lastError());
  refuseKind(st);
  refuseSize(st.st_size);
  // O_NONBLOCK matters if a pipe took the file's place since the first look. O_NOCTTY keeps a
  // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs
  // started meanwhile.
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) fail(op, path, lastError());
  ClosesFile closes{fd};
  // What was opened may not be what was looked at: a link changed in between.
  if (::fstat(fd, &st) != 0) fail(op, path, lastError());
  // The same checks again, now on the descriptor, which stays bound to one file whatever happens
  // to the name.
  refuseKind(st);
  refuseSize(st.st_size);
  Buffer data;
  size_t have = 0;
  // The spare byte lets an unchanged file finish without growing the buffer: for 10 bytes the
  // first read fills 10 of 11, and the second finds the end.
  data.resize(static_cast<size_t>(st.st_size) + 1);
  for (;;) {
    if (have == data.size()) {
      refuseSize(static_cast<int64_t>(have) + 1);
      // Grows by at most 64 KiB and never past most + 1 bytes. With a told size of 0 and a limit
      // of 100, the buffer goes from 1 to 101 bytes, and filling all 101 throws on the next round.
      data.resize(std::min<size_t>(have + 65536, static_cast<size_t>(most) + 1));
    }
    const ssize_t got = ::read(fd, reinterpret_cast<char*>(data.data()) + have, data.size() - have);
    if (got == 0) break;
    if (got < 0) {
      // A signal interrupted the call before any data came; nothing is lost by asking again.
      if (errno == EINTR) continue;
      fail(op, path, "read error: " + lastError());
    }
    have += static_cast<size_t>(got);
  }
  data.resize(have);
  return data;
}

void writeAll(const char* op, const String& path, const char* data, size_t size) {
  requirePath(op, path);
  errno = 0;
  // Opening with trunc empties an existing file at once, before the first byte is written.
  std::ofstream out(toPath(path), std::ios::binary | std::ios::trunc);
  if (!out) fail(op, path, lastError());
  out.write(data, static_cast<std::streamsize>(size));
  // Closed before the check because buffered bytes may reach the system only now, so a full disk
  // can first show here.
  out.close();
  if (!out) fail(op, path, "write error");
}

bool isSep(char c) { return c == '/' || c == '\\'; }

size_t lastSep(const std::string& s) { return s.find_last_of("/\\"); }

// Only the first two characters count, so "C:" alone and "C:a" have a drive too.
bool hasDrive(const std::string& s) {
  return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'));
}

}  // namespace

// ---------------------------------------------------------------------------

bool FileSystem::exists(const String& path) {
  if (path.isNull()) return false;
  // With an error code the query does not throw for a system error; a path that cannot be examined
  // counts as missing.
  std::error_code ec;
  return fs::exists(toPath(path), ec);
}

bool FileSystem::isDirectory(const String& path) {
  if (path.isNull()) return false;
  std::error_code ec;
  return fs::is_directory(toPath(path), ec);
}

bool FileSystem::isFile(const String& path) {
  struct stat st;
  // The same test as in readAll: folders, pipes and devices are not files here, while a link to a
  // regular file is.
  return !path.isNull() && ::stat(path.bytes().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

String FileSystem::readText(const String& path, int64_t most) {
  return String(readAll<std::string>("readText", path, most));
}

Ref<Bytes> FileSystem::readBytes(const String& path, int64_t most) {
  return make<Bytes>(readAll<std::vector<uint8_t>>("readBytes", path, most));
}

void FileSystem::writeText(const String& path, const String& text) {
  // Tested before writeAll opens the file, so a null text does not empty an existing one.
  if (text.isNull()) fail("writeText", path, "no text (null)");
  const std::string& s = text.bytes();
  writeAll("writeText", path, s.data(), s.size());
}

void FileSystem::writeBytes(const String& path, const Bytes& bytes) { writeBytes(path, bytes.data()); }

void FileSystem::writeBytes(const String& path, const std::vector<uint8_t>& bytes) {
  writeAll("writeBytes", path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<String> FileSystem::readDirectory(const String& path) {
  requirePath("readDirectory", path);
  std::error_code ec;
  fs::directory_iterator it(toPath(path), ec);
  if (ec) fail("readDirectory", path, ec.message());
  std::vector<String> names;
  // increment reports through ec where ++ would throw the library's own exception. On an error the
  // iterator becomes the end, so the loop stops and the check after it reports.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    names.emplace_back(fromPath(it->path().filename()));
  }
  if (ec) fail("readDirectory", path, ec.message());
  // The system's order differs between file systems; callers get the same list everywhere.
  std::sort(names.begin(), names.end());
  return names;
}

void FileSystem::createDirectory(const String& path) {
  requirePath("createDirectory", path);
  std::error_code ec;
  fs::path p = toPath(path);
  // Makes missing parents as well. Its result is not used because it is also false when the folder
  // already exists, which is fine here.
  fs::create_directories(p, ec);
  if (ec) fail("createDirectory", path, ec.message());
  if (!fs::is_directory(p, ec)) fail("createDirectory", path, "a file is in the way");
}

void FileSystem::deleteFile(const String& path) {
  requirePath("deleteFile", path);
  std::error_code ec;
  fs::path p = toPath(path);
  // Looks at a link itself, not its target: a link to a folder is deleted like a file, the folder
  // stays, and a link whose target is gone can still be deleted.
  auto st = fs::symlink_status(p, ec);
  if (!fs::exists(st)) fail("deleteFile", path, "no such file");
  if (fs::is_directory(st)) fail("deleteFile", path, "is a folder");
  // remove gives false without an error when the file vanished since the check; that case reads
  // "not removed".
  if (!fs::remove(p, ec) || ec) fail("deleteFile", path, ec ? ec.message() : "not removed");
}

void FileSystem::deleteDirectory(const String& path) {
  requirePath("deleteDirectory", path);
  std::error_code ec;
  fs::path p = toPath(path);
  auto st = fs::symlink_status(p, ec);
  if (!fs::exists(st)) fail("deleteDirectory", path, "no such folder");
  // A link to a folder is refused here, because the status is that of the link.
  if (!fs::is_directory(st)) fail("deleteDirectory", path, "not a folder");
  // remove takes only an empty folder; one with contents fails with the system's reason.
  if (!fs::remove(p, ec) || ec) fail("deleteDirectory", path, ec ? ec.message() : "not removed");
}

void FileSystem::rename(const String& from, const String& to) {
  requirePath("rename", from);
  requirePath("rename", to);
  std::error_code ec;
  fs::rename(toPath(from), toPath(to), ec);
  if (ec) fail("rename", from, "to \"" + to.text() + "\": " + ec.message());
}

String FileSystem::fullPath(const String& path) {
  if (path.isNull()) return String();
  std::error_code ec;
  // canonical resolves links and needs the whole path to exist, so a missing file gives null.
  // absolutePath works on the text and accepts paths that do not exist yet.
  fs::path p = fs::canonical(toPath(path), ec);
  if (ec) return String();
  return String(fromPath(p));
}

String FileSystem::absolutePath(const String& path) {
  requirePath("absolutePath", path);
  if (Path::isAbsolute(path)) return Path::normalize(path);
  // With "/work" as the working directory, "../a" becomes "/work/../a" and then "/a". Since ".."
  // is resolved in the text, links along the way are not followed.
  return Path::normalize(workingDirectory() + "/" + path);
}

String FileSystem::workingDirectory() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  if (ec) throwError(String("FileSystem.workingDirectory: " + ec.message()));
  return Path::removeTrailingSlashes(String(fromPath(p)));
}

void FileSystem::setWorkingDirectory(const String& path) {
  requirePath("setWorkingDirectory", path);
  std::error_code ec;
  // The working directory belongs to the process, so relative paths change meaning for all
  // threads.
  fs::current_path(toPath(path), ec);
  if (ec) fail("setWorkingDirectory", path, ec.message());
}

// ---------------------------------------------------------------------------

String Path::directory(const String& path) {
  const std::string& s = path.bytes();
  size_t at = lastSep(s);
  if (at == std::string::npos) return String("");
  // Keep the root itself: the folder of "/a" is "/", of "C:/a" is "C:/".
  if (at == 0 || (at == 2 && hasDrive(s))) return String(s.substr(0, at + 1));
  // A trailing separator ends the folder part: "a/b" gives "a", but "a/b/" gives "a/b".
  return String(s.substr(0, at));
}

String Path::withoutDirectory(const String& path) {
  const std::string& s = path.bytes();
  size_t at = lastSep(s);
  return at == std::string::npos ? path : String(s.substr(at + 1));
}

String Path::extension(const String& path) {
  const std::string& s = path.bytes();
  size_t sep = lastSep(s);
  size_t dot = s.rfind('.');
  // A dot before the last separator belongs to a folder name, so "a.b/c" has no extension. Only
  // the last dot counts: "x.tar.gz" gives "gz".
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return String("");
  return String(s.substr(dot + 1));
}

String Path::withoutExtension(const String& path) {
  const std::string& s = path.bytes();
  size_t sep = lastSep(s);
  size_t dot = s.rfind('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path;
  // Cuts where extension does, so a name that starts with its only dot, such as ".cfg", leaves
  // nothing.
  return String(s.substr(0, dot));
}

String Path::join(const std::vector<String>& parts) {
  std::string out;
  for (const String& p : parts) {
    if (p.isNull() || p.empty()) continue;
    // A part with a leading slash does not restart the path: "a" and "/b" make "a//b", which
    // normalize turns into "a/b".
    if (!out.empty() && !isSep(out.back())) out += '/';
    out += p.bytes();
  }
  if (out.empty()) return String("");
  return normalize(String(std::move(out)));
}

String Path::normalize(const String& path) {
  std::string s = path.bytes();
  if (s.empty()) return path;
  // From here on only '/' separates. As an example, "C:\a\.\b\..\c\" keeps the prefix "C:", is
  // rooted and trailing, ends with the segments a and c, and comes out as "C:/a/c/".
  std::replace(s.begin(), s.end(), '\\', '/');
  std::string prefix;
  size_t i = 0;
  if (hasDrive(s)) { prefix = s.substr(0, 2); i = 2; }
  bool rooted = i < s.size() && s[i] == '/';
  bool trailing = s.back() == '/';
  std::vector<std::string> segments;
  while (i < s.size()) {
    size_t end = s.find('/', i);
    if (end == std::string::npos) end = s.size();
    std::string seg = s.substr(i, end - i);
    i = end + 1;
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      // Only a real name can be cancelled: "a/../../b" drops a, keeps the second "..", and gives
      // "../b", while "/../a" gives "/a".
      if (!segments.empty() && segments.back() != "..") segments.pop_back();
      else if (!rooted) segments.push_back(seg);  // nothing lies above a root
      continue;
    }
    segments.push_back(std::move(seg));
  }
  std::string out = prefix;
  if (rooted) out += '/';
  for (size_t k = 0; k < segments.size(); ++k) {
    if (k) out += '/';
    out += segments[k];
  }
  // Returns before the trailing slash is added, so "/" does not become "//"; "a/.." gives ".".
  if (segments.empty()) return String(out.empty() ? std::string(".") : out);
  if (trailing) out += '/';
  return String(std::move(out));
}

String Path::addTrailingSlash(const String& path) {
  const std::string& s = path.bytes();
  // An empty path stays empty, since a lone slash would turn it into the root.
  if (s.empty() || isSep(s.back())) return path;
  // Follows the path's own style: a backslash is added only when the path has backslashes and no
  // slash.
  bool backslashes = s.find('\\') != std::string::npos && s.find('/') == std::string::npos;
  return String(s + (backslashes ? "\\" : "/"));
}

String Path::removeTrailingSlashes(const String& path) {
  const std::string& s = path.bytes();
  size_t n = s.size();
  while (n > 1 && isSep(s[n - 1])) --n;
  // The loop stops at one character, so "///" shortens to "/" and the root survives.
  return n == s.size() ? path : String(s.substr(0, n));
}

bool Path::isAbsolute(const String& path) {
  const std::string& s = path.bytes();
  // Either kind of leading separator is enough, with or without a drive: "\a", "/a" and "C:/a" all
  // count.
  return (!s.empty() && isSep(s[0])) || hasDrive(s);
}

}  // namespace rt
