#include "platform/gale/RenderThread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace gale {

RenderThread::RenderThread(SDL_Window* window, SDL_GLContext context, bool vsync)
    : window_(window), context_(context), vsync_(vsync) {
  SDL_GL_MakeCurrent(window_, nullptr);
  thread_ = std::make_unique<std::thread>([this] { loop(); });
  active_ = this;
  ++started_;
  // A window kept until exit must not have its thread still drawing while the driver is
  // torn down. The driver's libraries register some of their clean-ups lazily, after this,
  // so those run first: the owner lets the queue run out before exit (the application
  // at its exit, the test harness after its tests), and this is the last resort.
  // A forked child (a death test, say) has no render thread: its calls run in place,
  // without a context, and its copy of the thread is let go, neither waited for nor joined.
  // Nor does its exit run the steps registered before the fork: they are the parent's, and
  // the driver's join its threads, which stayed in the parent (the child's C library has
  // already taken back some of their stacks, so the join reads unmapped memory). The
  // child's output is flushed, then it ends.
  static const bool registered = [] {
    std::atexit([] { finish(); });
    pthread_atfork(nullptr, nullptr, [] {
      if (RenderThread* t = active_.exchange(nullptr)) t->orphaned_ = true;
      ::on_exit(
          [](int status, void*) {
            std::fflush(nullptr);
            std::_Exit(status);
          },
          nullptr);
    });
    return true;
  }();
  (void)registered;
}

RenderThread::~RenderThread() { stop(); }

void RenderThread::stop() {
  if (!thread_) return;
  if (orphaned_) {
    (void)thread_.release();
    return;
  }
  waitUntil(posted_);
  if (active_ == this) active_ = nullptr;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  thread_->join();
  thread_.reset();
  runMainThreadCalls();
  SDL_GL_MakeCurrent(window_, context_);
}

void RenderThread::loop() {
  SDL_GL_MakeCurrent(window_, context_);
  QueuedCalls batch;
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return !queued_.empty() || stopping_; });
    if (queued_.empty()) break;
    batch.swap(queued_);
    lock.unlock();
    batch.runAll([this] { run_.fetch_add(1, std::memory_order_release); });
    lock.lock();
    progress_.notify_all();
  }
  SDL_GL_MakeCurrent(window_, nullptr);
}

void RenderThread::submit() {
  if (pending_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    queued_.append(pending_);
  }
  work_.notify_one();
}

void RenderThread::waitUntil(uint64_t count) {
  if (run_.load(std::memory_order_acquire) < count) {
    submit();
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [&] { return run_.load(std::memory_order_acquire) >= count; });
  }
  runMainThreadCalls();
}

void RenderThread::runMainThreadCalls() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard lock(mutex_);
    if (forMain_.empty()) return;
    calls.swap(forMain_);
  }
  for (auto& call : calls) call();
}

void RenderThread::swap(SDL_Window* window) {
  RenderThread* t = queueing();
  if (!t) {
    SDL_GL_SwapWindow(window);
    return;
  }
  post([window] { SDL_GL_SwapWindow(window); });
  const uint64_t before = t->lastSwap_;
  t->lastSwap_ = t->posted_;
  t->submit();
  t->waitUntil(t->vsync_ ? t->lastSwap_ : before);
}

void RenderThread::finish() {
  if (RenderThread* t = queueing()) t->waitUntil(t->posted_);
}

void RenderThread::onMainThread(std::function<void()> call) {
  RenderThread* t = active_;
  if (!t) {
    call();
    return;
  }
  std::lock_guard lock(t->mutex_);
  t->forMain_.push_back(std::move(call));
}

}  // namespace gale
