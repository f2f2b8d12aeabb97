"""The countdown's two middle sounds, "intro2" and "intro1", and their pixel forms, under
"assets/shared/sounds/": short blips between the pitches of "intro3" (440 Hz) and "introGo"
(880 Hz), so a listener hears the count rise; the pixel forms an octave lower, as theirs.
"""
from gamegen import blip


def countdown_files(work, ogg):
    files = {}
    rate = 22050
    for n, (name, freq) in enumerate((("intro2", 554), ("intro1", 659))):
        files["assets/shared/sounds/%s.ogg" % name] = ogg(blip(0.2, rate, freq), rate, 64, 70 + n, work, name)
        files["assets/shared/sounds/%s-pixel.ogg" % name] = ogg(blip(0.2, rate, freq // 2), rate, 64, 72 + n, work,
                                                               name + "_pixel")
    return files
