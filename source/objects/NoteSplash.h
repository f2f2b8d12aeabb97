#pragma once
// The burst over a receptor when a note is hit well: one of the skin's complete splash
// sets at random, at a random frame rate of its configured range and with the offset
// the configuration gives its set and lane, coloured like its note through its own
// copy of the note's palette. It kills itself when its animation has played once.
#include <cstdint>

#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/objects/PixelSplashShader.h"
#include "vexel/VxSprite.h"

namespace objects {

class Note;

class NoteSplash : public vexel::VxSprite {
  RT_CLASS(NoteSplash, vexel::VxSprite, "objects.NoteSplash")
 public:
  // The configuration of a skin: { anim, minFps, maxFps, offsets }.
  using Config = rt::Record;

  static rt::String defaultNoteSplash;
  static rt::Ref<rt::StringMap<rt::Ref<Config>>> configs;
  static double aliveTime;
  static double buggedKillTime;

  rt::Ref<PixelSplashShaderRef> rgbShader;
  rt::String idleAnim;
  rt::String _textureLoaded;
  rt::String _configLoaded;
  int32_t maxAnims = 2;

  void construct(double x = 0, double y = 0);

  void setupNoteSplash(double x, double y, int32_t noteData = 0, const rt::Ref<Note>& note = nullptr);
  rt::Ref<Config> loadAnims(const rt::String& skin, const rt::String& animName = nullptr);
  bool addAnimAndCheck(const rt::String& name, const rt::String& anim, int32_t framerate = 24, bool loop = false);
  void update(double elapsed) override;
  void destroy() override;

  // Reads "images/<skin>.txt" once per skin; null (and nothing cached) without lines.
  static rt::Ref<Config> precacheConfig(const rt::String& skin);
  static rt::String getSplashSkinPostfix();

 private:
  rt::Ref<vexel::animation::VxAnimationController> makeAnimationController() override;
  rt::Ref<NoteSplash> self() { return rt::Ref<NoteSplash>(this); }
};

}  // namespace objects
