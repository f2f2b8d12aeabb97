#pragma once
// What the notes of one batch (a chart's notes being made) look up alike, looked up once:
// whether a skin's picture exists, its sprite sheet or picture grid, and the frames of each
// animation prefix. While no batch is open every question goes straight to Paths and the
// animation controller, so a file added later is found by the next note; during one, no
// script runs and nothing adds files. A batch also starts afresh when the mod folders, the
// level or the tracked-asset list it was answering for change.
//
// A sheet or picture that is not found is not kept: the next note asks again and gets the
// same trace line a lone note would.
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/String.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"

namespace objects {

class NoteSkinBatch {
 public:
  using IndexList = vexel::animation::VxAnimationController::IndexList;

  NoteSkinBatch();
  ~NoteSkinBatch();
  NoteSkinBatch(const NoteSkinBatch&) = delete;
  NoteSkinBatch& operator=(const NoteSkinBatch&) = delete;

  // Paths::fileExists(path, "IMAGE").
  static bool imageExists(const rt::String& path);
  // Paths::getSparrowAtlas(key) and Paths::image(key), with the tracked-asset entries
  // each call adds.
  static rt::Ref<vexel::graphics::frames::VxAtlasFrames> sparrowAtlas(const rt::String& key);
  static rt::Ref<vexel::graphics::VxGraphic> image(const rt::String& key);
  // The frame indices the sprite's addByPrefix would give an animation of this prefix,
  // sorted as it sorts them; empty when the prefix finds no frame. Null outside a batch.
  // The list is shared: hand it on with the controller's addShared, or a copy of it.
  static rt::Ref<IndexList> prefixFrames(vexel::VxSprite& sprite, const rt::String& prefix);
  // The chart's field of that name (null without a chart); during a batch kept per name
  // while the chart is the same record, unchanged since.
  static rt::Value chartField(const rt::String& name);
};

}  // namespace objects
