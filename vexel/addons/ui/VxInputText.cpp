// The text field's construction, focus, keys, filters and change reports; its caret,
// character boundaries and drawing are in VxInputTextCaret.cpp.
#include "vexel/addons/ui/VxInputText.h"

#include "platform/gale/TextInput.h"
#include "platform/prism/Error.h"
#include "platform/prism/KeyboardEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"

namespace vexel::addons::ui {

// How many fields hold the focus, over all instances. The platform's text input is shared, so it
// starts when this leaves 0 and stops when it returns to 0. holdTextInput() and the destructor
// keep the count, and each focused field must be counted exactly once.
int32_t VxInputText::focusedFields = 0;

RT_REGISTER(VxInputText)
void VxInputText::bind(rt::ClassBuilder<VxInputText>& c) {
  using C = VxInputText;
  // The binding takes addresses, so the constants need storage that outlives this call; hence
  // static locals instead of the constants themselves.
  static int32_t noFilter = NO_FILTER, onlyAlpha = ONLY_ALPHA, onlyNumeric = ONLY_NUMERIC,
                 onlyAlphanumeric = ONLY_ALPHANUMERIC, customFilter = CUSTOM_FILTER, allCases = ALL_CASES,
                 upperCase = UPPER_CASE, lowerCase = LOWER_CASE;
  static rt::String backspace = BACKSPACE_ACTION, del = DELETE_ACTION, enter = ENTER_ACTION, input = INPUT_ACTION,
                    paste = PASTE_ACTION, copy = COPY_ACTION, cut = CUT_ACTION;
  c.staticField("NO_FILTER", &noFilter);
  c.staticField("ONLY_ALPHA", &onlyAlpha);
  c.staticField("ONLY_NUMERIC", &onlyNumeric);
  c.staticField("ONLY_ALPHANUMERIC", &onlyAlphanumeric);
  c.staticField("CUSTOM_FILTER", &customFilter);
  c.staticField("ALL_CASES", &allCases);
  c.staticField("UPPER_CASE", &upperCase);
  c.staticField("LOWER_CASE", &lowerCase);
  c.staticField("BACKSPACE_ACTION", &backspace);
  c.staticField("DELETE_ACTION", &del);
  c.staticField("ENTER_ACTION", &enter);
  c.staticField("INPUT_ACTION", &input);
  c.staticField("PASTE_ACTION", &paste);
  c.staticField("COPY_ACTION", &copy);
  c.staticField("CUT_ACTION", &cut);
  // Fields whose change must do more than store a value are bound with their setter: a new
  // filterMode, for example, has to filter the present text again. Plain ones such as callback
  // have none.
  c.field("customFilterPattern", &C::customFilterPattern).property(nullptr, &C::set_customFilterPattern);
  c.field("callback", &C::callback);
  c.field("background", &C::background);
  c.field("caretColor", &C::caretColor).property(nullptr, &C::set_caretColor);
  c.field("caretWidth", &C::caretWidth).property(nullptr, &C::set_caretWidth);
  c.field("params", &C::params).property(nullptr, &C::set_params);
  c.field("hasFocus", &C::hasFocus).property(nullptr, &C::set_hasFocus);
  c.field("caretIndex", &C::caretIndex).property(nullptr, &C::set_caretIndex);
  c.field("focusGained", &C::focusGained);
  c.field("focusLost", &C::focusLost);
  c.field("forceCase", &C::forceCase).property(nullptr, &C::set_forceCase);
  c.field("maxLength", &C::maxLength).property(nullptr, &C::set_maxLength);
  c.field("lines", &C::lines).property(nullptr, &C::set_lines);
  c.field("filterMode", &C::filterMode).property(nullptr, &C::set_filterMode);
  c.field("fieldBorderColor", &C::fieldBorderColor).property(nullptr, &C::set_fieldBorderColor);
  c.field("fieldBorderThickness", &C::fieldBorderThickness).property(nullptr, &C::set_fieldBorderThickness);
  c.field("backgroundColor", &C::backgroundColor).property(nullptr, &C::set_backgroundColor);
  c.field("backgroundSprite", &C::backgroundSprite);
  c.field("_caretTimer", &C::_caretTimer);
  c.field("caret", &C::caret);
  c.field("fieldBorderSprite", &C::fieldBorderSprite);
  c.field("_charBoundaries", &C::_charBoundaries);
  c.field("lastScroll", &C::lastScroll);
  // Bound through a getter as well, since there is no field behind it: the state lives in the text
  // field's displayAsPassword.
  c.property("passwordMode", &C::get_passwordMode, &C::set_passwordMode);
  c.method("destroy", &C::destroy);
  c.method("update", &C::update, {"elapsed"});
  c.method("set_text", &C::set_text, {"Text"});
  c.method("onChange", &C::onChange, {"action"});
  c.method("onKeyDown", &C::onKeyDown, {"e"});
  c.method("onTextInput", &C::onTextInput, {"e"});
  c.method("filter", &C::filter, {"text"});
  c.method("insertSubstring", &C::insertSubstring, {"original", "insert", "index"});
  c.method("toggleCaret", &C::toggleCaret, {"timer"});
  c.method("set_hasFocus", &C::set_hasFocus, {"newFocus"});
  c.method("set_filterMode", &C::set_filterMode, {"newFilter"});
  c.method("set_forceCase", &C::set_forceCase, {"Value"});
  c.method("set_maxLength", &C::set_maxLength, {"Value"});
  c.method("set_lines", &C::set_lines, {"Value"});
  c.method("set_customFilterPattern", &C::set_customFilterPattern, {"cfp"});
  c.method("get_passwordMode", &C::get_passwordMode);
  c.method("set_passwordMode", &C::set_passwordMode, {"value"});
  c.method("set_params", &C::set_params, {"p"});
  c.method("calcFrame", &C::calcFrame, {{"RunOnCpp", false}});
  c.method("draw", &C::draw);
  c.method("set_x", &C::set_x, {"X"});
  c.method("set_y", &C::set_y, {"Y"});
  c.method("set_size", &C::set_size, {"Value"});
  c.method("set_caretIndex", &C::set_caretIndex, {"newCaretIndex"});
  c.method("getCaretIndex", &C::getCaretIndex);
  c.method("getCharIndexAtPoint", &C::getCharIndexAtPoint, {"X", "Y"});
  c.method("getCharBoundaries", &C::getCharBoundaries, {"charIndex"});
  c.method("prepareCharBoundaries", &C::prepareCharBoundaries, {"numChars"});
  c.method("onSetTextCheck", &C::onSetTextCheck);
  c.method("getAlignStr", &C::getAlignStr);
  c.method("drawSprite", &C::drawSprite, {"Sprite"});
  c.method("set_backgroundColor", &C::set_backgroundColor, {"Color"});
  c.method("set_fieldBorderColor", &C::set_fieldBorderColor, {"Color"});
  c.method("set_fieldBorderThickness", &C::set_fieldBorderThickness, {"Value"});
  c.method("set_caretColor", &C::set_caretColor, {"Value"});
  c.method("set_caretWidth", &C::set_caretWidth, {"Value"});
  // The argument types and the defaults below must stay in the order of construct()'s parameters.
  // The colours are opaque black on opaque white; the casts are needed because these values lie
  // above the largest int32.
  c.constructor<double, double, int32_t, rt::String, int32_t, int32_t, int32_t, bool>(
      {{"X", 0}, {"Y", 0}, {"Width", 150}, {"Text", rt::Value()}, {"size", 8},
       {"TextColor", static_cast<int32_t>(0xFF000000u)}, {"BackgroundColor", static_cast<int32_t>(0xFFFFFFFFu)},
       {"EmbeddedFont", true}});
}

// destroy() clears hasFocus after giving the input back, so a field that was destroyed properly is
// not counted down again here.
VxInputText::~VxInputText() {
  // A focused field dropped without its destroy gives the text input back.
  if (hasFocus && focusedFields > 0 && --focusedFields == 0) gale::TextInput::stop();
}

void VxInputText::construct(double x, double y, int32_t fieldWidth, rt::String initialText, int32_t size,
                            int32_t textColor, int32_t bgColor, bool embeddedFont) {
  // Has to run first: set_lines() below writes to textField without testing it.
  text::VxText::construct(x, y, fieldWidth, initialText, size, embeddedFont);
  set_backgroundColor(bgColor);
  // A background colour of 0 means no background, and then neither the background nor the border
  // sprite is made further down.
  if (bgColor != 0) background = true;
  set_color(textColor);
  set_caretColor(textColor);
  caret = rt::make<VxSprite>(0, 0);
  // The caret is drawn two pixels taller than the font size: 10 for the default size of 8.
  caret->makeGraphic(caretWidth, rt::toInt(size + 2));
  // An idle timer; set_hasFocus() replaces it with a running one when focus arrives.
  _caretTimer = rt::make<util::VxTimer>();
  set_caretIndex(0);
  set_hasFocus(false);
  // Must come after the background flag is settled above.
  if (background) {
    fieldBorderSprite = rt::make<VxSprite>(x, y);
    backgroundSprite = rt::make<VxSprite>(x, y);
  }
  set_lines(1);
  // Held weakly by the stage: a field dropped without its destroy takes no more keys.
  rt::WeakRef<VxInputText> weak(this);
  _keyListener = rt::closure([weak](rt::Args args) {
    if (auto field = weak.lock()) field->onKeyDown(args.size() > 0 ? args[0] : rt::Value());
    return rt::Value();
  });
  _textListener = rt::closure([weak](rt::Args args) {
    if (auto field = weak.lock()) field->onTextInput(args.size() > 0 ? args[0] : rt::Value());
    return rt::Value();
  });
  // A key-up ends what its key-down's text could be.
  _keyUpListener = rt::closure([weak](rt::Args) {
    if (auto field = weak.lock()) field->_keyText = KeyText::None;
    return rt::Value();
  });
  // Without a stage no listener is added, so the field takes no keys.
  if (auto stage = VxG::get_stage()) {
    stage->addEventListener(prism::KeyboardEvent::KEY_DOWN, _keyListener);
    stage->addEventListener(prism::KeyboardEvent::KEY_UP, _keyUpListener);
    stage->addEventListener(prism::TextEvent::TEXT_INPUT, _textListener);
  }
  // set_text() does not filter, so the starting text is shown as given. Null becomes an empty
  // text.
  set_text(initialText.isNull() ? rt::String("") : initialText);
  calcFrame();
}

// ---- change reports and filters ----

void VxInputText::onChange(rt::String action) {
  // Passes on the text as it is at this moment, so callers must change the text before they
  // report. The callback gets the text first and the action second.
  if (callback.isNull()) return;
  const rt::Value args[] = {rt::Value(text), rt::Value(action)};
  rt::call(callback, rt::Args(args, 2));
}

rt::String VxInputText::filter(rt::String value) {
  // The case is forced before anything is removed, so a custom pattern sees the text already in
  // its final case.
  if (forceCase == UPPER_CASE) value = value.toUpperCase();
  else if (forceCase == LOWER_CASE) value = value.toLowerCase();
  if (filterMode == NO_FILTER) return value;
  rt::Ref<rt::Regex> pattern;
  switch (filterMode) {
    // The patterns name what is to go, not what may stay: with ONLY_NUMERIC, "a1b2" becomes "12".
    // A custom pattern must be written the same way round.
    case ONLY_ALPHA: pattern = rt::make<rt::Regex>("[^a-zA-Z]*", "g"); break;
    case ONLY_NUMERIC: pattern = rt::make<rt::Regex>("[^0-9]*", "g"); break;
    case ONLY_ALPHANUMERIC: pattern = rt::make<rt::Regex>("[^a-zA-Z0-9]*", "g"); break;
    case CUSTOM_FILTER: pattern = customFilterPattern; break;
    default:
      rt::throwValue(rt::Value(rt::make<prism::Error>(
          rt::String("VxInputText: Unknown filterMode (" + rt::intToText(filterMode) + ")"))));
  }
  // Reached without a pattern only in the custom mode, when none has been set.
  if (!pattern) rt::throwNullObject();
  return pattern->replace(value, "");
}

// An index outside the text is taken as the nearer end, so nothing is lost: "b" into "ac" at 1
// gives "abc", at 9 "acb", and at -1 "bac".
rt::String VxInputText::insertSubstring(rt::String base, rt::String insert, int32_t index) {
  const int32_t n = base.length();
  if (index >= n) return base + insert;
  if (index <= 0) return insert + base;
  return base.substr(0, index) + insert + base.substr(index);
}

namespace {
// The text without the character at the index; as it was for an index outside it.
rt::String withoutCharAt(const rt::String& text, int32_t index) {
  if (index < 0 || index >= text.length()) return text;
  return text.substr(0, index) + text.substr(index + 1);
}
}  // namespace

// ---- keys ----

void VxInputText::onKeyDown(rt::Value event) {
  // Each field listens on the stage and so hears every key; the focus decides which of them acts.
  if (!hasFocus) return;
  auto key = event.as<prism::KeyboardEvent>();
  if (!key) return;
  const int32_t code = key->keyCode;
  const bool ctrl = key->ctrlKey;
  // The text a key types arrives right after its key-down: the typing row types it, a row
  // that took a printable key (a Ctrl shortcut, Backslash) drops it; the other keys type
  // none, and text after them is an input method's.
  _keyText = KeyText::None;
  const int32_t n = length();
  // These codes are the letters C, V and X. The mark is set for all three here, before the
  // branches, so it holds even where the clipboard action itself does nothing.
  if ((code == 67 || code == 86 || code == 88) && ctrl) _keyText = KeyText::Drop;
  if (code == 67 && ctrl) {
    copyToClipboard(false);
  } else if (code == 86 && ctrl) {
    pasteFromClipboard();
  } else if (code == 88 && ctrl) {
    copyToClipboard(true);
  } else if (code == 16 || code == 17 || code == 220 || code == 27) {
    // Shift, Control, Backslash and Escape do nothing.
    if (code == 220) _keyText = KeyText::Drop;
  } else if (code == 37) {
    if (caretIndex > 0) {
      set_caretIndex(caretIndex - 1);
      // The text is unchanged, but setting it again runs set_text()'s scroll bookkeeping and
      // onSetTextCheck() for the moved caret. No change is reported.
      set_text(text);
    }
  } else if (code == 39) {
    if (caretIndex < n) {
      set_caretIndex(caretIndex + 1);
      set_text(text);
    }
  } else if (code == 35) {
    set_caretIndex(n);
    set_text(text);
  } else if (code == 36) {
    set_caretIndex(0);
    set_text(text);
  } else if (code == 8) {
    if (caretIndex > 0) {
      // The caret moves first, so its new index is that of the character to remove: in "abc" with
      // the caret at 2 it goes to 1, "b" is removed and "ac" remains.
      set_caretIndex(caretIndex - 1);
      set_text(withoutCharAt(text, caretIndex));
      onChange(BACKSPACE_ACTION);
    }
  } else if (code == 46) {
    if (n > 0 && caretIndex < n) {
      // The caret stays where it is and the character after it goes: "abc" with the caret at 1
      // becomes "ac".
      set_text(withoutCharAt(text, caretIndex));
      onChange(DELETE_ACTION);
    }
  } else if (code == 13) {
    // Enter is reported and nothing more; the text is not changed, even in a field of several
    // lines.
    onChange(ENTER_ACTION);
  } else {
    // Nothing is inserted yet. The character comes with the text event, which knows the keyboard
    // layout, and onTextInput() looks at this mark.
    _keyText = ctrl ? KeyText::Drop : KeyText::Type;
  }
}

void VxInputText::onTextInput(rt::Value event) {
  if (!hasFocus) return;
  auto typed = event.as<prism::TextEvent>();
  // The mark is taken and cleared at once, so it applies to one text event only. Drop alone
  // discards the text; text without a pending key goes in like typed text.
  const KeyText use = _keyText;
  _keyText = KeyText::None;
  if (!typed || typed->text.isNull() || use == KeyText::Drop) return;
  // Character by character, as if each were typed on its own.
  for (char32_t cp : rt::toCodePoints(typed->text.bytes())) typeText(rt::String(rt::fromCodePoints(std::u32string(1, cp))));
}

void VxInputText::typeText(const rt::String& typed) {
  // The filter runs before the length test, so a character it removes neither counts nor is
  // reported. A maxLength of 0 means no limit.
  const rt::String result = filter(typed);
  if (result.empty() || (maxLength != 0 && length() + result.length() >= maxLength)) return;
  // The insertion uses the caret's old index, so the caret must move afterwards. The report comes
  // last, when text and caret agree.
  set_text(insertSubstring(text, result, caretIndex));
  set_caretIndex(caretIndex + 1);
  onChange(INPUT_ACTION);
}

// Works on the whole text, as the field has no selection.
void VxInputText::copyToClipboard(bool cut) {
  // A password never goes onto the shared clipboard in the clear.
  if (get_passwordMode()) return;
  // A clipboard that refused the text leaves the field as it was, and says nothing.
  if (text.isNull() || !gale::Clipboard::setText(text)) return;
  if (!cut) {
    onChange(COPY_ACTION);
    return;
  }
  set_text("");
  set_caretIndex(0);
  // A cut is reported twice, first as a plain input, so a callback that watches only INPUT_ACTION
  // learns of the emptied text too. A paste does the same.
  onChange(INPUT_ACTION);
  onChange(CUT_ACTION);
}

void VxInputText::pasteFromClipboard() {
  const std::optional<rt::String> clipboard = gale::Clipboard::text();
  if (!clipboard) return;
  // The filter applies to pasted text as a whole. If the length limit then refuses the result, all
  // of it is dropped; it is not shortened to fit.
  const rt::String result = filter(*clipboard);
  if (result.empty() || (maxLength != 0 && length() + result.length() >= maxLength)) return;
  set_text(insertSubstring(text, result, caretIndex));
  // Moves by the length of what was inserted, not of what the clipboard held: "a1b2" in a numeric
  // field moves the caret by 2.
  set_caretIndex(caretIndex + result.length());
  onChange(INPUT_ACTION);
  onChange(PASTE_ACTION);
}

// ---- focus ----

void VxInputText::update(double elapsed) {
  VxSprite::update(elapsed);
  if (isDestroyed()) return;  // by its path's completion callback
  // Text input answering a key arrives with it, before the frame: none is pending now.
  _keyText = KeyText::None;
  // Focus changes here only on the frame of a mouse press: on the field it gains focus, anywhere
  // else it loses it.
  if (!VxG::mouse || !VxG::mouse->get_justPressed()) return;
  // Read before set_hasFocus() changes it. The callbacks below need the old state, so that
  // repeated clicks on the same side do not call them again.
  const bool hadFocus = hasFocus;
  if (VxG::mouse->overlaps(rt::Ref<VxBasic>(this), get_camera())) {
    // The clicked position lasts only in a field that already has the focus; on gaining it,
    // set_hasFocus() puts the caret at the end.
    set_caretIndex(getCaretIndex());
    set_hasFocus(true);
    if (!hadFocus && !focusGained.isNull()) rt::call(focusGained, {});
  } else {
    set_hasFocus(false);
    if (hadFocus && !focusLost.isNull()) rt::call(focusLost, {});
  }
}

bool VxInputText::set_hasFocus(bool value) {
  if (value) {
    // Setting true again on a focused field must not start a second blink timer or move the caret.
    if (!hasFocus) {
      // The timer holds the closure and the field holds the timer, so a strong reference here
      // would keep the field alive.
      rt::WeakRef<VxInputText> weak(this);
      _caretTimer = rt::make<util::VxTimer>();
      _caretTimer->start(0.5, rt::closure([weak](rt::Args args) {
                           auto field = weak.lock();
                           if (field) field->toggleCaret(args.size() > 0 ? args[0].as<util::VxTimer>() : nullptr);
                           // A field gone without its destroy stops its blinking.
                           else if (auto timer = args.size() > 0 ? args[0].as<util::VxTimer>() : nullptr) timer->cancel();
                           return rt::Value();
                         }),
                         0);
      if (caret) caret->set_visible(true);
      set_caretIndex(length());
    }
  } else {
    if (caret) caret->set_visible(false);
    if (_caretTimer) _caretTimer->cancel();
  }
  // Worked out before the assignment below, as both steps after it depend on a real change.
  // calcFrame() still sees the old hasFocus.
  const bool changed = value != hasFocus;
  if (changed) calcFrame();
  hasFocus = value;
  // Called on a change only; counting a repeated true twice would keep the text input running
  // after the last field lost its focus.
  if (changed) holdTextInput(value);
  return value;
}

void VxInputText::holdTextInput(bool hold) {
  if (hold) {
    // When focus passes between fields and the new one gains it first, the count goes 1, 2, 1 and
    // the input keeps running. The rectangle is placed for each new holder, not just for the
    // first.
    if (focusedFields++ == 0) gale::TextInput::start();
    placeTextInputRect();
  } else if (focusedFields > 0 && --focusedFields == 0) {
    gale::TextInput::stop();
  }
}

// Runs at each tick of the blink timer; the timer argument is not used.
void VxInputText::toggleCaret(rt::Ref<util::VxTimer>) {
  if (caret) caret->set_visible(!caret->visible);
}

// ---- setters ----

rt::String VxInputText::set_text(rt::String value) {
  // The scroll position is kept before the text changes. This setter neither filters nor reports
  // nor moves the caret; each caller does what it needs of that.
  if (textField) lastScroll = textField->get_scrollH();
  rt::String result = text::VxText::set_text(value);
  if (!textField) return result;  // still being made
  // The boundaries are measured and the text handed over before onSetTextCheck() runs, so the
  // check works on the new state.
  measureCharBoundaries();
  textField->text = value;
  onSetTextCheck();
  return result;
}

int32_t VxInputText::set_filterMode(int32_t value) {
  filterMode = value;
  // The present text is filtered at once, and what is removed does not come back when the mode is
  // loosened later. No change is reported.
  set_text(filter(text));
  return value;
}

int32_t VxInputText::set_forceCase(int32_t value) {
  forceCase = value;
  // filter() handles the case too, so "abc" turns into "ABC" as soon as upper case is set. Going
  // back to all cases does not restore the old letters.
  set_text(filter(text));
  return value;
}

rt::Ref<rt::Regex> VxInputText::set_customFilterPattern(rt::Ref<rt::Regex> pattern) {
  // The pattern must be stored before the mode is set: set_filterMode() filters straight away, and
  // without a pattern the custom mode throws. Passing null therefore throws as well.
  customFilterPattern = pattern;
  set_filterMode(CUSTOM_FILTER);
  return pattern;
}

int32_t VxInputText::set_maxLength(int32_t value) {
  maxLength = value;
  // A text that is too long is cut at its end: "hello" with 3 becomes "hel". 0 lifts the limit and
  // leaves the text alone.
  if (value != 0 && length() > value) set_text(text.substring(0, value));
  return value;
}

int32_t VxInputText::set_lines(int32_t value) {
  // 0 is ignored and the present line count stays, though the call returns 0.
  if (value == 0) return 0;
  // Wrapping and multiple lines go together: both are on from two lines up and off for one.
  textField->wordWrap = textField->multiline = value > 1;
  lines = value;
  calcFrame();
  return lines;
}

bool VxInputText::get_passwordMode() const { return textField && textField->displayAsPassword; }

bool VxInputText::set_passwordMode(bool value) {
  if (!textField) rt::throwNullObject();
  textField->displayAsPassword = value;
  // The stars are measured afresh, so the caret stands between them.
  _regen = true;
  set_text(text);
  calcFrame();
  return value;
}

interfaces::ParamList VxInputText::set_params(interfaces::ParamList p) {
  // The list is kept and extended, not copied, so the caller's own list gains the entry too. The
  // entry holds the text as it is now. A null list is replaced by a new one, but the null itself
  // is returned.
  params = p ? p : rt::make<rt::DynArray>();
  params->push(rt::Value(rt::record({{"name", rt::Value("value")}, {"value", rt::Value(text)}})));
  return p;
}

void VxInputText::destroy() {
  if (auto stage = VxG::get_stage()) {
    // Removing a listener needs the very value that was added, which is why the three closures are
    // kept as members.
    if (!_keyListener.isNull()) stage->removeEventListener(prism::KeyboardEvent::KEY_DOWN, _keyListener);
    if (!_keyUpListener.isNull()) stage->removeEventListener(prism::KeyboardEvent::KEY_UP, _keyUpListener);
    if (!_textListener.isNull()) stage->removeEventListener(prism::TextEvent::TEXT_INPUT, _textListener);
  }
  // Cleared so that a second destroy() finds nothing to remove.
  _keyListener = _keyUpListener = _textListener = rt::Value();
  if (backgroundSprite) backgroundSprite->destroy();
  backgroundSprite = nullptr;
  if (fieldBorderSprite) fieldBorderSprite->destroy();
  fieldBorderSprite = nullptr;
  callback = rt::Value();
  // The boundary objects are handed back one by one with put() before the array that holds them is
  // dropped.
  if (_charBoundaries) {
    while (_charBoundaries->length() > 0) _charBoundaries->pop()->put();
    _charBoundaries = nullptr;
  }
  // The blink timer would otherwise fire into a released field.
  if (_caretTimer) _caretTimer->cancel();
  _caretTimer = nullptr;
  if (caret) caret->destroy();
  caret = nullptr;
  // Gives the input back directly instead of through set_hasFocus(), which would call calcFrame()
  // on a field already half taken apart. focusLost is not called.
  if (hasFocus) holdTextInput(false);
  hasFocus = false;
  // The base comes last, since the steps above still use members of the living field.
  text::VxText::destroy();
}

}  // namespace vexel::addons::ui
