// The atlas enumerations, the short-or-long key lookup of the typed views and their
// by-name surface.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Record.h"
#include "support/ThrownText.h"
#include "vxanimate/data/AnimationEnums.h"
#include "vxanimate/data/AnimationViews.h"
#include "vxanimate/support/AtlasTest.h"

using namespace vxanimate::data;

namespace {

// Pins down how atlas data is read: enumeration values are created by constructor name, and views
// offer static accessors that read members out of loosely typed records. A getter tries the short
// key, then a long key where the member has one, and converts what it finds to the member's type.
// The same behaviour can be reached directly from C++, through reflection and from scripts, so the
// later tests repeat some earlier expectations by those other routes. The views hold no state of
// their own; what a setter changes is the record passed to it.
class AtlasJsonTest : public vxtest::AtlasTest {};

const rt::EnumInfo& enumNamed(const char* name) {
  const rt::EnumInfo* e = rt::EnumRegistry::find(name);
  EXPECT_NE(e, nullptr) << name;
  return *e;
}

TEST_F(AtlasJsonTest, EnumerationsResolveOnlyTheirExactConstructorNames) {
  struct Case {
    const char* enumName;
    const char* constructor;
    rt::ValueList args;
    int32_t index;  // -1: refused
  };
  // The refused rows cover a name in the wrong case, a shortened name, too few arguments and too
  // many. Advanced with a null argument is accepted as index 4, since the argument is there even
  // if it holds nothing. None has index 0, so a refusal needs a mark outside the valid indexes.
  const Case cases[] = {
      {"vxanimate.data.Loop", "PlayOnce", {}, 1},
      {"vxanimate.data.Loop", "playonce", {}, -1},
      {"vxanimate.data.Loop", "PO", {}, -1},
      {"vxanimate.data.Loop", "SingleFrame", {}, 2},
      {"vxanimate.data.SymbolT", "MovieClip", {}, 1},
      {"vxanimate.data.SymbolT", "movieclip", {}, -1},
      {"vxanimate.data.LayerType", "Clipped", {}, -1},
      {"vxanimate.data.LayerType", "Normal", {rt::Value(1)}, -1},
      {"vxanimate.data.LayerType", "Folder", {}, 3},
      {"vxanimate.data.ColorEffect", "Tint", {rt::Value(1)}, -1},
      {"vxanimate.data.ColorEffect", "None", {}, 0},
      {"vxanimate.data.ColorEffect", "Advanced", {rt::Value()}, 4},
  };
  for (const Case& c : cases) {
    const rt::EnumInfo& e = enumNamed(c.enumName);
    rt::Value v = e.create(c.constructor, c.args);
    if (c.index < 0) {
      EXPECT_TRUE(v.isNull()) << c.enumName << "." << c.constructor;
      // A refusal is null from create and an exception from createOrThrow, whose text ends in the
      // full name, such as vxanimate.data.Loop.PO.
      EXPECT_EQ(vxtest::thrownText([&] { e.createOrThrow(c.constructor, c.args); }),
                std::string("Invalid enum constructor: ") + c.enumName + "." + c.constructor);
    } else {
      // An assertion rather than an expectation, because the next lines follow the pointer.
      ASSERT_FALSE(v.isNull()) << c.enumName << "." << c.constructor;
      EXPECT_EQ(v.as<rt::EnumValue>()->index(), c.index);
      EXPECT_EQ(v.as<rt::EnumValue>()->constructorName(), c.constructor);
    }
  }
}

TEST_F(AtlasJsonTest, ParameterisedConstructorsByNameConvertTheirParameters) {
  const rt::EnumInfo& layer = enumNamed("vxanimate.data.LayerType");
  auto clipped = layer.create("Clipped", rt::ValueList{rt::Value(12)}).as<rt::EnumValue>();
  ASSERT_TRUE(clipped);
  // Clipped takes a text, so the number 12 is stored as the text 12.
  EXPECT_TRUE(clipped->args()[0].isString());
  EXPECT_EQ(clipped->args()[0].asString(), "12");
  // Two values of one parameterised constructor are different objects of one constructor.
  auto a = LayerType::Clipped("Mask"), b = LayerType::Clipped("Mask");
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->constructorName(), b->constructorName());

  const rt::EnumInfo& effect = enumNamed("vxanimate.data.ColorEffect");
  // The first parameter is an integer: 2.9 is cut to 2, not rounded to 3.
  auto tint = effect.create("Tint", rt::ValueList{rt::Value(2.9), rt::Value("0.5")}).as<rt::EnumValue>();
  ASSERT_TRUE(tint);
  EXPECT_TRUE(tint->args()[0].isInt());
  EXPECT_EQ(tint->args()[0].asInt(), 2);
  // An argument of the wrong kind becomes null and the constructor still succeeds. A real
  // transform is kept as the same object, not copied, as the pointer comparison below shows.
  auto advanced = effect.create("Advanced", rt::ValueList{rt::Value("not a transform")}).as<rt::EnumValue>();
  ASSERT_TRUE(advanced);
  EXPECT_TRUE(advanced->args()[0].isNull());
  auto transform = rt::make<prism::ColorTransform>();
  EXPECT_EQ(effect.create("Advanced", rt::ValueList{rt::Value(transform)}).as<rt::EnumValue>()->args()[0].asObject().get(),
            transform.get());
}

TEST_F(AtlasJsonTest, ParsedRecordsKeepNullMembersAndTheFileOrder) {
  rt::Value doc = json("{'z': 1, 'N': null, 'a': {'BLF': {}, 'GF': {}, 'ACF': {}}}");
  auto record = doc.as<rt::Record>();
  // A member holding null counts as present. The key lookup depends on this to tell a null short
  // key from an absent one.
  EXPECT_TRUE(record->has("N"));
  EXPECT_FALSE(record->has("name"));
  // Members come back as written, z, N, a; sorted by character code they would be N, a, z.
  EXPECT_EQ(record->fieldNames(), (std::vector<rt::String>{"z", "N", "a"}));
  EXPECT_EQ(record->get("a").as<rt::Record>()->fieldNames(), (std::vector<rt::String>{"BLF", "GF", "ACF"}));
}

TEST_F(AtlasJsonTest, TheShortKeyWinsWhenPresentEvenHoldingNull) {
  // The long key holds x but is not consulted: the presence of N decides, not its value.
  EXPECT_TRUE(Frame::get_N(json("{'N': null, 'name': 'x'}")).isNull());
  EXPECT_EQ(Frame::get_N(json("{'name': 'x'}")), "x");
  EXPECT_EQ(Frame::get_N(json("{'N': 'short', 'name': 'long'}")), "short");
  // Keys are case-sensitive: a capitalised long key is not the member.
  EXPECT_EQ(MetaData::get_FRT(json("{'Metadata': 1, 'Framerate': 24}")), 0.0);
  // This long key is spelled with a capital A, so the lower-case form misses and the getter falls
  // back to 0.
  EXPECT_EQ(ColorEffects::get_AO(json("{'AlphaOffset': 7}")), 7);
  EXPECT_EQ(ColorEffects::get_AO(json("{'alphaOffset': 7}")), 0);
  // A member named by the empty text answers when no key is there.
  EXPECT_EQ(Frame::get_I(json("{'': 3}")), 3);
  // Whatever the members' order; records made in code, with keys of plain text, too.
  EXPECT_EQ(Frame::get_I(json("{'': 3, 'index': 5}")), 5);
  EXPECT_EQ(Frame::get_N(json("{'name': 'long', '': 'none', 'N': 'short'}")), "short");
  EXPECT_EQ(Frame::get_I(rt::Value(rt::record({{"", 1}, {"index", 4}}))), 4);
  EXPECT_EQ(Frame::get_I(rt::Value(rt::record({{"", 1}}))), 1);
}

TEST_F(AtlasJsonTest, AbsentMembersAndNullViewsGiveTheEmptyValueOfTheirType) {
  // An empty record, null, a number and a text are read alike: a value that is no record has no
  // members. The fallback depends on the member's type, with null for texts, 0 for numbers, false
  // for flags and no array for lists.
  for (const rt::Value& object : {json("{}"), rt::Value(), rt::Value(5), rt::Value("text")}) {
    SCOPED_TRACE(object.toText().text());
    EXPECT_TRUE(Frame::get_N(object).isNull());
    EXPECT_EQ(Frame::get_I(object), 0);
    EXPECT_EQ(MetaData::get_FRT(object), 0.0);
    EXPECT_FALSE(GlowFilter::get_KK(object));
    EXPECT_TRUE(Frame::get_C(object).isNull());
    EXPECT_FALSE(Frame::get_E(object));
  }
  // A setter on a null view stores nothing and returns the empty value.
  EXPECT_FALSE(Layers::set_FR(rt::Value(), json("[]")));
}

TEST_F(AtlasJsonTest, GettersConvertWhatTheyFind) {
  // One record serves several views here, since an accessor looks up keys and does not ask what
  // kind of object it was given.
  rt::Value o = json("{'I': 2.9, 'DU': -2.9, 'KK': 0.5, 'IN': true, 'N': 12, 'E': {'a': 1}, 'FR': 'text', "
                     "'Q': false, 'BLX': true, 'L': [1]}");
  EXPECT_EQ(Frame::get_I(o), 2);
  // The cut is toward zero: -2.9 gives -2, where rounding down would give -3.
  EXPECT_EQ(Frame::get_DU(o), -2);
  // A fraction below one reads as false, while the 3 used in the accessor table further down reads
  // as true.
  EXPECT_FALSE(GlowFilter::get_KK(o));
  EXPECT_TRUE(GlowFilter::get_IN(o));
  EXPECT_EQ(Frame::get_N(o), "12");
  // A record is not an array, and neither is the text under FR, so both list getters answer with
  // nothing instead of wrapping the value.
  EXPECT_FALSE(Frame::get_E(o));
  EXPECT_FALSE(Layers::get_FR(o));
  // Flags convert to numbers too: false is 0 and true is 1.0.
  EXPECT_EQ(BlurFilter::get_Q(o), 0);
  EXPECT_EQ(BlurFilter::get_BLX(o), 1.0);
  ASSERT_TRUE(Timeline::get_L(o));
  EXPECT_EQ(Timeline::get_L(o)->length(), 1);
}

TEST_F(AtlasJsonTest, SettersWriteTheShortKey) {
  rt::Value o = json("{'Frames': [1]}");
  auto list = json("[1, 2]");
  // The setter returns the very array it stored and puts it under FR, leaving Frames in place. The
  // getter now finds the short key first, so it sees 2 entries and not the 1 of Frames.
  auto written = Layers::set_FR(o, list);
  EXPECT_EQ(written.get(), list.asObject().get());
  auto record = o.as<rt::Record>();
  EXPECT_TRUE(record->has("FR"));
  EXPECT_TRUE(record->has("Frames"));
  EXPECT_EQ(Layers::get_FR(o)->length(), 2);
  // A null value reads instead.
  EXPECT_EQ(Layers::set_FR(o, rt::Value())->length(), 2);
  EXPECT_EQ(record->size(), 2);
}

TEST_F(AtlasJsonTest, SingleKeyAccessorsLookUpNoLongForm) {
  // The long spellings of color, alpha and inner are ignored, while strength and knockout in the
  // same record are found.
  rt::Value glow = json("{'color': '#FFFFFF', 'alpha': 1, 'inner': true, 'strength': 2, 'knockout': true}");
  EXPECT_TRUE(GlowFilter::get_C(glow).isNull());
  EXPECT_EQ(GlowFilter::get_A(glow), 0.0);
  EXPECT_FALSE(GlowFilter::get_IN(glow));
  EXPECT_EQ(GlowFilter::get_STR(glow), 2.0);
  EXPECT_TRUE(GlowFilter::get_KK(glow));
  // The two filter members differ in the same way: GF is known by its short key alone, ACF by
  // both.
  EXPECT_TRUE(Filters::get_GF(json("{'GlowFilter': {}}")).isNull());
  EXPECT_FALSE(Filters::get_ACF(json("{'AdjustColorFilter': {}}")).isNull());
}

TEST_F(AtlasJsonTest, AccessorsAndTheLookupAreCallableByName) {
  const rt::ClassInfo* frame = rt::Type::resolveClass("vxanimate.data.Frame");
  ASSERT_NE(frame, nullptr);
  auto getN = rt::Reflect::getStatic(*frame, "get_N");
  ASSERT_TRUE(getN);
  rt::Value o = json("{'name': 'label'}");
  // The record has just the long key, so the call by name goes through the same two-key lookup as
  // the direct one.
  EXPECT_EQ(rt::callWith(*getN, o), rt::Value("label"));

  const rt::ClassInfo* layers = rt::Type::resolveClass("vxanimate.data.Layers");
  ASSERT_NE(layers, nullptr);
  rt::Value layer = json("{'Frames': []}");
  // Written through reflection and read back by the typed getter, which shows that both work on
  // the same record. FR then hides the empty Frames.
  rt::callWith(*rt::Reflect::getStatic(*layers, "set_FR"), layer, json("[7]"));
  EXPECT_EQ(Layers::get_FR(layer)->getValue(0), rt::Value(7));

  const rt::ClassInfo* meta = rt::Type::resolveClass("vxanimate.data.Meta");
  ASSERT_NE(meta, nullptr);
  // The accessor is called resolution but reads the key scale, and it answers with text even
  // though the document holds a number.
  EXPECT_EQ(rt::callWith(*rt::Reflect::getStatic(*meta, "get_resolution"), json("{'scale': 0.5}")),
            rt::Value("0.5"));

  const rt::ClassInfo* data = rt::Type::resolveClass("vxanimate.data.AnimationData");
  ASSERT_NE(data, nullptr);
  auto lookup = *rt::Reflect::getStatic(*data, "setFieldBool");
  // With two arguments the lookup reads: a is absent, so the 2 under b is returned. With a third
  // it writes and returns that value. In the empty target it lands under the first key, and the
  // number 1 is turned into text to serve as that key.
  EXPECT_EQ(rt::callWith(lookup, json("{'b': 2}"), json("['a', 'b']")), rt::Value(2));
  rt::Value target = json("{}");
  EXPECT_EQ(rt::callWith(lookup, target, json("[1, 'b']"), 9), rt::Value(9));
  EXPECT_TRUE(target.as<rt::Record>()->has("1"));
  for (const char* name : {"vxanimate.data.AnimAtlas", "vxanimate.data.BevelFilter", "vxanimate.data.Bitmap",
                           "vxanimate.data.AtlasSymbolInstance", "vxanimate.data.SymbolInstance"})
    EXPECT_NE(rt::Type::resolveClass(name), nullptr) << name;
}

// Every member below an element under both of its keys, spelled as documents spell them,
// called by name; a long key with its first letter in the other case is not the member.
// Each view answers exactly these accessors.
TEST_F(AtlasJsonTest, InstanceColourAndFilterMembersAnswerUnderTheirExactKeys) {
  struct Row {
    const char* view;
    const char* accessor;
    const char* shortKey;
    const char* longKey;  // null: the short key only
  };
  // The long spellings follow no single pattern, as SYMBOL_name, Instance_Name and symbolType
  // show, and a short key can differ by view: BM is bitmap in SymbolInstance but blueMultiplier in
  // ColorEffects. The table also serves as the list of accessors for these views, so an accessor
  // added to one of them needs a row here, or the comparison of names below fails.
  const Row rows[] = {
      {"SymbolInstance", "get_SN", "SN", "SYMBOL_name"},
      {"SymbolInstance", "get_IN", "IN", "Instance_Name"},
      {"SymbolInstance", "get_ST", "ST", "symbolType"},
      {"SymbolInstance", "get_bitmap", "BM", "bitmap"},
      {"SymbolInstance", "get_FF", "FF", "firstFrame"},
      {"SymbolInstance", "get_LP", "LP", "loop"},
      {"SymbolInstance", "get_TRP", "TRP", "transformationPoint"},
      {"SymbolInstance", "get_M3D", "M3D", "Matrix3D"},
      {"SymbolInstance", "get_C", "C", "color"},
      {"SymbolInstance", "get_F", "F", "filters"},
      {"ColorEffects", "get_M", "M", "mode"},
      {"ColorEffects", "get_TC", "TC", "tintColor"},
      {"ColorEffects", "get_TM", "TM", "tintMultiplier"},
      {"ColorEffects", "get_AM", "AM", "alphaMultiplier"},
      {"ColorEffects", "get_AO", "AO", "AlphaOffset"},
      {"ColorEffects", "get_RM", "RM", "RedMultiplier"},
      {"ColorEffects", "get_RO", "RO", "redOffset"},
      {"ColorEffects", "get_GM", "GM", "greenMultiplier"},
      {"ColorEffects", "get_GO", "GO", "greenOffset"},
      {"ColorEffects", "get_BM", "BM", "blueMultiplier"},
      {"ColorEffects", "get_BO", "BO", "blueOffset"},
      {"ColorEffects", "get_BRT", "BRT", "Brightness"},
      {"Filters", "get_ACF", "ACF", "AdjustColorFilter"},
      {"Filters", "get_GF", "GF", nullptr},
      {"AdjustColorFilter", "get_BRT", "BRT", "brightness"},
      {"AdjustColorFilter", "get_CT", "CT", "contrast"},
      {"AdjustColorFilter", "get_SAT", "SAT", "saturation"},
      {"AdjustColorFilter", "get_H", "H", "hue"},
      {"BlurFilter", "get_BLX", "BLX", "blurX"},
      {"BlurFilter", "get_BLY", "BLY", "blurY"},
      {"BlurFilter", "get_Q", "Q", "quality"},
      {"GlowFilter", "get_C", "C", nullptr},
      {"GlowFilter", "get_A", "A", nullptr},
      {"GlowFilter", "get_STR", "STR", "strength"},
      {"GlowFilter", "get_KK", "KK", "knockout"},
      {"GlowFilter", "get_IN", "IN", nullptr},
      {"BevelFilter", "get_SC", "SC", "shadowColor"},
      {"BevelFilter", "get_SA", "SA", "shadowAlpha"},
      {"BevelFilter", "get_HC", "HC", "highlightColor"},
      {"BevelFilter", "get_HA", "HA", "highlightAlpha"},
      {"BevelFilter", "get_STR", "STR", "strength"},
      {"BevelFilter", "get_KK", "KK", "knockout"},
      {"BevelFilter", "get_AL", "AL", "angle"},
      {"BevelFilter", "get_DST", "DST", "distance"},
      {"BevelFilter", "get_TP", "TP", "type"},
      {"Bitmap", "get_N", "N", "name"},
      {"Bitmap", "get_POS", "POS", "Position"},
      {"AtlasSymbolInstance", "get_M3D", "M3D", "Matrix3D"},
  };
  // One value that every conversion keeps apart from the empty value: a number reads as
  // 3, a flag true, a text "3", a view the value itself.
  const rt::Value member = json("3");
  auto objectWith = [](const char* key, const rt::Value& v) { return rt::Value(rt::record({{key, v}})); };
  // Comparing as text lets one check serve integers, fractions, flags, texts and views alike.
  auto text = [](const rt::Value& v) { return v.toText().text(); };
  std::map<std::string, std::set<std::string>> accessors;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.view) + "." + r.accessor);
    accessors[r.view].insert(r.accessor);
    const rt::ClassInfo* cls = rt::Type::resolveClass(rt::String(std::string("vxanimate.data.") + r.view));
    ASSERT_NE(cls, nullptr);
    auto read = rt::Reflect::getStatic(*cls, rt::String(r.accessor));
    ASSERT_TRUE(read);
    // The getter's own answer for an empty record is the baseline, so the table need not state a
    // fallback for each type.
    const std::string empty = text(rt::callWith(*read, json("{}")));
    const std::string found = text(rt::callWith(*read, objectWith(r.shortKey, member)));
    // If the two were equal, the wrong-case check below could not tell a hit from a miss.
    EXPECT_NE(found, empty);
    if (!r.longKey) continue;
    EXPECT_EQ(text(rt::callWith(*read, objectWith(r.longKey, member))), found) << r.longKey;
    // Flips just the first letter, so loop becomes Loop and Matrix3D becomes matrix3D. The cast to
    // unsigned char is needed because isupper is undefined for negative values other than EOF.
    std::string otherCase = r.longKey;
    otherCase[0] = static_cast<char>(std::isupper(static_cast<unsigned char>(otherCase[0])) ? std::tolower(otherCase[0])
                                                                                             : std::toupper(otherCase[0]));
    EXPECT_EQ(text(rt::callWith(*read, objectWith(otherCase.c_str(), member))), empty) << otherCase;
  }
  // The rows list getters, so the one setter among these views has to be added by hand.
  accessors["SymbolInstance"].insert("set_C");
  for (const auto& [view, names] : accessors) {
    const rt::ClassInfo* cls = rt::Type::resolveClass(rt::String("vxanimate.data." + view));
    std::set<std::string> listed;
    // Collected into a set so that the order of registration does not matter. Comparing whole sets
    // catches an accessor that is missing as well as one that is not in the table.
    for (const rt::String& n : cls->staticNames()) listed.insert(n.text());
    EXPECT_EQ(listed, names) << view;
  }
  // The one setter writes the short key, beside a long one already there.
  rt::Value instance = json("{'color': {'M': 'T'}}");
  rt::Value effect = json("{'M': 'CA'}");
  rt::callWith(*rt::Reflect::getStatic(*rt::Type::resolveClass("vxanimate.data.SymbolInstance"), "set_C"), instance,
               effect);
  EXPECT_EQ(instance.as<rt::Record>()->get("C"), effect);
  EXPECT_EQ(SymbolInstance::get_C(instance), effect);
}

TEST_F(AtlasJsonTest, ScriptsReachTheEnumerationsAndViewsByName) {
  struct Case { const char* source; const char* result; };
  // Errors carry the script name and line before the message. Tint cuts 3.7 to 3 as it does from
  // C++. Two Clipped values with equal parameters count as equal for enumEq although they are
  // separate objects. A left-out argument acts as null: get_DU() adds 0 to -2, and set_C(o)
  // without a value stores nothing, leaving 0 fields. After set_FR the new key follows the old
  // one, hence Frames,FR and then the length 2.
  const Case cases[] = {
      {"Type.enumIndex(Type.createEnum(Type.resolveEnum('vxanimate.data.Loop'), 'SingleFrame'))", "2"},
      {"Type.createEnum(Type.resolveEnum('vxanimate.data.Loop'), 'PO')",
       "error: hscript:1: Invalid enum constructor: vxanimate.data.Loop.PO"},
      {"Type.createEnum(Type.resolveEnum('vxanimate.data.LayerType'), 'Clipped')",
       "error: hscript:1: Invalid enum constructor: vxanimate.data.LayerType.Clipped"},
      {"Type.enumParameters(Type.createEnum(Type.resolveEnum('vxanimate.data.LayerType'), 'Clipped', [5]))[0] + '!'",
       "5!"},
      {"Type.enumConstructor(vxanimate.data.ColorEffect.Tint(3.7, 1)) + Type.enumParameters("
       "vxanimate.data.ColorEffect.Tint(3.7, 1))[0]", "Tint3"},
      {"Type.enumEq(vxanimate.data.LayerType.Clipped('m'), vxanimate.data.LayerType.Clipped('m'))", "true"},
      {"Type.getEnumConstructs(vxanimate.data.ColorEffect).join(',')", "None,Brightness,Tint,Alpha,Advanced"},
      {"vxanimate.data.ColorEffect.Alpha(1, 2)",
       "error: hscript:1: Invalid enum constructor: vxanimate.data.ColorEffect.Alpha"},
      {"vxanimate.data.AnimAtlas.get_AN({AN: null, ANIMATION: 2})", "null"},
      {"vxanimate.data.Frame.get_I({index: -2.9}) + vxanimate.data.Frame.get_DU()", "-2"},
      {"var o = {Frames: [1]}; vxanimate.data.Layers.set_FR(o, [1, 2]); Reflect.fields(o).join(',') + "
       "vxanimate.data.Layers.get_FR(o).length", "Frames,FR2"},
      {"var o = {}; vxanimate.data.Frame.set_C(o); Reflect.fields(o).length", "0"},
      {"vxanimate.data.AnimationData.setFieldBool({'': 7})", "7"},
  };
  for (const Case& c : cases) {
    // A fresh kit for each case keeps variables such as o from carrying over. The source runs
    // during construction, so the result can be read straight away.
    auto kit = rt::make<scriptkit::ScriptKit>(rt::String(c.source), true, true);
    // Failure and result are folded into one text, which lets a row expect either. The exception
    // is looked at first, since a failed script has no result to compare.
    std::string got = kit->parsingException ? "error: " + kit->parsingException->message.text()
                                            : kit->returnValue.toText().text();
    EXPECT_EQ(got, c.result) << c.source;
  }
}

}  // namespace
