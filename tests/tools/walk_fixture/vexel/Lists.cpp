// Calls every timer's update straight off the storage of `_timers`.
void Lists::update() {
  for (auto& timer : _timers->items()) timer->update(elapsed);
}
