#pragma once
// The thread that owns the window's GL context. The main thread queues GL calls for it
// (GLCalls.h maps every gl name onto a queueing call), so the driver's work on a frame,
// which with a software rasteriser is most of a draw call, runs while the main thread
// goes on with the next frame's update and draw walk. A call that returns something, or
// reads or writes the caller's memory in place, waits for the thread to run everything
// queued before it and then itself. With no render thread running, calls run in place.
//
// Without vsync the main thread may be one frame ahead of the frame being drawn; with
// vsync the refresh paces both, and a swap waits for its own frame, so nothing shown
// lags what the main thread last updated by more than it did without the thread.
//
// The render thread.
//
// - A render thread owns the window's GL context (`gale::RenderThread`, made by the window).
//   Every gl name the platform calls is mapped by `platform/gale/GL.h` onto a call of
//   `gale::glcall` (`GLCalls.h`), which queues it for that thread; calls that answer
//   something or use the caller's memory in place run there and are waited for. Only the
//   thread that made the render thread queues: calls made on the render thread itself run
//   in place, and so do those of any other thread, which has no context (the loading
//   worker's texture-size query gets no answer). `GL.h` leaves out the core header's
//   prototypes, so a gl function without a mapping does not compile: a new one goes into
//   `GLCalls`. The main thread therefore never waits for the driver's work on a draw (with
//   the software rasteriser, most of a draw call) except where it asks for an answer: a
//   frame's draws run while the next frame updates and walks its display tree. Without
//   vsync the main thread may be one frame ahead of the frame being drawn (the swap waits
//   for the swap before); with vsync a swap waits for its own frame. What the main thread
//   set or asked before and can answer alone it answers without a wait (the draw
//   framebuffer's binding, the window framebuffer's stencil size, and the context's largest
//   texture side, which every picture decoded asks: `NativeOpenGLRenderContext::getParameter`); uniform arrays, names to
//   delete and pictures of four-byte pixels up to 1 MB are copied into the queue. Queued
//   calls are stored one after another in blocks the queue reuses (`gale::QueuedCalls`), a
//   uniform's few values inside the call, so a frame's calls allocate nothing. The
//   frame's GL error check runs on the render thread; its report reaches the main thread at
//   its next wait or swap (`RenderThread::onMainThread`). At exit the queue is let run out
//   before the driver's libraries are torn down. A forked child (a death test) has no render
//   thread: its calls run in place without a context, and the window lets the parent's
//   thread object, its context and its SDL window go without waiting for, joining or
//   destroying them, and the application does not stop the video system (the driver's own
//   threads stayed in the parent too: its teardown would join them, and crash or hang). Its
//   exit flushes its output and skips every exit step registered before the fork: the
//   driver's join those threads, whose stacks the child's C library has partly taken back.
//   A lost window or
//   display never takes the ordinary exit: the display's error handlers (`gale::ExitGuard`)
//   end the process at once with code 1, since the exit handler that lets the queue run
//   out would wait for a render thread blocked on the display lock the erring thread holds.
//   A termination request asks the event loop to quit, and ends the process with 143
//   when the loop has not taken it within ten seconds or a second one comes; once a quit is
//   taken the ordinary exit has no deadline (its saves sync to the disk, which a loaded
//   machine can make take seconds).
#include <SDL2/SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/gale/QueuedCalls.h"

namespace gale {

class RenderThread {
 public:
  // Makes the context current on a new thread, no longer on this one.
  RenderThread(SDL_Window* window, SDL_GLContext context, bool vsync);
  // Runs what is queued, ends the thread and makes the context current here again.
  ~RenderThread();
  RenderThread(const RenderThread&) = delete;
  RenderThread& operator=(const RenderThread&) = delete;

  // True in a forked child for the parent's render thread, which does not exist there:
  // its owner lets it go without destroying it (its waits and locks are the parent's).
  bool orphaned() const { return orphaned_; }

  // True while a render thread owns the context.
  static bool running() { return active_ != nullptr; }
  // True when calls made on this thread go to the queue: a render thread runs and this is
  // the thread that made it.
  static bool queuesCalls() { return queueing() != nullptr; }
  // True when GL calls made here have a context to reach: the render thread's from the
  // thread that queues for it, or one current here (the render thread's own among them).
  static bool hasContext() { return queueing() != nullptr || SDL_GL_GetCurrentContext() != nullptr; }
  // How many render threads have started: a new one holds a new context.
  static uint64_t contextCount() { return started_; }

  // Queues a call (run in place with no render thread).
  template <class F>
  static void post(F&& call) {
    if (RenderThread* t = queueing()) {
      t->pending_.push(std::forward<F>(call));
      ++t->posted_;
    } else {
      call();
    }
  }

  // Runs a call on the context's thread after everything queued and returns its result.
  template <class F>
  static auto call(F&& f) -> decltype(f()) {
    using Result = decltype(f());
    RenderThread* t = queueing();
    if (!t) return f();
    if constexpr (std::is_void_v<Result>) {
      post([&f] { f(); });
      t->waitUntilRun(t->posted_);
    } else {
      Result result{};
      post([&f, &result] { result = f(); });
      t->waitUntilRun(t->posted_);
      return result;
    }
  }

  // How many calls have been queued so far; waitUntilRun(n) returns once the first n
  // have run, so memory a queued call reads can be reused after it.
  static uint64_t posted() {
    RenderThread* t = queueing();
    return t ? t->posted_ : 0;
  }
  static void waitUntilRun(uint64_t count) {
    if (RenderThread* t = queueing()) t->waitUntil(count);
  }

  // Hands what is queued to the thread now, without waiting for it.
  static void flush() {
    if (RenderThread* t = queueing()) t->submit();
  }
  // Queues the window's swap and hands the frame to the thread; returns when the frame
  // before (with vsync, this frame) has been swapped.
  static void swap(SDL_Window* window);
  // Waits until every queued call has run.
  static void finish();
  // From the render thread: runs a call on the main thread at its next wait or swap
  // (reports, which may reach test hooks and logs that are not thread-safe).
  static void onMainThread(std::function<void()> call);

 private:
  void loop();
  // Runs what is queued, ends the thread and makes the context current here again.
  void stop();
  void submit();
  void waitUntil(uint64_t count);
  void runMainThreadCalls();

  // The thread to queue for: only the thread that made it queues. On the render thread a
  // call runs in place (a queued call that calls GL must not wait behind itself), and so
  // it does on any other thread, which holds no context.
  static RenderThread* queueing() {
    RenderThread* t = active_;
    return t && std::this_thread::get_id() == t->owner_ ? t : nullptr;
  }

  static inline std::atomic<RenderThread*> active_{nullptr};
  static inline uint64_t started_ = 0;
  SDL_Window* window_;
  SDL_GLContext context_;
  bool vsync_;
  QueuedCalls pending_;                         // main thread only
  uint64_t posted_ = 0;                         // main thread only
  uint64_t lastSwap_ = 0;                       // main thread only: the last swap's count
  std::atomic<uint64_t> run_{0};                // calls run, written by the render thread
  std::mutex mutex_;
  std::condition_variable work_, progress_;
  QueuedCalls queued_;                          // under mutex_
  std::vector<std::function<void()>> forMain_;  // under mutex_
  bool stopping_ = false;                       // under mutex_
  // Let go unjoined in a forked child, where the thread does not exist.
  std::unique_ptr<std::thread> thread_;
  bool orphaned_ = false;
  const std::thread::id owner_ = std::this_thread::get_id();  // the thread that queues
};

}  // namespace gale
