#pragma once
// The game's first screen: a still loading picture with "Loading...", and one worker
// thread that warms the sound output up with one song, decodes the listed images into
// graphics kept for the whole run, lists the song folders, then asks for the title
// screen.
//
// The engine's objects belong to the main thread: the worker decodes and loads, and
// hands everything that reaches the sound list, the graphic cache and the switch
// request to the main thread, which carries it out in order at the start of its next
// steps; the switch comes after the last image. An error escaping the worker is raised
// on the main thread, where it reaches the crash handler. Destroying the screen (or the
// application exiting) stops the worker between images and waits for it.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/text/VxText.h"

class Cache : public backend::MusicBeatState {
  RT_CLASS(Cache, backend::MusicBeatState, "Cache")
 public:
  using GraphicMap = rt::StringMap<rt::Ref<vexel::graphics::VxGraphic>>;

  rt::Ref<rt::Array<rt::String>> images;
  rt::Ref<rt::Array<rt::String>> music;
  rt::Ref<vexel::text::VxText> shitz;

  // The preloaded graphics by image name without ".png"; both made anew by create.
  static rt::Ref<GraphicMap> bitmapData;
  static rt::Ref<GraphicMap> bitmapData2;

  ~Cache() override;
  void construct(rt::Ref<vexel::addons::transition::TransitionData> transIn = nullptr,
                 rt::Ref<vexel::addons::transition::TransitionData> transOut = nullptr);
  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  // The worker's body, over the lists as they are now.
  void cache();

  // The worker's body over its own copies of the lists: a list walked on two threads at
  // once would have its walks registered from both.
  void cacheListed(const std::vector<rt::String>& images, const std::vector<rt::String>& music);

  // Stops the worker before its next image and waits for it; what it handed over and
  // the main thread has not carried out yet is dropped.
  void stopLoading();
  bool stopRequested() const { return handover_->stop; }

  // Called on the worker before each image, before it checks for a stop: a test holds
  // the worker there to leave the screen midway.
  static std::function<void(const Cache&)> beforeImageForTesting;

 private:
  // What the worker hands to the main thread, and the flag that stops it.
  struct Handover {
    std::mutex lock;
    std::deque<std::function<void()>> tasks;
    std::atomic<bool> stop{false};
  };
  // Runs f on the main thread: at once there, else at the start of its next step.
  void onMainThread(std::function<void()> f);
  // Carries out what the worker handed over, in order.
  void runHandedOver();

  std::shared_ptr<Handover> handover_ = std::make_shared<Handover>();
  std::thread worker_;
  rt::Value drain_;
  uint64_t exitListener_ = 0;
};
