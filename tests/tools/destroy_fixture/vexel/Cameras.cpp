// A small tree the destroy check runs on: destroys outside a destroy (of another object, of
// itself, in a closure, through the cascade helper) and those it passes (inside a destroy or
// a destructor, judged, marked, text).
void Cameras::reset() {
  while (!list->empty()) {
    list->pop()->destroy();
  }
}

void Cameras::destroy() {
  for (const auto& camera : *list) camera->destroy();
  VxBasic::destroy();
}

Cameras::~Cameras() { helper->destroy(); }

void Sound::reset() {
  destroy();
}

void Sound::restart() {
  destroy();  // destroy reviewed: it resets itself
}
