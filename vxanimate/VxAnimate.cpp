/*
 * Loads a texture-atlas animation and draws it by walking its symbol tree. Either loader parses
 * the description, hands it to `anim`, then sets the sprite's frames and its origin. On each draw,
 * parseElement starts the recursion between walk and walkLayers, which combines matrices and
 * colours going down and ends in drawLimbOn at each bitmap. Filtered parts take the same walk into
 * a filter camera first and are then drawn as a single cached frame. The walk shares `_mat`,
 * `_point`, `rect`, `_flashRect` and the per-depth levels as scratch state, so one drawing pass
 * must finish before another begins.
 */
#include "vxanimate/VxAnimate.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/prism/Assets.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "runtime/Xml.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vxanimate/animate/ButtonEvent.h"
#include "vxanimate/data/AtlasLog.h"
#include "vxanimate/frames/VxAnimateFrames.h"
#include "vxanimate/zip/Zip.h"

namespace vxanimate {

using animate::SymbolParameters;
using animate::VxAnim;
using animate::VxElement;
using animate::VxSymbol;
using data::Loop;
using data::SymbolT;
using vexel::CameraList;
using vexel::VxCamera;
using vexel::VxG;
using vexel::graphics::VxGraphic;
using vexel::graphics::frames::VxFrame;
using vexel::graphics::frames::VxFrameKind;
using vexel::math::VxMatrix;

// The strings are the names by which the runtime reaches the members. Defaults for trailing
// arguments are repeated here because a call by name cannot see the C++ default arguments, so keep
// the two in step.
RT_REGISTER(VxAnimate)
void VxAnimate::bind(rt::ClassBuilder<VxAnimate>& c) {
  using A = VxAnimate;
  c.field("anim", &A::anim);
  c.field("showPivot", &A::showPivot);
  c.field("pressed", &A::pressed);
  c.field("renderer", &A::renderer);
  c.field("filterCamera", &A::filterCamera);
  c.field("rect", &A::rect);
  c.field("_mat", &A::_mat);
  c.field("_pivot", &A::_pivot);
  c.field("_indicator", &A::_indicator);
  c.method("loadAtlas", &A::loadAtlas, {"path"});
  c.method("atlasSetting", &A::atlasSetting, {"path"});
  c.method("loadAtlasEx", &A::loadAtlasEx, {"img", "spritemap", "animation"});
  c.staticMethod("_removeBOM", &A::_removeBOM, {"text"});
  c.method("setTheSettings", &A::setTheSettings, {"settings"});
  c.method("setButtonPack", &A::setButtonPack, {"button", "callbacks", "sound"});
  c.method("setButtonFrames", &A::setButtonFrames, {"frame"});
  c.method("updateAnimation", &A::updateAnimation, {"elapsed"});
  c.method("destroy", &A::destroy);
  c.method("draw", &A::draw);
  c.method("parseElement", &A::parseElement,
           {"instance", "curFrame", "m", "colorFilter", {"mainSymbol", false}, {"filterInstance", rt::Value()},
            {"cameras", rt::Value()}});
  c.method("drawLimb", &A::drawLimb,
           {"limb", "_matrix", {"colorTransform", rt::Value()}, {"filterin", false}, {"cameras", rt::Value()}});
  c.method("limbOnScreen", &A::limbOnScreen, {"limb", "m", {"cam", rt::Value()}});
  c.method("renderFilter", &A::renderFilter, {"filterCamera", "filters", "frame", "matrix", "renderer"});
  c.staticMethod("applyFilter", &A::applyFilter, {"renderer", "bitmap", "filters", "rect"});
  c.constructor<double, double, rt::String, rt::Value>(
      {{"x", 0}, {"y", 0}, {"path", rt::Value()}, {"settings", rt::Value()}});
}

// ---------------------------------------------------------------- construction

VxAnimate::FrameRef VxAnimate::markerFrame(const char* asset, const char* key) {
  auto bitmap = prism::Assets::getBitmapData(asset);
  // A marker whose asset is missing becomes null, which draw checks for, so a sprite without the
  // marker images still works.
  if (!bitmap) return nullptr;
  auto graphic = VxGraphic::fromBitmapData(bitmap, false, key, true);
  return graphic ? graphic->get_imageFrame()->get_frame() : nullptr;
}

// The order matters: the controller must exist before an atlas is loaded into it, and the atlas
// comes before the settings because ButtonSettings and Reversed are skipped while no instance is
// loaded.
void VxAnimate::construct(double x, double y, rt::String path, rt::Value settings) {
  _mat = rt::make<VxMatrix>();
  pressed = false;
  renderer = rt::make<FilterRenderer>();
  showPivot = false;
  VxSprite::construct(x, y);
  anim = rt::make<VxAnim>(Ref(this));
  if (!path.isNull()) loadAtlas(path);
  if (!settings.isNull()) setTheSettings(settings);
  _pivot = markerFrame("vxanimate/images/pivot.png", "__pivot");
  _indicator = markerFrame("vxanimate/images/indicator.png", "__indicator");
  rect = rt::make<prism::Rectangle>();
}

namespace {

// The text after the last "." of the last path component; empty when there is none.
std::string extensionOf(const rt::String& path) {
  const std::string& text = path.text();
  size_t slash = text.find_last_of("/\\");
  size_t dot = text.find_last_of('.');
  // A dot before the last slash belongs to a folder name: in "v1.2/hero" the dot is at 2 and the
  // slash at 4, so the extension is empty.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return text.substr(dot + 1);
}

// Only the text is lowered, so the ending must be passed in lower case.
bool endsWithIgnoringCase(const std::string& text, const std::string& ending) {
  if (text.size() < ending.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - ending.size() + i])) != ending[i]) return false;
  return true;
}

std::string trimmed(const std::string& text) {
  size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(start, end - start + 1);
}

}  // namespace

// Takes a folder that holds Animation.json or a path ending in exactly "zip"; the extension test
// is case sensitive. A missing folder file is logged and changes nothing.
void VxAnimate::loadAtlas(rt::String path) {
  if (extensionOf(path) != "zip" && !rt::FileSystem::isFile(path + "/Animation.json")) {
    VxG::log->error(rt::Value("Animation file not found in specified path: " + data::quoted(path) +
                              ", have you written the correct path?"));
    return;
  }
  // Must run before the frames are built: for an archive it also leaves the remaining entries in
  // the static VxAnimateFrames::zip.
  rt::Value description = atlasSetting(path);
  // An archive without a description has nothing to load: the caller is told, as with a
  // file it cannot read, and the sprite keeps what it had.
  if (description.isNull()) rt::throwNullObject();
  anim->_loadAtlas(description);
  set_frames(frames::VxAnimateFrames::fromTextureAtlas(path));
  origin = anim->curInstance->symbol->transformationPoint;
}

// Returns the parsed description, and for an archive also splits its entries: those whose name
// contains "Animation.json" are parsed, the last one winning, and the others are kept for the
// frames. The result stays null when no entry matches.
rt::Value VxAnimate::atlasSetting(rt::String path) {
  if (extensionOf(path) == "zip") {
    auto entries = zip::Zip::unzip(zip::Zip::readZip(rt::FileSystem::readBytes(path)));
    rt::Value result;
    auto kept = rt::make<zip::EntryList>();
    for (const auto& entry : *entries) {
      if (!entry->fileName.isNull() && entry->fileName.indexOf("Animation.json") >= 0) {
        result = rt::Json::parse(entry->data ? entry->data->toString() : rt::String(""));
      } else {
        kept->push(entry);
      }
    }
    frames::VxAnimateFrames::zip = kept;
    return result;
  }
  return rt::Json::parse(rt::FileSystem::readText(path + "/Animation.json"));
}

rt::String VxAnimate::_removeBOM(rt::String text) {
  // Searching backwards from position 0 can match only at the very start, so the three bytes of a
  // UTF-8 byte order mark are cut there and nowhere else. Null text is returned unchanged.
  if (!text.isNull() && text.text().rfind("\xEF\xBB\xBF", 0) == 0) return rt::String(text.text().substr(3));
  return text;
}

// The spritemap may be a file path or the map's own text; its ending decides which. Everything is
// read and parsed before `anim` is touched, so an exception from bad input leaves the loaded
// animation in place.
void VxAnimate::loadAtlasEx(rt::Value graphic, rt::String spritemap, rt::Value animation) {
  std::string spritemapText = spritemap.isNull() ? std::string("null") : spritemap.text();
  std::string ending = trimmed(spritemapText);
  // Five characters are enough for both endings: "Hero.JSON" gives ".json", while "hero.xml" gives
  // "o.xml", which is why XML is tested by suffix and not by equality.
  ending = ending.size() > 5 ? ending.substr(ending.size() - 5) : ending;
  for (char& ch : ending) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  bool jsonFile = ending == ".json";
  bool xmlFile = !jsonFile && endsWithIgnoringCase(ending, ".xml");

  rt::Value description = animation;
  if (animation.isString()) {
    rt::String text = animation.asString();
    // The spritemap's ending also decides how a string animation is read: it is a path only beside
    // a .json spritemap, and JSON text otherwise. A value that is not a string is used as an
    // already parsed description.
    if (jsonFile) text = rt::FileSystem::readText(text);
    description = rt::Json::parse(_removeBOM(text));
  }

  rt::String mapText = (jsonFile || xmlFile) ? rt::FileSystem::readText(spritemap) : spritemap;
  mapText = _removeBOM(mapText);
  rt::Value map;
  bool xml = xmlFile;
  if (xmlFile) {
    map = rt::Value(rt::Xml::parse(mapText));
  } else if (jsonFile) {
    map = rt::Json::parse(mapText);
  } else {
    // Inline text carries no ending to go by, so JSON is tried first and a parse failure means
    // XML. If that fails too, the exception reaches the caller. The flag records which frame
    // reader the map needs.
    try {
      map = rt::Json::parse(mapText);
    } catch (const rt::Thrown&) {
      map = rt::Value(rt::Xml::parse(mapText));
      xml = true;
    }
  }
  anim->_loadAtlas(description);
  if (xml) set_frames(frames::VxAnimateFrames::fromSparrow(map, graphic));
  else set_frames(frames::VxAnimateFrames::fromAnimateAtlas(map, graphic));
  origin = anim->curInstance->symbol->transformationPoint;
}

// Reads each setting by name and applies those present. A setting that cannot be used is reported
// instead of thrown, so the ones after it still take effect.
void VxAnimate::setTheSettings(rt::Value settings) {
  auto read = [&](const char* key) { return rt::Reflect::field(settings, rt::String(key)); };
  // This call has no null check, unlike the settings below, so antialiasing is set even when the
  // settings do not mention it.
  set_antialiasing(read("Antialiasing").toBool());
  // Settings that reach the atlas need one loaded; a value of another kind than the
  // setting takes is skipped. Both are reported.
  auto skipped = [](const char* key, const char* why) {
    data::reportError(rt::String(std::string("The setting ") + key + " " + why));
  };
  // The controller exists from construction on, so the current instance is what shows that an
  // atlas has been loaded.
  bool loaded = anim && anim->curInstance;
  rt::Value buttons = read("ButtonSettings");
  if (!buttons.isNull()) {
    auto map = buttons.as<rt::StringMap<rt::Value>>();
    if (!loaded) skipped("ButtonSettings", "needs a loaded atlas");
    else if (!map) skipped("ButtonSettings", "is not a map");
    else {
      // The given map replaces the whole button map, including entries added earlier through
      // setButtonPack.
      anim->buttonMap = map;
      if (anim->get_symbolType() != SymbolT::Button) anim->set_symbolType(SymbolT::Button);
    }
  }
  rt::Value reversed = read("Reversed");
  if (!reversed.isNull()) {
    if (loaded) anim->set_reversed(reversed.toBool());
    else skipped("Reversed", "needs a loaded atlas");
  }
  rt::Value rate = read("FrameRate");
  if (!rate.isNull()) {
    // A rate of zero or less selects the atlas's own rate from its metadata: 30 is set as it is,
    // while 0 or -5 restores the exported rate. Only that fallback needs a loaded atlas.
    if (rate.toFloat() > 0) anim->set_framerate(rate.toFloat());
    else if (anim->metadata) anim->set_framerate(anim->metadata->frameRate);
    else skipped("FrameRate", "needs a loaded atlas");
  }
  rt::Value complete = read("OnComplete");
  if (!complete.isNull()) anim->onComplete = complete;
  rt::Value pivot = read("ShowPivot");
  if (!pivot.isNull()) showPivot = pivot.toBool();
  rt::Value smooth = read("Antialiasing");
  if (!smooth.isNull()) set_antialiasing(smooth.toBool());
  // Accepts any VxBasePoint and wraps it as the VxPoint the sprite's fields hold; null marks a
  // value of another kind.
  auto pointOf = [](const rt::Value& v) -> vexel::math::VxPoint {
    if (auto p = v.as<vexel::math::VxBasePoint>()) return vexel::math::VxPoint(p);
    return nullptr;
  };
  rt::Value scroll = read("ScrollFactor");
  if (!scroll.isNull()) {
    if (auto p = pointOf(scroll)) scrollFactor = p;
    else skipped("ScrollFactor", "is not a point");
  }
  rt::Value shift = read("Offset");
  if (!shift.isNull()) {
    if (auto p = pointOf(shift)) offset = p;
    else skipped("Offset", "is not a point");
  }
}

// The record's field names must match the ones setButtonFrames looks up, and the key must be the
// symbol name it searches by.
void VxAnimate::setButtonPack(rt::String name, rt::Value callbacks, rt::Ref<vexel::sound::VxSound> sound) {
  auto entry = rt::make<rt::Record>();
  entry->set("Callbacks", callbacks);
  entry->set("Sound", rt::Value(sound));
  anim->buttonMap->set(name, rt::Value(entry));
}

// Chooses a button's frame from the mouse: 0 when it is off the sprite, 1 when over it, 2 when
// pressed on it. The argument is ignored. It is called from walk, so button callbacks run in the
// middle of drawing and must not assume the pass is over.
int32_t VxAnimate::setButtonFrames(int32_t) {
  auto mouse = VxG::mouse;
  if (!mouse || !mouse->overlaps(Ref(this))) return 0;
  rt::Value entry;
  // The entry is looked up by the controller's current symbol, not by the button symbol being
  // walked.
  if (auto symbol = anim->get_curSymbol()) entry = anim->buttonMap ? anim->buttonMap->get(symbol->name) : rt::Value();
  auto fire = [&](const char* which) {
    if (entry.isNull()) return;
    rt::Value callbacks = rt::Reflect::field(entry, rt::String("Callbacks"));
    rt::Value callback = callbacks.isNull() ? rt::Value() : rt::Reflect::field(callbacks, rt::String(which));
    auto sound = rt::Reflect::field(entry, rt::String("Sound")).as<vexel::sound::VxSound>();
    // An entry without callbacks still fires its event, with a null callback, so the event
    // receives the sound either way.
    rt::make<animate::ButtonEvent>(callback, sound)->fire();
  };
  bool held = mouse->get_pressed() || mouse->get_justPressed();
  // The flag keeps one press from firing OnClick repeatedly, since several button symbols in one
  // draw, or several draws, can reach this code. OnRelease fires only after a click was recorded.
  if (mouse->get_justPressed() && !pressed) {
    fire("OnClick");
    pressed = true;
  }
  int32_t result = held ? 2 : 1;
  if (mouse->get_justReleased() && pressed) {
    fire("OnRelease");
    pressed = false;
  }
  return result;
}

void VxAnimate::updateAnimation(double elapsed) { anim->update(elapsed); }

void VxAnimate::destroy() {
  // The null check and the reset let destroy run again without destroying the controller twice.
  if (anim) anim->destroy();
  anim = nullptr;
  VxSprite::destroy();
}

// ---------------------------------------------------------------- drawing

VxAnimate::Level& VxAnimate::level(size_t depth) {
  // Levels are added as the walk first reaches them and then reused. The walk only reads
  // `identity` and `plain`, which stand for a parent without transform or tint, so never write to
  // them.
  while (_levels.size() <= depth) {
    Level l;
    l.matrix = rt::make<VxMatrix>();
    l.placement = rt::make<VxMatrix>();
    l.identity = rt::make<VxMatrix>();
    l.colour = rt::make<prism::ColorTransform>();
    l.child = rt::make<prism::ColorTransform>();
    l.plain = rt::make<prism::ColorTransform>();
    _levels.push_back(std::move(l));
  }
  return _levels[depth];
}

VxAnimate::FrameRef VxAnimate::emptyCacheFrame() {
  auto graphic = VxGraphic::fromRectangle(1, 1, 0, true);
  return graphic->get_imageFrame()->get_frame();
}

void VxAnimate::draw() {
  _matrix->identity();
  if (flipX) {
    // Negating the scale and shifting by the width mirrors inside the sprite's box: with width
    // 100, x = 30 becomes -30 + 100 = 70. The width is the one measured by the previous draw.
    _matrix->a *= -1;
    _matrix->tx += width;
  }
  if (flipY) {
    _matrix->d *= -1;
    _matrix->ty += height;
  }
  // The size is measured afresh; the walk's button test still reads the last one, so a
  // button under the mouse is over it while it is drawn.
  frameWidth = frameHeight = 0;
  // Emptied before the walk because limbOnScreen adds each limb's bounds to it; what it holds
  // afterwards is the sprite's new size.
  _flashRect->setEmpty();
  parseElement(anim->curInstance, anim->get_curFrame(), _matrix, colorTransform, true, rt::Value(), nullptr);
  width = _flashRect->width;
  height = _flashRect->height;
  frameWidth = rt::clampToInt(width);
  frameHeight = rt::clampToInt(height);
  // The markers come after the size has been taken, so they do not count towards it.
  if (showPivot) {
    CameraList cameras = getCamerasLegacy();
    if (_pivot) {
      // Centres the marker on the origin: for a 20-pixel-wide marker and an origin at x = 50, tx
      // is 50 - 10 = 40. The indicator below is centred on the sprite's zero point in the same
      // way.
      auto m = rt::make<VxMatrix>(1, 0, 0, 1, origin->x - _pivot->frame->width * 0.5,
                                  origin->y - _pivot->frame->height * 0.5);
      drawLimb(_pivot, m, nullptr, false, cameras);
    }
    if (_indicator) {
      auto m = rt::make<VxMatrix>(1, 0, 0, 1, -_indicator->frame->width * 0.5, -_indicator->frame->height * 0.5);
      drawLimb(_indicator, m, nullptr, false, cameras);
    }
  }
}

// The entry point of a walk. It fills in the default cameras and reduces the target record to a
// pointer and an off-screen flag. The recursion goes through walk instead, because this method
// resets the path of symbols.
void VxAnimate::parseElement(VxElement::Ref instance, int32_t frame, MatrixRef matrix, ColorRef colour,
                             bool mainSymbol, rt::Value filterInstance, CameraList cameras) {
  if (!cameras) cameras = getCamerasLegacy();
  bool offscreen = !filterInstance.isNull();
  VxElement::Ref target;
  if (offscreen) target = rt::Reflect::field(filterInstance, rt::String("instance")).as<VxElement>();
  // Level 0 only supplies the neutral parent matrix and colour for null arguments; the walk itself
  // starts at level 1.
  Level& top = level(0);
  _walking.leaveAll();
  walk(instance.operator->(), frame, matrix ? *matrix : *top.identity, colour ? *colour : *top.plain, mainSymbol,
       target.get(), offscreen, cameras, 1);
}

// Draws one element: from its cached bitmap, as a plain bitmap, or as a symbol whose layers are
// walked in turn. `target` is the instance now being rendered into its cache, which must not be
// drawn from that cache.
void VxAnimate::walk(VxElement* instance, int32_t frame, const VxMatrix& parent,
                     const prism::ColorTransform& parentColour, bool mainSymbol, const VxElement* target,
                     bool offscreen, const CameraList& cameras, size_t depth) {
  Level& l = level(depth);
  l.matrix->copyFrom(*instance->matrix);
  // The element's own matrix applies first and the parent's after it; the other order would move
  // children in the wrong space.
  l.matrix->concat(parent);
  l.colour->copyFrom(parentColour);
  SymbolParameters* params = instance->symbol.get();
  if (params) {
    if (params->colorEffect) l.colour->concat(*params->colorEffect->__create());
    if (params->get_cacheAsBitmap()) {
      if (params->_renderDirty) {
        // Cleared before the nested walk, which visits this same instance again and would
        // otherwise render it without end.
        params->_renderDirty = false;
        if (!filterCamera) filterCamera = rt::make<VxCamera>(0, 0, 0, 0, 1);
        params->_cacheBitmapMatrix = rt::make<VxMatrix>();
        // Works on a copy, so the caller's cacheAsBitmapMatrix is not the one handed to
        // renderFilter.
        if (params->cacheAsBitmapMatrix) params->_cacheBitmapMatrix->copyFrom(*params->cacheAsBitmapMatrix);
        auto onlyFilter = rt::make<rt::Array<rt::Ref<VxCamera>>>();
        onlyFilter->push(filterCamera);
        // The nested walk starts from the neutral colour and the cache matrix, so the parent's
        // tint and position stay out of the cached bitmap and come in when it is drawn.
        walk(instance, frame, *params->_cacheBitmapMatrix, *l.plain, mainSymbol, instance, true, onlyFilter,
             depth + 1);
        if (!params->_filterBitmap) params->_filterBitmap = emptyCacheFrame();
        renderFilter(filterCamera, params->filters, params->_filterBitmap, params->_cacheBitmapMatrix, renderer);
        params->_renderDirty = false;
        // The nested walk used the level above this one; this level's values still hold.
      }
      if (target != instance && params->_filterBitmap) {
        // The instance's own matrix is left out here because the nested walk already applied it to
        // the cached content; adding it would apply it twice.
        l.placement->copyFrom(*params->_cacheBitmapMatrix);
        l.placement->concat(parent);
        drawLimbOn(params->_filterBitmap, l.placement, l.colour, offscreen, cameras);
        return;
      }
    }
  }
  if (!instance->bitmap.isNull()) {
    // A name with no frame, or a sprite without frames, gives null, which drawLimbOn skips.
    drawLimbOn(frames ? frames->getByName(instance->bitmap) : nullptr, l.matrix, l.colour, offscreen, cameras);
    return;
  }
  // A symbol instance: params is required here, as is the symbol it names.
  rt::Ref<SymbolParameters> p(params);
  VxSymbol::Ref symbol = anim->symbolDictionary->get(p->name);
  int32_t f = p->firstFrame + frame;
  // The mouse state replaces the computed frame for buttons, and the loop rule below still applies
  // to it.
  if (p->type == SymbolT::Button) f = setButtonFrames(f);
  int32_t length = symbol->get_length();
  // With 10 frames, firstFrame 8 and frame 5, f is 13: Loop wraps it to 3 and PlayOnce holds it at
  // 9. Other loop kinds leave it as it is.
  if (p->loop == Loop::Loop) {
    f = rt::imod(f, length);
  } else if (p->loop == Loop::PlayOnce) {
    if (f < 0) f = 0;
    if (f > length - 1) f = length - 1;
  }
  if (depth >= static_cast<size_t>(MAX_DEPTH)) {
    data::reportError(rt::String("Symbols nest too deeply to be drawn"));
    return;
  }
  // Without this step a symbol that contains itself would be drawn again at each level until
  // MAX_DEPTH stopped it. The step has to outlive the walkLayers call it guards.
  const rt::WalkStep step(_walking, symbol.get());
  if (step.stop() == rt::WalkStop::Cycle) {
    data::reportError("The symbol " + data::quoted(symbol->name) + " contains itself; it is not drawn inside itself");
    return;
  }
  if (step.entered()) walkLayers(instance, *symbol, f, parent, mainSymbol, target, offscreen, cameras, depth);
}

// Draws a symbol's layers at frame f. A key frame with filters has its elements rendered through
// the layer's own camera into one frame, which is then placed like a single limb and reused until
// it is dirty.
void VxAnimate::walkLayers(VxElement* instance, const VxSymbol& symbol, int32_t f, const VxMatrix& parent,
                           bool mainSymbol, const VxElement* target, bool offscreen, const CameraList& cameras,
                           size_t depth) {
  auto layers = symbol.timeline->getList();
  // Runs from the last layer to the first, so layer 0 is drawn last and ends up on top.
  for (int32_t i = layers->length() - 1; i >= 0; --i) {
    Level& l = level(depth);  // the vector may have grown below
    animate::VxLayer::Ref layer = (*layers)[i];
    // Hidden layers are skipped only in the main symbol of an on-screen walk; nested symbols and
    // cache renders draw them.
    if (!layer->visible && mainSymbol && !offscreen) continue;
    layer->_setCurFrame(f);
    animate::VxKeyFrame::Ref keyFrame = layer->_currFrame;
    if (!keyFrame) continue;
    keyFrame->update(f);
    bool filtered = static_cast<bool>(keyFrame->filters);
    if (filtered) {
      if (!keyFrame->_renderDirty && keyFrame->_filterFrame) {
        l.placement->copyFrom(*keyFrame->_bitmapMatrix);
        l.placement->concat(*instance->matrix);
        l.placement->concat(parent);
        // No colour is passed because the elements were rendered into this frame with theirs
        // already applied.
        drawLimbOn(keyFrame->_filterFrame, l.placement, nullptr, offscreen, cameras);
        continue;
      }
      if (!keyFrame->_filterFrame) keyFrame->_filterFrame = emptyCacheFrame();
      if (!layer->_filterCamera) layer->_filterCamera = rt::make<VxCamera>();
    }
    CameraList layerCameras;
    if (filtered) {
      layerCameras = rt::make<rt::Array<rt::Ref<VxCamera>>>();
      layerCameras->push(layer->_filterCamera);
    }
    auto elements = keyFrame->getList();
    for (int32_t e = 0; e < elements->length(); ++e) {
      Level& here = level(depth);
      VxElement::Ref element = (*elements)[e];
      const SymbolParameters* ep = element->symbol.get();
      // Graphics follow the parent's timeline, counted from the start of the key frame: at f = 12
      // in a key frame with index 10 the child gets 2. Other symbol types and single-frame
      // graphics get 0, so walk starts them at their own firstFrame.
      int32_t childFrame = (ep && ep->type == SymbolT::Graphic && ep->loop != Loop::SingleFrame) ? f - keyFrame->index : 0;
      // Each element starts from a fresh copy, so the key frame's effect is not added again for
      // every sibling.
      here.child->copyFrom(*here.colour);
      if (keyFrame->colorEffect) here.child->concat(*keyFrame->colorEffect->__create());
      if (!filtered) {
        walk(element.get(), childFrame, *here.matrix, *here.child, false, target, offscreen, cameras, depth + 1);
      } else {
        // The elements are rendered against the identity matrix, so the instance's matrix and the
        // parent's are both applied later, when the filtered frame is placed.
        walk(element.get(), childFrame, *here.identity, *here.child, false, nullptr, true, layerCameras, depth + 1);
        if (element->symbol && element->symbol->_layerDirty) element->symbol->_layerDirty = false;
      }
    }
    if (filtered) {
      Level& here = level(depth);
      // Reset before each render, so the placement does not build on the previous one.
      keyFrame->_bitmapMatrix->identity();
      renderFilter(layer->_filterCamera, keyFrame->filters, keyFrame->_filterFrame, keyFrame->_bitmapMatrix, renderer);
      // Marked clean only after rendering; the next draw then takes the cached branch above.
      keyFrame->_renderDirty = false;
      here.placement->copyFrom(*keyFrame->_bitmapMatrix);
      here.placement->concat(*instance->matrix);
      here.placement->concat(parent);
      drawLimbOn(keyFrame->_filterFrame, here.placement, nullptr, offscreen, cameras);
    }
  }
}

// Without cameras this draws nothing, unlike parseElement, which falls back to the sprite's own.
void VxAnimate::drawLimb(FrameRef limb, MatrixRef matrix, ColorRef colour, bool filterin, CameraList cameras) {
  drawLimbOn(limb, matrix, colour, filterin, cameras);
}

void VxAnimate::drawLimbOn(const FrameRef& limb, const MatrixRef& matrix, const ColorRef& colour, bool offscreen,
                           const CameraList& cameras) {
  if (!cameras || alpha == 0) return;
  // An alpha offset of -255 cancels even a full 255 at multiplier 1. Limbs dropped by these early
  // returns never reach limbOnScreen, so they add nothing to the measured size.
  if (colour && (colour->alphaMultiplier == 0 || colour->alphaOffset == -255)) return;
  if (!limb || limb->type == VxFrameKind::EMPTY) return;
  for (int32_t i = 0; i < cameras->length(); ++i) {
    const rt::Ref<VxCamera>& camera = (*cameras)[i];
    // Rebuilt for each camera, since the steps below change it in place.
    limb->prepareMatrix(_mat, 0, false, false);
    _mat->concat(*matrix);
    if (!camera->visible || !camera->exists) return;
    // Off-screen limbs keep only the walk's matrix. The sprite's position, scale and angle are
    // applied when the cached frame itself is drawn; using them here would count them twice.
    if (!offscreen) {
      getScreenPosition(_point, camera).subtractPoint(offset);
      if (limb == _pivot || limb == _indicator) {
        _mat->scale(0.7, 0.7);
        // Dividing by the zoom keeps the markers the same size on screen: at zoom 2 the scale is
        // 0.35, which the camera brings back to 0.7.
        _mat->a /= camera->zoom;
        _mat->d /= camera->zoom;
        _mat->tx /= camera->zoom;
        _mat->ty /= camera->zoom;
      } else {
        // Scaling and rotation act around zero, so the origin is moved there first and added back
        // through `_point` afterwards.
        _mat->translate(-origin->x, -origin->y);
        _mat->scale(scale->x, scale->y);
        if (bakedRotationAngle <= 0 && angle != 0) {
          updateTrig();
          _mat->rotateWithTrig(_cosAngle, _sinAngle);
        }
        _point->set_x(_point->x + origin->x);
        _point->set_y(_point->y + origin->y);
      }
      if (isPixelPerfectRender(camera)) {
        _point->set_x(std::floor(_point->x));
        _point->set_y(std::floor(_point->y));
      }
      _mat->translate(_point->x, _point->y);
      // Must follow the final translation: it measures the finished matrix and also overwrites
      // `_point`.
      if (!limbOnScreen(limb, _mat, camera)) return;
    }
    camera->drawPixels(limb, nullptr, _mat, colour, blend, antialiasing, nullptr);
  }
}

// Besides testing visibility it leaves the limb's bounds in `rect`, its corner in `_point`, and
// widens `_flashRect`, on which draw bases the sprite's size.
bool VxAnimate::limbOnScreen(FrameRef limb, MatrixRef m, rt::Ref<VxCamera> camera) {
  if (!camera) camera = VxG::camera;
  const double w = limb->frame->width, h = limb->frame->height;
  double xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  // All four corners are transformed because rotation or a flip can make any of them the extreme
  // one. With a = 2, c = 0, tx = 10 and w = 50, x runs from 10 to 110.
  for (int k = 0; k < 4; ++k) {
    double px = m->a * xs[k] + m->c * ys[k] + m->tx;
    double py = m->b * xs[k] + m->d * ys[k] + m->ty;
    minX = std::min(minX, px);
    maxX = std::max(maxX, px);
    minY = std::min(minY, py);
    maxY = std::max(maxY, py);
  }
  rect->setTo(minX, minY, maxX - minX, maxY - minY);
  _point->set(rect->x, rect->y);
  // The bounds are merged before the visibility test, so limbs outside the camera still count
  // towards the size.
  if (limb != _pivot) {
    prism::Rectangle& r = *_flashRect;
    // The first limb is copied, not merged: joining a limb at 100 to 150 with an empty rectangle
    // at zero would give a width of 150 instead of 50.
    if (r.isEmpty()) {
      r.copyFrom(*rect);
    } else if (!rect->isEmpty()) {
      double left = std::min(r.x, rect->x), top = std::min(r.y, rect->y);
      double right = std::max(r.x + r.width, rect->x + rect->width);
      double bottom = std::max(r.y + r.height, rect->y + rect->height);
      r.setTo(left, top, right - left, bottom - top);
    }
  }
  // The comparisons are strict, so a limb that only touches the edge is not drawn: with no margin,
  // x = -50 and width 50 give 0 > 0, which is false.
  return rect->width + _point->x > camera->viewMarginX && camera->width - camera->viewMarginX > _point->x &&
         rect->height + _point->y > camera->viewMarginY && camera->height - camera->viewMarginY > _point->y;
}

}  // namespace vxanimate
