/*
 * Builds one receptor arrow, dresses it in a skin and its lane's colours, and switches its
 * animations. Construction picks the colours and the skin name, then passes the name to
 * set_texture, which runs reloadNote when the name changes. reloadNote defines the same animation
 * names from either a pixel grid or an atlas, so callers of playAnim need not know which stage is
 * running. The receptor is placed only when postAddedToGroup runs after construction. From then
 * on, update uses the resetAnim countdown to bring it back to "static".
 */
#include "source/objects/StrumNote.h"

#include <cstdlib>

#include "runtime/Num.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/backend/PlayRun.h"
#include "source/backend/animation/VornAnimationController.h"
#include "source/objects/Note.h"
#include "vexel/VxG.h"

namespace objects {

using backend::ClientPrefs;
using backend::Paths;
using backend::PlayRun;

RT_REGISTER(StrumNote)
void StrumNote::bind(rt::ClassBuilder<StrumNote>& c) {
  c.field("rgbShader", &StrumNote::rgbShader);
  c.field("resetAnim", &StrumNote::resetAnim);
  c.field("noteData", &StrumNote::noteData);
  c.field("direction", &StrumNote::direction);
  c.field("downScroll", &StrumNote::downScroll);
  c.field("sustainReduce", &StrumNote::sustainReduce);
  c.field("player", &StrumNote::player);
  // Writes by name go through the setter, so they reload the skin just as a direct call to
  // set_texture does.
  c.field("texture", &StrumNote::texture).property(nullptr, &StrumNote::set_texture);
  c.field("useRGBShader", &StrumNote::useRGBShader);
  c.method("playAnim", &StrumNote::playAnim, {"anim", {"force", false}});
  c.method("reloadNote", &StrumNote::reloadNote);
  c.method("set_texture", &StrumNote::set_texture, {"value"});
  c.method("postAddedToGroup", &StrumNote::postAddedToGroup);
  c.method("update", &StrumNote::update, {"elapsed"});
  c.constructor<double, double, int32_t, int32_t>({"x", "y", "leData", "player"});
}

namespace {

rt::Ref<rt::Array<int32_t>> indices(std::initializer_list<int32_t> list) { return rt::make<rt::Array<int32_t>>(list); }

}  // namespace

rt::Ref<vexel::animation::VxAnimationController> StrumNote::makeAnimationController() {
  return backend::animation::VornAnimationController::forSprite(rt::Ref<rt::Object>(self()));
}

void StrumNote::construct(double px, double py, int32_t leData, int32_t side) {
  VxSprite::construct(px, py);
  drawAsPlainSpriteWhenExactly<StrumNote>();
  useRGBShader = true;
  // Starts null so that the set_texture call below sees a different name and loads the skin.
  texture = nullptr;
  downScroll = false;
  sustainReduce = true;
  direction = 90;
  resetAnim = 0;

  rgbShader = rt::make<shaders::RGBShaderReference>(self(), Note::initializeGlobalRGBShader(leData));
  // The palette stays off until playAnim starts something other than "static".
  rgbShader->set_enabled(false);
  // With the flag cleared, playAnim no longer touches the palette, which therefore stays disabled
  // as set above.
  if (PlayRun::SONG && PlayRun::SONG->get("disableNoteRGB") == rt::Value(true)) useRGBShader = false;

  auto rows = PlayRun::isPixelStage() ? ClientPrefs::data->arrowRGBPixel : ClientPrefs::data->arrowRGB;
  auto row = rows ? rows->get(leData) : nullptr;
  // Lanes the preferences hold no row for keep the palette's colours.
  if (row && leData > -1 && leData <= row->length()) {
    rgbShader->set_r(row->get(0));
    rgbShader->set_g(row->get(1));
    rgbShader->set_b(row->get(2));
  }

  player = side;
  noteData = leData;

  rt::String skin = Note::defaultNoteSkin;
  if (PlayRun::SONG) {
    const rt::Value arrowSkin = PlayRun::SONG->get("arrowSkin");
    // An empty or one-character name in the song does not count as a skin, and the default stays.
    if (arrowSkin.isString() && arrowSkin.asString().length() > 1) skin = arrowSkin.asString();
  }
  // The postfixed variant wins only when its image exists; otherwise the plain name is loaded.
  const rt::String customSkin = skin + Note::getNoteSkinPostfix();
  if (Paths::fileExists("images/" + customSkin + ".png", "IMAGE")) skin = customSkin;
  set_texture(skin);
  scrollFactor.set(0, 0);
}

void StrumNote::reloadNote() {
  // Loading new frames replaces the animations, so the running one's name is taken first and
  // replayed at the end. During construct nothing has played yet, the name is null and the replay
  // is skipped.
  const rt::String lastAnim = animation->_curAnim ? animation->_curAnim->name : rt::String();
  const int32_t lane = rt::imod(Note::laneIndex(noteData), 4);
  if (PlayRun::isPixelStage()) {
    auto graphic = Paths::image("pixelUI/" + texture);
    // A missing grid leaves the receptor without frames.
    if (graphic) {
      // The first load gives the size of the whole sheet. A quarter of its width and a fifth of
      // its height make one cell, and the second load cuts the sheet by that cell: a 68 by 85
      // sheet gives cells of 17 by 17.
      loadGraphic(graphic);
      set_width(get_width() / 4);
      set_height(get_height() / 5);
      loadGraphic(graphic, true, rt::floorInt(get_width()), rt::floorInt(get_height()));
      set_antialiasing(false);
      setGraphicSize(rt::toInt(get_width() * PlayRun::daPixelZoom));
      animation->add("green", indices({6}));
      animation->add("red", indices({7}));
      animation->add("blue", indices({5}));
      animation->add("purple", indices({4}));
      // Each row of the grid holds four lanes, so adding 4 moves one row down in the same column.
      // Lane 2 uses frame 2 for "static", 6 and 10 for "pressed", 14 and 18 for "confirm".
      animation->add("static", indices({lane}));
      animation->add("pressed", indices({lane + 4, lane + 8}), 12, false);
      animation->add("confirm", indices({lane + 12, lane + 16}), 24, false);
    } else {
      set_frames(nullptr);
    }
  } else {
    set_frames(Paths::getSparrowAtlas(texture));
    animation->addByPrefix("green", "arrowUP");
    animation->addByPrefix("blue", "arrowDOWN");
    animation->addByPrefix("purple", "arrowLEFT");
    animation->addByPrefix("red", "arrowRIGHT");
    set_antialiasing(ClientPrefs::data->antialiasing);
    setGraphicSize(rt::toInt(get_width() * 0.7));
    // Both tables are indexed by lane and must keep the same order.
    static const char* const arrows[] = {"arrowLEFT", "arrowDOWN", "arrowUP", "arrowRIGHT"};
    static const char* const words[] = {"left", "down", "up", "right"};
    animation->addByPrefix("static", arrows[lane]);
    animation->addByPrefix("pressed", rt::String(words[lane]) + " press", 24, false);
    animation->addByPrefix("confirm", rt::String(words[lane]) + " confirm", 24, false);
  }
  updateHitbox();
  if (!lastAnim.isNull()) playAnim(lastAnim, true);
}

void StrumNote::postAddedToGroup() {
  playAnim("static");
  // The three shifts add to the current x, so a second call would move the receptor again. For
  // noteData 2 and player 1 on a screen 1280 wide, x grows by two swagWidths, 50 and 640.
  set_x(x + Note::swagWidth * noteData);
  set_x(x + 50);
  set_x(x + (vexel::VxG::width * 0.5) * player);
  ID = noteData;
}

void StrumNote::playAnim(const rt::String& anim, bool force) {
  animation->play(anim, force);
  const bool current = animation->_curAnim != nullptr;
  // Frames of different animations can differ in size, so the offsets and origin are centred anew
  // on every play.
  if (current) {
    centerOffsets();
    centerOrigin();
  }
  if (useRGBShader) rgbShader->set_enabled(current && animation->_curAnim->name != "static");
}

rt::String StrumNote::set_texture(const rt::String& value) {
  // Setting the same name again does nothing; a forced rebuild has to call reloadNote itself.
  if (texture != value) {
    texture = value;
    reloadNote();
  }
  return value;
}

void StrumNote::update(double elapsed) {
  // Zero means no countdown is running. Set to 0.1 with updates of 0.04, it reaches -0.02 on the
  // third update, which plays "static" and stores 0 again.
  if (resetAnim > 0) {
    resetAnim -= elapsed;
    if (resetAnim <= 0) {
      playAnim("static");
      resetAnim = 0;
    }
  }
  VxSprite::update(elapsed);
}

}  // namespace objects
