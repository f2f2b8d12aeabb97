void PlayState::invalidateNote(const rt::Ref<Note>& note) {
  notes->remove(note, true);
  vexel::util::VxDestroyUtil::discard(note);
}

void PlayState::clearNotes(const rt::Ref<Note>& note) {
  auto drop = [this](const rt::Ref<Note>& note) {
    if (note) note.destroy();
  };
  // destroy reviewed: made here for this pass alone
  pass->destroy();
  sprite = vexel::util::VxDestroyUtil::destroy(sprite);
  // note->destroy() in a comment
  const char* text = "note->destroy()";
}

class Note {
  void destroy() override;
  void kill() override { VxSprite::destroy(); }
};
