/*
 * Shows a skin's splash animation where a note was hit. The constructor builds the shader and
 * reads the skin's configuration ahead; the sheet waits for setupNoteSplash, which places the
 * sprite, calls loadAnims when the texture differs from the last one, copies the colours and plays
 * a random set. loadAnims names animations by lane and set and counts the whole sets in maxAnims,
 * the limit setupNoteSplash draws from. Configurations sit in a cache shared by the class.
 */
#include "source/objects/NoteSplash.h"

#include <limits>

#include "runtime/Array.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/backend/PlayRun.h"
#include "source/backend/TextAssets.h"
#include "source/backend/animation/VornAnimationController.h"
#include "source/objects/Note.h"
#include "vexel/VxG.h"
#include "vexel/math/VxRandom.h"

namespace objects {

using backend::ClientPrefs;
using backend::Paths;
using backend::PlayRun;

RT_REGISTER(NoteSplash)
void NoteSplash::bind(rt::ClassBuilder<NoteSplash>& c) {
  c.field("rgbShader", &NoteSplash::rgbShader);
  c.field("idleAnim", &NoteSplash::idleAnim);
  c.field("_textureLoaded", &NoteSplash::_textureLoaded);
  c.field("_configLoaded", &NoteSplash::_configLoaded);
  c.field("maxAnims", &NoteSplash::maxAnims);
  c.staticField("defaultNoteSplash", &NoteSplash::defaultNoteSplash);
  c.staticField("configs", &NoteSplash::configs);
  c.staticField("aliveTime", &NoteSplash::aliveTime);
  c.staticField("buggedKillTime", &NoteSplash::buggedKillTime);
  const rt::Value none;
  c.method("update", &NoteSplash::update, {"elapsed"});
  c.method("destroy", &NoteSplash::destroy);
  c.method("loadAnims", &NoteSplash::loadAnims, {"skin", {"animName", none}});
  c.method("setupNoteSplash", &NoteSplash::setupNoteSplash, {"x", "y", {"direction", 0}, {"note", none}});
  c.method("addAnimAndCheck", &NoteSplash::addAnimAndCheck,
           {"name", "anim", {"framerate", 24}, {"loop", false}});
  c.staticMethod("precacheConfig", &NoteSplash::precacheConfig, {"skin"});
  c.staticMethod("getSplashSkinPostfix", &NoteSplash::getSplashSkinPostfix);
  c.constructor<double, double>({{"x", 0}, {"y", 0}});
}

rt::String NoteSplash::defaultNoteSplash = "noteSplashes/noteSplashes";
rt::Ref<rt::StringMap<rt::Ref<NoteSplash::Config>>> NoteSplash::configs =
    rt::make<rt::StringMap<rt::Ref<NoteSplash::Config>>>();
double NoteSplash::aliveTime = 0;
double NoteSplash::buggedKillTime = 0.5;

namespace {

// The chart's splash skin when it names one; the preferred default skin otherwise (also
// when no chart is loaded).
rt::String chartOrDefaultSkin() {
  if (PlayRun::SONG) {
    const rt::Value skin = PlayRun::SONG->get("splashSkin");
    if (skin.isString() && skin.asString().length() > 0) return skin.asString();
  }
  return NoteSplash::defaultNoteSplash + NoteSplash::getSplashSkinPostfix();
}

rt::Value noteField(const rt::Ref<Note>& note, const char* name) {
  return note && note->splashSettings() ? note->splashSettings()->get(name) : rt::Value();
}

rt::Value intOrNull(const rt::String& piece) {
  if (piece.isNull()) return rt::Value();
  auto value = rt::parseInt(piece.view());
  return value ? rt::Value(*value) : rt::Value();
}

double floatOf(const rt::String& piece) { return piece.isNull() ? std::numeric_limits<double>::quiet_NaN() : rt::parseFloat(piece.view()); }

// A line with too few pieces gives a null text here instead of a read past the end; intOrNull
// turns that into null and floatOf into NaN.
rt::String pieceOf(const std::vector<rt::String>& pieces, size_t i) { return i < pieces.size() ? pieces[i] : rt::String(); }

}  // namespace

rt::Ref<vexel::animation::VxAnimationController> NoteSplash::makeAnimationController() {
  return backend::animation::VornAnimationController::forSprite(rt::Ref<rt::Object>(self()));
}

void NoteSplash::construct(double px, double py) {
  maxAnims = 2;
  _configLoaded = nullptr;
  _textureLoaded = nullptr;
  VxSprite::construct(px, py);
  drawAsPlainSpriteWhenExactly<NoteSplash>();
  const rt::String skin = chartOrDefaultSkin();
  rgbShader = rt::make<PixelSplashShaderRef>();
  // The sprite and rgbShader share this one shader object, so copyValues later recolours the
  // sprite without setting shader again.
  shader = rgbShader->shader;
  precacheConfig(skin);
  // _textureLoaded stays null here, so the first setupNoteSplash with a texture still goes through
  // loadAnims.
  _configLoaded = skin;
  scrollFactor.set(0, 0);
}

void NoteSplash::setupNoteSplash(double px, double py, int32_t lane, const rt::Ref<Note>& note) {
  setPosition(px - Note::swagWidth * 0.95, py - Note::swagWidth);
  aliveTime = 0;

  const rt::Value noteTexture = noteField(note, "texture");
  const rt::String texture = !noteTexture.isNull() ? noteTexture.toText() : chartOrDefaultSkin();

  const bool sameTexture = _textureLoaded.isNull() ? texture.isNull() : texture == _textureLoaded;
  // The same texture keeps its frames and animations and needs just the configuration, under the
  // skin loadAnims settled on, which after a fallback isn't the texture's name.
  rt::Ref<Config> config = sameTexture ? precacheConfig(_configLoaded) : loadAnims(texture);

  rt::Ref<shaders::RGBPalette> source;
  const bool chartDisables = PlayRun::SONG && PlayRun::SONG->get("disableNoteRGB") == rt::Value(true);
  // Without a note the lane's global palette is used; a note uses it when useGlobalShader is set,
  // else its own palette. When the chart disables the colours or the note doesn't use them, source
  // stays null, which copyValues takes as colouring off.
  if ((!note || noteField(note, "useRGBShader").toBool()) && !chartDisables) {
    if (note && !noteField(note, "useGlobalShader").toBool()) {
      if (note->rgbShader) {
        const auto& ref = note->rgbShader;
        using Setter = int32_t (shaders::RGBShaderReference::*)(int32_t);
        const std::pair<const char*, Setter> channels[] = {{"r", &shaders::RGBShaderReference::set_r},
                                                           {"g", &shaders::RGBShaderReference::set_g},
                                                           {"b", &shaders::RGBShaderReference::set_b}};
        for (const auto& [channel, setter] : channels) {
          const rt::Value colour = noteField(note, channel);
          // Null or -1 leaves that channel as the note has it.
          if (!colour.isNull() && colour.toInt() != -1) (ref.get()->*setter)(colour.toInt());
        }
        // Read after the setters, so it is the palette they leave in place.
        source = note->rgbShader->parent;
      }
    } else {
      source = Note::globalRgbShaders->get(lane);
    }
  }

  set_alpha(note ? noteField(note, "a").toFloat() : ClientPrefs::data->splashAlpha);
  rgbShader->copyValues(source);
  if (note) set_antialiasing(noteField(note, "antialiasing").toBool());
  // Comes after the note's own setting to override it: this can turn smoothing off, not on.
  if (PlayRun::isPixelStage() || !ClientPrefs::data->antialiasing) set_antialiasing(false);

  _textureLoaded = texture;
  // Back to a fixed start, as the offsets below are added to what is here and would pile up from
  // one burst to the next.
  offset.set(10, 10);

  const int32_t set = vexel::VxG::random->int_(1, maxAnims);
  animation->play("note" + rt::Value(lane).toText() + "-" + rt::Value(set).toText(), true);

  int32_t minFps = 22;
  int32_t maxFps = 26;
  if (config) {
    minFps = config->get("minFps").toInt();
    maxFps = config->get("maxFps").toInt();
    auto offsets = config->get("offsets").as<rt::ArrayBase>();
    // A configuration without offset lines adds none.
    if (offsets && offsets->length() > 0) {
      const int64_t colours = Note::colArray ? Note::colArray->length() : 0;
      // Wide: a script may have left any Int in the lane or the count of sets.
      const int64_t at = lane + (static_cast<int64_t>(set) - 1) * colours, count = offsets->length();
      // Offsets run through the lanes of set 1, then set 2: with 4 colours, lane 2 of set 2 is at
      // 2 + 1 * 4 = 6. With just 4 offsets that wraps to 6 % 4 = 2, and lane -1 of set 1 becomes
      // (-1 + 4) % 4 = 3, so the index stays inside the list.
      const auto index = static_cast<int32_t>((at % count + count) % count);
      const rt::Value pair = offsets->getValue(index);
      const double ox = rt::Reflect::getIndex(pair, 0).toFloat();
      const double oy = rt::Reflect::getIndex(pair, 1).toFloat();
      offset.set(offset->x + ox, offset->y + oy);
    }
  } else {
    offset.set(offset->x - 58, offset->y - 55);
  }
  if (animation->_curAnim) animation->_curAnim->set_frameRate(vexel::VxG::random->int_(minFps, maxFps));
}

rt::Ref<NoteSplash::Config> NoteSplash::loadAnims(const rt::String& given, const rt::String& animName) {
  maxAnims = 0;
  rt::String skin = given;
  set_frames(Paths::getSparrowAtlas(skin));
  // Tries the given skin, then the default with the preferred postfix, then the plain default.
  // skin ends as the last one tried, so the configuration read below belongs to the sheet in use.
  if (!frames) {
    skin = defaultNoteSplash + getSplashSkinPostfix();
    set_frames(Paths::getSparrowAtlas(skin));
    if (!frames) {
      skin = defaultNoteSplash;
      set_frames(Paths::getSparrowAtlas(skin));
    }
  }
  auto config = precacheConfig(skin);
  _configLoaded = skin;

  rt::String prefix = animName;
  if (prefix.isNull()) prefix = config ? config->get("anim").toText() : rt::String("note splash");

  const int32_t colours = Note::colArray ? Note::colArray->length() : 0;
  // An empty colour list would count sets without end.
  if (colours == 0) return config;
  // With "red" as lane 0's colour word, the prefix "note splash" looks for "note splash red 1" and
  // names it "note0-1". If the sheet holds sets 1 and 2 whole but set 3 lacks its last lane,
  // maxAnims ends at 2; the lanes of set 3 already added stay, but setupNoteSplash doesn't draw
  // that number.
  for (int32_t set = 1;; ++set) {
    for (int32_t lane = 0; lane < colours; ++lane) {
      const rt::String number = rt::Value(set).toText();
      if (!addAnimAndCheck("note" + rt::Value(lane).toText() + "-" + number,
                           prefix + " " + Note::colArray->get(lane) + " " + number, 24, false))
        return config;
    }
    ++maxAnims;
  }
}

bool NoteSplash::addAnimAndCheck(const rt::String& name, const rt::String& anim, int32_t framerate, bool loop) {
  auto found = rt::make<vexel::animation::VxAnimationController::FrameList>();
  animation->findByPrefix(found, anim, false);
  if (found->length() == 0) return false;
  animation->addByPrefix(name, anim, framerate, loop, false, false);
  return true;
}

rt::Ref<NoteSplash::Config> NoteSplash::precacheConfig(const rt::String& skin) {
  if (configs->exists(skin)) return configs->get(skin);
  rt::String path = Paths::getPath("images/" + skin + ".txt", "TEXT", nullptr, true);
  // Drops everything up to the last colon: "lib:images/a.txt" becomes "images/a.txt". Without a
  // colon the search gives -1, so the path is kept from 0.
  path = path.substr(path.lastIndexOf(":") + 1);
  const rt::String text = backend::textassets::read(path);
  const std::vector<rt::String> lines = text.isNull() ? std::vector<rt::String>() : rt::textLines(text);
  if (lines.empty()) return nullptr;

  // The text holds the prefix, then the two rates, then one offset per line: "note splash", "22
  // 26" and "10 -5" give that prefix, minFps 22, maxFps 26 and one offset of 10, -5.
  const std::vector<rt::String> fps = lines.size() > 1 ? lines[1].split(" ") : std::vector<rt::String>();
  auto offsets = rt::make<rt::DynArray>();
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::vector<rt::String> pieces = lines[i].split(" ");
    offsets->push(rt::make<rt::Array<double>>(
        std::initializer_list<double>{floatOf(pieceOf(pieces, 0)), floatOf(pieceOf(pieces, 1))}));
  }
  auto config = rt::record({{"anim", lines[0]},
                            {"minFps", intOrNull(pieceOf(fps, 0))},
                            {"maxFps", intOrNull(pieceOf(fps, 1))},
                            {"offsets", offsets}});
  configs->set(skin, config);
  return config;
}

// The default preference gives no postfix; "Big Star" gives "-big_star".
rt::String NoteSplash::getSplashSkinPostfix() {
  const rt::String skin = ClientPrefs::data->splashSkin;
  if (skin == ClientPrefs::defaultData->splashSkin) return "";
  return "-" + rt::replace(rt::trim(skin).toLowerCase(), " ", "_");
}

void NoteSplash::update(double elapsed) {
  aliveTime += elapsed;
  auto current = animation->_curAnim;
  // A splash without a current animation has no end to report, so the time limit ends it.
  if ((current && current->finished) || (!current && aliveTime >= buggedKillTime)) kill();
  VxSprite::update(elapsed);
}

void NoteSplash::destroy() {
  // Empties the cache for the whole class: a splash still in use reads its file again when it next
  // needs the configuration.
  configs->clear();
  VxSprite::destroy();
}

}  // namespace objects
