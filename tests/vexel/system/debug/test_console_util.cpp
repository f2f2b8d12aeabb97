// The console's toolbox: commands parsed and run, the names they may use, field listings,
// console lines; and that a mod reaching it by name gains nothing a script lacks.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "support/Headless.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/debug/console/ConsoleUtil.h"

namespace vxtest {

// A field with accessors, and an accessor without a field.
class Accessors : public rt::Object {
  RT_CLASS(Accessors, rt::Object, "vxtest.Accessors")
 public:
  double x = 0;
  double get_x() const { return x; }
  // Hands back the stored value, so an assignment made through the setter can itself be used as an
  // expression.
  double set_x(double v) { return x = v; }
  // No field called y is bound. A listing can learn of y only from the name get_y, which is what
  // the folding test relies on.
  double get_y() const { return 2; }
  // Belongs to the class, so it must turn up when the class value is listed and stay out of an
  // instance's list.
  static int32_t count;
};
int32_t Accessors::count = 0;
RT_REGISTER(Accessors)
void Accessors::bind(rt::ClassBuilder<Accessors>& c) {
  // Binding the accessors as methods too puts x, get_x, set_x and get_y in front of the lister,
  // which has to reduce the four names to x and y.
  c.field("x", &Accessors::x).property(&Accessors::get_x, &Accessors::set_x);
  c.method("get_x", &Accessors::get_x);
  c.method("set_x", &Accessors::set_x, {"v"});
  c.method("get_y", &Accessors::get_y);
  c.staticField("count", &Accessors::count);
  c.constructor<>();
}

}  // namespace vxtest

namespace {

using vexel::system::debug::console::ConsoleUtil;
using Names = std::vector<std::string>;

// Copies the names into standard strings, so that gtest compares them by text and prints them on
// failure. The array is dereferenced unchecked: a null one must not be passed.
Names texts(const rt::Ref<rt::Array<rt::String>>& names) {
  Names out;
  for (const rt::String& n : names->items()) out.push_back(n.text());
  return out;
}

class Console : public ::testing::Test {
 protected:
  // The parser and interpreter are statics of ConsoleUtil, so init runs before each test to keep
  // names assigned by one test out of the next.
  void SetUp() override {
    vxtest::game();  // the engine, with its log
    ConsoleUtil::init();
  }
  void TearDown() override {
    ConsoleUtil::parser = nullptr;
    ConsoleUtil::interp = nullptr;
  }
  // Asks whether the name is present, not what it holds, so an alias registered with null still
  // counts as known. The interpreter must exist.
  static bool known(const char* alias) { return ConsoleUtil::interp->variables->exists(alias); }
};

TEST_F(Console, ATrailingSemicolonIsLeftOutOnce) {
  EXPECT_EQ(ConsoleUtil::parseCommand("x = 1;")->source.text(), "x = 1");
  EXPECT_EQ(ConsoleUtil::parseCommand(";")->source.text(), "");
  // One semicolon is cut from the end, not the whole run of them: of two, the first stays in the
  // source.
  EXPECT_EQ(ConsoleUtil::parseCommand("x = 1;;")->source.text(), "x = 1;");
  EXPECT_TRUE(ConsoleUtil::parser->allowJSON);
  EXPECT_TRUE(ConsoleUtil::parser->allowTypes);
  // A syntax error comes out as a thrown script value, not as a null expression.
  EXPECT_THROW(ConsoleUtil::parseCommand("x = (1"), rt::Thrown);
}

TEST_F(Console, CommandsShareTheNamesTheyAssignAndThoseRegistered) {
  EXPECT_EQ(ConsoleUtil::runCommand("x = 1;").toInt(), 1);
  // The second command sees x because both run in the same interpreter, whose variables outlive a
  // command.
  EXPECT_EQ(ConsoleUtil::runCommand("x + 1").toInt(), 2);
  ConsoleUtil::registerObject("text", rt::Value("abc"));
  ConsoleUtil::registerObject("nothing", rt::Value());
  // Numbers, booleans and functions given to registerObject are dropped without an error, as is a
  // non-function given to registerFunction. The checks on known() below are the only sign of it.
  ConsoleUtil::registerObject("number", rt::Value(3));
  ConsoleUtil::registerObject("truth", rt::Value(true));
  ConsoleUtil::registerObject("fn", rt::closure([](rt::Args) { return rt::Value(); }));
  ConsoleUtil::registerFunction("notAFunction", rt::Value("abc"));
  ConsoleUtil::registerFunction("twice", rt::closure([](rt::Args a) { return rt::Value(a[0].toInt() * 2); }));
  EXPECT_TRUE(known("text"));
  EXPECT_TRUE(known("nothing"));
  EXPECT_FALSE(known("number"));
  EXPECT_FALSE(known("truth"));
  EXPECT_FALSE(known("fn"));
  EXPECT_FALSE(known("notAFunction"));
  // "abc" has length 3, doubled to 6: one command uses a registered object and a registered
  // function together.
  EXPECT_EQ(ConsoleUtil::runCommand("twice(text.length)").toInt(), 6);
  // Names are looked up when the expression runs, not when it is parsed. The same parsed command
  // gives 2 while twice is registered and throws once it has been removed.
  auto expr = ConsoleUtil::parseCommand("twice(x)");
  EXPECT_EQ(ConsoleUtil::runExpr(expr).toInt(), 2);
  ConsoleUtil::removeByAlias("twice");
  // Removing an alias that was not registered is accepted quietly.
  ConsoleUtil::removeByAlias("never");
  EXPECT_FALSE(known("twice"));
  EXPECT_THROW(ConsoleUtil::runExpr(expr), rt::Thrown);
  auto globals = texts(ConsoleUtil::interp->getGlobals());
  EXPECT_NE(std::find(globals.begin(), globals.end(), "text"), globals.end());
  EXPECT_NE(std::find(globals.begin(), globals.end(), "x"), globals.end());
  ConsoleUtil::init();  // a new interpreter: every name dropped
  EXPECT_FALSE(known("text"));
}

TEST_F(Console, AFieldOfNullIsAnInvalidAccessNamingTheField) {
  // Reading, writing and calling through null take different routes in an interpreter, so all
  // three are tried and must report the same error.
  for (const char* command : {"var n = null; n.missing", "var n = null; n.missing = 2", "var n = null; n.missing()"}) {
    try {
      ConsoleUtil::runCommand(command);
      FAIL() << command;
    } catch (const std::exception& e) {
      // Turns the caught C++ exception back into the script value it carries. Anything but an enum
      // value leaves this null, and the assertion then stops the test before it is dereferenced.
      auto error = rt::caughtValue(e).as<rt::EnumValue>();
      ASSERT_TRUE(error) << command;
      EXPECT_EQ(error->constructorName().text(), "EInvalidAccess");
      EXPECT_EQ(error->args()[0].toText().text(), "missing");
    }
  }
  auto accessors = rt::make<vxtest::Accessors>();
  ConsoleUtil::registerObject("o", rt::Value(accessors));
  EXPECT_EQ(ConsoleUtil::runCommand("o.x = 4; o.x * 2").toInt(), 8);
  // The interpreter works on the registered object itself, so the script's assignment is visible
  // from C++.
  EXPECT_EQ(accessors->x, 4);
}

TEST_F(Console, FieldListsFoldAccessorsAndPutUnderscoresLast) {
  // Case is ignored within both groups: by character code "_B" would come before "_a", yet here
  // "_a" is first.
  auto sorted = ConsoleUtil::sortFields(rt::make<rt::Array<rt::String>>(std::vector<rt::String>{"b", "_a", "A", "_B"}));
  EXPECT_EQ(texts(sorted), (Names{"A", "b", "_a", "_B"}));
  EXPECT_EQ(texts(ConsoleUtil::getFields(rt::Value(rt::make<vxtest::Accessors>()))), (Names{"x", "y"}));
  EXPECT_EQ(texts(ConsoleUtil::getFields(vxtest::Accessors::staticClass().asValue())), (Names{"count"}));
  // Values without fields give an empty array, not null; texts() would fail on null.
  EXPECT_TRUE(texts(ConsoleUtil::getFields(rt::Value(3))).empty());
  EXPECT_TRUE(texts(ConsoleUtil::getFields(rt::Value(false))).empty());
  EXPECT_TRUE(texts(ConsoleUtil::getFields(rt::Value())).empty());
  auto record = rt::make<rt::Record>();
  // Set out of order on purpose, so that the expected list cannot come from insertion order.
  record->set("zeta", rt::Value(1));
  record->set("_hidden", rt::Value(2));
  record->set("alpha", rt::Value(3));
  EXPECT_EQ(texts(ConsoleUtil::getFields(rt::Value(record))), (Names{"alpha", "zeta", "_hidden"}));
}

TEST_F(Console, LinesGoToTheLogInTheConsoleStyle) {
  // Must exist before the line is logged, since it can hold only what is written while it is in
  // place.
  vxtest::LogCapture capture;
  ConsoleUtil::log(rt::Value("hello console"));
  EXPECT_EQ(capture.texts, std::vector<std::string>{"> hello console"});  // the console style's prefix
}

TEST_F(Console, BeforeInitEveryCommandIsANullObjectError) {
  // Undoes the init made by SetUp, to reach the state in which no console has been set up.
  ConsoleUtil::parser = nullptr;
  ConsoleUtil::interp = nullptr;
  EXPECT_THROW(ConsoleUtil::runCommand("1"), rt::Thrown);
  EXPECT_THROW(ConsoleUtil::registerObject("a", rt::Value("b")), rt::Thrown);
  // Sorting needs neither parser nor interpreter, so it works before init, and an empty list stays
  // empty.
  EXPECT_EQ(texts(ConsoleUtil::sortFields(rt::make<rt::Array<rt::String>>())), Names{});
}

// A mod's script reaches the console by name; everything it could not do itself stays
// refused there.
TEST_F(Console, AModGainsNothingThroughTheConsole) {
  const std::string root = vxtest::storageRoot() + "/console-mod";
  // The last check writes mods/note.txt relative to the working folder, so the folder has to be
  // there.
  std::filesystem::create_directories(root + "/mods");
  struct WorkingFolder {
    // Member initialisers run before the constructor's body, so the old folder is saved before it
    // is changed. The destructor puts it back even when a failed ASSERT leaves the test early.
    rt::String saved = rt::FileSystem::workingDirectory();
    explicit WorkingFolder(const std::string& at) { rt::FileSystem::setWorkingDirectory(rt::String(at)); }
    ~WorkingFolder() { rt::FileSystem::setWorkingDirectory(saved); }
  } inRoot(root);
  const std::string outside = vxtest::storageRoot() + "/console-outside.txt";
  struct Case { std::string command; std::string refusal; };
  const Case cases[] = {
      {"new vexel.util.VxSave()", "Tried to create vexel.util.VxSave which is not allowed."},
      {"vexel.util.VxSave", "Tried to use vexel.util.VxSave which is not allowed."},
      {"Type.resolveClass('vexel.util._VxSave.VxSharedObject')",
       "Tried to resolve vexel.util._VxSave.VxSharedObject which is not allowed."},
      {"File.saveContent('" + outside + "', 'x')", "Scripts may only write under mods/"},
      {"File.getContent('/etc/hostname')", "Scripts may only read inside the game folder"},
  };
  for (const Case& c : cases) {
    // The command is placed inside a double-quoted script string, so the commands above may use
    // single quotes only.
    const std::string source = "var C = vexel.system.debug.console.ConsoleUtil; C.init(); C.runCommand(\"" + c.command +
                               "\"); 'ran'";
    auto mod = rt::make<scriptkit::ScriptKit>(rt::String(source), true, true);
    // The script's error is kept on the object instead of being thrown out of the constructor;
    // without one the command was let through.
    ASSERT_TRUE(mod->parsingException) << c.command;
    EXPECT_NE(mod->parsingException->message.text().find(c.refusal), std::string::npos)
        << c.command << ": " << mod->parsingException->message.text();
  }
  // Shows that the write was refused before a file was created, not merely reported afterwards.
  EXPECT_FALSE(std::filesystem::exists(outside));
  // Straight at the interpreter class, with no processes behind Sys.
  auto mod = rt::make<scriptkit::ScriptKit>(
      rt::String("var i = new vexel.system.debug.console._ConsoleUtil.Interp();"
                 "i.expr(new hscript.Parser().parseString('[Sys.command, Sys.exit].filter(f -> f != null).length'))"),
      true, true);
  EXPECT_FALSE(mod->parsingException);
  // The filter keeps non-null entries, so a length of 0 means that both names read as null.
  EXPECT_EQ(mod->returnValue.toInt(), 0);
  // Writing where a mod may write still works.
  EXPECT_EQ(ConsoleUtil::runCommand("File.saveContent('mods/note.txt', 'ok'); File.getContent('mods/note.txt')").toText().text(),
            "ok");
}

}  // namespace
