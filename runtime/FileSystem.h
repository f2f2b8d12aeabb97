#pragma once
// Files, folders and path text.
//
// Paths are UTF-8 text, relative to the working folder unless absolute. Every failing
// operation throws a String naming the operation, the path and the system's reason.
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/Bytes.h"
#include "runtime/Value.h"

namespace rt {

class FileSystem {
 public:
  // A file or a folder is there.
  static bool exists(const String& path);
  static bool isDirectory(const String& path);
  // A regular file is there, links followed: what the reads below read.
  static bool isFile(const String& path);

  // Whole files. Text is read and written as its bytes, without any conversion. Only a
  // regular file is read (links followed), never waiting on it: a folder, a pipe or a
  // device throws, and so does a file larger than `most` bytes, before its bytes are read.
  static constexpr int64_t kMostText = int64_t(64) << 20;
  static constexpr int64_t kMostBytes = int64_t(256) << 20;
  static String readText(const String& path, int64_t most = kMostText);
  static Ref<Bytes> readBytes(const String& path, int64_t most = kMostBytes);
  static void writeText(const String& path, const String& text);
  static void writeBytes(const String& path, const Bytes& bytes);
  static void writeBytes(const String& path, const std::vector<uint8_t>& bytes);

  // The entry names of a folder (no "." or ".."), in code-point order.
  static std::vector<String> readDirectory(const String& path);
  // Creates the folder and any missing parents; an existing folder is fine.
  static void createDirectory(const String& path);
  static void deleteFile(const String& path);
  // The folder must be empty.
  static void deleteDirectory(const String& path);
  // Replaces an existing file at the destination.
  static void rename(const String& from, const String& to);

  // The real absolute path with links resolved; null when nothing is there.
  static String fullPath(const String& path);
  // The path made absolute against the working folder and normalised; nothing needs
  // to exist there.
  static String absolutePath(const String& path);

  // The working folder, absolute, without a trailing slash.
  static String workingDirectory();
  static void setWorkingDirectory(const String& path);
};

// Path text. Both "/" and "\" separate; results use "/" where they build new text.
class Path {
 public:
  // Up to the last separator ("" when there is none; "/" for a file at the root).
  static String directory(const String& path);
  // After the last separator.
  static String withoutDirectory(const String& path);
  // The file name's text after its last "." ("" when it has none).
  static String extension(const String& path);
  static String withoutExtension(const String& path);
  // Joins the non-empty parts with "/" and normalises the result.
  static String join(const std::vector<String>& parts);
  // "\" becomes "/", repeated separators and "." segments go, "a/.." pairs cancel; a
  // leading "/", a drive letter, leading ".." of a relative path and a trailing slash
  // are kept. A path that cancels out entirely is ".".
  static String normalize(const String& path);
  // Ends the path with a separator ("\" when it only uses those); "" stays "".
  static String addTrailingSlash(const String& path);
  static String removeTrailingSlashes(const String& path);
  // Starts at a root: "/", "\" or a drive letter with ":".
  static bool isAbsolute(const String& path);
};

}  // namespace rt
