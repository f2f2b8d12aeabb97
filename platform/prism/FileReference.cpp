#include "platform/prism/FileReference.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <utility>

#include "platform/gale/Application.h"
#include "platform/gale/Input.h"
#include "platform/gale/Log.h"
#include "runtime/FileSystem.h"

extern "C" char** environ;

namespace prism {

RT_REGISTER(FileFilter)
void FileFilter::bind(rt::ClassBuilder<FileFilter>& c) {
  c.field("description", &FileFilter::description);
  c.field("extension", &FileFilter::extension);
  c.constructor<rt::String, rt::String>({"description", "extension"});
}

RT_REGISTER(FileReference)
void FileReference::bind(rt::ClassBuilder<FileReference>& c) {
  c.readOnly("name", &FileReference::get_name);
  c.readOnly("path", &FileReference::get_path);
  c.method("browse", &FileReference::browse, {"typeFilter"});
  c.method("save", &FileReference::save, {"data", "defaultFileName"});
  c.constructor<>();
}

std::vector<std::string> FileDialogRequest::argv() const {
  std::vector<std::string> args = {"zenity", "--file-selection"};
  if (save) {
    args.insert(args.end(), {"--save", "--confirm-overwrite"});
    // Inside the one argument, so no name reads as an option of its own.
    if (!proposedName.empty()) args.push_back("--filename=" + proposedName);
  } else if (!folder.empty()) {
    args.push_back("--filename=" + folder);
  }
  for (const std::string& filter : filters) args.push_back("--file-filter=" + filter);
  return args;
}

namespace {

FileDialogAnswer failure(std::string why) {
  FileDialogAnswer answer;
  answer.outcome = FileDialogAnswer::Outcome::Error;
  answer.error = std::move(why);
  return answer;
}

std::string afterLastSlash(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// zenity's form of a filter, "JSON | *.json"; empty when it names no extension. Its
// separator "|" is left out of the parts.
std::string zenityFilter(const FileFilter& filter) {
  std::string patterns;
  std::string piece;
  const std::string extension = filter.extension.isNull() ? std::string() : filter.extension.text();
  auto endPiece = [&] {
    if (!piece.empty()) {
      if (!patterns.empty()) patterns += ' ';
      patterns += piece[0] == '*' ? piece : piece[0] == '.' ? "*" + piece : "*." + piece;
    }
    piece.clear();
  };
  for (char ch : extension) {
    if (ch == ';' || ch == ',' || ch == ' ') endPiece();
    else if (ch != '|') piece += ch;
  }
  endPiece();
  if (patterns.empty()) return {};
  std::string name;
  if (!filter.description.isNull())
    for (char ch : filter.description.text())
      if (ch != '|') name += ch;
  return (name.empty() ? patterns : name) + " | " + patterns;
}

// One open dialog's back end, polled every frame until it answers.
class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  virtual std::optional<FileDialogAnswer> poll() = 0;
};

class ScriptedDialog final : public DialogBackend {
 public:
  ScriptedDialog(FileReference::Provider provider, FileDialogRequest request)
      : provider_(std::move(provider)), request_(std::move(request)) {}
  std::optional<FileDialogAnswer> poll() override { return provider_(request_); }

 private:
  FileReference::Provider provider_;
  FileDialogRequest request_;
};

// zenity as a child process: its standard output (the chosen path) and error (for the
// diagnostic) come through pipes read without waiting.
class ZenityDialog final : public DialogBackend {
 public:
  // Null, with the failure, when it cannot be started (no zenity on the PATH).
  static std::unique_ptr<ZenityDialog> start(const FileDialogRequest& request, FileDialogAnswer& failed);
  ~ZenityDialog() override;
  std::optional<FileDialogAnswer> poll() override;

 private:
  static constexpr size_t kMaxAnswer = 64 * 1024;  // far beyond any path
  static constexpr size_t kErrorTail = 4 * 1024;
  void drain();
  FileDialogAnswer ended(int status);

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  std::string answer_, errors_;
  bool answerTooLong_ = false;
};

std::unique_ptr<ZenityDialog> ZenityDialog::start(const FileDialogRequest& request, FileDialogAnswer& failed) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    failed = failure(std::string("cannot start zenity: ") + std::strerror(errno));
    return nullptr;
  }
  if (::pipe2(err, O_CLOEXEC) != 0) {
    failed = failure(std::string("cannot start zenity: ") + std::strerror(errno));
    ::close(out[0]);
    ::close(out[1]);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // The game's own files and sockets stay its own.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  const std::vector<std::string> args = request.argv();
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned != 0) {
    ::close(out[0]);
    ::close(err[0]);
    failed = failure(std::string("cannot start zenity: ") + std::strerror(spawned));
    return nullptr;
  }
  auto dialog = std::unique_ptr<ZenityDialog>(new ZenityDialog());
  dialog->pid_ = pid;
  dialog->out_ = out[0];
  dialog->err_ = err[0];
  for (int fd : {out[0], err[0]}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  return dialog;
}

ZenityDialog::~ZenityDialog() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

void ZenityDialog::drain() {
  char chunk[4096];
  for (int* fd : {&out_, &err_}) {
    while (*fd >= 0) {
      const ssize_t n = ::read(*fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;  // nothing more for now
      if (n == 0) {
        ::close(*fd);
        *fd = -1;
        break;
      }
      if (fd == &out_) {
        if (answer_.size() + static_cast<size_t>(n) > kMaxAnswer) answerTooLong_ = true;
        else answer_.append(chunk, static_cast<size_t>(n));
      } else {
        errors_.append(chunk, static_cast<size_t>(n));
        if (errors_.size() > 2 * kErrorTail) errors_.erase(0, errors_.size() - kErrorTail);
      }
    }
  }
}

std::optional<FileDialogAnswer> ZenityDialog::poll() {
  drain();
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == 0 || (done < 0 && errno == EINTR)) return std::nullopt;
  if (done < 0) {
    pid_ = -1;
    return failure(std::string("lost track of zenity: ") + std::strerror(errno));
  }
  pid_ = -1;
  drain();
  return ended(status);
}

FileDialogAnswer ZenityDialog::ended(int status) {
  if (WIFSIGNALED(status)) return failure("zenity ended by signal " + std::to_string(WTERMSIG(status)));
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 1) return FileDialogAnswer{FileDialogAnswer::Outcome::Cancel, {}, {}};
  if (code == 0) {
    std::string path = answer_;
    if (!path.empty() && path.back() == '\n') path.pop_back();
    if (answerTooLong_) return failure("zenity answered more than a path");
    if (path.empty()) return failure("zenity chose no file");
    return FileDialogAnswer{FileDialogAnswer::Outcome::Select, std::move(path), {}};
  }
  // Its last line of errors, on the diagnostic's one line.
  std::string last = errors_;
  while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.pop_back();
  if (const size_t end = last.find_last_of("\r\n"); end != std::string::npos) last.erase(0, end + 1);
  return failure("zenity exited with status " + std::to_string(code) + (last.empty() ? "" : ": " + last));
}

// Writes the text to a new file beside the target and renames it over the target once
// whole; on any failure the temporary file goes and the old file stays. Returns the
// failure, or an empty text.
std::string replaceFile(std::string target, const std::string& text) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A link chosen stays a link: the file it points at is replaced.
  if (fs::is_symlink(target, ec)) {
    const fs::path real = fs::canonical(target, ec);
    if (!ec) target = real.string();
  }
  const std::string base = afterLastSlash(target);
  if (base.empty()) return "it names no file";
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && S_ISDIR(old.st_mode)) return "it is a folder";
  const std::string folder = target.substr(0, target.size() - base.size());
  // Hidden while it is written; a long name is not made longer than the system allows.
  const std::string stem = "." + (base.size() > 200 ? std::string("save") : base) + "." + std::to_string(::getpid());
  static uint32_t counter = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = folder + stem + "-" + std::to_string(++counter) + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return "cannot make \"" + temp + "\": " + std::strerror(errno);
  }
  if (fd < 0) return "no free name for a temporary file beside it";
  // The replacement keeps the old file's permissions (best effort).
  if (existed) (void)::fchmod(fd, old.st_mode & 07777);
  std::string failed;
  size_t done = 0;
  while (done < text.size() && failed.empty()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failed = "cannot write \"" + temp + "\": " + std::strerror(n < 0 ? errno : EIO);
    else done += static_cast<size_t>(n);
  }
  if (failed.empty() && ::fsync(fd) != 0) failed = "cannot write \"" + temp + "\": " + std::strerror(errno);
  if (::close(fd) != 0 && failed.empty()) failed = "cannot write \"" + temp + "\": " + std::strerror(errno);
  if (failed.empty() && ::rename(temp.c_str(), target.c_str()) != 0)
    failed = "cannot replace it: " + std::string(std::strerror(errno));
  if (!failed.empty()) ::unlink(temp.c_str());
  return failed;
}

struct OpenDialog {
  rt::Ref<FileReference> reference;
  std::optional<std::string> text;  // what a save writes
  std::unique_ptr<DialogBackend> backend;
  bool keysReleased = false;
};

struct Dialogs {
  std::unique_ptr<OpenDialog> open;
  // Dialogs refused or failed before they opened, answered at the next poll.
  std::deque<std::pair<rt::Ref<FileReference>, FileDialogAnswer>> refused;
  FileReference::Provider provider;
  gale::Application* exitWatched = nullptr;
};
// Never destroyed: a dialog still open at exit is closed by the application's exit event.
Dialogs& dialogs() {
  static auto* d = new Dialogs();
  return *d;
}

// Drops the open dialog (ending zenity) and what waits to be answered, without outcomes.
void closeAll() {
  Dialogs& d = dialogs();
  const bool wasOpen = d.open != nullptr;
  d.open.reset();
  d.refused.clear();
  if (wasOpen) gale::Input::current().setModal(false);
}

void watchExit() {
  Dialogs& d = dialogs();
  gale::Application* app = gale::Application::current();
  if (!app || d.exitWatched == app) return;
  d.exitWatched = app;
  app->onExit.add([](int32_t) { closeAll(); });
}

}  // namespace

void FileReference::browse(rt::Ref<rt::Array<rt::Ref<FileFilter>>> typeFilter) {
  FileDialogRequest request;
  // Where the game's files are, rather than zenity's list of recent files.
  request.folder = rt::FileSystem::workingDirectory().text() + "/";
  if (typeFilter)
    for (int32_t i = 0; i < typeFilter->length(); ++i)
      if (rt::Ref<FileFilter> filter = typeFilter->get(i)) {
        std::string text = zenityFilter(*filter);
        if (!text.empty()) request.filters.push_back(std::move(text));
      }
  open(std::move(request), std::nullopt);
}

void FileReference::save(rt::String data, rt::String defaultFileName) {
  FileDialogRequest request;
  request.save = true;
  if (!defaultFileName.isNull()) request.proposedName = afterLastSlash(defaultFileName.text());
  if (data.isNull()) {
    dialogs().refused.emplace_back(rt::Ref<FileReference>(this), failure("there is no text to save"));
    return;
  }
  open(std::move(request), data.text());
}

void FileReference::open(FileDialogRequest request, std::optional<std::string> text) {
  Dialogs& d = dialogs();
  rt::Ref<FileReference> self(this);
  if (d.open) {
    d.refused.emplace_back(self, failure("another file dialog is open"));
    return;
  }
  std::unique_ptr<DialogBackend> backend;
  if (d.provider) {
    backend = std::make_unique<ScriptedDialog>(d.provider, std::move(request));
  } else {
    FileDialogAnswer failed;
    backend = ZenityDialog::start(request, failed);
    if (!backend) {
      d.refused.emplace_back(self, std::move(failed));
      return;
    }
  }
  d.open = std::make_unique<OpenDialog>(OpenDialog{self, std::move(text), std::move(backend)});
  watchExit();
  gale::Input::current().setModal(true);
}

bool FileReference::dialogOpen() { return dialogs().open != nullptr; }

void FileReference::pollDialogs() {
  Dialogs& d = dialogs();
  if (d.open) {
    // At a frame of its own, as the releases of a focus loss come with the next events.
    if (!d.open->keysReleased) {
      d.open->keysReleased = true;
      gale::Input::current().releaseHeld();
    }
    if (std::optional<FileDialogAnswer> answer = d.open->backend->poll()) {
      std::unique_ptr<OpenDialog> done = std::move(d.open);
      gale::Input::current().setModal(false);
      done->reference->finish(*answer, done->text);
    }
  }
  // One at a time, so that a listener's error leaves the rest for the next frame.
  while (!d.refused.empty()) {
    auto [reference, answer] = std::move(d.refused.front());
    d.refused.pop_front();
    reference->finish(answer, std::nullopt);
  }
}

void FileReference::finish(const FileDialogAnswer& answer, const std::optional<std::string>& text) {
  FileDialogAnswer outcome = answer;
  if (outcome.outcome == FileDialogAnswer::Outcome::Select) {
    const std::string path = rt::FileSystem::absolutePath(rt::String(outcome.path)).text();
    if (text) {
      std::string failed = replaceFile(path, *text);
      if (!failed.empty()) outcome = failure("cannot save \"" + path + "\": " + failed);
    }
    if (outcome.outcome == FileDialogAnswer::Outcome::Select) {
      path_ = rt::String(path);
      name_ = rt::String(afterLastSlash(path));
    }
  }
  const char* type = SELECT;
  if (outcome.outcome == FileDialogAnswer::Outcome::Cancel) type = CANCEL;
  if (outcome.outcome == FileDialogAnswer::Outcome::Error) {
    type = IO_ERROR;
    std::string line = "File dialog: " + outcome.error;
    for (char& ch : line)
      if (ch == '\n' || ch == '\r') ch = ' ';
    gale::Log::warn(rt::String(line));
  }
  rt::Ref<FileReference> keep(this);
  dispatchEvent(rt::make<Event>(type));
}

void FileReference::setProviderForTesting(Provider provider) {
  closeAll();
  dialogs().provider = std::move(provider);
}

}  // namespace prism
