// Every editor's dialog in progress, `_file`, reads and writes by name, plainly and as a
// property, and what is written is the dialog the editor's saves and loads wait on.
#include <gtest/gtest.h>

#include <optional>

#include "game/support/EditorScreenTest.h"
#include "platform/prism/FileReference.h"
#include "runtime/Reflect.h"
#include "source/states/editors/WeekEditorState.h"

namespace {

class EditorDialogFields : public gametest::EditorScreenTest {};

// Each screen is built from its class name alone, so the test also fails if one of these classes
// can no longer be found by name.
TEST_F(EditorDialogFields, EachEditorsDialogReadsAndWritesByName) {
  for (const char* name : {"states.editors.CharacterEditorState", "states.editors.MenuCharacterEditorState",
                           "states.editors.DialogueEditorState", "states.editors.DialogueCharacterEditorState"}) {
    SCOPED_TRACE(name);
    const rt::ClassInfo* cls = rt::Type::resolveClass(name);
    ASSERT_TRUE(cls);
    const rt::Value screen = rt::Type::createInstance(cls, {});
    open(screen.as<vexel::VxState>());
    frame();
    for (rt::Access access : {rt::Access::Plain, rt::Access::Property}) {
      SCOPED_TRACE(access == rt::Access::Plain ? "plain" : "property");
      // Both passes need the field null at the start: the first because nothing has opened a
      // dialog yet, the second because the pass before it ends by writing null.
      EXPECT_TRUE(rt::Reflect::field(screen, "_file", access).isNull());
      auto dialog = rt::make<prism::FileReference>();
      EXPECT_EQ(rt::Reflect::setField(screen, "_file", rt::Value(dialog), access), rt::Value(dialog));
      // Reading back both ways after a write made one way shows that plain and property access
      // share one stored dialog.
      EXPECT_EQ(rt::Reflect::field(screen, "_file", rt::Access::Plain), rt::Value(dialog));
      EXPECT_EQ(rt::Reflect::field(screen, "_file", rt::Access::Property), rt::Value(dialog));
      rt::Reflect::setField(screen, "_file", rt::Value(), access);
      EXPECT_TRUE(rt::Reflect::field(screen, "_file", access).isNull());
    }
  }
}

TEST_F(EditorDialogFields, TheWeekEditorsSharedDialogReadsAndWritesByName) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("states.editors.WeekEditorState");
  ASSERT_TRUE(cls);
  for (rt::Access access : {rt::Access::Plain, rt::Access::Property}) {
    SCOPED_TRACE(access == rt::Access::Plain ? "plain" : "property");
    auto dialog = rt::make<prism::FileReference>();
    ASSERT_TRUE(rt::Reflect::setStatic(*cls, "_file", rt::Value(dialog), access).has_value());
    // The C++ getter confirms that the write by name reached the class's own static and that it is
    // the same object, not a copy.
    EXPECT_EQ(states::editors::WeekEditorState::get__file(), dialog);
    for (rt::Access reading : {rt::Access::Plain, rt::Access::Property})
      EXPECT_EQ(rt::Reflect::getStatic(*cls, "_file", reading), std::optional(rt::Value(dialog)));
    // A static outlives the test and each pass, so it is set back to null through the same access
    // that filled it.
    rt::Reflect::setStatic(*cls, "_file", rt::Value(), access);
    EXPECT_EQ(states::editors::WeekEditorState::get__file(), nullptr);
    // An optional holding a null value is expected, not an empty optional: the field is still
    // found by name, it just has nothing in it.
    EXPECT_EQ(rt::Reflect::getStatic(*cls, "_file", access), std::optional(rt::Value()));
  }
}

}  // namespace
