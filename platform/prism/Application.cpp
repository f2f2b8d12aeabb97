/*
 * Ties a stage to the window: createWindow has the base class make the window, then builds the
 * stage on it.
 */
#include "platform/prism/Application.h"

namespace prism {

Application::~Application() { stage_ = nullptr; }

Application* Application::current() { return dynamic_cast<Application*>(gale::Application::current()); }

rt::Ref<gale::Window> Application::createWindow(const rt::Ref<rt::Record>& attributes) {
  auto window = gale::Application::createWindow(attributes);
  stage_ = rt::make<Stage>(window);
  return window;
}

}  // namespace prism
