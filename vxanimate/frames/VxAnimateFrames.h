#pragma once
// The frames of texture-atlas animations: every spritemap of an exported atlas (a folder
// or a zip archive) merged into one collection whose frames may lie on several graphics,
// and the readers of the other sheet formats an atlas may come with (Sparrow XML, packer
// JSON, property lists, EaselJS lines).
//
// Image names read from a sheet are joined to the sheet's folder and must stay inside it:
// an absolute name or one that climbs out with ".." counts as a missing image.
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vxanimate/zip/Zip.h"

namespace vxanimate::frames {

using vexel::graphics::VxGraphic;
using vexel::graphics::frames::VxAtlasFrames;
using vexel::graphics::frames::VxFrame;

class VxAnimateFrames : public VxAtlasFrames {
  RT_CLASS(VxAnimateFrames, VxAtlasFrames, "vxanimate.frames.VxAnimateFrames")
 public:
  using Ref = rt::Ref<VxAnimateFrames>;

  // The parent graphic of every collection merged in, each once, in order of first merge.
  rt::Ref<rt::Array<rt::Ref<VxGraphic>>> parents;

  // Entries of the archive the player's loader opened last, its "Animation.json" taken out.
  static rt::Ref<zip::EntryList> zip;
  static rt::Value data;

  void construct();

  // Every spritemap of the atlas at the path: a folder, or a file whose extension is "zip".
  static Ref fromTextureAtlas(rt::String path);
  // The frames of one parsed spritemap over an image the graphic cache accepts.
  static Ref fromAnimateAtlas(rt::Value spritemap, rt::Value image);
  // One frame of a spritemap's SPRITE object; meta is accepted and not read.
  static VxFrame::Ref textureAtlasHelper(rt::Ref<VxGraphic> graphic, rt::Value sprite, rt::Value meta = {});
  // Appends the other collection's frames (shared, not copied); later names win the map.
  Ref animateConcat(rt::Ref<VxAtlasFrames> collection);
  static int32_t max(int32_t a, int32_t b) { return a < b ? b : a; }

  // Sparrow XML: a file path or a parsed document.
  static rt::Ref<VxAtlasFrames> fromSparrow(rt::Value path, rt::Value image = {});
  // Packer JSON: a file path or a parsed object.
  static rt::Ref<VxAtlasFrames> fromJson(rt::Value path, rt::Value image = {});
  static rt::Ref<VxAtlasFrames> fromEdgeAnimate(rt::String path, rt::Value image = {});
  static void texturePackerHelper(rt::String name, rt::Value entry, rt::Ref<VxAtlasFrames> frames);
  // Property lists: layout 2 (an asset name or a parsed record) and layout 3.
  static rt::Ref<VxAtlasFrames> fromStarling(rt::Value path, rt::Value image = {});
  static rt::Ref<VxAtlasFrames> fromCocos2D(rt::String path, rt::Value image = {});
  static void starlingHelper(rt::String name, rt::Value entry, rt::Ref<VxAtlasFrames> frames);
  static void cocosHelper(rt::String name, rt::Value entry, rt::Ref<VxAtlasFrames> frames);
  // The sheets of an EaselJS script (an asset name), all in one collection.
  static rt::Ref<VxAtlasFrames> fromEaselJS(rt::String path, rt::Value image = {});

  // The image a sheet names, joined to the sheet's folder; null when the name is absolute
  // or leaves the folder. An empty folder leaves the name as it is.
  static rt::String sheetImagePath(const rt::String& folder, const rt::String& image);
};

}  // namespace vxanimate::frames
