#pragma once
// The widget toolkit's editable text field: a text sprite with a caret, an optional
// background and border, that takes keyboard focus when clicked and loses it at a press
// anywhere else. Focused, it takes the stage's keys (caret moves, deletion, Enter, the
// clipboard with Ctrl+C, Ctrl+V and Ctrl+X) and types the text the keyboard layout or
// input method gives; typed and pasted text is filtered, cased and held below a length.
// Every edit is reported through onChange with its kind, which calls the callback.
//
// Text input is on while any field has focus, with the input method's window at the
// caret of the last field placed. A copy or cut the clipboard refuses changes nothing
// and reports nothing; a field showing a password copies and cuts nothing.
#include <cstdint>

#include "platform/prism/geom/Rectangle.h"
#include "runtime/Array.h"
#include "runtime/Regex.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/math/VxRect.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxTimer.h"

namespace vexel::addons::ui {

class VxInputText : public text::VxText {
  RT_CLASS(VxInputText, text::VxText, "vexel.addons.ui.VxInputText")
 public:
  using Ref = rt::Ref<VxInputText>;
  using RectList = rt::Array<math::VxRect::Ref>;

  static constexpr int32_t NO_FILTER = 0;
  static constexpr int32_t ONLY_ALPHA = 1;
  static constexpr int32_t ONLY_NUMERIC = 2;
  static constexpr int32_t ONLY_ALPHANUMERIC = 3;
  static constexpr int32_t CUSTOM_FILTER = 4;
  static constexpr int32_t ALL_CASES = 0;
  static constexpr int32_t UPPER_CASE = 1;
  static constexpr int32_t LOWER_CASE = 2;
  static constexpr const char* BACKSPACE_ACTION = "backspace";
  static constexpr const char* DELETE_ACTION = "delete";
  static constexpr const char* ENTER_ACTION = "enter";
  static constexpr const char* INPUT_ACTION = "input";
  static constexpr const char* PASTE_ACTION = "paste";
  static constexpr const char* COPY_ACTION = "copy";
  static constexpr const char* CUT_ACTION = "cut";

  rt::Ref<rt::Regex> customFilterPattern;
  rt::Value callback;  // (text, change kind)
  bool background = false;
  int32_t caretColor = 0;
  int32_t caretWidth = 1;
  interfaces::ParamList params;
  bool hasFocus = false;
  int32_t caretIndex = 0;  // 0 to the length (+ 1); -1: no place
  rt::Value focusGained;
  rt::Value focusLost;
  int32_t forceCase = ALL_CASES;
  int32_t maxLength = 0;  // 0: no limit
  int32_t lines = 1;
  int32_t filterMode = NO_FILTER;
  int32_t fieldBorderColor = static_cast<int32_t>(0xFF000000u);
  int32_t fieldBorderThickness = 1;
  int32_t backgroundColor = static_cast<int32_t>(0xFFFFFFFFu);
  VxSprite::Ref backgroundSprite;
  rt::Ref<util::VxTimer> _caretTimer;
  VxSprite::Ref caret;
  VxSprite::Ref fieldBorderSprite;
  // Each character's box in the kit's text field (2 pixels in from its edges).
  rt::Ref<RectList> _charBoundaries;
  int32_t lastScroll = 0;

  VxInputText() = default;
  ~VxInputText() override;

  void construct(double x = 0, double y = 0, int32_t fieldWidth = 150, rt::String text = nullptr, int32_t size = 8,
                 int32_t textColor = static_cast<int32_t>(0xFF000000u),
                 int32_t backgroundColor = static_cast<int32_t>(0xFFFFFFFFu), bool embeddedFont = true);

  // ---- editing, focus and keys ----
  void destroy() override;
  void update(double elapsed) override;
  rt::String set_text(rt::String text) override;
  virtual void onChange(rt::String action);
  void onKeyDown(rt::Value event);
  // Typed text: of the key just pressed, or committed by an input method without one.
  void onTextInput(rt::Value event);
  rt::String filter(rt::String text);
  rt::String insertSubstring(rt::String base, rt::String insert, int32_t index);
  void toggleCaret(rt::Ref<util::VxTimer> timer);

  bool set_hasFocus(bool value);
  int32_t set_filterMode(int32_t value);
  int32_t set_forceCase(int32_t value);
  int32_t set_maxLength(int32_t value);
  int32_t set_lines(int32_t value);
  rt::Ref<rt::Regex> set_customFilterPattern(rt::Ref<rt::Regex> pattern);
  bool get_passwordMode() const;
  bool set_passwordMode(bool value);
  // Keeps a {name: "value", value: the text} record after what it is given; returns
  // what it was given.
  interfaces::ParamList set_params(interfaces::ParamList p);

  // ---- caret, character boundaries and drawing ----
  void calcFrame(bool runOnTileRenderer = false) override;
  void draw() override;
  double set_x(double value) override;
  double set_y(double value) override;
  int32_t set_size(int32_t value) override;
  int32_t set_caretIndex(int32_t index);
  // The character index under the mouse.
  int32_t getCaretIndex();
  int32_t getCharIndexAtPoint(double x, double y);
  rt::Ref<prism::Rectangle> getCharBoundaries(int32_t charIndex);
  void prepareCharBoundaries(int32_t count);
  void onSetTextCheck();
  rt::String getAlignStr();
  void drawSprite(VxSprite::Ref sprite);
  int32_t set_backgroundColor(int32_t value);
  int32_t set_fieldBorderColor(int32_t value);
  int32_t set_fieldBorderThickness(int32_t value);
  int32_t set_caretColor(int32_t value);
  int32_t set_caretWidth(int32_t value);

 private:
  // What the text input after a key-down does: a key of the last row types it; a row
  // that took a printable key drops it; with no such key just pressed it is an input
  // method's commit, typed too.
  enum class KeyText { None, Type, Drop };
  KeyText _keyText = KeyText::None;
  rt::Value _keyListener, _keyUpListener, _textListener;

  int32_t length() const { return text.isNull() ? 0 : text.length(); }
  void typeText(const rt::String& typed);
  void copyToClipboard(bool cut);
  void pasteFromClipboard();
  // The text measured one character at a time into the boundaries.
  void measureCharBoundaries();
  // While any field has focus the system's text input is on.
  void holdTextInput(bool hold);
  void placeTextInputRect();
  static int32_t focusedFields;
};

}  // namespace vexel::addons::ui
