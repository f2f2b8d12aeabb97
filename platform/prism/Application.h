#pragma once
// The display kit's application: the window kit's application whose window carries a
// stage.
#include "platform/gale/Application.h"
#include "platform/prism/Stage.h"

namespace prism {

class Application : public gale::Application {
 public:
  Application() = default;
  ~Application() override;

  // The current application when it is a display-kit one, else null.
  static Application* current();

  rt::Ref<gale::Window> createWindow(const rt::Ref<rt::Record>& attributes) override;
  // The stage of the window; null before createWindow.
  const rt::Ref<Stage>& stage() const { return stage_; }

 private:
  rt::Ref<Stage> stage_;
};

}  // namespace prism
