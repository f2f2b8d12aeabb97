#include "source/Cache.h"

#include <exception>

#include "platform/gale/Application.h"
#include "platform/prism/BitmapData.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/Files.h"
#include "source/backend/Paths.h"
#include "source/states/TitleState.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxRect.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSignal.h"

RT_REGISTER(Cache)
void Cache::bind(rt::ClassBuilder<Cache>& c) {
  c.field("images", &Cache::images);
  c.field("music", &Cache::music);
  c.field("shitz", &Cache::shitz);
  c.staticField("bitmapData", &Cache::bitmapData);
  c.staticField("bitmapData2", &Cache::bitmapData2);
  c.method("create", &Cache::create);
  c.method("update", &Cache::update, {"elapsed"});
  c.method("cache", &Cache::cache);
  c.constructor<rt::Ref<vexel::addons::transition::TransitionData>,
                rt::Ref<vexel::addons::transition::TransitionData>>({{"transIn", rt::Value()}, {"transOut", rt::Value()}});
}

rt::Ref<Cache::GraphicMap> Cache::bitmapData;
rt::Ref<Cache::GraphicMap> Cache::bitmapData2;
std::function<void(const Cache&)> Cache::beforeImageForTesting;

namespace {

using vexel::VxG;

// The folders whose pictures are preloaded, in pass order.
constexpr const char* kImageFolders[] = {"mods/images", "mods/images/custHPsys", "assets/shared/images/characters"};
constexpr const char* kSongFolder = "assets/songs";
constexpr const char* kWarmUpSong = "kessolin";

// The loading screen whose worker runs on this thread; null on every other thread.
thread_local const Cache* workerOf = nullptr;

// The entry names of a folder; a folder that is not there lists as empty.
std::vector<rt::String> listFolder(const char* folder) {
  const rt::String path = rt::FileSystem::absolutePath(folder);
  if (!rt::FileSystem::isDirectory(path)) return {};
  return rt::FileSystem::readDirectory(path);
}

}  // namespace

Cache::~Cache() { stopLoading(); }

void Cache::construct(rt::Ref<vexel::addons::transition::TransitionData> transIn,
                      rt::Ref<vexel::addons::transition::TransitionData> transOut) {
  images = rt::make<rt::Array<rt::String>>();
  music = rt::make<rt::Array<rt::String>>();
  MusicBeatState::construct(std::move(transIn), std::move(transOut));
}

void Cache::create() {
  VxG::mouse->set_visible(false);
  VxG::worldBounds->set(0, 0, 0, 0);
  bitmapData = rt::make<GraphicMap>();
  bitmapData2 = rt::make<GraphicMap>();

  auto picture = rt::make<vexel::VxSprite>(0, 0);
  picture->loadGraphic(rt::Value(backend::Paths::image("Zindle")));
  picture->x = (VxG::width - picture->get_width()) / 2;
  picture->y = (VxG::height - picture->get_height()) / 2;
  add(picture);

  shitz = rt::make<vexel::text::VxText>(12, 12, 0, "Loading...", 12);
  shitz->scrollFactor->set(0, 0);
  shitz->setFormat("Solvanne Mono", 32, static_cast<int32_t>(0xFFFFFFFFu), "left",
                   vexel::text::VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF000000u));
  add(shitz);

  // A folder named like a picture is no picture: only regular files are listed.
  for (const char* folder : kImageFolders)
    for (const rt::String& name : listFolder(folder))
      if (name.view().ends_with(".png") && backend::files::isFile(rt::String(folder) + "/" + name)) images->push(name);
  for (const rt::String& name : listFolder(kSongFolder)) music->push(name);

  // The worker's hand-overs are carried out at the start of every step, whether or not
  // this screen is updated (the fade over it holds its updates back).
  drain_ = rt::bindWeak(this, &Cache::runHandedOver);
  VxG::signals->preUpdate->add(drain_);
  if (gale::Application* app = gale::Application::current()) {
    rt::WeakRef<Cache> self(this);
    exitListener_ = app->onExit.add([self](int32_t) {
      if (auto screen = self.lock()) screen->stopLoading();
    });
  }
  worker_ = std::thread([this, images = images->items(), music = music->items()] {
    workerOf = this;
    cacheListed(images, music);
  });

  MusicBeatState::create();
}

void Cache::update(double elapsed) { MusicBeatState::update(elapsed); }

void Cache::destroy() {
  stopLoading();
  if (!drain_.isNull() && VxG::signals) VxG::signals->preUpdate->remove(drain_);
  drain_ = rt::Value();
  if (exitListener_)
    if (gale::Application* app = gale::Application::current()) app->onExit.remove(exitListener_);
  exitListener_ = 0;
  MusicBeatState::destroy();
}

void Cache::stopLoading() {
  handover_->stop = true;
  if (worker_.joinable() && std::this_thread::get_id() != worker_.get_id()) worker_.join();
  std::lock_guard<std::mutex> hold(handover_->lock);
  handover_->tasks.clear();
}

void Cache::onMainThread(std::function<void()> f) {
  if (workerOf != this) {
    f();
    return;
  }
  std::lock_guard<std::mutex> hold(handover_->lock);
  handover_->tasks.push_back(std::move(f));
}

void Cache::runHandedOver() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> hold(handover_->lock);
      if (handover_->tasks.empty()) return;
      task = std::move(handover_->tasks.front());
      handover_->tasks.pop_front();
    }
    task();
  }
}

void Cache::cache() {
  const std::vector<rt::String> imageList = images->items(), musicList = music->items();
  cacheListed(imageList, musicList);
}

void Cache::cacheListed(const std::vector<rt::String>& images, const std::vector<rt::String>& music) {
  try {
    for (const char* part : {"/Voices", "/Inst"}) {
      const rt::String key = backend::Paths::formatToSongPath(kWarmUpSong) + part;
      // Missing or unreadable (a line says which): the sound object stays empty, plays
      // nothing, and still joins the list.
      rt::Ref<prism::Sound> sound = backend::Paths::returnSound(nullptr, key, "songs");
      onMainThread([sound] {
        auto warmUp = rt::make<vexel::sound::VxSound>();
        warmUp->loadEmbedded(rt::Value(sound));
        warmUp->play();
        warmUp->set_volume(0.00001);
        VxG::sound->list->add(warmUp);
      });
    }
    for (const char* folder : kImageFolders) {
      for (const rt::String& name : images) {
        if (beforeImageForTesting) beforeImageForTesting(*this);
        if (handover_->stop) return;
        const rt::String file = rt::String(folder) + "/" + name;
        // Kept as the file's bytes until something uses them: decoded, the character sheets
        // alone would hold tens of megabytes that nothing may ever read.
        rt::Ref<prism::BitmapData> bitmap = prism::BitmapData::fromFileKeptEncoded(file);
        onMainThread([bitmap, name] {
          auto graphic = vexel::graphics::VxGraphic::fromBitmapData(bitmap);
          graphic->persist = true;
          graphic->set_destroyOnNoUse(false);
          bitmapData->set(rt::replace(name, ".png", ""), graphic);
          RT_TRACE(name);
        });
      }
    }
    for (const rt::String& name : music) onMainThread([name] { RT_TRACE(name); });
    onMainThread([] { VxG::switchState(vexel::NextState::fromState(rt::make<states::TitleState>())); });
  } catch (...) {
    // Raised again on the main thread, inside its step, where the crash handler sees it.
    onMainThread([error = std::current_exception()] { std::rethrow_exception(error); });
  }
}
