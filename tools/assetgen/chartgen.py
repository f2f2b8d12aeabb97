"""The chart editor's stand-ins under "assets/shared/": the events column's arrow, the
snap marker's sheet (one frame per snap, 4th to 192nd), the metronome tick and the
girlfriend's four lane sounds; and the "Chart Test" song, whose instrumental is loud on
even beats and silent on odd ones (its waveform shows which) beside a player's and an
opponent's vocal track.

The pictures are flat and of their own colours, so a test reading pixels tells them
apart; both packs share them.
"""
import json

import numpy as np

from pack import Sheet
from pngwrite import Canvas, encode

EVENT_ARROW = (64, 64, (240, 200, 40, 255))
QUANTS = (4, 8, 12, 16, 20, 24, 32, 48, 64, 96, 192)
BPM = 120
BEATS = 16  # four 4-beat sections of 2000 ms
RATE = 22050


def event_arrow():
    w, h, colour = EVENT_ARROW
    c = Canvas(w, h)
    for y in range(h):
        half = int(w / 2 * (1 - abs(y - h / 2) / (h / 2)))
        for x in range(w // 2 - half, w // 2 + half):
            c.set(x, y, colour)
    return encode(c)


def quant_sheet():
    sheet = Sheet("chart_quant.png")
    frames = []
    for k, _ in enumerate(QUANTS):
        # From white at the 4th to deep blue at the 192nd.
        shade = 255 - k * 20
        frames.append(Canvas(32, 16, (shade, shade, 255, 255)))
    sheet.add("chart_quant", frames)
    return sheet.build(512)


def blip(seconds, freq):
    frames = int(seconds * RATE)
    i = np.arange(frames)
    v = 0.4 * np.minimum(1.0, i / 50.0) * (1 - i / frames) ** 2 * np.sin(2 * np.pi * freq * i / RATE)
    return np.stack([v, v], axis=1)


def beats_track(freq, loud_beats):
    """A tone on the given beats (a set of beat indices), silence on the others."""
    per_beat = int(RATE * 60 / BPM)
    i = np.arange(per_beat * BEATS)
    beat = i // per_beat
    on = np.isin(beat, sorted(loud_beats))
    v = np.where(on, 0.5 * np.sin(2 * np.pi * freq * i / RATE), 0.0)
    return np.stack([v, v], axis=1)


def song_chart():
    sections = [{"sectionNotes": [[s * 2000 + 250, s % 8, 0]], "sectionBeats": 4, "mustHitSection": True,
                 "gfSection": False, "altAnim": False, "changeBPM": False, "bpm": BPM} for s in range(BEATS // 4)]
    return {"song": {"song": "Chart Test", "notes": sections, "events": [[1000, [["Hey!", "BF", ""]]]], "bpm": BPM,
                     "needsVoices": True, "speed": 1.0, "player1": "bf", "player2": "dad", "gfVersion": "gf",
                     "stage": "stage"}}


def chart_files(work, ogg):
    shared = "assets/shared/"
    png, xml = quant_sheet()
    files = {shared + "images/eventArrow.png": event_arrow(),
             shared + "images/chart_quant.png": png,
             shared + "images/chart_quant.xml": xml,
             shared + "sounds/Metronome_Tick.ogg": ogg(blip(0.05, 2000), RATE, 64, 90, work, "metronome_tick")}
    for lane in range(4):
        files[shared + "sounds/GF_%d.ogg" % (lane + 1)] = ogg(blip(0.12, 500 + 120 * lane), RATE, 64, 91 + lane, work,
                                                              "gf_%d" % (lane + 1))
    even = set(range(0, BEATS, 2))
    files["assets/songs/chart-test/Inst.ogg"] = ogg(beats_track(330, even), RATE, 64, 95, work, "chart_test_inst")
    files["assets/songs/chart-test/Voices-Player.ogg"] = ogg(beats_track(440, set(range(BEATS))), RATE, 64, 96, work,
                                                             "chart_test_voices_player")
    files["assets/songs/chart-test/Voices-Opponent.ogg"] = ogg(beats_track(220, set(range(1, BEATS, 2))), RATE, 64, 97,
                                                               work, "chart_test_voices_opponent")
    files[shared + "data/chart-test/chart-test.json"] = json.dumps(song_chart(), indent="\t") + "\n"
    return files
