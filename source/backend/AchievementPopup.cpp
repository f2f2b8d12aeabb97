/*
 * Paints one achievement notice, moves it and ends it. construct draws box, icon and text once
 * into the sprite's graphics, hooks the notice to the frame and resize events and places it just
 * above the screen. From then on update drives it frame by frame: drop in, rest, slide out, and at
 * last destroy, which takes it out of Achievements::_popups and calls onFinish. Positions are
 * worked out in game units and multiplied by lastScale, so a resize has to rescale the current
 * position as well.
 */
#include "source/backend/AchievementPopup.h"

#include <algorithm>
#include <utility>

#include "platform/gale/System.h"
#include "platform/prism/Event.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/Stage.h"
#include "platform/prism/geom/Matrix.h"
#include "runtime/Function.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"

namespace objects {

RT_REGISTER(AchievementPopup)
void AchievementPopup::bind(rt::ClassBuilder<AchievementPopup>& c) {
  c.field("onFinish", &AchievementPopup::onFinish);
  c.field("lastScale", &AchievementPopup::lastScale);
  c.field("bitmaps", &AchievementPopup::bitmaps);
  c.field("lerpTime", &AchievementPopup::lerpTime);
  c.field("countedTime", &AchievementPopup::countedTime);
  c.field("timePassed", &AchievementPopup::timePassed);
  c.field("intendedY", &AchievementPopup::intendedY);
  c.method("drawTextAt", &AchievementPopup::drawTextAt, {"text", "str", "x", "y"});
  c.method("update", &AchievementPopup::update, {{"e", rt::Value()}});
  c.method("onResize", &AchievementPopup::onResize, {{"e", rt::Value()}});
  c.method("destroy", &AchievementPopup::destroy);
  c.method("deleteClonedBitmaps", &AchievementPopup::deleteClonedBitmaps);
  c.constructor<rt::String, rt::Value>({"achieve", {"onFinish", rt::Value()}});
}

namespace {

using backend::Paths;
using vexel::VxG;

constexpr double kWidth = 420, kHeight = 130;
constexpr double kIconAt = 15, kIconSize = 100, kIconFill = 110;
constexpr double kTextX = 130;
constexpr double kRestY = 20;
constexpr double kShownSeconds = 3;

// Ratio of stage height to game height: a stage 1080 high over a game 720 high gives 1.5. Without
// a stage the game height stands in for it and the result is 1.
double stageScale() {
  auto stage = VxG::get_stage();
  const double height = stage ? stage->stageHeight() : VxG::height;
  return height / static_cast<double>(VxG::height);
}

struct Icon {
  rt::Ref<vexel::graphics::VxGraphic> graphic;
  bool smooth = true;
};

// The achievement's own picture (its pixel-art one unsmoothed), looked up in the mod
// that defined it; "unknownMod" when there is none.
Icon iconOf(const rt::String& key) {
  Icon icon{nullptr, backend::ClientPrefs::data->antialiasing};
  const rt::String image = "achievements/" + key;
  // The current mod folder is global state, so it is swapped only for the lookup of this picture
  // and put back before the placeholder is fetched.
  const rt::String before = backend::Mods::currentModDirectory;
  if (auto definition = backend::Achievements::get(key)) {
    const rt::Value mod = rt::Reflect::field(rt::Value(definition), "mod");
    backend::Mods::currentModDirectory = mod.isNull() ? rt::String("") : mod.toText();
  }
  if (Paths::fileExists("images/" + image + "-pixel.png", "IMAGE")) {
    icon.graphic = Paths::image(image + "-pixel", nullptr, false);
    icon.smooth = false;
  } else {
    icon.graphic = Paths::image(image, nullptr, false);
  }
  backend::Mods::currentModDirectory = before;
  if (!icon.graphic) icon.graphic = Paths::image("unknownMod", nullptr, false);
  return icon;
}

rt::String textOr(const rt::Ref<rt::Record>& definition, const char* field, const char* fallback) {
  const rt::Value value = definition ? rt::Reflect::field(rt::Value(definition), field) : rt::Value();
  return value.isNull() ? rt::String(fallback) : value.toText();
}

}  // namespace

void AchievementPopup::construct(const rt::String& achieve, const rt::Value& onFinish) {
  bitmaps = rt::make<rt::Array<rt::Ref<prism::BitmapData>>>();
  this->onFinish = onFinish;
  auto& g = *graphics();
  g.beginFill(0x000000, 1);
  g.drawRoundRect(0, 0, kWidth, kHeight, 16, 16);

  const Icon icon = iconOf(achieve);
  // Without even the placeholder the box shows no icon.
  if (icon.graphic && icon.graphic->bitmap && icon.graphic->bitmap->get_width() > 0 &&
      icon.graphic->bitmap->get_height() > 0) {
    const auto& bitmap = icon.graphic->bitmap;
    // Maps picture pixels to box coordinates: a picture 150 pixels wide gets the scale 100 / 150,
    // about 0.67, and starts at 15, 15. The size test above keeps zero out of these divisions.
    auto place = rt::make<prism::Matrix>(kIconSize / bitmap->get_width(), 0, 0, kIconSize / bitmap->get_height(),
                                         kIconAt, kIconAt);
    g.beginBitmapFill(bitmap, place, false, icon.smooth);
    g.drawRect(kIconAt, kIconAt, kIconFill, kIconFill);
  }

  const auto definition = backend::Achievements::get(achieve);
  // One text object serves both lines. drawTextAt paints from a clone of its bitmap, so the object
  // and its own bitmap can be dropped once both lines are drawn.
  auto text = rt::make<vexel::text::VxText>(0, 0, 270, "", 16);
  text->setFormat(Paths::font("osdmono.ttf"), 16, static_cast<int32_t>(0xFFFFFFFF), "left");
  drawTextAt(text, textOr(definition, "name", "Unknown"), kTextX, 35);
  drawTextAt(text, textOr(definition, "description", "Description not found"), kTextX, 65);
  g.endFill();
  if (text->graphic && text->graphic->bitmap) text->graphic->bitmap->dispose();
  text->destroy();  // destroy reviewed: made here to paint the notice

  // Held weakly: a notice dropped without destroy leaves listeners that do nothing.
  rt::WeakRef<AchievementPopup> self(rt::Ref<AchievementPopup>(this));
  frameListener_ = rt::closure([self](rt::Args) {
    if (auto popup = self.lock()) popup->update();
    return rt::Value();
  });
  resizeListener_ = rt::closure([self](rt::Args) {
    if (auto popup = self.lock()) popup->onResize();
    return rt::Value();
  });
  if (auto stage = VxG::get_stage()) stage->addEventListener(prism::Event::RESIZE, resizeListener_);
  addEventListener(prism::Event::ENTER_FRAME, frameListener_);
  if (VxG::game) VxG::game->addChild(rt::Ref<prism::DisplayObject>(this));

  // The notice starts with its whole height above the stage: at scale 1.5 it sits at x 30, y -195,
  // with its bottom edge at 0.
  lastScale = stageScale();
  x = 20 * lastScale;
  y = -kHeight * lastScale;
  scaleX = scaleY = lastScale;
  intendedY = kRestY;
}

void AchievementPopup::drawTextAt(const rt::Ref<vexel::text::VxText>& text, const rt::String& str, double atX,
                                  double atY) {
  text->set_text(str);
  text->updateHitbox();
  // The text object is reused for the next line and its bitmap is disposed at the end of
  // construct, so the fill needs its own copy. The bitmaps array keeps that copy for
  // deleteClonedBitmaps.
  auto clone = text->graphic->bitmap->clone();
  bitmaps->push(clone);
  // The matrix only translates, so that the bitmap's top-left corner meets the corner of the
  // rectangle drawn next.
  graphics()->beginBitmapFill(clone, rt::make<prism::Matrix>(1, 0, 0, 1, atX, atY), false, false);
  graphics()->drawRect(atX, atY, text->width, text->height);
}

void AchievementPopup::update(const rt::Value&) {
  const int32_t now = gale::System::getTimer();
  // timePassed starts at -1, so the first frame only takes a clock reading. Without this the first
  // step would be measured from -1 instead of from an earlier frame.
  if (timePassed < 0) {
    timePassed = now;
    return;
  }
  const double elapsed = (now - timePassed) / 1000.0;
  // Stored before the test below, so a long frame is dropped once and the next one is measured
  // from here.
  timePassed = now;
  // A frame of half a second or more (a screen loading) does not count.
  if (elapsed >= 0.5) return;

  countedTime += elapsed;
  if (countedTime < kShownSeconds) {
    lerpTime = std::min(1.0, lerpTime + elapsed);
    // The ease covers the first second of counted time. With intendedY 20 and scale 1, an eased
    // value of 0 gives y -130 and 1 gives 150 - 130 = 20. Because y is recomputed on each frame of
    // this phase, raising intendedY by 150 puts a resting notice at 170 on its next frame.
    y = (vexel::tweens::VxEase::elasticOut(lerpTime) * (intendedY + kHeight) - kHeight) * lastScale;
  } else {
    // Leaves at twice the game height per second, starting from wherever y is; intendedY no longer
    // matters in this phase.
    y -= VxG::height * 2 * elapsed * lastScale;
    if (y <= -kHeight * lastScale) destroy();  // destroy reviewed: the notice ends itself once out of sight
  }
}

void AchievementPopup::onResize(const rt::Value&) {
  const double scale = stageScale();
  scaleX = scaleY = scale;
  // Scaling the present position keeps the notice in place even in mid-slide: from scale 1 to 1.5,
  // x 20 becomes 30. lastScale is replaced last because both divisions need the old value.
  x = x * scale / lastScale;
  y = y * scale / lastScale;
  lastScale = scale;
}

void AchievementPopup::destroy() {
  // The removals below can release the other references to this object, so this one holds it until
  // the method returns.
  rt::Ref<AchievementPopup> keep(this);
  if (auto& popups = backend::Achievements::_popups) popups->remove(keep);
  if (VxG::game && VxG::game->getChildIndex(keep) >= 0) VxG::game->removeChild(keep);
  if (auto stage = VxG::get_stage(); stage && !resizeListener_.isNull())
    stage->removeEventListener(prism::Event::RESIZE, resizeListener_);
  if (!frameListener_.isNull()) removeEventListener(prism::Event::ENTER_FRAME, frameListener_);
  deleteClonedBitmaps();
  // Ends once: a second destroy finds no callback left.
  const rt::Value finished = std::exchange(onFinish, rt::Value());
  // Runs last, when the notice has already left _popups, so a callback that starts another popup
  // does not shift this one.
  if (finished.isFunction()) rt::callWith(finished);
}

void AchievementPopup::deleteClonedBitmaps() {
  if (bitmaps)
    for (const auto& bitmap : *bitmaps)
      if (bitmap) bitmap->dispose();
  // Null makes a repeated call do nothing. drawTextAt pushes into this array, so it must not be
  // called afterwards.
  bitmaps = nullptr;
}

}  // namespace objects
