"""The game pack's characters: cartoon figures with a head, a face, a body, arms and
legs, posed per animation and frame. The singers hold a microphone; the four sing poses
reach the way of their note on screen (left, down, up, right); a miss darkens and
flinches the pose; idle and dance frames sway; the dead poses lie on the floor.

A pose is a record of joint angles and offsets; `figure` draws one in a w x h frame,
feet on the frame's floor line.
"""
import math

from PIL import Image

from art import Drawing, darkened, moved, outlined, point, shade

# Looks: skin, hair, top, trousers, shoes, accent, height share of the frame, build.
LOOKS = {
    "bf": {"skin": (252, 222, 196), "hair": (40, 70, 160), "top": (49, 176, 209), "legs": (34, 52, 120),
           "shoes": (230, 60, 70), "accent": (225, 50, 60), "height": 0.80, "build": 0.9, "face": -1},
    "dad": {"skin": (232, 212, 240), "hair": (48, 24, 70), "top": (175, 102, 206), "legs": (70, 36, 96),
            "shoes": (30, 20, 40), "accent": (250, 220, 90), "height": 0.96, "build": 1.15, "face": 1},
    "gf": {"skin": (252, 226, 206), "hair": (200, 36, 48), "top": (165, 0, 77), "legs": (252, 226, 206),
           "shoes": (40, 30, 50), "accent": (250, 250, 250), "height": 0.84, "build": 0.85, "face": 0},
}
INK = (22, 16, 36)
MIC = (70, 74, 86)


def pose(kind, name, t):
    """Joint angles (degrees: 0 right, 90 down, 180 left, 270 up) and offsets for one
    frame; t runs from 0 to 1 over the animation."""
    bob = math.sin(t * 2 * math.pi)
    p = {"dx": 0.0, "dy": 0.0, "crouch": 0.0, "lean": 0.0, "stretch": 0.0, "mouth": 0.0, "look": (0.0, 0.0),
         "brow": 0.0, "tilt": 0.0, "legs": 10.0,
         # screen-left arm (upper, lower), screen-right arm (upper, lower)
         "left": (115, 80), "right": (65, 100), "mic": "right", "fallen": 0.0, "dark": 1.0, "ko": False}
    hit = max(0.0, 1 - t * 1.6)  # the strike of a sing pose, easing off
    if name == "idle":
        p.update(dy=2 * bob, crouch=0.04 * (1 + bob), left=(110, 95), right=(70, 130), mouth=0.0)
    elif name in ("left", "miss left"):
        p.update(dx=-6 * hit - 2, lean=-8 * hit - 3, left=(185 - 8 * hit, 180 + 10 * hit), right=(75, 110),
                 mic="left", mouth=0.8, look=(-1, 0), tilt=-8, legs=14)
    elif name in ("right", "miss right"):
        p.update(dx=6 * hit + 2, lean=8 * hit + 3, right=(-5 + 8 * hit, -10 * hit), left=(105, 70),
                 mic="right", mouth=0.8, look=(1, 0), tilt=8, legs=14)
    elif name in ("up", "miss up"):
        p.update(dy=-6 * hit, stretch=0.5 + 0.5 * hit, right=(285 - 10 * hit, 275), left=(140, 100), mic="right",
                 mouth=1.0, look=(0, -1), tilt=0, legs=6)
    elif name in ("down", "miss down"):
        p.update(crouch=0.3 + 0.25 * hit, right=(80, 85), left=(120, 80), mic="right", mouth=0.7, look=(0, 1),
                 tilt=0, legs=22, dy=2 * hit)
    elif name == "hey":
        p.update(stretch=0.4, left=(225 - 10 * hit, 250), right=(315 + 10 * hit, 290), mouth=1.0, look=(0, -0.5),
                 dy=-4 * hit)
    elif name == "hurt":
        p.update(dx=-8 * hit, lean=-14 * hit, left=(150, 200), right=(30, -20), mouth=0.5, brow=-1, look=(0, 0.5))
    elif name == "dance":
        side = -1 if t < 0.5 else 1
        phase = math.sin((t * 2 % 1) * math.pi)
        p.update(dx=side * 8 * phase, dy=-5 * phase, lean=side * 6 * phase, crouch=0.08 * (1 - phase),
                 left=(200 + side * 20 * phase, 250), right=(340 + side * 20 * phase, 290), mouth=0.3 * phase,
                 legs=12, mic=None)
    elif name == "cheer":
        p.update(stretch=0.5, left=(220, 260), right=(320, 280), mouth=1.0, dy=-6 * hit, mic=None)
    elif name == "sad":
        p.update(crouch=0.15, left=(100, 95), right=(80, 85), mouth=0.0, brow=-1, look=(0, 1), tilt=6, mic=None)
    elif name == "dying":  # first death: a stagger, then a fall on the back
        p.update(fallen=min(1.0, max(0.0, t * 1.6 - 0.2)) ** 2, ko=t > 0.4, brow=-1, mouth=0.4, left=(160, 200),
                 right=(20, -20), mic=None, dx=-6 * min(1, t * 3))
    elif name == "dead":  # on the floor, breathing
        p.update(fallen=1.0, ko=True, mouth=0.15, dy=-1.5 * bob, left=(120, 100), right=(60, 80), mic=None)
    elif name == "revive":  # the retry: up again, arms raised
        p.update(fallen=max(0.0, 1 - t * 1.6), mouth=0.8, left=(220, 250), right=(320, 290), mic=None,
                 stretch=0.3)
    if name.startswith("miss"):
        # A flinch back from the reach, darker, with a wince.
        p.update(dark=0.55, brow=-1, mouth=0.3, tilt=-p["tilt"] * 0.5)
        p["dx"] *= 0.4
        p["lean"] *= -0.6
    if kind == "gf" and p["mic"]:
        p["mic"] = None
    return p


def figure(kind, name, t, w, h):
    """One frame of the character in a w x h picture."""
    look = LOOKS[kind]
    p = pose(kind, name, t)
    # A falling figure is drawn with room round it, tipped over and then fitted back in.
    room = (w, h) if p["fallen"] else (0, 0)
    d = Drawing(w + 2 * room[0], h + 2 * room[1], origin=room)
    u = h * look["height"] / 100
    build = look["build"]
    floor = h - 2.5 * u / look["height"] * 0.9
    cx = w / 2 + p["dx"] * u / 3
    crouch = p["crouch"]
    leg = 33 * u
    hip_y = floor - leg * (1 - 0.35 * crouch) + p["dy"] * u / 3
    torso = 30 * u * (1 + 0.12 * p["stretch"])
    lean = math.radians(p["lean"])
    neck = (cx + math.sin(lean) * torso, hip_y - math.cos(lean) * torso)
    hip = (cx, hip_y)
    shoulder_w = 12 * u * build
    shoulders = [(neck[0] - shoulder_w * math.cos(lean), neck[1] + 3 * u - shoulder_w * math.sin(lean)),
                 (neck[0] + shoulder_w * math.cos(lean), neck[1] + 3 * u + shoulder_w * math.sin(lean))]
    head_r = 12.5 * u
    head = (neck[0] + math.sin(lean) * head_r * 0.9 + p["tilt"] * 0.1 * u, neck[1] - head_r * 0.95)

    if kind == "gf":  # long hair behind her
        d.ellipse(head[0], head[1] + 8 * u, head_r * 1.3, head_r * 1.45, look["hair"])
    limb = 7.5 * u * build
    # Legs: a knee bend for the crouch, apart by the pose's spread.
    spread = p["legs"]
    for side in (-1, 1):
        knee_angle = 90 + side * (spread * 0.4) - side * 25 * crouch
        foot_angle = 90 + side * spread * 0.3 + side * 35 * crouch
        start = (hip[0] + side * 5 * u * build, hip[1])
        knee = point(start, knee_angle, leg * 0.5)
        foot = point(knee, foot_angle, leg * 0.5)
        foot = (foot[0], min(foot[1], floor - 2 * u))
        d.line([start, knee, foot], look["legs"] if kind != "gf" else shade(look["skin"], 0.95), limb)
        d.ellipse(foot[0] + side * 2 * u, foot[1] + 1.5 * u, 6 * u, 3.2 * u, look["shoes"])
        d.ellipse(foot[0] + side * 2 * u, foot[1] + 2.4 * u, 6 * u, 1.2 * u, shade(look["shoes"], 0.6))

    arms = []
    for side, (upper, lower) in ((0, p["left"]), (1, p["right"])):
        s = shoulders[side]
        elbow = point(s, upper, 13 * u)
        hand = point(elbow, lower, 12 * u)
        arms.append((s, elbow, hand))
    # Back arm first (the one away from the face), then the body, then the front arm.
    back = 1 if look["face"] < 0 else 0
    _arm(d, look, arms[back], limb * 0.9, u, holds=p["mic"] == ("left", "right")[back])

    # Body: trousers' top, then the top (a hoodie, a suit, a dress).
    if kind == "gf":
        skirt = [(hip[0] - 16 * u, hip[1] + 10 * u), (hip[0] + 16 * u, hip[1] + 10 * u),
                 (neck[0] + 8 * u, neck[1] + 6 * u), (neck[0] - 8 * u, neck[1] + 6 * u)]
        d.polygon(skirt, look["top"])
        d.ellipse(hip[0], hip[1] + 9 * u, 17 * u, 4 * u, shade(look["top"], 0.75))
        d.polygon([(neck[0] - 9 * u, neck[1] + 4 * u), (neck[0] + 9 * u, neck[1] + 4 * u),
                   (hip[0] + 7 * u, hip[1] - 6 * u), (hip[0] - 7 * u, hip[1] - 6 * u)], shade(look["top"], 1.15))
    else:
        d.polygon([(hip[0] - 9 * u * build, hip[1] + 3 * u), (hip[0] + 9 * u * build, hip[1] + 3 * u),
                   (hip[0] + 8 * u * build, hip[1] - 4 * u), (hip[0] - 8 * u * build, hip[1] - 4 * u)], look["legs"])
        body = [(shoulders[0][0] - 2 * u, shoulders[0][1] - 2 * u), (shoulders[1][0] + 2 * u, shoulders[1][1] - 2 * u),
                (hip[0] + 10 * u * build, hip[1] + 1 * u), (hip[0] - 10 * u * build, hip[1] + 1 * u)]
        d.polygon(body, look["top"])
        if kind == "dad":  # lapels and a tie
            d.polygon([neck, (neck[0] - 6 * u, neck[1] + 3 * u), (hip[0] - 2 * u, hip[1] - 10 * u)],
                      shade(look["top"], 0.7))
            d.polygon([neck, (neck[0] + 6 * u, neck[1] + 3 * u), (hip[0] + 2 * u, hip[1] - 10 * u)],
                      shade(look["top"], 0.7))
            d.polygon([(neck[0] - 1.5 * u, neck[1] + 2 * u), (neck[0] + 1.5 * u, neck[1] + 2 * u),
                       (neck[0] + 2 * u, neck[1] + 14 * u), (neck[0], neck[1] + 17 * u),
                       (neck[0] - 2 * u, neck[1] + 14 * u)], look["accent"])
        else:  # a hoodie's pocket and strings
            d.rect(hip[0] - 7 * u, hip[1] - 11 * u, 14 * u, 7 * u, shade(look["top"], 0.82), radius=2 * u)
            d.line([(neck[0] - 3 * u, neck[1] + 2 * u), (neck[0] - 3 * u, neck[1] + 10 * u)], (245, 245, 250), 1 * u)
            d.line([(neck[0] + 3 * u, neck[1] + 2 * u), (neck[0] + 3 * u, neck[1] + 10 * u)], (245, 245, 250), 1 * u)
    _head(d, kind, look, p, head, head_r, u)
    _arm(d, look, arms[1 - back], limb, u, holds=p["mic"] == ("left", "right")[1 - back])
    picture = outlined(d.done(), INK, max(2, int(u * 0.9)))
    if p["dark"] < 1:
        picture = darkened(picture, p["dark"], (90, 60, 160))
    if p["fallen"] > 0:
        picture = _fallen(picture, p, room, (cx + room[0], floor + room[1]), w, h, floor)
    return picture


def _fallen(picture, p, room, feet, w, h, floor):
    """The figure (drawn at `room` in a larger picture) tipped over backwards about its
    feet, then put in the w x h frame whole: shrunk only when it is longer than the frame
    is wide, its feet where they stood as far as the frame allows, nothing below the floor."""
    k = p["fallen"]
    tipped = picture.rotate(90 * k, resample=Image.BICUBIC, center=feet)
    box = tipped.getchannel("A").point(lambda a: 255 if a > 8 else 0).getbbox()
    if not box:
        return Image.new("RGBA", (w, h), (0, 0, 0, 0))
    body = tipped.crop(box)
    fit = min(1.0, (w - 8) / body.size[0], (h - 8) / body.size[1])
    if fit < 1:
        body = body.resize((max(1, int(body.size[0] * fit)), max(1, int(body.size[1] * fit))), Image.LANCZOS)
    x = feet[0] - room[0] - (feet[0] - box[0]) * fit
    x = min(max(x, 4), w - 4 - body.size[0])
    bottom = min(floor + 2, h - 4)
    y = max(0, min(feet[1] - room[1] - (feet[1] - box[1]) * fit, bottom - body.size[1]) + p["dy"])
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    out.alpha_composite(body, (int(round(x)), int(round(y))))
    return out


def _arm(d, look, joints, width, u, holds):
    s, elbow, hand = joints
    d.line([s, elbow, hand], look["top"], width)
    d.circle(hand[0], hand[1], width * 0.62, look["skin"])
    if holds:
        # The microphone, its head past the hand along the forearm.
        ang = math.atan2(hand[1] - elbow[1], hand[0] - elbow[0])
        tip = (hand[0] + math.cos(ang) * 6 * u, hand[1] + math.sin(ang) * 6 * u)
        d.line([hand, tip], MIC, 2.2 * u)
        d.circle(tip[0], tip[1], 3.4 * u, (200, 204, 214))
        d.circle(tip[0] - 0.8 * u, tip[1] - 0.8 * u, 1.2 * u, (250, 250, 255))


def _head(d, kind, look, p, head, r, u):
    hx, hy = head
    face = look["face"]
    lx, ly = p["look"]
    d.circle(hx, hy, r, look["skin"])
    if kind == "bf":  # a cap, its peak the way he faces
        d.chord(hx, hy - 1 * u, r * 1.02, r * 0.95, 180, 360, look["accent"])
        d.ellipse(hx + face * r * 0.85, hy - 1.5 * u, r * 0.75, r * 0.22, shade(look["accent"], 0.8))
        d.polygon([(hx - r * 0.7, hy - r * 0.6), (hx - r * 1.1, hy + r * 0.2), (hx - r * 0.6, hy - r * 0.1)],
                  look["hair"])
    elif kind == "dad":  # slicked-back hair and a peak
        d.chord(hx, hy - 0.5 * u, r * 1.05, r * 1.02, 170, 370, look["hair"])
        d.polygon([(hx - r * 0.2, hy - r * 0.95), (hx + r * 0.3, hy - r * 0.3), (hx + r * 0.5, hy - r * 0.95)],
                  look["hair"])
    else:  # a fringe and a bow
        d.chord(hx, hy - 1 * u, r * 1.05, r * 0.9, 175, 365, look["hair"])
        d.circle(hx + r * 0.8, hy - r * 0.8, r * 0.28, look["accent"])
        d.circle(hx + r * 1.15, hy - r * 0.95, r * 0.28, look["accent"])
    # Eyes, looking the pose's way (towards the other singer by default).
    ex = face * 2.0 * u + lx * 1.6 * u
    ey = ly * 1.4 * u
    for side in (-1, 1):
        x = hx + side * r * 0.38 + face * r * 0.12
        y = hy + r * 0.02
        if p["ko"]:  # crossed-out eyes
            k = r * 0.16
            d.line([(x - k, y - k), (x + k, y + k)], INK, 1.4 * u)
            d.line([(x - k, y + k), (x + k, y - k)], INK, 1.4 * u)
            continue
        d.ellipse(x, y, r * 0.2, r * 0.27, (255, 255, 255))
        d.circle(x + ex * 0.35, y + ey * 0.4, r * 0.11, (30, 24, 50))
        if p["brow"] < 0:  # a worried brow
            d.line([(x - r * 0.22, y - r * 0.36 + side * r * 0.08), (x + r * 0.22, y - r * 0.36 - side * r * 0.08)],
                   INK, 1.2 * u)
        elif kind == "dad":  # a stern one
            d.line([(x - r * 0.22, y - r * 0.42 - side * r * 0.07), (x + r * 0.22, y - r * 0.36 + side * r * 0.07)],
                   INK, 1.4 * u)
    mouth = p["mouth"]
    mx, my = hx + face * r * 0.15, hy + r * 0.52
    if mouth > 0.05:
        d.ellipse(mx, my, r * (0.2 + 0.12 * mouth), r * (0.08 + 0.22 * mouth), (120, 20, 40))
        d.ellipse(mx, my + r * 0.1 * mouth, r * 0.14 * mouth, r * 0.08 * mouth, (240, 110, 130))
    elif p["brow"] < 0:
        d.arc(mx, my + r * 0.12, r * 0.2, r * 0.12, 200, 340, INK, 1.2 * u)
    else:
        d.arc(mx, my - r * 0.1, r * 0.24, r * 0.16, 20, 160, INK, 1.3 * u)
    if kind != "dad":
        for side in (-1, 1):  # cheeks
            d.circle(hx + side * r * 0.62 + face * r * 0.1, hy + r * 0.35, r * 0.12, (250, 160, 170, 150))


def face(kind, w, h, mood):
    """A face with shoulders: "fine", "losing" (worried and pale), or "talk0" and "talk1"
    (the mouth shut and open)."""
    look = LOOKS[kind]
    p = pose(kind, "idle", 0)
    if mood == "losing":
        p.update(brow=-1, mouth=0.35, look=(0, 0.6))
    elif mood.startswith("talk"):
        p.update(mouth=0.7 if mood.endswith("1") else 0.15, look=(-1, 0))
    d = Drawing(w, h)
    r = w * 0.34
    u = r / 12.5
    d.ellipse(w / 2, h * 0.98, w * 0.42, h * 0.2, look["top"])
    if kind == "gf":
        d.ellipse(w / 2, h * 0.5 + 8 * u, r * 1.3, r * 1.45, look["hair"])
    _head(d, kind, look, p, (w / 2, h * 0.47), r, u)
    picture = outlined(d.done(), INK, max(2, int(w / 40)))
    if mood == "losing":
        picture = darkened(picture, 0.75, (90, 120, 200))
    return picture
