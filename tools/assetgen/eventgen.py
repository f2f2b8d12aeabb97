"""The "eventful" song: a short chart whose event list uses every built-in chart event,
one after another, with its own instrumental."""
import json

import musicgen
from pack import Pair

from gamegen import BPM, chart, tone

TITLE, SECONDS = "Eventful", 4.0

# [time in ms, [[name, value1, value2], ...]]; the opponent turns into the girlfriend and
# back, and the camera is held and released.
EVENTS = [
    [250, [["Hey!", "", ""]]],
    [500, [["Set GF Speed", "2", ""]]],
    [750, [["Add Camera Zoom", "", ""]]],
    [1000, [["Play Animation", "hey", "bf"]]],
    [1250, [["Camera Follow Pos", "400", "300"]]],
    [1500, [["Alt Idle Animation", "bf", ""]]],
    [1750, [["Screen Shake", "0.2, 0.01", "0.1, 0.005"]]],
    [2000, [["Change Character", "dad", "gf"], ["Camera Follow Pos", "", ""]]],
    [2250, [["Change Scroll Speed", "1.5", "0.5"]]],
    [2500, [["Change Character", "dad", "dad"]]],
    [2750, [["Set Property", "botplayTxt.text", "Eventful"]]],
    [3000, [["Play Sound", "intro3", "0.5"]]],
]


def event_files(work, ogg):
    song = chart(TITLE, SECONDS, 4)
    song["song"]["events"] = EVENTS
    song["song"]["needsVoices"] = False
    rate = 22050
    # The game pack's song is music; its events come one after another through it.
    music = musicgen.Song(musicgen.SONGS["eventful"])
    game = music.chart(1)
    stretch = music.length_ms() / 4000
    game["song"]["events"] = [[round(t * stretch), list_] for t, list_ in EVENTS]
    game["song"]["needsVoices"] = False
    return {
        "assets/shared/data/eventful/eventful.json": Pair(json.dumps(song, indent="\t") + "\n",
                                                          json.dumps(game, indent="\t") + "\n"),
        "assets/songs/eventful/Inst.ogg": Pair(ogg(tone(SECONDS, rate, 220, BPM / 60), rate, 64, 61, work, "eventful_inst"),
                                               musicgen.game_audio(work)["eventful/Inst"]),
    }
