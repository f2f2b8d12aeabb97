#pragma once
// The engine's global facade: the one game object, the game size, step timing, world
// bounds, render method, the shared random generator, the default save, the input
// managers and the front ends. Static members only.
#include <optional>
#include <string>

#include "runtime/Array.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"
#include "vexel/util/typeLimit/NextState.h"

namespace prism { class DisplayObject; class Stage; }

namespace vexel {

class VxBasic;
class VxCamera;
class VxSprite;
class VxGame;
class VxState;
namespace math { class VxRect; class VxRandom; }
namespace util { class VxSave; }
namespace input::keyboard { class VxKeyboard; }
namespace input::mouse { class VxMouse; }
namespace input::touch { class VxTouchManager; }
namespace input::gamepad { class VxGamepadManager; }
namespace system { class VxVersion; }
namespace system::scaleModes { class BaseScaleMode; }
namespace system::frontEnds {
class BitmapFrontEnd; class BitmapLogFrontEnd; class CameraFrontEnd; class ConsoleFrontEnd; class DebuggerFrontEnd;
class InputFrontEnd; class LogFrontEnd; class PluginFrontEnd; class SignalFrontEnd; class SoundFrontEnd;
class VCRFrontEnd; class WatchFrontEnd;
}  // namespace system::frontEnds

// Which drawing path the engine uses: batched textured quads on the GPU, or bitmaps
// copied on the processor.
enum class VxRenderMethod : int32_t { DRAW_TILES = 0, BLITTING = 1 };

class VxG : public rt::Object {
  RT_CLASS(VxG, rt::Object, "vexel.VxG")
 public:
  // Game object and size.
  static rt::Ref<VxGame> game;
  static int32_t width, height, initialWidth, initialHeight;
  static rt::Ref<system::scaleModes::BaseScaleMode> scaleMode;
  // Timing.
  static int32_t updateFramerate, drawFramerate;
  static bool fixedTimestep;
  static double elapsed, maxElapsed, timeScale, animationTimeScale;
  static bool autoPause;
  // World and rendering.
  static rt::Ref<math::VxRect> worldBounds;
  static int32_t worldDivisions;
  static rt::Value renderMethod;  // a VxRenderMethod value, null until init
  static bool renderBlit, renderTile;
  static rt::Ref<VxCamera> camera;
  static rt::Ref<system::frontEnds::CameraFrontEnd> cameras;
  // Input.
  static rt::Ref<system::frontEnds::InputFrontEnd> inputs;
  static rt::Ref<input::keyboard::VxKeyboard> keys;
  static rt::Ref<input::mouse::VxMouse> mouse;
  static rt::Ref<input::touch::VxTouchManager> touches;
  static rt::Ref<input::gamepad::VxGamepadManager> gamepads;
  static rt::Ref<rt::DynArray> swipes;
  // Services.
  static rt::Ref<util::VxSave> save;
  static rt::Ref<math::VxRandom> random;
  static rt::Ref<system::frontEnds::LogFrontEnd> log;
  static rt::Ref<system::frontEnds::ConsoleFrontEnd> console;
  static rt::Ref<system::frontEnds::BitmapLogFrontEnd> bitmapLog;
  static rt::Ref<system::frontEnds::WatchFrontEnd> watch;
  static rt::Ref<system::frontEnds::DebuggerFrontEnd> debugger;
  static rt::Ref<system::frontEnds::BitmapFrontEnd> bitmap;
  static rt::Ref<system::frontEnds::SignalFrontEnd> signals;
  static rt::Ref<system::frontEnds::PluginFrontEnd> plugins;
  static rt::Ref<system::frontEnds::VCRFrontEnd> vcr;
  static rt::Ref<system::frontEnds::SoundFrontEnd> sound;
  static rt::Ref<system::VxVersion> VERSION;

  // Start-up: boot() once before the application entry, init() from the game object's
  // constructor, reset() when the game starts and on every game reset.
  static void boot();
  static void init(rt::Ref<VxGame> game, int32_t width, int32_t height);
  static void initRenderMethod();
  // The facade's rule for the window's rendering context type: tiles for "opengl",
  // "opengles" and "webgl", blitting for any other type or none.
  static void chooseRenderMethod(const std::string& contextType);
  // Tests and benchmarks: while set, initRenderMethod takes the method that this context
  // type selects instead of the window's; setting or clearing it applies the method at
  // once (cameras and objects made before keep the method they were made for).
  static void setContextTypeForTesting(std::optional<std::string> contextType);
  static void initSave();
  static void reset();

  // Computed statics.
  static rt::Ref<VxState> get_state();
  static rt::Ref<prism::Stage> get_stage();
  static bool get_onMobile() { return false; }
  static bool get_fullscreen();
  static bool set_fullscreen(bool value);

  // Requests carried out by the game object at its next step.
  static void switchState(NextState nextState);
  static bool canSwitchTo(rt::Ref<VxState> nextState);
  static void resetState();
  static void resetGame();

  static int32_t set_updateFramerate(int32_t rate);
  static int32_t set_drawFramerate(int32_t rate);
  static rt::Ref<input::mouse::VxMouse> set_mouse(rt::Ref<input::mouse::VxMouse> newMouse);
  static rt::Ref<system::scaleModes::BaseScaleMode> set_scaleMode(rt::Ref<system::scaleModes::BaseScaleMode> mode);
  static void resizeGame(int32_t width, int32_t height);
  static void resizeWindow(int32_t width, int32_t height);

  // Tests every pair of objects of the two sides (or of one side against itself) whose
  // swept boxes meet; true when a pair was processed. A request made from inside one of
  // the callbacks of a running request is refused with false.
  static bool overlap(rt::Ref<VxBasic> objectOrGroup1 = nullptr, rt::Ref<VxBasic> objectOrGroup2 = nullptr,
                      rt::Value notifyCallback = {}, rt::Value processCallback = {});
  // overlap with separation as the processing callback.
  // Overlapping pixels of two sprites; by default only pixels fully opaque in both count.
  static bool pixelPerfectOverlap(rt::Ref<VxSprite> sprite1, rt::Ref<VxSprite> sprite2, int32_t alphaTolerance = 255,
                                  rt::Ref<VxCamera> camera = nullptr);
  static bool collide(rt::Ref<VxBasic> objectOrGroup1 = nullptr, rt::Ref<VxBasic> objectOrGroup2 = nullptr,
                      rt::Value notifyCallback = {});

  static rt::Ref<prism::DisplayObject> addChildBelowMouse(rt::Ref<prism::DisplayObject> child, int32_t indexModifier = 0);
  static rt::Ref<prism::DisplayObject> removeChild(rt::Ref<prism::DisplayObject> child);
  static rt::Value addPostProcess(rt::Value postProcess) { return postProcess; }
  static void removePostProcess(rt::Value postProcess) {}
  static void openURL(rt::String url, rt::String target = "_blank");
  // The text openURL hands to the system: "https://" prepended when no scheme leads.
  static rt::String normalizeURL(const rt::String& url);

  // The enumeration behind renderMethod.
  static const rt::EnumInfo& renderMethods();
};

}  // namespace vexel
