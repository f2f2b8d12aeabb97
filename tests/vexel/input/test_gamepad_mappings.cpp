/*
 * Checks the tables that turn a pad's raw button and axis codes into input ids and back, and the
 * label given to each input. Expected values are rows of id, raw code and label: expectTable reads
 * a mapping from id to code and label, and expectInverse reads the same rows from code to id. The
 * Wii remote and Mayflash mappings change tables with their attachment, so they get one table per
 * attachment and tests that switch a single mapping between attachments. The other tests cover
 * analog sticks, axis flags, enums and what reflection can reach by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/id/MayflashWiiRemoteID.h"
#include "vexel/input/gamepad/id/PS4ID.h"
#include "vexel/input/gamepad/id/WiiRemoteID.h"
#include "vexel/input/gamepad/id/XInputID.h"
#include "vexel/input/gamepad/mappings/LogitechMapping.h"
#include "vexel/input/gamepad/mappings/MFiMapping.h"
#include "vexel/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "vexel/input/gamepad/mappings/OUYAMapping.h"
#include "vexel/input/gamepad/mappings/PS4Mapping.h"
#include "vexel/input/gamepad/mappings/PSVitaMapping.h"
#include "vexel/input/gamepad/mappings/SwitchJoyconLeftMapping.h"
#include "vexel/input/gamepad/mappings/SwitchJoyconRightMapping.h"
#include "vexel/input/gamepad/mappings/SwitchProMapping.h"
#include "vexel/input/gamepad/mappings/WiiRemoteMapping.h"
#include "vexel/input/gamepad/mappings/XInputMapping.h"

using namespace vexel::input::gamepad;
using namespace vexel::input::gamepad::mappings;
using ID = VxGamepadInputID;
using Attachment = VxGamepadAttachment;

namespace {

// A null string becomes a visible marker, so tables can expect a missing label with an ordinary
// std::string. An empty label stays empty and so does not compare equal to a missing one.
std::string text(const rt::String& s) { return s.isNull() ? std::string("<null>") : s.text(); }

// Lookup ignores case but does not trim: "Left_Shoulder" gives 4, while " A" with its leading
// space gives -1. An unknown, empty or null name gives the same -1 as "NONE", so the result cannot
// tell them apart.
TEST(GamepadInputID, NamesReadInAnyCaseAndPrintBack) {
  struct Case { const char* name; int32_t id; };
  for (Case c : std::vector<Case>{{"a", 0}, {"Left_Shoulder", 4}, {"any", -2}, {"dpad", 21}, {"NONE", -1},
                                  {" A", -1}, {"", -1}, {"RIGHT_STICK_DIGITAL_LEFT", 41}})
    EXPECT_EQ(VxGamepadInputID::fromString(c.name), c.id) << c.name;
  EXPECT_EQ(VxGamepadInputID::fromString(rt::String()), -1);
  for (int32_t unnamed : {-1, 22, 23, 24, 25, 42, -3}) EXPECT_TRUE(VxGamepadInputID::toString(unnamed).isNull());
  EXPECT_EQ(text(VxGamepadInputID::toString(-2)), "ANY");
  // 39 is the 38 ids in 0 to 41 without the gap 22 to 25, plus ANY at -2. NONE cannot be among the
  // keys: the loop below needs toString(id) to return the key, and toString(-1) is null.
  EXPECT_EQ(VxGamepadInputID::fromStringMap()->keys().size(), 39u);
  for (const auto& [name, id] : *VxGamepadInputID::fromStringMap()) EXPECT_EQ(VxGamepadInputID::toString(id), name);
}

TEST(GamepadInputID, OnlyTheConversionsAnswerByName) {
  const rt::ClassInfo& cls = VxGamepadInputID::staticClass();
  auto fromString = rt::Reflect::getStatic(cls, "fromString");
  ASSERT_TRUE(fromString);
  EXPECT_EQ(rt::callWith(*fromString, rt::Value("guide")).toInt(), 10);
  EXPECT_FALSE(rt::Reflect::getStatic(cls, "A"));
  EXPECT_FALSE(rt::Reflect::getStatic(cls, "fromStringMap"));
}

// Every input id that has a raw code on a model, with its label; every other id must
// give -1 and (unless listed in labelsWithoutCode) no label.
struct Row { int32_t id; int32_t raw; std::string label; };
struct ModelTable {
  const char* name;
  rt::Ref<VxGamepadMapping> mapping;
  std::vector<Row> rows;
  std::vector<Row> labelsWithoutCode = {};  // raw -1, label given
};

// The sweep starts below ANY (-2) and runs past the last id (41), so an id that gains a code or
// label without a row fails the test. XInput has no row for id 10, which must therefore give -1
// and a null label.
void expectTable(const ModelTable& t) {
  SCOPED_TRACE(t.name);
  for (int32_t id = -3; id <= 45; ++id) {
    const Row* row = nullptr;
    for (auto& r : t.rows) {
      if (r.id == id) row = &r;
    }
    for (auto& r : t.labelsWithoutCode) {
      if (r.id == id) row = &r;
    }
    const int32_t raw = row ? row->raw : -1;
    EXPECT_EQ(t.mapping->getRawID(id), raw) << "getRawID " << id;
    EXPECT_EQ(text(t.mapping->getInputLabel(id)), row ? row->label : std::string("<null>")) << "label " << id;
  }
}

// getID of raw codes, where it differs from or goes beyond the inverse of the rows.
void expectIDs(VxGamepadMapping& m, std::vector<std::pair<int32_t, int32_t>> rawToID) {
  for (auto [raw, id] : rawToID) EXPECT_EQ(m.getID(raw), id) << "getID " << raw;
}

// Reads each row backwards: XInput's {0, 6, "a"} needs getID(6) to be 0. Ids in notReversed are
// skipped, not checked for -1. labelsWithoutCode is left out because its rows share the code -1,
// which cannot lead back to one id.
void expectInverse(const ModelTable& t, std::vector<int32_t> notReversed = {}) {
  SCOPED_TRACE(t.name);
  for (auto& r : t.rows) {
    bool skip = false;
    for (int32_t id : notReversed) skip = skip || id == r.id;
    if (!skip) {
      EXPECT_EQ(t.mapping->getID(r.raw), r.id) << "getID " << r.raw;
    }
  }
}

const std::vector<Row> kDpad1720 = {{11, 17, "up"}, {12, 18, "down"}, {13, 19, "left"}, {14, 20, "right"}};
// Builds the direction rows from the raw code of each stick's up direction. directions(21, 25)
// gives ids 34 to 37 the codes 21, 24, 22 and 23, then ids 38 to 41 the codes 25, 28, 26 and 27.
// The ids go clockwise while the codes do not, hence the uneven offsets.
std::vector<Row> directions(int32_t leftUp, int32_t rightUp) {
  std::vector<Row> out;
  // ids 34..37: up, right, down, left; codes run up, down, left, right.
  auto add = [&](int32_t base, int32_t up, const std::string& p) {
    // A negative up code means the pad lacks this stick. Without the return, directions(22, -1)
    // would add rows with the codes -1, 2, 0 and 1 for a stick that is not there.
    if (up < 0) return;
    out.push_back({base, up, p + "-up"});
    out.push_back({base + 1, up + 3, p + "-right"});
    out.push_back({base + 2, up + 1, p + "-down"});
    out.push_back({base + 3, up + 2, p + "-left"});
  };
  add(34, leftUp, "ls");
  add(38, rightUp, "rs");
  return out;
}
std::vector<Row> join(std::vector<Row> a, const std::vector<Row>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(GamepadMappings, ModelTables) {
  // The order matters, because the expectInverse calls below pick tables by position. Labels name
  // the pad's own buttons and need not match the id: SwitchPro gives A (id 0) the label b, and
  // JoyconLeft gives it down.
  std::vector<ModelTable> tables = {
      {"XInput", rt::make<XInputMapping>(),
       join(join({{0, 6, "a"}, {1, 7, "b"}, {2, 8, "x"}, {3, 9, "y"}, {4, 15, "lb"}, {5, 16, "rb"}, {6, 10, "back"},
                  {7, 12, "start"}, {8, 13, "ls-click"}, {9, 14, "rs-click"}, {17, 4, "lt"}, {18, 5, "rt"}},
                 kDpad1720),
            directions(21, 25))},
      {"Logitech", rt::make<LogitechMapping>(),
       join(join({{0, 1, "2"}, {1, 2, "3"}, {2, 0, "1"}, {3, 3, "4"}, {4, 4, "5"}, {5, 5, "6"}, {6, 8, "9"},
                  {7, 9, "10"}, {8, 10, "ls-click"}, {9, 11, "rs-click"}, {10, -5, "logitech"}, {11, 16, "up"},
                  {12, 17, "down"}, {13, 18, "left"}, {14, 19, "right"}, {17, 6, "7"}, {18, 7, "8"}},
                 {}),
            directions(24, 28))},
      {"PS4", rt::make<PS4Mapping>(),
       join(join({{0, 6, "x"}, {1, 7, "circle"}, {2, 8, "square"}, {3, 9, "triangle"}, {4, 15, "l1"}, {5, 16, "r1"},
                  {6, 10, "share"}, {7, 12, "options"}, {8, 13, "ls-click"}, {9, 14, "rs-click"}, {10, 11, "ps"},
                  {17, 4, "l2"}, {18, 5, "r2"}},
                 kDpad1720),
            directions(22, 26))},
      {"PSVita", rt::make<PSVitaMapping>(),
       join(join({{0, 6, "x"}, {1, 7, "circle"}, {2, 8, "square"}, {3, 9, "triangle"}, {4, 15, "l1"}, {5, 16, "r1"},
                  {6, 10, "select"}, {7, 12, "start"}},
                 kDpad1720),
            directions(21, 25)),
       {{17, -1, "l2"}, {18, -1, "r2"}}},
      {"OUYA", rt::make<OUYAMapping>(),
       join(join({{0, 6, "o"}, {1, 7, "a"}, {2, 8, "u"}, {3, 9, "y"}, {4, 15, "lb"}, {5, 16, "rb"}, {8, 13, "ls-click"},
                  {9, 14, "rs-click"}, {10, 16777234, "home"}, {17, 4, "lt"}, {18, 5, "rt"}},
                 kDpad1720),
            directions(23, 27))},
      {"SwitchPro", rt::make<SwitchProMapping>(),
       join(join({{0, 6, "b"}, {1, 7, "a"}, {2, 8, "y"}, {3, 9, "x"}, {4, 15, "l"}, {5, 16, "r"}, {6, 10, "minus"},
                  {7, 12, "plus"}, {8, 13, "ls-click"}, {9, 14, "rs-click"}, {10, 11, "home"}, {17, 4, "zl"},
                  {18, 5, "zr"}, {30, 21, "capture"}},
                 kDpad1720),
            directions(22, 26))},
      {"JoyconLeft", rt::make<SwitchJoyconLeftMapping>(),
       join({{0, 6, "down"}, {1, 7, "right"}, {2, 8, "left"}, {3, 9, "up"}, {4, 15, "sl"}, {5, 16, "sr"},
             {7, 12, "minus"}, {8, 13, "ls-click"}, {17, 4, "zl"}, {30, 10, "l"}},
            directions(22, -1))},
      {"JoyconRight", rt::make<SwitchJoyconRightMapping>(),
       join({{0, 6, "a"}, {1, 7, "x"}, {2, 8, "b"}, {3, 9, "y"}, {4, 15, "sl"}, {5, 16, "sr"}, {7, 12, "plus"},
             {8, 13, "ls-click"}, {10, 11, "home"}, {18, 5, "zr"}, {30, 10, "r"}},
            directions(22, -1))},
      {"MFi", rt::make<MFiMapping>(),
       join(join({{0, 6, "a"}, {1, 7, "b"}, {2, 8, "x"}, {3, 9, "y"}, {4, 15, "lb"}, {5, 16, "rb"}, {6, 10, "back"},
                  {7, 12, "start"}, {8, 13, "ls-click"}, {9, 14, "rs-click"}, {10, 11, "guide"}, {17, 4, "lt"},
                  {18, 5, "rt"}},
                 kDpad1720),
            directions(21, 25))},
  };
  for (auto& t : tables) expectTable(t);
  // Every table is reversed in full apart from the triggers of PS4 (index 2) and MFi (index 8).
  // XInput also has its triggers on codes 4 and 5, and there getID does return them.
  expectInverse(tables[0]);
  expectInverse(tables[1]);
  expectInverse(tables[2], {17, 18});  // the triggers are not reported back
  expectInverse(tables[3]);
  expectInverse(tables[4]);
  expectInverse(tables[5]);
  expectInverse(tables[6]);
  expectInverse(tables[7]);
  expectInverse(tables[8], {17, 18});
}

// The Wii remote, alone and through the Mayflash adapter: one whole table per attachment.
TEST(GamepadMappings, WiiModelTablesPerAttachment) {
  // The d-pad codes move with the attachment. Alone, both mappings use 22 to 25; with a nunchuk or
  // classic controller the Wii remote uses 5 to 8 and Mayflash 4 to 7, and code 22 then gives -1.
  const std::vector<Row> wiiDpad = {{11, 22, "up"}, {12, 23, "down"}, {13, 24, "left"}, {14, 25, "right"}};
  const std::vector<Row> dpad58 = {{11, 5, "up"}, {12, 6, "down"}, {13, 7, "left"}, {14, 8, "right"}};
  const std::vector<Row> dpad47 = {{11, 4, "up"}, {12, 5, "down"}, {13, 6, "left"}, {14, 7, "right"}};
  // A row can pair a code with a "<null>" label: the tilt axes (26, 27) and pointer axes (28, 29)
  // can be read but have no text. Each table has its own mapping, built with the attachment and
  // not switched afterwards.
  std::vector<ModelTable> tables = {
      {"Wii alone", rt::make<WiiRemoteMapping>(Attachment::NONE),
       join({{0, 11, "a"}, {1, 12, "b"}, {2, 9, "1"}, {3, 10, "2"}, {6, 14, "minus"}, {7, 13, "plus"},
             {10, 15, "home"}, {26, 2, "<null>"}, {27, 3, "<null>"}},
            wiiDpad)},
      {"Wii nunchuk", rt::make<WiiRemoteMapping>(Attachment::WII_NUNCHUCK),
       join(join({{0, 9, "a"}, {1, 10, "b"}, {2, 13, "1"}, {3, 14, "2"}, {4, 11, "c"}, {6, 16, "minus"},
                  {7, 15, "plus"}, {10, 17, "home"}, {17, 12, "z"}, {26, 3, "<null>"}, {27, 2, "<null>"}},
                 dpad58),
            directions(28, -1))},
      {"Wii classic", rt::make<WiiRemoteMapping>(Attachment::WII_CLASSIC_CONTROLLER),
       join(join({{0, 10, "b"}, {1, 9, "a"}, {2, 11, "y"}, {3, 12, "x"}, {4, 15, "zl"}, {5, 16, "zr"},
                  {6, 18, "minus"}, {7, 17, "plus"}, {10, 19, "home"}, {17, 13, "l"}, {18, 14, "r"}, {30, 20, "1"},
                  {31, 21, "2"}},
                 dpad58),
            directions(28, 32))},
      {"Mayflash alone", rt::make<MayflashWiiRemoteMapping>(Attachment::NONE),
       join({{0, 10, "a"}, {1, 11, "b"}, {2, 8, "1"}, {3, 9, "2"}, {6, 12, "minus"}, {7, 13, "plus"},
             {10, 19, "home"}},
            wiiDpad)},
      {"Mayflash nunchuk", rt::make<MayflashWiiRemoteMapping>(Attachment::WII_NUNCHUCK),
       join(join({{0, 10, "a"}, {1, 11, "b"}, {2, 8, "1"}, {3, 9, "2"}, {4, 15, "c"}, {6, 12, "minus"},
                  {7, 13, "plus"}, {10, 19, "home"}, {17, 14, "z"}, {28, 2, "<null>"}, {29, 3, "<null>"}},
                 dpad47),
            directions(26, -1))},
      {"Mayflash classic", rt::make<MayflashWiiRemoteMapping>(Attachment::WII_CLASSIC_CONTROLLER),
       join(join({{0, 10, "b"}, {1, 11, "a"}, {2, 8, "y"}, {3, 9, "x"}, {4, 14, "zl"}, {5, 15, "zr"},
                  {6, 16, "minus"}, {7, 17, "plus"}, {10, 19, "home"}, {17, 12, "l"}, {18, 13, "r"}},
                 dpad47),
            directions(26, 30)),
       {{30, -1, "1"}, {31, -1, "2"}}},
  };
  for (auto& t : tables) expectTable(t);
  // The tilt and pointer axes are read by id but never reported back.
  for (auto& t : tables) expectInverse(t, {26, 27, 28, 29});
}

// Tries codes that sit next to a table or belong to another model, to catch ranges that are too
// wide. XInput's right stick directions end at 28, so 29 must give -1; OUYA's home code is
// 16777234, so both its neighbours must give -1.
TEST(GamepadMappings, RawCodesOutsideTheTables) {
  auto xinput = rt::make<XInputMapping>();
  // XInput has no raw code for GUIDE, so getRawID(GUIDE) is -1, yet getID(-1) answers GUIDE. A
  // caller that uses -1 for "no button" cannot expect -1 back from this mapping, as it can from
  // Logitech and SwitchPro.
  expectIDs(*xinput, {{-1, ID::GUIDE}, {11, -1}, {0, -1}, {3, -1}, {29, -1}});
  EXPECT_EQ(xinput->getRawID(ID::GUIDE), -1);
  expectIDs(*rt::make<LogitechMapping>(), {{-5, ID::GUIDE}, {12, -1}, {15, -1}, {-1, -1}, {32, -1}, {0, ID::X}});
  expectIDs(*rt::make<PS4Mapping>(), {{4, -1}, {5, -1}, {21, -1}, {30, -1}, {0, -1}, {10, ID::BACK}});
  expectIDs(*rt::make<PSVitaMapping>(), {{11, -1}, {13, -1}, {14, -1}, {5, -1}, {29, -1}});
  expectIDs(*rt::make<OUYAMapping>(), {{16777233, -1}, {16777235, -1}, {10, -1}, {12, -1}, {21, -1}, {22, -1}});
  expectIDs(*rt::make<SwitchProMapping>(), {{3, -1}, {30, -1}, {-1, -1}});
  for (auto m : std::vector<rt::Ref<VxGamepadMapping>>{rt::make<SwitchJoyconLeftMapping>(),
                                                        rt::make<SwitchJoyconRightMapping>()})
    expectIDs(*m, {{26, -1}, {27, -1}, {28, -1}, {29, -1}, {14, -1}});
  expectIDs(*rt::make<SwitchJoyconLeftMapping>(), {{21, -1}, {5, -1}, {11, -1}});
  expectIDs(*rt::make<SwitchJoyconRightMapping>(), {{4, -1}});
  expectIDs(*rt::make<MFiMapping>(), {{4, -1}, {5, -1}, {29, -1}, {3, -1}});
}

TEST(GamepadMappings, SupportFlagsFlipsAndSticks) {
  struct Case { const char* name; rt::Ref<VxGamepadMapping> m; bool motion, pointer, right; };
  for (auto& c : std::vector<Case>{{"XInput", rt::make<XInputMapping>(), false, false, true},
                                   {"Logitech", rt::make<LogitechMapping>(), false, false, true},
                                   {"PS4", rt::make<PS4Mapping>(), true, true, true},
                                   {"PSVita", rt::make<PSVitaMapping>(), false, false, true},
                                   {"OUYA", rt::make<OUYAMapping>(), false, false, true},
                                   {"SwitchPro", rt::make<SwitchProMapping>(), true, false, true},
                                   {"JoyconLeft", rt::make<SwitchJoyconLeftMapping>(), true, false, false},
                                   {"JoyconRight", rt::make<SwitchJoyconRightMapping>(), true, false, false},
                                   {"MFi", rt::make<MFiMapping>(), false, false, true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.m->supportsMotion, c.motion);
    EXPECT_EQ(c.m->supportsPointer, c.pointer);
    // Has to be fatal, because the next line dereferences the stick. An id that is not a stick,
    // such as DPAD or ANY, gives null, so callers must test the result.
    ASSERT_TRUE(c.m->getAnalogStick(ID::LEFT_ANALOG_STICK));
    EXPECT_EQ(c.m->getAnalogStick(ID::LEFT_ANALOG_STICK)->x, 0);
    EXPECT_EQ(c.m->getAnalogStick(ID::RIGHT_ANALOG_STICK) != nullptr, c.right);
    EXPECT_FALSE(c.m->getAnalogStick(ID::DPAD));
    EXPECT_FALSE(c.m->getAnalogStick(ID::ANY));
    EXPECT_FALSE(c.m->manufacturer);
    // Only PSVita flips any of these axes, namely 1 and 3. None of the models counts one of them
    // as motion, not even PS4 with supportsMotion set, so that flag does not tell which axis
    // carries motion.
    for (int32_t axis = 0; axis <= 5; ++axis) {
      EXPECT_EQ(c.m->isAxisFlipped(axis), std::string(c.name) == "PSVita" && (axis == 1 || axis == 3)) << axis;
      EXPECT_FALSE(c.m->isAxisForMotion(axis));
    }
  }
}

TEST(GamepadMappings, BaseMappingAndConstructionOrder) {
  auto base = rt::make<VxGamepadMapping>();
  for (int32_t id : {0, 10, 19, 21, 34}) EXPECT_TRUE(base->getInputLabel(id).isNull());
  EXPECT_EQ(base->attachment, Attachment::NONE);
  EXPECT_FALSE(base->getAnalogStick(ID::LEFT_ANALOG_STICK));

  // The attachment given reaches set_attachment before initValues: the Wii remote's
  // sticks follow it.
  auto wii = rt::make<WiiRemoteMapping>(Attachment::WII_NUNCHUCK);
  EXPECT_EQ(wii->leftStick, id::WiiRemoteID::LEFT_ANALOG_STICK);
  EXPECT_TRUE(wii->supportsMotion);
  // Built without an argument, the mapping reports NONE but has not run set_attachment, so
  // leftStick is still null. Call set_attachment, even with NONE, before using the sticks of such
  // an object.
  auto plain = rt::make<WiiRemoteMapping>();
  EXPECT_EQ(plain->attachment, Attachment::NONE);
  EXPECT_FALSE(plain->leftStick);  // until its first set_attachment
}

TEST(GamepadAnalogStick, DefaultsSettingsAndText) {
  auto bare = rt::make<VxGamepadAnalogStick>(2, 3);
  EXPECT_EQ(bare->rawUp, -1);
  EXPECT_EQ(bare->rawRight, -1);
  EXPECT_EQ(bare->digitalThreshold, 0.5);
  EXPECT_EQ(bare->mode, VxAnalogToDigitalMode::BOTH);

  auto fromRecord = rt::make<VxGamepadAnalogStick>(
      0, 1, rt::record({{"up", rt::Value()}, {"down", 7}, {"threshold", 0.25},
                        {"mode", rt::enumValue(VxAnalogToDigitalMode::ONLY_ANALOG)}}));
  EXPECT_EQ(fromRecord->rawUp, -1);  // present but null keeps the default
  EXPECT_EQ(fromRecord->rawDown, 7);
  EXPECT_EQ(fromRecord->digitalThreshold, 0.25);
  EXPECT_EQ(fromRecord->mode, VxAnalogToDigitalMode::ONLY_ANALOG);

  EXPECT_EQ(text(id::XInputID::LEFT_ANALOG_STICK->toString()),
            "(x: 0 | y: 1 | rawUp: 21 | rawDown: 22 | rawLeft: 23 | rawRight: 24 | digitalThreshold: 0.5 | mode: BOTH)");
}

// The Wii remote and the Mayflash adapter, one column per attachment.
struct WiiCase { int32_t raw; int32_t alone, nunchuk, classic; };
// One mapping serves all columns and is switched before each lookup, so this also shows that
// nothing lingers from the previous attachment, including the step from classic back to alone
// between cases. The mapping is left with the classic controller attached.
void expectWiiIDs(VxGamepadMapping& m, const std::vector<WiiCase>& cases) {
  for (auto& c : cases) {
    m.set_attachment(Attachment::NONE);
    EXPECT_EQ(m.getID(c.raw), c.alone) << "alone, raw " << c.raw;
    m.set_attachment(Attachment::WII_NUNCHUCK);
    EXPECT_EQ(m.getID(c.raw), c.nunchuk) << "nunchuk, raw " << c.raw;
    m.set_attachment(Attachment::WII_CLASSIC_CONTROLLER);
    EXPECT_EQ(m.getID(c.raw), c.classic) << "classic, raw " << c.raw;
  }
}
struct WiiRaw { int32_t id; int32_t alone, nunchuk, classic; const char *labelAlone, *labelNunchuk, *labelClassic; };
void expectWiiRaws(VxGamepadMapping& m, const std::vector<WiiRaw>& cases) {
  for (auto& c : cases) {
    const Attachment attachments[] = {Attachment::NONE, Attachment::WII_NUNCHUCK, Attachment::WII_CLASSIC_CONTROLLER};
    const int32_t raws[] = {c.alone, c.nunchuk, c.classic};
    const char* labels[] = {c.labelAlone, c.labelNunchuk, c.labelClassic};
    // The three arrays are read in step, so their order must agree. The index printed on failure
    // is 0 for alone, 1 for the nunchuk and 2 for the classic controller.
    for (int i = 0; i < 3; ++i) {
      m.set_attachment(attachments[i]);
      EXPECT_EQ(m.getRawID(c.id), raws[i]) << "id " << c.id << " attachment " << i;
      EXPECT_EQ(text(m.getInputLabel(c.id)), labels[i]) << "label of " << c.id << " attachment " << i;
    }
  }
}

TEST(GamepadMappings, WiiRemoteTablesByAttachment) {
  auto m = rt::make<WiiRemoteMapping>(Attachment::NONE);
  // Code 9 is a different input under each attachment: button 1 on the bare remote (X), a with the
  // nunchuk (A), and the classic controller's a, which is id B.
  expectWiiIDs(*m, {{9, ID::X, ID::A, ID::B}, {17, -1, ID::GUIDE, ID::START}, {22, ID::DPAD_UP, -1, -1},
                    {28, -1, ID::LEFT_STICK_DIGITAL_UP, ID::LEFT_STICK_DIGITAL_UP},
                    {32, -1, -1, ID::RIGHT_STICK_DIGITAL_UP}, {2, -1, -1, -1}, {3, -1, -1, -1},
                    {5, -1, ID::DPAD_UP, ID::DPAD_UP}, {20, -1, -1, ID::EXTRA_0}});
  // The tilt axes trade places when a nunchuk is attached: pitch goes from 2 to 3 and roll from 3
  // to 2. The stick codes follow the offsets in directions: left stick right is 28 + 3 = 31, right
  // stick left is 32 + 2 = 34.
  expectWiiRaws(*m, {{ID::A, 11, 9, 10, "a", "a", "b"},
                     {ID::BACK, 14, 16, 18, "minus", "minus", "minus"},
                     {ID::LEFT_SHOULDER, -1, 11, 15, "<null>", "c", "zl"},
                     {ID::TILT_PITCH, 2, 3, -1, "<null>", "<null>", "<null>"},
                     {ID::TILT_ROLL, 3, 2, -1, "<null>", "<null>", "<null>"},
                     {ID::EXTRA_0, -1, -1, 20, "<null>", "<null>", "1"},
                     {ID::LEFT_STICK_DIGITAL_RIGHT, -1, 31, 31, "<null>", "ls-right", "ls-right"},
                     {ID::RIGHT_STICK_DIGITAL_LEFT, -1, -1, 34, "<null>", "<null>", "rs-left"},
                     {ID::LEFT_STICK_CLICK, -1, -1, -1, "<null>", "<null>", "<null>"}});

  // expectWiiRaws left the classic controller attached, so the bare remote has to be set again
  // before its stick is read.
  m->set_attachment(Attachment::NONE);
  auto left = m->getAnalogStick(ID::LEFT_ANALOG_STICK);
  ASSERT_TRUE(left);
  // With nothing attached the d-pad stands in for the left stick: the up code is the d-pad's 22
  // and the stick is digital only. Raw 22 is still reported as DPAD_UP, and LEFT_STICK_DIGITAL_UP
  // has no code in the "Wii alone" table.
  EXPECT_EQ(left->rawUp, 22);
  EXPECT_EQ(left->mode, VxAnalogToDigitalMode::ONLY_DIGITAL);
  EXPECT_FALSE(m->getAnalogStick(ID::RIGHT_ANALOG_STICK));
  EXPECT_TRUE(m->isAxisForMotion(2));
  EXPECT_TRUE(m->isAxisFlipped(4));
  EXPECT_FALSE(m->isAxisFlipped(1));
  EXPECT_EQ(m->set_attachment(Attachment::WII_CLASSIC_CONTROLLER), Attachment::WII_CLASSIC_CONTROLLER);
  EXPECT_EQ(m->getAnalogStick(ID::LEFT_ANALOG_STICK)->rawUp, 28);
  EXPECT_EQ(m->getAnalogStick(ID::RIGHT_ANALOG_STICK)->rawUp, 32);
  // Axis 2 is a tilt axis on the bare remote but not with the classic controller, so
  // isAxisForMotion follows the attachment. supportsMotion does not: it stays true.
  EXPECT_FALSE(m->isAxisForMotion(2));
  EXPECT_FALSE(m->isAxisForMotion(0));
  EXPECT_TRUE(m->supportsMotion);
  EXPECT_FALSE(m->supportsPointer);
}

TEST(GamepadMappings, MayflashTablesByAttachment) {
  auto m = rt::make<MayflashWiiRemoteMapping>(Attachment::NONE);
  // A code has no meaning without its attachment: 12 is minus (BACK) alone and with the nunchuk
  // but l (LEFT_TRIGGER) on the classic controller, and 14 goes from z to zl.
  expectWiiIDs(*m, {{10, ID::A, ID::A, ID::A}, {12, ID::BACK, ID::BACK, ID::LEFT_TRIGGER},
                    {14, -1, ID::LEFT_TRIGGER, ID::LEFT_SHOULDER}, {15, -1, ID::LEFT_SHOULDER, ID::RIGHT_SHOULDER},
                    {4, -1, ID::DPAD_UP, ID::DPAD_UP}, {22, ID::DPAD_UP, -1, -1},
                    {26, -1, ID::LEFT_STICK_DIGITAL_UP, ID::LEFT_STICK_DIGITAL_UP}, {18, -1, -1, -1},
                    {2, -1, -1, -1}, {-1, -1, -1, -1},
                    // The right stick's own direction codes.
                    {30, -1, -1, ID::RIGHT_STICK_DIGITAL_UP}, {33, -1, -1, ID::RIGHT_STICK_DIGITAL_RIGHT}});
  // EXTRA_0 has the label "1" on the classic controller although it has no raw code, so a label
  // does not prove that the input can be read. POINTER_X has a code only with the nunchuk.
  expectWiiRaws(*m, {{ID::EXTRA_0, -1, -1, -1, "<null>", "<null>", "1"},
                     {ID::POINTER_X, -1, 2, -1, "<null>", "<null>", "<null>"},
                     {ID::TILT_PITCH, -1, -1, -1, "<null>", "<null>", "<null>"},
                     {ID::GUIDE, 19, 19, 19, "home", "home", "home"},
                     {ID::RIGHT_STICK_DIGITAL_UP, -1, -1, 30, "<null>", "<null>", "rs-up"},
                     {ID::RIGHT_STICK_DIGITAL_DOWN, -1, -1, 31, "<null>", "<null>", "rs-down"},
                     {ID::LEFT_STICK_DIGITAL_DOWN, -1, 27, 27, "<null>", "ls-down", "ls-down"}});
  m->set_attachment(Attachment::NONE);
  EXPECT_EQ(m->getAnalogStick(ID::LEFT_ANALOG_STICK), id::MayflashWiiRemoteID::REMOTE_DPAD);
  m->set_attachment(Attachment::WII_NUNCHUCK);
  EXPECT_EQ(m->getAnalogStick(ID::LEFT_ANALOG_STICK)->rawUp, 26);
  EXPECT_FALSE(m->getAnalogStick(ID::RIGHT_ANALOG_STICK));
  EXPECT_FALSE(m->isAxisFlipped(4));
  EXPECT_FALSE(m->isAxisForMotion(2));
  EXPECT_TRUE(m->supportsPointer);
  EXPECT_FALSE(m->supportsMotion);
}

TEST(GamepadMappings, WiiLabelOperationsByName) {
  const rt::ClassInfo& cls = WiiRemoteMapping::staticClass();
  auto label = rt::Reflect::getStatic(cls, "getWiiInputLabel");
  ASSERT_TRUE(label);
  // START is plus under every attachment, so this line shows only that a null attachment is
  // accepted. The next check shows that the argument is used, since A is labelled b only with the
  // classic controller.
  EXPECT_EQ(text(rt::callWith(*label, rt::Value(ID::START), rt::Value()).asString()), "plus");
  EXPECT_EQ(text(rt::callWith(*label, rt::Value(ID::A), rt::enumValue(Attachment::WII_CLASSIC_CONTROLLER)).asString()),
            "b");
  rt::Value m(rt::make<WiiRemoteMapping>(Attachment::WII_NUNCHUCK));
  const rt::Value nine(9);
  // getIDClassicController ignores the current attachment: this mapping has the nunchuk, where
  // code 9 would be A, yet the answer is B. Args takes a pointer and a count, so the argument must
  // be a named value that lives through the call.
  EXPECT_EQ(rt::Reflect::callNamed(m, "getIDClassicController", rt::Args(&nine, 1)).toInt(), ID::B);
  // The attachment written by name goes through set_attachment.
  rt::Reflect::setProperty(m, "attachment", rt::enumValue(Attachment::NONE));
  // A plain field write would leave the nunchuk's stick in place, so finding the d-pad stick
  // proves that the setter ran.
  EXPECT_EQ(rt::Reflect::field(m, "leftStick").as<VxGamepadAnalogStick>(), id::WiiRemoteID::REMOTE_DPAD);
}

TEST(GamepadMappings, RawCodeClassesExposeOnlyTheirSticks) {
  const rt::ClassInfo& cls = id::PS4ID::staticClass();
  auto names = cls.staticNames();
  EXPECT_EQ(names.size(), 20u);
  EXPECT_EQ(names.front(), rt::String("X"));
  EXPECT_FALSE(rt::Reflect::getStatic(cls, "X"));
  auto stick = rt::Reflect::getStatic(cls, "RIGHT_ANALOG_STICK");
  ASSERT_TRUE(stick);
  EXPECT_EQ(stick->as<VxGamepadAnalogStick>(), id::PS4ID::RIGHT_ANALOG_STICK);
  // The stick is a static, so the null written below would outlast this test. The check in between
  // is non-fatal, which means the restore still runs when it fails.
  auto saved = id::PS4ID::LEFT_ANALOG_STICK;
  rt::Reflect::setStatic(cls, "LEFT_ANALOG_STICK", rt::Value(3));
  EXPECT_FALSE(id::PS4ID::LEFT_ANALOG_STICK);  // not a stick: stored as null
  id::PS4ID::LEFT_ANALOG_STICK = saved;
}

TEST(GamepadEnums, ByNameAndTheirErrors) {
  const rt::EnumInfo* mode = rt::EnumRegistry::find("vexel.input.gamepad.VxGamepadDeadZoneMode");
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->createOrThrow("CIRCULAR").toText().text(), "CIRCULAR");
  // An unknown name throws, and so does a known name given an argument that its constructor does
  // not take.
  EXPECT_THROW(mode->createOrThrow("ROUND"), rt::Thrown);
  const rt::Value one(1);
  EXPECT_THROW(mode->createOrThrow("CIRCULAR", rt::Args(&one, 1)), rt::Thrown);
  for (const char* name : {"vexel.input.gamepad.VxAnalogToDigitalMode", "vexel.input.gamepad.VxGamepadModel",
                           "vexel.input.gamepad.VxGamepadAttachment", "vexel.input.gamepad.mappings.Manufacturer"})
    EXPECT_TRUE(rt::EnumRegistry::find(name)) << name;
  EXPECT_EQ(rt::EnumClass<VxGamepadModel>::info().constructors().size(), 12u);
  EXPECT_EQ(rt::enumName(VxGamepadModel::SWITCH_JOYCON_RIGHT).text(), "SWITCH_JOYCON_RIGHT");
}

}  // namespace
