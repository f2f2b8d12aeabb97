/*
 * Builds entries of the mods menu from small mod folders and checks the fields, icon and settings
 * they come out with, then drives the menu's buttons with the pointer and with their setters. A
 * folder is written before its entry is made, because the results are read straight from the new
 * object. The buttons live on an open screen, so pointer moves and clicks reach them through its
 * updates, while a click counter and a log of focus changes record what they call back. Controller
 * mode, cursor visibility and the antialiasing preference are shared settings that decide the
 * outcome and are set first.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/support/ModsMenuTest.h"
#include "platform/gale/System.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Paths.h"
#include "source/states/ModsMenuState.h"

using states::MenuButton;
using states::ModItem;

namespace {

class ModEntryTest : public gametest::ModsMenuTest {
 protected:
  std::vector<std::pair<std::string, std::string>> alerts;  // message, title
  void SetUp() override {
    ModsMenuTest::SetUp();
    gale::System::setAlertHookForTesting(
        [this](const rt::String& message, const rt::String& title) { alerts.emplace_back(message.text(), title.text()); });
  }
  void TearDown() override {
    // Cleared before the base class tears down, since the hook writes to the alert list of this
    // fixture.
    gale::System::setAlertHookForTesting(nullptr);
    ModsMenuTest::TearDown();
  }
  // The frame numbers of the current animation, or an empty list when there is none. Inside this
  // class the name hides an inherited function called frames, whatever its arguments.
  static std::vector<int32_t> frames(const rt::Ref<vexel::VxSprite>& sprite) {
    std::vector<int32_t> out;
    if (auto anim = sprite->animation->get_curAnim())
      for (const int32_t f : *anim->frames.get()) out.push_back(f);
    return out;
  }
};

TEST_F(ModEntryTest, AFolderWithoutFilesGetsTheDefaultsAndThePlaceholderIcon) {
  writeMod("bare");
  auto item = rt::make<ModItem>("bare");
  EXPECT_EQ(item->folder, rt::String("bare"));
  EXPECT_EQ(item->name, rt::String("bare"));
  EXPECT_EQ(item->text->text, rt::String("bare"));
  EXPECT_EQ(item->desc, rt::String("No description provided."));
  EXPECT_EQ(static_cast<uint32_t>(item->bgColor), 0xFF665AFFu);
  EXPECT_EQ(item->iconFps, 10);
  EXPECT_FALSE(item->mustRestart);
  EXPECT_FALSE(item->settings);
  EXPECT_EQ(item->totalFrames, 0);
  EXPECT_EQ(item->icon->graphic, backend::Paths::image("unknownMod"));
  EXPECT_TRUE(frames(item->icon).empty());
  EXPECT_DOUBLE_EQ(item->icon->get_width(), 75) << "half of a 150 x 150 frame";
  EXPECT_DOUBLE_EQ(item->text->x, 95);
  EXPECT_NEAR(item->text->y + item->text->get_height() / 2, 38, 1);
  EXPECT_FALSE(item->selectBg->visible);
  EXPECT_DOUBLE_EQ(item->selectBg->x, 0);
  EXPECT_GE(item->selectBg->get_width(), 95 + 230 + 5);
}

TEST_F(ModEntryTest, ThePackGivesNameDescriptionRateColourAndRestart) {
  struct Case {
    std::string pack;
    // Channels are limited to 0 to 255 and cut to whole numbers: 300 gives FF, -5 gives 00, 12.7
    // gives 0C. A null channel is 0. Missing ones are filled from AA, 00 and FF, so [255] becomes
    // FF00FF and [] becomes AA00FF, while a pack without a colour gets 665AFF.
    uint32_t colour;
    // A missing rate is 10, a fraction is cut (12.9 gives 12), true counts as 1 and the text "9"
    // as 0.
    int32_t fps;
    // Set by a real true alone; the number 1 does not count.
    bool restart;
    // A missing or null name falls back to the folder's, and a number is turned into text.
    std::string name;
  };
  const std::vector<Case> cases = {
      {R"({"color": [255]})", 0xFFFF00FF, 10, false, "m"},
      {R"({"color": [300, -5, 20], "iconFramerate": 12.9, "restart": true})", 0xFFFF0014, 12, true, "m"},
      {R"({"color": [], "iconFramerate": true, "restart": false, "name": null})", 0xFFAA00FF, 1, false, "m"},
      {R"({"color": [12.7, null, 3], "iconFramerate": "9", "restart": 1, "name": 42})", 0xFF0C0003, 0, false, "42"},
      {R"({"name": "Long Name", "description": "Two\nlines"})", 0xFF665AFF, 10, false, "Long Name"},
  };
  for (const auto& c : cases) {
    // Each pass rewrites the same folder, so the entry has to be made after this line to see the
    // new pack.
    writeMod("m", c.pack);
    auto item = rt::make<ModItem>("m");
    EXPECT_EQ(static_cast<uint32_t>(item->bgColor), c.colour) << c.pack;
    EXPECT_EQ(item->iconFps, c.fps) << c.pack;
    EXPECT_EQ(item->mustRestart, c.restart) << c.pack;
    EXPECT_EQ(item->name.text(), c.name) << c.pack;
  }
  // The folder still holds the last case's pack. The \n is two characters in the raw literal and
  // becomes a line break when the JSON is read.
  EXPECT_EQ(rt::make<ModItem>("m")->desc, rt::String("Two\nlines"));
}

TEST_F(ModEntryTest, TheIconSheetGivesItsFramesAndAPixelIconIsUnsmoothed) {
  // Switched on first, so an unsmoothed icon further down can come from the pixel file alone and
  // not from the preference.
  backend::ClientPrefs::data->antialiasing = true;
  // Frames are 150 pixels square, so a sheet of 300 x 150 holds two.
  writeMod("wide", R"({"iconFramerate": 4})", 300, 150);
  auto wide = rt::make<ModItem>("wide");
  EXPECT_EQ(wide->totalFrames, 2);
  EXPECT_EQ(frames(wide->icon), (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(wide->icon->animation->get_curAnim()->looped);
  EXPECT_DOUBLE_EQ(wide->icon->animation->get_curAnim()->frameRate, 4);
  EXPECT_TRUE(wide->icon->antialiasing);

  writeMod("one", "", 150, 150);
  EXPECT_EQ(frames(rt::make<ModItem>("one")->icon), (std::vector<int32_t>{0}));

  writeMod("pixel", "", 150, 150, "pack-pixel.png");
  auto pixel = rt::make<ModItem>("pixel");
  EXPECT_EQ(pixel->totalFrames, 1);
  EXPECT_FALSE(pixel->icon->antialiasing);

  // With both files present the ordinary icon is the one taken, so smoothing stays on.
  writeMod("both", "", 150, 150);
  writeSolidPng("mods/both/pack-pixel.png", 150, 150);
  EXPECT_TRUE(rt::make<ModItem>("both")->icon->antialiasing);

  // Smaller than one frame: nothing to play, nothing fails.
  writeMod("small", "", 100, 60);
  auto small = rt::make<ModItem>("small");
  EXPECT_EQ(small->totalFrames, 0);
  EXPECT_TRUE(frames(small->icon).empty());
}

TEST_F(ModEntryTest, ASettingsFileGivesItsArrayAndABrokenOneIsAlerted) {
  writeMod("good");
  rt::FileSystem::createDirectory("mods/good/data");
  rt::FileSystem::writeText("mods/good/data/settings.json", R"([{"save": "a"}, {"save": "b"}])");
  auto good = rt::make<ModItem>("good");
  ASSERT_TRUE(good->settings);
  EXPECT_EQ(good->settings->length(), 2);

  writeMod("object");
  rt::FileSystem::createDirectory("mods/object/data");
  rt::FileSystem::writeText("mods/object/data/settings.json", R"({"save": "a"})");
  // Valid JSON that is not an array counts as having no settings and raises no alert; the alert is
  // for text that cannot be parsed.
  EXPECT_FALSE(rt::make<ModItem>("object")->settings);
  EXPECT_TRUE(alerts.empty());

  writeMod("broken");
  rt::FileSystem::createDirectory("mods/broken/data");
  rt::FileSystem::writeText("mods/broken/data/settings.json", "[");
  // The alert's title names the current mod directory and not the folder of the entry being made,
  // hence a value that differs from "broken".
  backend::Mods::currentModDirectory = "first";
  std::vector<std::string> lines;
  const auto hook = rt::setTraceHook([&](const rt::Value& v, const rt::TracePos&) { lines.push_back(v.toText().text()); });
  auto broken = rt::make<ModItem>("broken");
  // The earlier hook is put back before the checks, because the one installed here refers to the
  // local list and must not outlive it.
  rt::setTraceHook(hook);
  EXPECT_FALSE(broken->settings);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].second, "Mod name: first");
  EXPECT_EQ(alerts[0].first.rfind("An error occurred: ", 0), 0u) << alerts[0].first;
  EXPECT_EQ(lines, std::vector<std::string>{"Mod name: first - " + alerts[0].first});
}

// ---- buttons ----

class MenuButtonTest : public gametest::ModsMenuTest {
 protected:
  rt::Ref<MenuButton> button;
  // The values passed to the focus callback, in order. The callback is set after construction, so
  // nothing from the constructor is logged.
  std::vector<bool> looks;
  int32_t clicks = 0;

  void SetUp() override {
    ModsMenuTest::SetUp();
    open(rt::make<gametest::ProbeScreen>());
    button = rt::make<MenuButton>(100, 100, 200, 80, "PRESS", nullptr, rt::closure([this](rt::Args) {
                                    ++clicks;
                                    return rt::Value();
                                  }));
    button->focusChangeCallback = rt::closure([this](rt::Args args) {
      looks.push_back(args[0].toBool());
      return rt::Value();
    });
    current<gametest::ProbeScreen>()->add(button);
    // The pointer can give focus only with a visible cursor and outside controller mode. It is
    // parked at (10, 10), clear of the button, which covers 100 to 300 across and 100 to 180 down.
    vexel::VxG::mouse->set_visible(true);
    backend::Controls::instance->controllerMode = false;
    moveTo(10, 10);
  }
  // The colour is stored as a signed number, so opaque white has to be cast before it can compare
  // equal. The look is judged by what is shown and not by onFocus, because the two can differ.
  bool focusedLook() const {
    return button->bg->color == static_cast<int32_t>(0xFFFFFFFF) && button->textOn->visible && !button->textOff->visible;
  }
};

TEST_F(MenuButtonTest, ItStartsUnfocusedAndTakesTheFocusedLookOncePerChange) {
  auto fresh = rt::make<MenuButton>(0, 0, 100, 50, "", nullptr);
  EXPECT_TRUE(fresh->textOn && fresh->textOff) << "an empty text still makes a text button";
  EXPECT_FALSE(button->textOn->visible);
  EXPECT_TRUE(button->textOff->visible);
  EXPECT_DOUBLE_EQ(button->textOff->alpha, 0.6);
  EXPECT_EQ(static_cast<uint32_t>(button->bg->color), 0xFF000000u);
  EXPECT_DOUBLE_EQ(button->bg->alpha, 0.6);
  // Both labels centred on the 200 x 80 button at (100, 100), the focused one 30 higher.
  const auto& on = button->textOn;
  const auto& off = button->textOff;
  EXPECT_TRUE(!on->bold && off->bold);
  EXPECT_DOUBLE_EQ(on->scale->x, 0.6);
  EXPECT_DOUBLE_EQ(off->scale->x, 0.52);
  EXPECT_DOUBLE_EQ(off->x + off->get_width() / 2, 200);
  EXPECT_DOUBLE_EQ(off->y + off->get_height() / 2, 140);
  EXPECT_DOUBLE_EQ(on->x + on->get_width() / 2, 200);
  EXPECT_DOUBLE_EQ(on->y + on->get_height() / 2, 110);

  looks.clear();
  button->set_onFocus(true);
  EXPECT_TRUE(focusedLook());
  EXPECT_DOUBLE_EQ(button->bg->alpha, 0.8);
  EXPECT_DOUBLE_EQ(button->textOn->alpha, 1);
  // Setting the same value again must not reach the callback, so the log keeps its single entry.
  button->set_onFocus(true);
  EXPECT_EQ(looks, std::vector<bool>{true});

  // Disabling a focused button takes the look away at once and by the same callback, so a false
  // joins the log without a frame being run.
  button->set_enabled(false);
  EXPECT_DOUBLE_EQ(button->alpha, 0.4);
  EXPECT_FALSE(focusedLook());
  EXPECT_EQ(looks, (std::vector<bool>{true, false}));
  button->set_onFocus(true);
  EXPECT_FALSE(focusedLook()) << "a disabled button keeps its look";
  frame();
  EXPECT_FALSE(button->onFocus) << "and loses the focus at its update";
}

// A script turns buttons on and off and moves the focus through the setters by name.
TEST_F(MenuButtonTest, ItsSettersCalledByNameChangeTheLook) {
  const rt::Value self(button);
  // A setter called by name has to hand back the value it set, as an assignment in a script would.
  EXPECT_TRUE(rt::Reflect::callNamed(self, "set_onFocus", std::vector<rt::Value>{rt::Value(true)}) == rt::Value(true));
  EXPECT_TRUE(button->onFocus);
  EXPECT_TRUE(focusedLook());
  EXPECT_TRUE(rt::Reflect::callNamed(self, "set_enabled", std::vector<rt::Value>{rt::Value(false)}) == rt::Value(false));
  EXPECT_FALSE(button->enabled);
  EXPECT_DOUBLE_EQ(button->alpha, 0.4);
  EXPECT_FALSE(focusedLook());
}

TEST_F(MenuButtonTest, ThePointerGivesTheFocusAndAClickWhileFocusedRunsTheAction) {
  moveTo(200, 140);
  EXPECT_TRUE(button->onFocus);
  EXPECT_TRUE(focusedLook());
  mouseDown();
  mouseUp();
  EXPECT_EQ(clicks, 1);
  moveTo(10, 10);
  EXPECT_FALSE(button->onFocus);

  // The pointer is over it but did not move since the focus went: no click.
  moveTo(200, 140);
  button->set_onFocus(false);
  mouseDown();
  mouseUp();
  EXPECT_EQ(clicks, 1);

  // A hidden cursor moves no focus either.
  moveTo(10, 10);
  vexel::VxG::mouse->set_visible(false);
  moveTo(200, 140);
  EXPECT_FALSE(button->onFocus);
  vexel::VxG::mouse->set_visible(true);

  // Kept by the menu: the pointer moves no focus, a click still runs the action.
  button->ignoreCheck = true;
  button->set_onFocus(true);
  moveTo(10, 10);
  EXPECT_TRUE(button->onFocus);
  // The pointer is at (10, 10), off the button, and the click still counts: with ignoreCheck set,
  // the focus alone decides.
  mouseDown();
  mouseUp();
  EXPECT_EQ(clicks, 2);
}

TEST_F(MenuButtonTest, InControllerModeThePointerMovesNoFocusAndEnablingSkipsTheCheck) {
  backend::Controls::instance->controllerMode = true;
  moveTo(200, 140);
  EXPECT_FALSE(button->onFocus);
  button->set_enabled(false);
  button->set_enabled(true);
  frame();
  EXPECT_FALSE(focusedLook());
  // The pointer still rests on the button at (200, 140), so the mode is the one thing that differs
  // from the round above.
  backend::Controls::instance->controllerMode = false;
  button->set_enabled(false);
  button->set_enabled(true);
  frame();
  EXPECT_TRUE(focusedLook()) << "enabled under the pointer: the focused look at once";
  EXPECT_FALSE(button->onFocus);
}

TEST_F(MenuButtonTest, AnImageButtonShowsItsPictureOrOneFrameOfIt) {
  const auto picture = backend::Paths::image("modsMenuButtons");
  auto whole = rt::make<MenuButton>(0, 0, 80, 80, nullptr, picture);
  ASSERT_TRUE(whole->icon);
  EXPECT_DOUBLE_EQ(whole->icon->get_width(), picture->width);
  // Centred on the button: half of its 80 is 40, less half of the picture's width.
  EXPECT_DOUBLE_EQ(whole->icon->x, 40 - picture->width / 2.0);
  auto cut = rt::make<MenuButton>(0, 0, 80, 80, nullptr, picture, rt::Value(), 54, 54);
  EXPECT_DOUBLE_EQ(cut->icon->get_width(), 54);
  EXPECT_EQ(cut->icon->frames->get_numFrames(), 5);
  // The focused background is white, so the picture turns black to stand out against it.
  cut->set_onFocus(true);
  EXPECT_EQ(static_cast<uint32_t>(cut->icon->color), 0xFF000000u);
  EXPECT_DOUBLE_EQ(cut->icon->alpha, 1);
  auto plain = rt::make<MenuButton>(0, 0, 80, 80, nullptr, nullptr);
  EXPECT_FALSE(plain->icon || plain->textOn);
}

}  // namespace
