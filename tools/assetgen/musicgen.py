"""Music and sound effects of the game pack, synthesised with NumPy.

A song is planned bar by bar (a chart section is one bar of four beats): an intro, then
the opponent and the player answer each other in two-bar phrases that grow denser, with
a rest and an outro. From the plan come, by construction together:

- the instrumental: drums on the beats, a bass line and chords at the song's tempo;
- the voices: a melody sung in two voices (the opponent's and the player's), each note a
  pitch of its lane in the bar's chord (left the root, down the third, up the fifth,
  right the octave), starting exactly at its chart note's time, held for a hold note;
- the charts: the melody's notes, all of them on hard, fewer on normal and easy.

The player's first phrase is three notes without a hold: a miss costs more than a
quarter of the health bar, so a player who misses all three still reaches their next
phrase.
"""
import math
import os
import subprocess
import wave

import numpy as np

RATE = 44100


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


# ---------------------------------------------------------------------------------------
# Sounds: mono signals of numpy floats.


def envelope(n, attack, release, rate=RATE, decay=None):
    """An attack-hold-release envelope over n samples (times in seconds); decay makes
    the hold fall off exponentially with that time constant."""
    t = np.arange(n) / rate
    env = np.minimum(1.0, t / max(attack, 1e-4))
    if decay:
        env = env * np.exp(-t / decay)
    tail = np.clip((n / rate - t) / max(release, 1e-4), 0, 1)
    return env * tail


def tone(freq, seconds, harmonics=((1, 1.0),), attack=0.005, release=0.05, decay=None, vibrato=0.0,
         glide=0.0, rate=RATE):
    """A pitched note: a sum of harmonics (multiple, amplitude), an optional vibrato (in
    semitones) and a glide up from below at its start."""
    n = max(1, int(seconds * rate))
    t = np.arange(n) / rate
    semis = np.zeros(n)
    if glide:
        semis -= glide * np.exp(-t / 0.04)
    if vibrato:
        semis += vibrato * np.sin(2 * np.pi * 5.5 * t) * np.clip((t - 0.12) / 0.2, 0, 1)
    f = freq * 2 ** (semis / 12)
    phase = 2 * np.pi * np.cumsum(f) / rate
    out = np.zeros(n)
    for k, a in harmonics:
        if freq * k < rate / 2.2:
            out += a * np.sin(k * phase)
    return out * envelope(n, attack, release, rate, decay)


def noise(seconds, seed, rate=RATE):
    return np.random.default_rng(seed).uniform(-1, 1, int(seconds * rate))


def lowpass(x, amount):
    """A one-pole smoothing over a window (amount in samples), vectorised."""
    if amount <= 1:
        return x
    kernel = np.exp(-np.arange(int(amount * 4)) / amount)
    kernel /= kernel.sum()
    return np.convolve(x, kernel)[:len(x)]


def kick(rate=RATE):
    n = int(0.35 * rate)
    t = np.arange(n) / rate
    f = 45 + 110 * np.exp(-t / 0.035)
    body = np.sin(2 * np.pi * np.cumsum(f) / rate) * np.exp(-t / 0.16)
    click = noise(0.35, 1)[:n] * np.exp(-t / 0.004) * 0.3
    return (body + click) * 0.9


def snare(rate=RATE, seed=2):
    n = int(0.25 * rate)
    t = np.arange(n) / rate
    rattle = noise(0.25, seed)[:n]
    rattle = rattle - lowpass(rattle, 6)  # brighter
    body = np.sin(2 * np.pi * 190 * t) * np.exp(-t / 0.05)
    return (rattle * np.exp(-t / 0.07) * 0.7 + body * 0.5) * 0.8


def hat(open_=False, rate=RATE, seed=3):
    length = 0.3 if open_ else 0.06
    n = int(length * rate)
    t = np.arange(n) / rate
    hiss = noise(length, seed)[:n]
    hiss = hiss - lowpass(hiss, 2.5)
    return hiss * np.exp(-t / (0.09 if open_ else 0.015)) * 0.35


VOWELS = {"ah": ((800, 1.0), (1150, 0.6), (2900, 0.25)), "oh": ((500, 1.0), (900, 0.5), (2400, 0.15)),
          "ee": ((300, 1.0), (2300, 0.45), (3000, 0.3)), "oo": ((350, 1.0), (700, 0.4), (2400, 0.1))}


def sung(freq, seconds, vowel, brightness=1.0):
    """A sung note: the harmonics of the pitch weighted by the vowel's formants."""
    harmonics = []
    for k in range(1, 24):
        fk = freq * k
        if fk > 5000:
            break
        weight = sum(a * math.exp(-((fk - f) / (90 + f * 0.12)) ** 2) for f, a in VOWELS[vowel])
        harmonics.append((k, (weight + 0.04) / k ** (0.6 / brightness)))
    return tone(freq, seconds, harmonics, attack=0.02, release=0.07, vibrato=0.25, glide=0.6)


# ---------------------------------------------------------------------------------------
# A stereo mix of sounds placed in time.


class Mix:
    def __init__(self, seconds, rate=RATE):
        self.rate = rate
        self.data = np.zeros((int(seconds * rate) + 1, 2))

    def add(self, signal, at, gain=1.0, pan=0.0):
        start = int(round(at * self.rate))
        if start >= len(self.data) or len(signal) == 0:
            return
        end = min(len(self.data), start + len(signal))
        part = signal[:end - start] * gain
        self.data[start:end, 0] += part * math.sqrt(0.5 * (1 - pan))
        self.data[start:end, 1] += part * math.sqrt(0.5 * (1 + pan))

    def master(self, peak=0.85, fade_out=0.0):
        out = self.data.copy()
        if fade_out:
            n = int(fade_out * self.rate)
            out[-n:] *= np.linspace(1, 0, n)[:, None]
        top = np.abs(out).max()
        if top > 0:
            out *= peak / top
        return np.tanh(out * 1.1) / np.tanh(1.1)


def at_peak(samples, peak):
    """The samples scaled so that the loudest is at peak."""
    top = np.abs(samples).max()
    return samples * (peak / top) if top > 0 else samples


# The mixer clips at full scale, so what the game plays together peaks, summed at the
# volumes the game sets, a few percent (the encoder's overshoot) below it:
# - a song's instrumental and voices (at 1) with a hit sound (at up to 1) or a miss (at
#   up to 0.2), and with the countdown's "go" (at 0.6) over the song's start;
# - the menus' music (at 0.8 on the main menu, 1 after a song or a game over) with a
#   confirm, cancel or scroll (at 1), and a song's preview (at 0.8) with them;
# - the death sound with the game-over music starting 0.22 s into it, then with the
#   ending's chord when a player confirms before it has rung out;
# - the dialogue's music with its typing and closing sounds.
INST_PEAK, VOICES_PEAK = 0.36, 0.30
MUSIC_PEAK = 0.5
OVER_MUSIC_PEAK = 0.42
HIT_PEAK = 0.28


# ---------------------------------------------------------------------------------------
# Harmony.

SCALES = {"major": (0, 2, 4, 5, 7, 9, 11), "minor": (0, 2, 3, 5, 7, 8, 10)}


def chord(key, scale, degree):
    """The triad on the scale degree (0-based) as MIDI notes from the key's root."""
    steps = SCALES[scale]
    return [key + steps[(degree + k) % 7] + 12 * ((degree + k) // 7) for k in (0, 2, 4)]


def lane_pitch(triad, lane, octave):
    """A lane's pitch in the chord: left the root, down the third, up the fifth, right the octave."""
    root, third, fifth = triad
    return [root, third, fifth, root + 12][lane] + 12 * octave


# ---------------------------------------------------------------------------------------
# A song's plan and its three products.

# Rhythms of a bar in sixteenth steps, by density.
RHYTHMS = [
    [0, 4, 8],                                 # gentle: three quarter notes
    [0, 4, 6, 8, 12],                          # a little more
    [0, 2, 4, 6, 8, 10, 12],                   # eighths
    [0, 2, 3, 4, 6, 8, 10, 11, 12, 14],        # eighths and sixteenths
]


# The player's first two bars, in sixteenth steps.
FIRST_PLAYER_BARS = ([0, 8], [0])


class Song:
    """spec: title, bpm, key (MIDI root), scale, progression (scale degrees, one a bar),
    plan (one a bar: "intro", "rest", "outro" or (side, density) with side "dad" or
    "bf"), seed, vowels for the opponent and the player."""

    def __init__(self, spec):
        self.spec = spec
        self.bpm = spec["bpm"]
        self.beat = 60.0 / self.bpm
        self.step = self.beat / 4
        self.bars = len(spec["plan"])
        self.seconds = self.bars * 4 * self.beat + 2.0
        self.notes = self._melody()

    def chord_of(self, bar):
        prog = self.spec["progression"]
        return chord(self.spec["key"], self.spec["scale"], prog[bar % len(prog)])

    def _melody(self):
        """(bar, side, start step in the song, length in steps, lane, level): every note of
        the melody; level 0 notes are on every difficulty, 1 on normal and hard, 2 on hard."""
        rng = np.random.default_rng(self.spec["seed"])
        notes = []
        lane = 1
        player_bars = 0
        plan = self.spec["plan"]
        phrase = {}
        for bar, part in enumerate(plan):
            if not isinstance(part, tuple):
                continue
            side, density = part
            starts = list(RHYTHMS[density])
            # The player's first phrase is three notes and no hold: a miss costs much of
            # the health bar, so one who misses them all still reaches the next phrase.
            first_player = side == "bf" and player_bars < len(FIRST_PLAYER_BARS)
            if first_player:
                starts = list(FIRST_PLAYER_BARS[player_bars])
            # An answer repeats its call's contour: the phrase two bars before, same shape.
            callback = phrase.get(bar - 2) if rng.uniform() < 0.7 else None
            lanes = []
            for i, s in enumerate(starts):
                if callback and i < len(callback):
                    lane = callback[i]
                else:
                    move = rng.choice([-1, 1, 1, -2, 2, 0]) if i else rng.choice([0, 1, 2, 3])
                    lane = int(np.clip(lane + move, 0, 3))
                lanes.append(lane)
            phrase[bar] = lanes
            end_of_phrase = bar + 1 >= len(plan) or plan[bar + 1] != part or (bar % 2 == 1)
            for i, (s, ln) in enumerate(zip(starts, lanes)):
                nxt = starts[i + 1] if i + 1 < len(starts) else 16
                length = nxt - s
                last = i == len(starts) - 1
                hold = 0
                if last and end_of_phrase and not first_player:
                    hold = min(16 - s, 4 + 2 * int(rng.integers(0, 2)))  # a long note to end the phrase
                    length = hold
                on_beat = s % 4 == 0
                level = 0 if (on_beat and (i % 2 == 0 or density < 2)) else (1 if s % 2 == 0 else 2)
                notes.append({"bar": bar, "side": side, "step": bar * 16 + s, "length": length, "lane": ln,
                              "hold": hold, "level": level})
            if side == "bf":
                player_bars += 1
        return notes

    # -- the chart ------------------------------------------------------------------

    def chart(self, level):
        """The chart of the notes up to level (0 easy, 1 normal, 2 hard)."""
        ms = self.step * 1000
        sections = []
        for bar, part in enumerate(self.spec["plan"]):
            side = part[0] if isinstance(part, tuple) else None
            notes = []
            for n in self.notes:
                if n["bar"] != bar or n["level"] > level:
                    continue
                hold = n["hold"] * ms if n["hold"] else 0
                notes.append([round(n["step"] * ms, 3), n["lane"], round(max(0, hold - ms), 3)])
            # A section without a singer follows whoever sang last, for the camera.
            must_hit = side == "bf" if side else (sections[-1]["mustHitSection"] if sections else False)
            sections.append({"sectionNotes": notes, "sectionBeats": 4, "mustHitSection": must_hit,
                             "gfSection": False, "altAnim": False, "changeBPM": False, "bpm": self.bpm})
        return {"song": {"song": self.spec["title"], "notes": sections, "events": [], "bpm": self.bpm,
                         "needsVoices": True, "speed": self.spec.get("speed", 2.2), "player1": "bf",
                         "player2": "dad", "gfVersion": "gf", "stage": "stage"}}

    # -- the voices -----------------------------------------------------------------

    def voices(self):
        mix = Mix(self.seconds)
        for n in self.notes:
            triad = self.chord_of(n["bar"])
            player = n["side"] == "bf"
            pitch = lane_pitch(triad, n["lane"], 1 if player else 0)
            seconds = n["length"] * self.step * (0.98 if n["hold"] else 0.85)
            vowel = self.spec["vowels"][1 if player else 0]
            voice = sung(midi_hz(pitch), seconds, vowel, 1.3 if player else 0.9)
            mix.add(voice, n["step"] * self.step, 0.5, 0.15 if player else -0.15)
        return at_peak(mix.master(0.8), VOICES_PEAK)

    # -- the instrumental -----------------------------------------------------------

    def instrumental(self):
        mix = Mix(self.seconds)
        beat = self.beat
        k, s, h, ho = kick(), snare(), hat(), hat(True)
        plan = self.spec["plan"]
        for bar, part in enumerate(plan):
            t0 = bar * 4 * beat
            triad = self.chord_of(bar)
            energy = 0 if part in ("intro", "outro") else (1 if part == "rest" else 1 + part[1])
            # Chords: a soft pad held through the bar, plucked stabs from the verse on.
            for note in triad:
                pad = tone(midi_hz(note + 12), 4 * beat, ((1, 1), (2, 0.35), (3, 0.12)), attack=0.25,
                           release=0.4)
                mix.add(pad, t0, 0.07, (note % 5 - 2) * 0.2)
            if energy >= 2:
                for b in (0.5, 1.5, 2.5, 3.5):
                    for note in triad:
                        stab = tone(midi_hz(note + 12), beat * 0.4, ((1, 1), (2, 0.5), (3, 0.3), (4, 0.15)),
                                    attack=0.004, release=0.08, decay=0.18)
                        mix.add(stab, t0 + b * beat, 0.06, 0.3)
            # Bass: the root on the beats, eighths once it picks up.
            if part != "intro" or bar >= 1:
                hits = [0, 1, 2, 3] if energy < 2 else [0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5]
                for b in hits:
                    note = triad[0] - 12 + (12 if (energy >= 3 and b % 1) else 0)
                    bass = tone(midi_hz(note), beat * (0.45 if len(hits) > 4 else 0.9),
                                ((1, 1), (2, 0.5), (3, 0.25), (4, 0.1)), attack=0.004, release=0.05, decay=0.3)
                    mix.add(bass, t0 + b * beat, 0.35)
            # Drums.
            if part == "outro" and bar == len(plan) - 1:
                mix.add(k, t0, 0.9)
                mix.add(ho, t0, 0.6)
                continue
            for b in range(4):
                at = t0 + b * beat
                if energy >= 1 and (b % 2 == 0 or energy >= 3):
                    mix.add(k, at, 0.85)
                if energy >= 1 and b % 2 == 1:
                    mix.add(s, at, 0.6, 0.1)
                for e in range(2 if energy < 3 else 4):
                    mix.add(h if (b, e) != (3, 1) else ho, at + e * beat / (2 if energy < 3 else 4), 0.5,
                            -0.3)
            if part == "intro" and bar == 0:
                for b in range(4):
                    mix.add(h, t0 + b * beat, 0.4, -0.3)
        return at_peak(mix.master(0.85, fade_out=1.5), INST_PEAK)

    def length_ms(self):
        return self.bars * 4 * self.beat * 1000


def plan(intro, phrases, rest_after=None, outro=2):
    """A bar plan: intro bars, then per phrase (density, bars per side) the opponent's
    bars then the player's, a rest of two bars after the given phrase, then the outro."""
    bars = ["intro"] * intro
    for i, (density, length) in enumerate(phrases):
        bars += [("dad", density)] * length + [("bf", density)] * length
        if rest_after is not None and i == rest_after:
            bars += ["rest"] * 2
    return bars + ["outro"] * outro


# ---------------------------------------------------------------------------------------
# Loops and effects.


def loop_music(bpm, key, scale, progression, bars, seed, lead=True, drums=True, soft=False):
    """A looping tune: chords, bass, drums and a light lead over whole bars, so its end
    meets its start."""
    beat = 60.0 / bpm
    seconds = bars * 4 * beat
    mix = Mix(seconds + 1.0)
    rng = np.random.default_rng(seed)
    k, s, h = kick(), snare(), hat()
    for bar in range(bars):
        t0 = bar * 4 * beat
        triad = chord(key, scale, progression[bar % len(progression)])
        for note in triad:
            mix.add(tone(midi_hz(note + 12), 4 * beat, ((1, 1), (2, 0.3), (3, 0.1)), attack=0.3, release=0.5),
                    t0, 0.08 if not soft else 0.1)
        for b in range(4):
            mix.add(tone(midi_hz(triad[0] - 12), beat * 0.8, ((1, 1), (2, 0.4), (3, 0.2)), attack=0.005,
                         release=0.05, decay=0.35), t0 + b * beat, 0.3 if not soft else 0.18)
            if drums:
                if b % 2 == 0:
                    mix.add(k, t0 + b * beat, 0.8)
                else:
                    mix.add(s, t0 + b * beat, 0.45)
                mix.add(h, t0 + b * beat, 0.35, -0.3)
                mix.add(h, t0 + (b + 0.5) * beat, 0.25, -0.3)
        if lead:
            for b in range(8):
                if rng.uniform() < 0.65:
                    note = lane_pitch(triad, int(rng.integers(0, 4)), 1)
                    mix.add(tone(midi_hz(note), beat * 0.45, ((1, 1), (2, 0.25), (3, 0.2), (5, 0.05)),
                                 attack=0.005, release=0.06, decay=0.25), t0 + b * beat / 2, 0.16, 0.25)
    # The tail that rings past the loop's end comes in again at its start.
    out = mix.data
    n = int(seconds * RATE)
    body = out[:n].copy()
    tail = out[n:]
    body[:len(tail)] += tail
    mix.data = body
    return mix.master(0.8)


def blip(freqs, seconds, shape="sine", gain=0.6, decay=None, gap=0.0):
    """Notes one after another (gap apart, or together when 0), each ringing out."""
    parts = {"sine": ((1, 1.0),), "bell": ((1, 1.0), (2.76, 0.4), (5.4, 0.15)),
             "square": tuple((k, 1.0 / k) for k in range(1, 12, 2)), "soft": ((1, 1.0), (2, 0.2))}[shape]
    total = seconds + gap * (len(freqs) - 1)
    mix = Mix(total)
    for i, f in enumerate(freqs):
        mix.add(tone(f, seconds, parts, attack=0.003, release=0.03, decay=decay or seconds / 3), i * gap, gain)
    return mix.master(gain)


def thud(freq, seconds, seed):
    """A dull miss: a low tone falling away under a short burst of noise."""
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    body = np.sin(2 * np.pi * np.cumsum(freq * (1 - 0.4 * t / seconds)) / RATE) * np.exp(-t / (seconds / 3))
    burst = lowpass(noise(seconds, seed)[:n], 12) * np.exp(-t / 0.03) * 2
    mix = Mix(seconds)
    mix.add(body + burst, 0)
    return mix.master(0.7)


def whoosh(seconds, seed, rising=True):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    hiss = noise(seconds, seed)[:n]
    smooth = lowpass(hiss, 3) if rising else lowpass(hiss, 8)
    env = np.sin(np.pi * t / seconds) ** 2
    sweep = np.sin(2 * np.pi * np.cumsum(300 + (900 if rising else -250) * t / seconds) / RATE) * 0.2
    mix = Mix(seconds)
    mix.add((smooth * 2 + sweep) * env, 0)
    return mix.master(0.6)


def voice_line(seed, seconds=0.9):
    """A short spoken-sounding phrase: a few sung syllables gliding about a low pitch."""
    rng = np.random.default_rng(seed)
    mix = Mix(seconds + 0.2)
    t = 0.0
    base = rng.uniform(48, 56)
    while t < seconds - 0.12:
        length = rng.uniform(0.1, 0.22)
        vowel = ["ah", "oh", "ee", "oo"][int(rng.integers(0, 4))]
        mix.add(sung(midi_hz(base + rng.uniform(-3, 4)), length, vowel, 0.8), t, 0.6)
        t += length * rng.uniform(0.8, 1.0)
    return mix.master(0.7)


# ---------------------------------------------------------------------------------------
# Encoding: WAV files to Ogg Vorbis, many at once.


def write_wav(path, samples, rate=RATE):
    data = np.asarray(samples, dtype=float)
    if data.ndim == 1:
        data = np.stack([data, data], axis=1)
    pcm = (np.clip(data, -1, 1) * 32000).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def encode_all(jobs, work, quality=3):
    """jobs: name to (samples, serial). Runs the encoders side by side; name to Ogg bytes."""
    os.makedirs(work, exist_ok=True)
    running = {}
    for name, (samples, serial) in jobs.items():
        wav = os.path.join(work, name + ".wav")
        out = os.path.join(work, name + ".ogg")
        write_wav(wav, samples)
        running[name] = (subprocess.Popen(["oggenc", "-Q", "--serial", str(serial), "-q", str(quality),
                                           "--discard-comments", "-o", out, wav]), out)
    result = {}
    for name, (process, out) in running.items():
        if process.wait() != 0:
            raise RuntimeError("oggenc failed on " + name)
        with open(out, "rb") as f:
            result[name] = f.read()
    return result


# ---------------------------------------------------------------------------------------
# What the game pack plays.

SONGS = {
    "kessolin": {"title": "Kessolin", "bpm": 100, "key": 60, "scale": "major", "progression": (0, 4, 5, 3),
                 "plan": plan(2, [(0, 2), (1, 2), (2, 2), (2, 2), (3, 2), (3, 2)], rest_after=1),
                 "seed": 11, "vowels": ("oh", "ah")},
    "dor-uroded": {"title": "Dor Uroded", "bpm": 128, "key": 57, "scale": "minor", "progression": (0, 5, 2, 6),
                   "plan": plan(2, [(0, 2), (1, 2), (2, 2), (2, 2), (3, 2), (3, 2), (2, 2), (3, 2), (3, 2), (3, 2)],
                                rest_after=3),
                   "seed": 23, "vowels": ("oo", "ee"), "speed": 2.5},
    "prelude": {"title": "Prelude", "bpm": 90, "key": 53, "scale": "major", "progression": (0, 5, 3, 4),
                "plan": plan(2, [(0, 2), (1, 2), (1, 2), (2, 2), (2, 2)], rest_after=2),
                "seed": 31, "vowels": ("oh", "ah"), "speed": 2.0},
    "eventful": {"title": "Eventful", "bpm": 120, "key": 62, "scale": "major", "progression": (0, 3, 5, 4),
                 "plan": plan(2, [(0, 2), (1, 2), (2, 2), (2, 2), (3, 2), (2, 2)], rest_after=2),
                 "seed": 41, "vowels": ("oh", "ah")},
}
# The title screen's beat follows the menu music's tempo.
MENU_BPM = 102


def _song_track(name, track):
    song = Song(SONGS[name])
    if track == "Inst" and name == "eventful":  # no voices file: the melody is in the instrumental
        return at_peak(song.instrumental() * 0.75 + song.voices() * 0.5, INST_PEAK + VOICES_PEAK)
    return song.voices() if track == "Voices" else song.instrumental()


EFFECTS = {
    # name: how it sounds
    "menuLoop": lambda: loop_music(MENU_BPM, 60, "major", (0, 2, 3, 4), 8, 5),
    "breezeLoop": lambda: loop_music(80, 65, "major", (0, 3, 5, 4), 4, 6, lead=True, drums=False, soft=True),
    "gameOver": lambda: loop_music(70, 57, "minor", (0, 5, 3, 4), 4, 7, lead=False, drums=False, soft=True),
    "gameOverEnd": lambda: blip([midi_hz(n) for n in (60, 64, 67, 72, 76)], 1.6, "bell", 0.7, 0.6, 0.12),
    "scrollMenu": lambda: blip([2200], 0.05, "soft", 0.5, 0.012),
    "confirmMenu": lambda: blip([midi_hz(76), midi_hz(83), midi_hz(88)], 0.6, "bell", 0.7, 0.25, 0.07),
    "cancelMenu": lambda: blip([midi_hz(67), midi_hz(60)], 0.25, "soft", 0.6, 0.1, 0.09),
    "hitsound": lambda: blip([1800, 3600], 0.07, "soft", 0.6, 0.015),
    "intro3": lambda: blip([midi_hz(69)], 0.3, "bell", 0.7, 0.12),
    "intro2": lambda: blip([midi_hz(72)], 0.3, "bell", 0.7, 0.12),
    "intro1": lambda: blip([midi_hz(76)], 0.3, "bell", 0.7, 0.12),
    "introGo": lambda: blip([midi_hz(81), midi_hz(88)], 0.6, "bell", 0.8, 0.25),
    "intro3-pixel": lambda: blip([midi_hz(69)], 0.25, "square", 0.5, 0.1),
    "intro2-pixel": lambda: blip([midi_hz(72)], 0.25, "square", 0.5, 0.1),
    "intro1-pixel": lambda: blip([midi_hz(76)], 0.25, "square", 0.5, 0.1),
    "introGo-pixel": lambda: blip([midi_hz(81), midi_hz(88)], 0.45, "square", 0.55, 0.2),
    "missnote1": lambda: thud(140, 0.3, 51),
    "missnote2": lambda: thud(120, 0.32, 52),
    "missnote3": lambda: thud(105, 0.34, 53),
    "vqz_loss_sfx": lambda: blip([midi_hz(n) for n in (55, 54, 53, 50)], 0.5, "square", 0.6, 0.35, 0.22),
    "dialogue": lambda: blip([midi_hz(79)], 0.05, "soft", 0.4, 0.02),
    "dialogueClose": lambda: blip([midi_hz(72), midi_hz(64)], 0.15, "soft", 0.5, 0.06, 0.06),
    "pimbrelIntro": lambda: whoosh(0.6, 61) * 0.5,
    "JingleDovrel": lambda: blip([midi_hz(n) for n in (60, 64, 67, 72)], 0.5, "bell", 0.7, 0.3, 0.15),
    "JingleKemsa": lambda: blip([midi_hz(n) for n in (62, 66, 69, 74)], 0.5, "bell", 0.7, 0.3, 0.15),
    "JingleOrvane": lambda: blip([midi_hz(n) for n in (64, 67, 71, 76, 79)], 0.6, "bell", 0.7, 0.35, 0.15),
}
EFFECTS.update({"quonGameover-%d" % n: (lambda n=n: voice_line(100 + n)) for n in range(1, 26)})

# Each effect's loudest sample in its file (see the pairs above the song levels).
PEAKS = {
    "menuLoop": MUSIC_PEAK, "breezeLoop": MUSIC_PEAK, "gameOver": MUSIC_PEAK,
    "gameOverEnd": OVER_MUSIC_PEAK, "vqz_loss_sfx": OVER_MUSIC_PEAK,
    "confirmMenu": OVER_MUSIC_PEAK, "cancelMenu": 0.38, "scrollMenu": 0.3, "hitsound": HIT_PEAK,
    "intro3": 0.45, "intro2": 0.45, "intro1": 0.45, "introGo": 0.45,
    "intro3-pixel": 0.45, "intro2-pixel": 0.45, "intro1-pixel": 0.45, "introGo-pixel": 0.45,
    "missnote1": 0.7, "missnote2": 0.7, "missnote3": 0.7,
    "dialogue": 0.2, "dialogueClose": 0.4, "pimbrelIntro": 0.3,
    "JingleDovrel": OVER_MUSIC_PEAK, "JingleKemsa": OVER_MUSIC_PEAK, "JingleOrvane": OVER_MUSIC_PEAK,
}
# A game-over line plays over the game-over music at 0.2, which comes up once it ends.
PEAKS.update({"quonGameover-%d" % n: 0.75 for n in range(1, 26)})


def _made_in_worker(job):
    """Synthesises and encodes one sound (in a worker process); its Ogg bytes."""
    key, serial, work = job
    samples = _song_track(*key.split("/")) if "/" in key else at_peak(EFFECTS[key](), PEAKS[key])
    name = key.replace("/", "_")
    return encode_all({name: (samples, serial)}, work)[name]


class Sound:
    """A game-pack sound named where it is used; the generator puts its Ogg bytes in its
    place once made (they are made in worker processes beside the pictures)."""

    def __init__(self, name):
        self.name = name


def sound_names():
    return ["%s/%s" % (name, track) for name in SONGS
            for track in (("Inst",) if name == "eventful" else ("Inst", "Voices"))] + list(EFFECTS)


class _Sounds:
    def __getitem__(self, name):
        if name not in sound_names():
            raise KeyError(name)
        return Sound(name)


def game_audio(work):
    """The game pack's sounds by name ("<song>/Inst", "<song>/Voices" and the effects'
    names), as Sound places to put in a Pair."""
    return _Sounds()


def submit_game_audio(pool, work):
    """Sets every sound of the game pack going in the pool: name to its future bytes."""
    folder = os.path.join(work, "game")
    return {key: pool.submit(_made_in_worker, (key, 500 + serial, folder))
            for serial, key in enumerate(sound_names())}
