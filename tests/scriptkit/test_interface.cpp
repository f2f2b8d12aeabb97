// The interpreter as the game uses it: loading, running, variables, calls, the special
// object, destruction and the registry of live interpreters.
#include <gtest/gtest.h>

#include <filesystem>

#include "Fixtures.h"
#include "runtime/FileSystem.h"

using kittest::describe;
using kittest::kit;
using scriptkit::ScriptKit;

namespace {

// Each test in a fresh working folder of its own.
class KitInterface : public kittest::KitState {
 protected:
  // The base fixture is set up first and torn down last. The old working folder is read before the
  // switch, because TearDown needs it to go back.
  void SetUp() override {
    KitState::SetUp();
    saved_ = rt::FileSystem::workingDirectory();
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a string
    // literal. folder_ takes a copy that outlives it.
    char tmpl[] = "/tmp/scriptkit-iface-XXXXXX";
    folder_ = mkdtemp(tmpl);
    rt::FileSystem::setWorkingDirectory(rt::String(folder_));
  }
  void TearDown() override {
    // Leaves the folder before deleting it, so the process is not left standing in a directory
    // that no longer exists.
    rt::FileSystem::setWorkingDirectory(saved_);
    std::filesystem::remove_all(folder_);
    KitState::TearDown();
  }
  void write(const std::string& path, const std::string& text) {
    // Creates the parent folders under folder_, while writeText below gets the relative path and
    // relies on the working folder set in SetUp. The two agree only as long as a test does not
    // change that folder.
    std::filesystem::create_directories(std::filesystem::path(folder_ + "/" + path).parent_path());
    rt::FileSystem::writeText(rt::String(path), rt::String(text));
  }
  static rt::Ref<rt::DynArray> args(std::initializer_list<rt::Value> items) { return rt::make<rt::DynArray>(items); }
  rt::String saved_;
  std::string folder_;
};

TEST_F(KitInterface, TextNamingAFileLoadsThatFile) {
  write("scripts/a.hx", "var x = 2;\nx * 21");
  auto k = kit("scripts/a.hx");
  EXPECT_EQ(k->scriptFile.text(), "scripts/a.hx");
  EXPECT_EQ(describe(k->returnValue), "Int 42");

  // Anything else is the source itself.
  auto missing = kit("scripts/none.hx");
  // An empty scriptFile tells that the text was taken as source. This text then parses as the
  // division scripts / none.hx, whose left side is the first unknown name.
  EXPECT_EQ(missing->scriptFile.text(), "");
  ASSERT_TRUE(missing->parsingException);
  EXPECT_EQ(missing->parsingException->message.text(), "hscript:1: Unknown variable: scripts");
  auto twoLines = kit("scripts/a.hx\n5");
  EXPECT_EQ(twoLines->scriptFile.text(), "");
  EXPECT_TRUE(twoLines->parsingException);

  // A file outside the working folder is not read.
  std::string outside = folder_ + "-outside.hx";
  // The file does exist, so only its place can be the reason it is not loaded. It lies beside
  // folder_ and not in it, so TearDown would not delete it and the test does so itself.
  rt::FileSystem::writeText(rt::String(outside), rt::String("1"));
  EXPECT_EQ(kit(outside)->scriptFile.text(), "");
  std::filesystem::remove(outside);

  // Faults in a file name the file.
  write("scripts/bad.hx", "var a = 1;\n\nnope();");
  EXPECT_EQ(kit("scripts/bad.hx")->parsingException->message.text(), "scripts/bad.hx:3: Unknown variable: nope");
  // A function keeps naming its own text after other text is loaded.
  write("scripts/f.hx", "function boom() {\n  throw 'x';\n}");
  auto loaded = kit("scripts/f.hx");
  loaded->doString(rt::String("\nnope"));
  EXPECT_EQ(loaded->parsingException->message.text(), "hscript:2: Unknown variable: nope");
  EXPECT_EQ(loaded->call(rt::String("boom"))->exceptions->get(0)->message.text(), "scripts/f.hx:2: x");
}

TEST_F(KitInterface, FlagsChooseWhetherPresetAndExecuteRun) {
  // The second argument turns the preset off, and without the preset even Math is an unknown name.
  auto bare = kit("Math", false);
  EXPECT_EQ(bare->parsingException->message.text(), "hscript:1: Unknown variable: Math");

  // With the third argument false nothing runs at construction: no value and no fault until
  // execute(), which both returns the result and stores it in returnValue.
  auto later = rt::make<ScriptKit>(rt::String("6 * 7"), true, false);
  EXPECT_TRUE(later->returnValue.isNull());
  EXPECT_FALSE(later->parsingException);
  EXPECT_EQ(describe(later->execute()), "Int 42");
  EXPECT_EQ(describe(later->returnValue), "Int 42");
}

TEST_F(KitInterface, GlobalVariablesAreCopiedInBeforeThePreset) {
  ScriptKit::globalVariables()->set(rt::String("shared"), rt::Value(5));
  ScriptKit::globalVariables()->set(rt::String("Math"), rt::Value(123));
  // 5 + 1 gives 6. Had the global 123 replaced the preset's Math, the call to floor could not
  // work. The next line shows that the 123 does stay when no preset runs over it.
  EXPECT_EQ(kittest::run("shared + Math.floor(1.5)"), "Int 6");  // the preset's Math wins
  EXPECT_EQ(describe(kit("Math", false)->returnValue), "Int 123");
  // A refused class in the globals is left out.
  ScriptKit::globalVariables()->set(rt::String("Entry"), rt::Value(kittest::RefusedEntry::staticClass().asValue()));
  // Unlike set(), which throws for a refused class, the copying of globals skips the entry and the
  // interpreter still gets built.
  EXPECT_FALSE(kit("1")->exists(rt::String("Entry")));
}

TEST_F(KitInterface, FaultsAreKeptAndReturnValueIsNullAfterThem) {
  auto k = kit("1 +");
  ASSERT_TRUE(k->parsingException);
  EXPECT_EQ(k->parsingException->message.text(), "hscript:1: Unexpected end of file");
  EXPECT_EQ(k->parsingException->line, 1);
  EXPECT_EQ(k->parsingException->toString().text(), k->parsingException->message.text());
  EXPECT_TRUE(k->returnValue.isNull());

  // A load that succeeds clears the fault of the one before.
  k->doString(rt::String("7"));
  EXPECT_FALSE(k->parsingException);
  EXPECT_EQ(describe(k->returnValue), "Int 7");
  // A fault while running lands in parsingException too, not just one from parsing, and the 7 of
  // the previous load is replaced by null.
  k->doString(rt::String("var a = 1;\nthrow 'late';"));
  EXPECT_EQ(k->parsingException->message.text(), "hscript:2: late");
  EXPECT_TRUE(k->returnValue.isNull());
}

TEST_F(KitInterface, DoStringKeepsFunctionsAndTheirOwnTopLevelVariables) {
  auto k = kit("var top = 'first';\nfunction f() return top;\nfunction g() return 1;");
  k->set(rt::String("kept"), rt::Value(9));
  // Text joined from the left: 'first' + 2 gives first2, and + 9 gives first29. f still reads the
  // variable top of the text it was defined in.
  k->doString(rt::String("var other = 2;\nf() + other + kept"));
  EXPECT_EQ(describe(k->returnValue), "String first29");
  // The new text cannot name the old text's top-level variable.
  k->doString(rt::String("top"));
  EXPECT_EQ(k->parsingException->message.text(), "hscript:1: Unknown variable: top");
  EXPECT_EQ(describe(k->call(rt::String("f"))->returnValue), "String first");
  // A failed load leaves earlier functions callable; a new one of a name replaces it.
  k->doString(rt::String("function f( {"));
  EXPECT_TRUE(k->parsingException);
  EXPECT_TRUE(k->returnValue.isNull());
  EXPECT_EQ(describe(k->call(rt::String("f"))->returnValue), "String first");
  k->doString(rt::String("function g() return 2;"));
  EXPECT_EQ(describe(k->call(rt::String("g"))->returnValue), "Int 2");
}

TEST_F(KitInterface, SetAndExists) {
  // v does not exist when f is defined. The name is looked up when f is called, after set() has
  // supplied 21.
  auto k = kit("function f() return v * 2;\nvar local = 1;");
  k->set(rt::String("v"), rt::Value(21));
  EXPECT_TRUE(k->exists(rt::String("v")));
  EXPECT_TRUE(k->exists(rt::String("f")));
  EXPECT_FALSE(k->exists(rt::String("local")));  // top-level vars belong to their run
  EXPECT_FALSE(k->exists(rt::String("nope")));
  EXPECT_EQ(describe(k->call(rt::String("f"))->returnValue), "Int 42");
  k->set(rt::String("cpp"), rt::closure([](rt::Args a) { return rt::Value(a[0].toInt() + 1); }));
  EXPECT_EQ(describe(k->doString(rt::String("cpp(1)"))), "Int 2");
}

TEST_F(KitInterface, SetRefusesClassesOnTheList) {
  auto k = kit("1");
  struct Case { const rt::ClassInfo* cls; const char* message; };
  const Case cases[] = {
      {&kittest::RefusedEntry::staticClass(), "Tried to set Main which is not allowed."},
      {&kittest::RefusedChild::staticClass(), "Tried to set kittest.RefusedChild which is not allowed."},
  };
  for (const auto& c : cases) {
    // ADD_FAILURE records the miss and goes on, where FAIL would leave the test and skip the
    // remaining class.
    try {
      k->set(rt::String("E"), c.cls->asValue());
      ADD_FAILURE() << "no fault for " << c.message;
    } catch (const rt::Thrown& t) {
      EXPECT_EQ(t.value().toText().text(), c.message);
    }
    // The refusal comes before anything is stored, so the name stays unknown.
    EXPECT_FALSE(k->exists(rt::String("E")));
  }
  EXPECT_TRUE(ScriptKit::isAllowed(&kittest::Mover::staticClass()));
}

TEST_F(KitInterface, CallFillsMissingArgumentsAndDropsExtraOnes) {
  auto k = kit("function f(a, b = 5) return a + b;");
  auto r = k->call(rt::String("f"), args({1}));
  EXPECT_TRUE(r->succeeded);
  EXPECT_EQ(describe(r->returnValue), "Int 6");
  EXPECT_EQ(r->calledFunction.text(), "f");
  // A successful call still has an exceptions array, an empty one, so callers can read its length
  // without a null check.
  EXPECT_EQ(r->exceptions->length(), 0);
  EXPECT_EQ(describe(k->call(rt::String("f"), args({1, 2, 9}))->returnValue), "Int 3");
  // By reflection, as scripts and the game's dispatch read it.
  EXPECT_EQ(describe(rt::Reflect::getProperty(rt::Value(r), rt::String("succeeded"))), "Bool true");
}

TEST_F(KitInterface, CallNeverThrows) {
  auto k = kit("var n = 0;\nfunction boom() {\n  n++;\n  throw 'bad ' + n;\n}\nvar notFn = 3;");
  struct Case { const char* name; const char* message; int32_t line; };
  const Case cases[] = {
      {"missing", "hscript: No function named missing", 0},
      {"boom", "hscript:4: bad 1", 4},
      {"n", "hscript: n is not a function", 0},
  };
  k->set(rt::String("n"), rt::Value(0));
  for (const auto& c : cases) {
    // Declared outside the macro because EXPECT_NO_THROW runs its statement in a block of its own,
    // and the checks below need the result.
    rt::Ref<scriptkit::CallResult> r;
    EXPECT_NO_THROW(r = k->call(rt::String(c.name)));
    EXPECT_FALSE(r->succeeded) << c.name;
    ASSERT_EQ(r->exceptions->length(), 1) << c.name;
    EXPECT_EQ(r->exceptions->get(0)->message.text(), c.message);
    EXPECT_EQ(r->exceptions->get(0)->line, c.line);
    EXPECT_EQ(r->calledFunction.text(), c.name);
  }
  // An engine fault inside is caught the same way.
  auto engine = kit("function f(m) return m.fail();");
  auto r = engine->call(rt::String("f"), args({rt::Value(rt::make<kittest::Mover>())}));
  EXPECT_EQ(r->exceptions->get(0)->message.text(), "hscript:1: mover failed");
}

TEST_F(KitInterface, DestroyedInterpretersRefuseQuietly) {
  auto k = kit("function f() return 1;");
  // After this, set() does nothing, exists() answers false and doString() returns null. call()
  // still hands back a result object, with succeeded false and one fault in it.
  k->destroy();
  EXPECT_TRUE(k->isDestroyed());
  k->set(rt::String("v"), rt::Value(1));
  EXPECT_FALSE(k->exists(rt::String("v")));
  EXPECT_FALSE(k->exists(rt::String("f")));
  auto r = k->call(rt::String("f"));
  EXPECT_FALSE(r->succeeded);
  ASSERT_EQ(r->exceptions->length(), 1);
  EXPECT_EQ(r->exceptions->get(0)->message.text(), "hscript: This interpreter was destroyed");
  EXPECT_TRUE(k->doString(rt::String("1")).isNull());
}

TEST_F(KitInterface, SpecialObjectAnswersNamesTheScriptLacks) {
  auto mover = rt::make<kittest::Mover>();
  mover->x = 3;
  auto k = kit("function read() return x + doubled;\n"
               "function write() { x = 10; alpha = 5; }\n"
               "function own() { var x = 1; return x; }\n"
               "function method() return move;\n"
               "function excluded() return label;");
  // The second argument decides whether methods answer as well, and the third lists names the
  // object must not answer. With x at 3, read() gives 3 + 6 = 9.
  k->setSpecialObject(rt::Value(mover), false, rt::make<rt::Array<rt::String>>(std::vector<rt::String>{"label"}));
  EXPECT_EQ(describe(k->call(rt::String("read"))->returnValue), "Int 9");
  mover->x = 4;  // read at each use
  EXPECT_EQ(describe(k->call(rt::String("read"))->returnValue), "Int 12");
  EXPECT_TRUE(k->call(rt::String("write"))->succeeded);
  EXPECT_EQ(mover->x, 10);
  EXPECT_EQ(mover->alpha, 1);  // written through the setter
  EXPECT_EQ(describe(k->call(rt::String("own"))->returnValue), "Int 1");
  EXPECT_EQ(k->call(rt::String("method"))->exceptions->get(0)->message.text(), "hscript:4: Unknown variable: move");
  EXPECT_EQ(k->call(rt::String("excluded"))->exceptions->get(0)->message.text(),
            "hscript:5: Unknown variable: label");
  // Interpreter variables come first; with functions included, methods answer too.
  k->set(rt::String("x"), rt::Value(100));
  // The interpreter's x covers the object's, but doubled still comes from the object, whose x is
  // 10 since write(): 100 + 20 = 120.
  EXPECT_EQ(describe(k->call(rt::String("read"))->returnValue), "Int 120");
  k->setSpecialObject(rt::Value(mover), true);
  EXPECT_TRUE(k->call(rt::String("method"))->returnValue.isFunction());
  // The second setSpecialObject call passed no list, so the earlier exclusion is gone: label is
  // found and is null, where it was an unknown variable before.
  EXPECT_EQ(describe(k->call(rt::String("excluded"))->returnValue), "null");
}

TEST_F(KitInterface, TheRegistryHoldsTheLiveInterpreters) {
  auto contains = [](const rt::Ref<ScriptKit>& k) {
    auto live = ScriptKit::global();
    for (const auto& other : *live)
      if (other == k) return true;
    return false;
  };
  auto a = kit("1");
  auto b = kit("2");
  EXPECT_TRUE(contains(a));
  EXPECT_TRUE(contains(b));
  b->destroy();
  EXPECT_FALSE(contains(b));
  size_t before = ScriptKit::global()->length();
  // Drops the last reference held here without calling destroy(). The count can only fall if the
  // registry itself does not keep interpreters alive.
  a = nullptr;
  EXPECT_EQ(ScriptKit::global()->length(), static_cast<int32_t>(before) - 1);
}

TEST_F(KitInterface, ScriptsReachTheKitItself) {
  EXPECT_EQ(kittest::run("new ScriptKit('6 * 7').returnValue"), "Int 42");
  EXPECT_EQ(kittest::run("var k = new ScriptKit('function f(a) return a + 1;'); k.call('f', [1]).returnValue"), "Int 2");
  EXPECT_EQ(kittest::run("ScriptKit.global.length > 0"), "Bool true");
  EXPECT_EQ(kittest::run("this"), "error: hscript:1: Unknown variable: this");
}

}  // namespace
