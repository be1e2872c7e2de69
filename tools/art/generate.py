#!/usr/bin/python3
"""Draws every texture of the game and writes graphics.json.

One palette and one flat style: dark ink outlines, a few saturated team
colours (teal for the player, crimson for the enemy, violet for the boss,
amber for effects) on slate and cream. Shapes are drawn at twice their size
and scaled down for smooth edges. Run from anywhere:

    tools/art/generate.py            # writes data/Resources/Textures/
    tools/art/generate.py --sheet X  # also writes a contact sheet PNG to X
"""
import argparse
import json
import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import textures  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "data", "Resources", "Textures")
FONT_REGULAR = os.path.join(ROOT, "data", "Resources", "Fonts", "DejaVuSans.ttf")
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"  # fonts-dejavu-core, from scripts/setup

# The palette.
INK = (27, 31, 46, 255)
INK_SOFT = (44, 50, 72, 255)
SLATE = (64, 74, 102, 255)
SLATE_LIGHT = (104, 116, 148, 255)
CREAM = (242, 234, 216, 255)
PAPER = (250, 246, 236, 255)
TEAL = (46, 196, 160, 255)
TEAL_DARK = (24, 120, 100, 255)
CRIMSON = (226, 72, 72, 255)
CRIMSON_DARK = (140, 36, 44, 255)
VIOLET = (150, 96, 222, 255)
VIOLET_DARK = (86, 48, 140, 255)
AMBER = (255, 190, 60, 255)
AMBER_DARK = (200, 120, 30, 255)
SKY = (120, 200, 255, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)

TEAM = {
    "player": (TEAL, TEAL_DARK),
    "enemy": (CRIMSON, CRIMSON_DARK),
    "boss": (VIOLET, VIOLET_DARK),
}

SS = 2  # supersampling factor


def font(size, bold=True):
    return ImageFont.truetype(FONT_BOLD if bold else FONT_REGULAR, size)


def canvas(w, h, fill=CLEAR):
    return Image.new("RGBA", (w * SS, h * SS), fill)


def finish(img):
    return img.resize((img.width // SS, img.height // SS), Image.LANCZOS)


def s(v):
    return int(round(v * SS))


def ellipse(d, cx, cy, rx, ry, fill, outline=INK, width=4):
    d.ellipse([s(cx - rx), s(cy - ry), s(cx + rx), s(cy + ry)], fill=fill, outline=outline, width=s(width) if outline else 0)


def rrect(d, x0, y0, x1, y1, r, fill, outline=INK, width=4):
    d.rounded_rectangle([s(x0), s(y0), s(x1), s(y1)], radius=s(r), fill=fill, outline=outline,
                        width=s(width) if outline else 0)


def poly(d, pts, fill, outline=INK, width=4):
    d.polygon([(s(x), s(y)) for x, y in pts], fill=fill)
    if outline:
        d.line([(s(x), s(y)) for x, y in pts + [pts[0]]], fill=outline, width=s(width), joint="curve")


def text_center(d, cx, cy, text, size, fill=INK, bold=True):
    f = font(s(size), bold)
    box = d.textbbox((0, 0), text, font=f)
    w, h = box[2] - box[0], box[3] - box[1]
    d.text((s(cx) - w / 2 - box[0], s(cy) - h / 2 - box[1]), text, font=f, fill=fill)


def text_left(d, x, y, text, size, fill=INK, bold=False):
    d.text((s(x), s(y)), text, font=font(s(size), bold), fill=fill)


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


# ---------------------------------------------------------------- units
def draw_beetle(d, cx, cy, size, team, glow=False):
    """A top-down beetle tank facing up: shell, head, legs, treads."""
    main, dark = TEAM[team]
    r = size / 2
    # Treads.
    for side in (-1, 1):
        rrect(d, cx + side * r * 0.78 - r * 0.18, cy - r * 0.75, cx + side * r * 0.78 + r * 0.18, cy + r * 0.8,
              r * 0.12, INK_SOFT, INK, 3)
        for k in range(6):
            y = cy - r * 0.65 + k * r * 0.26
            d.line([(s(cx + side * r * 0.78 - r * 0.14), s(y)), (s(cx + side * r * 0.78 + r * 0.14), s(y))],
                   fill=SLATE_LIGHT, width=s(2))
    # Shell.
    ellipse(d, cx, cy + r * 0.08, r * 0.62, r * 0.74, main, INK, 4)
    d.line([(s(cx), s(cy - r * 0.55)), (s(cx), s(cy + r * 0.8))], fill=dark, width=s(4))
    ellipse(d, cx - r * 0.28, cy + r * 0.25, r * 0.12, r * 0.14, dark, None)
    ellipse(d, cx + r * 0.28, cy + r * 0.25, r * 0.12, r * 0.14, dark, None)
    # Head.
    ellipse(d, cx, cy - r * 0.6, r * 0.3, r * 0.2, dark, INK, 3)
    ellipse(d, cx - r * 0.12, cy - r * 0.64, r * 0.06, r * 0.06, AMBER if not glow else WHITE, None)
    ellipse(d, cx + r * 0.12, cy - r * 0.64, r * 0.06, r * 0.06, AMBER if not glow else WHITE, None)
    if glow:
        ellipse(d, cx, cy + r * 0.08, r * 0.7, r * 0.82, None, WHITE, 4)


def unit_texture(team, hl=False):
    size = 128 if team != "boss" else 192
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    draw_beetle(d, size / 2, size / 2, size * 0.92, team, glow=hl)
    if team == "boss":
        # Crown plates on the boss's shell.
        main, dark = TEAM[team]
        for k, x in enumerate([-0.22, 0, 0.22]):
            poly(d, [(size / 2 + x * size - 10, size * 0.42), (size / 2 + x * size, size * 0.3),
                     (size / 2 + x * size + 10, size * 0.42)], AMBER, INK, 3)
    return finish(img)


def barrel_texture(team):
    """A barrel pointing up from the image centre; the lower half is empty."""
    w, h = 48, 160
    main, dark = TEAM[team]
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    rrect(d, w / 2 - 8, 6, w / 2 + 8, h / 2 + 4, 5, SLATE_LIGHT, INK, 3)
    rrect(d, w / 2 - 11, 4, w / 2 + 11, 20, 4, dark, INK, 3)
    ellipse(d, w / 2, h / 2, 14, 14, main, INK, 3)
    return finish(img)


def shield_texture(phase):
    size = 256
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    col = SKY if phase == 1 else VIOLET
    for k in range(3):
        ellipse(d, size / 2, size / 2, size / 2 - 6 - k * 10, size / 2 - 6 - k * 10, None,
                with_alpha(col, 200 - k * 60), 5 - k)
    ellipse(d, size / 2, size / 2, size / 2 - 8, size / 2 - 8, with_alpha(col, 50), None)
    for k in range(6):
        a = k * math.pi / 3
        x, y = size / 2 + math.cos(a) * (size / 2 - 12), size / 2 + math.sin(a) * (size / 2 - 12)
        ellipse(d, x, y, 6, 6, with_alpha(WHITE, 220), None)
    return finish(img)


def deathfield_frame(d, cx, cy, r, phase):
    for k in range(3):
        ellipse(d, cx, cy, r - k * 14, r - k * 14, with_alpha(VIOLET, 40 + 20 * k), with_alpha(VIOLET_DARK, 160), 3)
    for k in range(8):
        a = k * math.pi / 4 + phase
        pts = [(cx + math.cos(a) * r * 0.3, cy + math.sin(a) * r * 0.3),
               (cx + math.cos(a + 0.25) * r * 0.95, cy + math.sin(a + 0.25) * r * 0.95),
               (cx + math.cos(a + 0.1) * r * 0.95, cy + math.sin(a + 0.1) * r * 0.95)]
        poly(d, pts, with_alpha(CRIMSON, 150), None)


def deathfield_texture():
    size = 256
    img = canvas(size, size)
    deathfield_frame(ImageDraw.Draw(img), size / 2, size / 2, size / 2 - 4, 0)
    return finish(img)


# ---------------------------------------------------------------- projectiles
def projectile_texture(kind):
    size = 64
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    c = size / 2
    if kind == "basic":
        poly(d, [(c, 6), (c + 12, 26), (c + 10, 56), (c - 10, 56), (c - 12, 26)], AMBER, INK, 3)
    elif kind == "pierce":
        poly(d, [(c, 2), (c + 9, 30), (c + 6, 60), (c - 6, 60), (c - 9, 30)], SKY, INK, 3)
        d.line([(s(c), s(10)), (s(c), s(52))], fill=WHITE, width=s(3))
    elif kind == "push":
        rrect(d, c - 16, 10, c + 16, 54, 8, TEAL, INK, 3)
        for y in (22, 34, 46):
            d.line([(s(c - 10), s(y + 6)), (s(c), s(y - 2)), (s(c + 10), s(y + 6))], fill=INK, width=s(3))
    elif kind == "swap":
        ellipse(d, c, c, 22, 22, VIOLET, INK, 3)
        d.arc([s(c - 12), s(c - 12), s(c + 12), s(c + 12)], 200, 340, fill=WHITE, width=s(4))
        d.arc([s(c - 12), s(c - 12), s(c + 12), s(c + 12)], 20, 160, fill=WHITE, width=s(4))
    elif kind == "bounce":
        ellipse(d, c, c, 20, 20, TEAL, INK, 3)
        ellipse(d, c - 6, c - 6, 6, 6, with_alpha(WHITE, 220), None)
    elif kind == "explode":
        ellipse(d, c, c + 4, 20, 20, CRIMSON, INK, 3)
        rrect(d, c - 5, 4, c + 5, 18, 2, SLATE_LIGHT, INK, 2)
        ellipse(d, c, 6, 5, 5, AMBER, None)
    elif kind == "vacuum":
        ellipse(d, c, c, 22, 22, INK_SOFT, INK, 3)
        for k in range(3):
            d.arc([s(c - 16 + k * 5), s(c - 16 + k * 5), s(c + 16 - k * 5), s(c + 16 - k * 5)], k * 60,
                  k * 60 + 220, fill=SKY, width=s(3))
    elif kind == "boss":
        poly(d, [(c, 4), (c + 16, 24), (c + 12, 58), (c - 12, 58), (c - 16, 24)], VIOLET, INK, 3)
        ellipse(d, c, 30, 6, 6, AMBER, None)
    return finish(img)


def particle_texture(kind):
    size = 32
    img = Image.new("RGBA", (size, size), CLEAR)
    px = img.load()
    for y in range(size):
        for x in range(size):
            r = math.hypot(x - size / 2 + 0.5, y - size / 2 + 0.5) / (size / 2)
            if r >= 1:
                continue
            if kind == "smoke":
                a = int(200 * (1 - r) ** 1.5)
                px[x, y] = (90, 92, 104, a)
            elif kind == "spark":
                a = int(255 * (1 - r) ** 2)
                px[x, y] = (255, 220, 120, a)
            elif kind == "trail":
                a = int(230 * (1 - r))
                px[x, y] = (255, 250, 235, a)
            else:
                a = int(160 * (1 - r))
                px[x, y] = (200, 180, 140, a)
    return img


# ---------------------------------------------------------------- sheets
def sheet(frames, size, draw_frame):
    img = canvas(size * frames, size)
    d = ImageDraw.Draw(img)
    for f in range(frames):
        draw_frame(d, f * size + size / 2, size / 2, size, f, frames)
    return finish(img)


def unit_spawn(team):
    def frame(d, cx, cy, size, f, n):
        t = (f + 1) / n
        ellipse(d, cx, cy, size * 0.48 * t, size * 0.48 * t, None, with_alpha(SKY, int(255 * (1 - t) + 60)), 4)
        if t > 0.3:
            sub = size * (0.3 + 0.62 * t)
            draw_beetle(d, cx, cy, sub, team)
        for k in range(6):
            a = k * math.pi / 3 + t
            ellipse(d, cx + math.cos(a) * size * 0.4 * (1 - t), cy + math.sin(a) * size * 0.4 * (1 - t), 4, 4,
                    with_alpha(WHITE, 220), None)
    return frame


def unit_death(team):
    def frame(d, cx, cy, size, f, n):
        t = f / (n - 1)
        if t < 0.5:
            draw_beetle(d, cx, cy, size * 0.9 * (1 - t * 0.4), team)
        r = size * (0.15 + 0.33 * t)
        ellipse(d, cx, cy, r, r, with_alpha(AMBER, int(230 * (1 - t))), None)
        ellipse(d, cx, cy, r * 0.6, r * 0.6, with_alpha(WHITE, int(230 * (1 - t))), None)
        rnd = random.Random(f * 7 + len(team))
        for k in range(8):
            a = rnd.random() * math.tau
            dist = size * 0.45 * t
            ellipse(d, cx + math.cos(a) * dist, cy + math.sin(a) * dist, 5, 5, with_alpha(INK_SOFT, int(255 * (1 - t))),
                    None)
    return frame


def unit_idle(team):
    def frame(d, cx, cy, size, f, n):
        wobble = math.sin(f / n * math.tau) * 0.04
        draw_beetle(d, cx, cy, size * (0.92 + wobble), team)
    return frame


def muzzle_flash(d, cx, cy, size, f, n):
    t = (f + 1) / n
    r = size * 0.42 * (1 - t * 0.5)
    a = int(255 * (1 - t * 0.7))
    pts = []
    for k in range(16):
        ang = k * math.pi / 8
        rr = r if k % 2 == 0 else r * 0.45
        pts.append((cx + math.cos(ang) * rr, cy + math.sin(ang) * rr))
    poly(d, pts, with_alpha(AMBER, a), None)
    ellipse(d, cx, cy, r * 0.35, r * 0.35, with_alpha(WHITE, a), None)


def pierce_fire(d, cx, cy, size, f, n):
    t = (f + 1) / n
    a = int(255 * (1 - t * 0.8))
    for k in range(3):
        h = size * (0.2 + 0.25 * t) + k * 6
        rrect(d, cx - 6 + k * 2, cy - h, cx + 6 - k * 2, cy + h, 5, with_alpha(SKY if k < 2 else WHITE, a), None)


def impact(d, cx, cy, size, f, n):
    t = (f + 1) / n
    r = size * 0.45 * t
    ellipse(d, cx, cy, r, r, None, with_alpha(WHITE, int(255 * (1 - t))), 5)
    for k in range(8):
        ang = k * math.pi / 4
        r0, r1 = r * 0.5, r * 0.9
        d.line([(s(cx + math.cos(ang) * r0), s(cy + math.sin(ang) * r0)),
                (s(cx + math.cos(ang) * r1), s(cy + math.sin(ang) * r1))], fill=with_alpha(AMBER, int(255 * (1 - t))),
               width=s(4))


def blast(d, cx, cy, size, f, n):
    t = (f + 1) / n
    r = size * 0.47 * min(1, t * 1.6)
    fade = int(255 * (1 - t) ** 0.7)
    ellipse(d, cx, cy, r, r, with_alpha(CRIMSON, fade), None)
    ellipse(d, cx, cy, r * 0.75, r * 0.75, with_alpha(AMBER, fade), None)
    ellipse(d, cx, cy, r * 0.4, r * 0.4, with_alpha(WHITE, fade), None)
    rnd = random.Random(f)
    for k in range(6):
        a = rnd.random() * math.tau
        ellipse(d, cx + math.cos(a) * r, cy + math.sin(a) * r, 8 * (1 - t) + 2, 8 * (1 - t) + 2,
                with_alpha(INK_SOFT, fade), None)


def electric(d, cx, cy, size, f, n):
    rnd = random.Random(100 + f)
    for bolt in range(4):
        a = rnd.random() * math.tau
        pts = []
        for k in range(6):
            rr = size * 0.1 + k * size * 0.07
            pts.append((s(cx + math.cos(a) * rr + rnd.uniform(-6, 6)), s(cy + math.sin(a) * rr + rnd.uniform(-6, 6))))
        d.line(pts, fill=with_alpha(SKY, 230), width=s(4), joint="curve")
        d.line(pts, fill=with_alpha(WHITE, 255), width=s(2), joint="curve")


def crate(damaged):
    def frame(d, cx, cy, size, f, n):
        h = size * 0.44
        rrect(d, cx - h, cy - h, cx + h, cy + h, 8, (178, 128, 76, 255), INK, 5)
        rrect(d, cx - h + 10, cy - h + 10, cx + h - 10, cy + h - 10, 4, (200, 150, 92, 255), (120, 80, 44, 255), 3)
        d.line([(s(cx - h + 12), s(cy - h + 12)), (s(cx + h - 12), s(cy + h - 12))], fill=(120, 80, 44, 255),
               width=s(6))
        glint = (f % n) / n
        ellipse(d, cx - h + 18 + glint * 8, cy - h + 18, 4, 4, with_alpha(CREAM, 200), None)
        if damaged:
            rnd = random.Random(7)
            for k in range(3):
                x0, y0 = cx + rnd.uniform(-h * 0.6, h * 0.6), cy + rnd.uniform(-h * 0.6, h * 0.6)
                pts = [(s(x0), s(y0))]
                for j in range(3):
                    x0 += rnd.uniform(-14, 14)
                    y0 += rnd.uniform(6, 16)
                    pts.append((s(x0), s(y0)))
                d.line(pts, fill=INK, width=s(3))
            ellipse(d, cx + h * 0.5, cy - h * 0.5, 6 + f % 2, 6 + f % 2, with_alpha(AMBER, 200), None)
    return frame


def damaging(d, cx, cy, size, f, n):
    h = size * 0.48
    rrect(d, cx - h, cy - h, cx + h, cy + h, 10, (60, 40, 90, 255), INK, 3)
    for k in range(4):
        y = cy - h + 10 + k * (2 * h - 20) / 3
        x0 = cx - h + 8
        pts = []
        for j in range(7):
            pts.append((s(x0 + j * (2 * h - 16) / 6), s(y + math.sin(j * 1.7 + f * 1.3 + k) * 5)))
        d.line(pts, fill=with_alpha(SKY if (k + f) % 2 else WHITE, 220), width=s(3), joint="curve")


def blackhole_frame(d, cx, cy, size, phase):
    r = size * 0.46
    for k in range(6):
        rr = r * (1 - k * 0.14)
        ellipse(d, cx, cy, rr, rr, mix((40, 30, 70, 255), (10, 10, 16, 255), k / 5), None)
    for k in range(5):
        a0 = k * 72 + phase * 360
        d.arc([s(cx - r * 0.9), s(cy - r * 0.9), s(cx + r * 0.9), s(cy + r * 0.9)], a0, a0 + 40,
              fill=with_alpha(VIOLET, 220), width=s(4))
        d.arc([s(cx - r * 0.6), s(cy - r * 0.6), s(cx + r * 0.6), s(cy + r * 0.6)], -a0, -a0 + 50,
              fill=with_alpha(SKY, 200), width=s(3))
    ellipse(d, cx, cy, r * 0.22, r * 0.22, (0, 0, 0, 255), with_alpha(VIOLET, 255), 2)


def blackhole_sheet(d, cx, cy, size, f, n):
    blackhole_frame(d, cx, cy, size, f / n * 0.2)


def rough_frame(d, cx, cy, size, f):
    h = size * 0.48
    rrect(d, cx - h, cy - h, cx + h, cy + h, 10, (134, 112, 84, 255), INK, 3)
    rnd = random.Random(3)
    for k in range(14):
        x, y = cx + rnd.uniform(-h + 8, h - 8), cy + rnd.uniform(-h + 8, h - 8)
        rr = rnd.uniform(3, 8)
        ellipse(d, x, y, rr, rr * 0.8, (96, 80, 60, 255), None)
    for k in range(3):
        y = cy - h * 0.5 + k * h * 0.5
        d.line([(s(cx - h + 10), s(y + (f % 2) * 2)), (s(cx + h - 10), s(y - (f % 2) * 2))], fill=(170, 146, 110, 255),
               width=s(2))


def rough_sheet(d, cx, cy, size, f, n):
    rough_frame(d, cx, cy, size, f)


def deathfield_sheet(d, cx, cy, size, f, n):
    deathfield_frame(d, cx, cy, size * 0.48, f / n * math.pi / 2)


SHEET_DRAWERS = {
    "unit_spawn": lambda p: unit_spawn(p["team"]),
    "unit_death": lambda p: unit_death(p["team"]),
    "unit_idle": lambda p: unit_idle(p["team"]),
    "muzzle_flash": lambda p: muzzle_flash,
    "pierce_fire": lambda p: pierce_fire,
    "impact": lambda p: impact,
    "blast": lambda p: blast,
    "electric": lambda p: electric,
    "crate": lambda p: crate(p["damaged"]),
    "damaging": lambda p: damaging,
    "blackhole_sheet": lambda p: blackhole_sheet,
    "rough_sheet": lambda p: rough_sheet,
    "deathfield_sheet": lambda p: deathfield_sheet,
}


def single(size, draw):
    img = canvas(size, size)
    draw(ImageDraw.Draw(img), size / 2, size / 2, size)
    return finish(img)


def barrier_texture():
    w, h = 64, 192
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    rrect(d, 4, 4, w - 4, h - 4, 10, SLATE_LIGHT, INK, 4)
    for k in range(5):
        y0 = 14 + k * 34
        poly(d, [(8, y0), (w - 8, y0 + 14), (w - 8, y0 + 26), (8, y0 + 12)], AMBER, None)
    rrect(d, 4, 4, w - 4, h - 4, 10, None, INK, 4)
    return finish(img)


# ---------------------------------------------------------------- tiles
def tile_texture(kind):
    size = 64
    img = Image.new("RGBA", (size, size), CLEAR)
    d = ImageDraw.Draw(img)
    if kind == "wall":
        d.rectangle([0, 0, size - 1, size - 1], fill=SLATE)
        d.rectangle([0, 0, size - 1, 5], fill=SLATE_LIGHT)
        d.line([(0, size // 2), (size, size // 2)], fill=INK_SOFT, width=2)
        d.line([(size // 2, 0), (size // 2, size // 2)], fill=INK_SOFT, width=2)
        d.line([(size // 4, size // 2), (size // 4, size)], fill=INK_SOFT, width=2)
        d.rectangle([0, 0, size - 1, size - 1], outline=INK, width=2)
    elif kind == "floor":
        d.rectangle([0, 0, size - 1, size - 1], fill=(86, 98, 128, 255))
        d.rectangle([3, 3, size - 4, size - 4], outline=SLATE_LIGHT, width=2)
        d.rectangle([0, 0, size - 1, size - 1], outline=INK, width=2)
    elif kind == "edge":
        d.rectangle([0, 0, size - 1, size - 1], fill=INK_SOFT)
        for k in range(-size, size, 16):
            d.line([(k, size), (k + size, 0)], fill=with_alpha(AMBER_DARK, 255), width=6)
        d.rectangle([0, 0, size - 1, size - 1], outline=INK, width=3)
    else:
        d.rectangle([0, 0, size - 1, size - 1], fill=(120, 130, 150, 255))
        for x, y in [(8, 8), (size - 9, 8), (8, size - 9), (size - 9, size - 9)]:
            d.ellipse([x - 3, y - 3, x + 3, y + 3], fill=INK_SOFT)
        d.rectangle([0, 0, size - 1, size - 1], outline=INK, width=2)
    return img


# ---------------------------------------------------------------- HUD
GLYPHS = {}


def draw_glyph(d, kind, cx, cy, r, col):
    """The small symbol of a weapon kind, used on icons and in the glossary."""
    if kind == "basic":
        poly(d, [(cx, cy - r), (cx + r * 0.5, cy - r * 0.2), (cx + r * 0.4, cy + r), (cx - r * 0.4, cy + r),
                 (cx - r * 0.5, cy - r * 0.2)], col, INK, 3)
    elif kind == "push":
        for k in range(3):
            y = cy + r * 0.6 - k * r * 0.6
            d.line([(s(cx - r * 0.8), s(y + r * 0.3)), (s(cx), s(y - r * 0.3)), (s(cx + r * 0.8), s(y + r * 0.3))],
                   fill=col, width=s(5))
    elif kind == "swap":
        d.arc([s(cx - r), s(cy - r), s(cx + r), s(cy + r)], 200, 340, fill=col, width=s(5))
        d.arc([s(cx - r), s(cy - r), s(cx + r), s(cy + r)], 20, 160, fill=col, width=s(5))
        poly(d, [(cx + r * 0.95, cy - r * 0.5), (cx + r * 1.05, cy + r * 0.05), (cx + r * 0.55, cy - r * 0.1)], col,
             None)
        poly(d, [(cx - r * 0.95, cy + r * 0.5), (cx - r * 1.05, cy - r * 0.05), (cx - r * 0.55, cy + r * 0.1)], col,
             None)
    elif kind == "bounce":
        pts = [(cx - r, cy - r * 0.8), (cx - r * 0.3, cy + r * 0.8), (cx + r * 0.3, cy - r * 0.2),
               (cx + r, cy + r * 0.4)]
        d.line([(s(x), s(y)) for x, y in pts], fill=col, width=s(5), joint="curve")
        ellipse(d, cx + r, cy + r * 0.4, r * 0.25, r * 0.25, col, None)
    elif kind == "explode":
        pts = []
        for k in range(14):
            a = k * math.pi / 7
            rr = r if k % 2 == 0 else r * 0.5
            pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
        poly(d, pts, col, INK, 3)
    elif kind == "vacuum":
        for k in range(3):
            rr = r * (1 - k * 0.3)
            d.arc([s(cx - rr), s(cy - rr), s(cx + rr), s(cy + rr)], k * 70, k * 70 + 250, fill=col, width=s(4))
        ellipse(d, cx, cy, r * 0.15, r * 0.15, col, None)
    elif kind == "pierce":
        poly(d, [(cx - r, cy), (cx + r * 0.5, cy - r * 0.35), (cx + r, cy), (cx + r * 0.5, cy + r * 0.35)], col, INK, 3)
        d.line([(s(cx - r), s(cy)), (s(cx - r * 1.0), s(cy))], fill=col, width=s(4))
    elif kind == "boss":
        draw_glyph(d, "explode", cx, cy, r, col)
        ellipse(d, cx, cy, r * 0.3, r * 0.3, VIOLET, INK, 2)


def gun_icon(kind, team):
    size = 128
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    main, dark = (TEAL, TEAL_DARK) if team == "green" else (CRIMSON, CRIMSON_DARK) if team == "red" else (VIOLET,
                                                                                                       VIOLET_DARK)
    rrect(d, 6, 6, size - 6, size - 6, 22, dark, INK, 5)
    rrect(d, 14, 14, size - 14, size - 14, 16, main, None)
    draw_glyph(d, kind, size / 2, size / 2, 34, CREAM)
    return finish(img)


# The weapon label's quad: the game sizes it per kind (its scale times the
# unit's size, 80 world units) and centres it 120 units right of the unit.
# Its left part would lie over the unit's health bar and number, so the
# picture keeps to the part of the quad given here (fractions of its width),
# ending early where a wide label would leave the window for a unit near the
# right edge (the boss's EXPLOSION label is drawn at its own size, 150).
WEAPON_FLOAT_SCALE = {"Basic": 2.32, "Push": 2.32, "Swap": 2.32, "Bounce": 3.104, "Pierce": 3.104,
                      "Vacuum": 3.104, "Explosion": 3.813}
WEAPON_FLOAT_HEIGHT = 1.104
WEAPON_FLOAT_SPAN = {"Basic": (0.33, 1.0), "Push": (0.33, 1.0), "Swap": (0.33, 1.0), "Bounce": (0.37, 1.0),
                     "Pierce": (0.37, 1.0), "Vacuum": (0.37, 1.0), "Explosion": (0.5, 0.98)}


def weapon_float(word):
    """The label drawn in the shape it has in the world (two drawing units per
    world unit), then squeezed into the 320 x 110 texture the quad stretches."""
    w, h = int(WEAPON_FLOAT_SCALE[word] * 160), int(WEAPON_FLOAT_HEIGHT * 160)
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    a, b = WEAPON_FLOAT_SPAN[word]
    x0, x1, y0, y1 = w * a + 4, w * b - 4, h * 0.16, h * 0.84
    rrect(d, x0, y0, x1, y1, 22, with_alpha(INK, 220), CREAM, 4)
    size = 60
    while size > 20:
        box = d.textbbox((0, 0), word.upper(), font=font(s(size)))
        if box[2] - box[0] <= s(x1 - x0 - 28):
            break
        size -= 2
    text_center(d, (x0 + x1) / 2, (y0 + y1) / 2, word.upper(), size, CREAM)
    return finish(img).resize((320, 110), Image.LANCZOS)


def circle_texture(col, dashed=False):
    size = 128
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    c = size / 2
    if dashed:
        for k in range(12):
            d.arc([s(6), s(6), s(size - 6), s(size - 6)], k * 30, k * 30 + 18, fill=col, width=s(6))
    else:
        ellipse(d, c, c, c - 6, c - 6, with_alpha(col, 50), col, 6)
    return finish(img)


def outline_texture():
    size = 128
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    c = size / 2
    ellipse(d, c, c, c - 5, c - 5, None, with_alpha(CREAM, 230), 4)
    for k in range(4):
        a = k * math.pi / 2 + math.pi / 4
        x, y = c + math.cos(a) * (c - 8), c + math.sin(a) * (c - 8)
        ellipse(d, x, y, 7, 7, AMBER, INK, 2)
    return finish(img)


def aoe_ring():
    size = 256
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    c = size / 2
    ellipse(d, c, c, c - 4, c - 4, with_alpha(CRIMSON, 40), None)
    for k in range(16):
        d.arc([s(4), s(4), s(size - 4), s(size - 4)], k * 22.5, k * 22.5 + 14, fill=with_alpha(AMBER, 230),
              width=s(6))
    d.line([(s(c - 14), s(c)), (s(c + 14), s(c))], fill=with_alpha(AMBER, 230), width=s(3))
    d.line([(s(c), s(c - 14)), (s(c), s(c + 14))], fill=with_alpha(AMBER, 230), width=s(3))
    return finish(img)


def selected_marker():
    w, h = 64, 48
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    poly(d, [(8, 6), (w - 8, 6), (w / 2, h - 6)], AMBER, INK, 4)
    return finish(img)


def bar_texture(kind):
    w, h = 256, 32
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    if kind == "frame":
        rrect(d, 2, 2, w - 2, h - 2, 8, None, INK, 5)
    elif kind == "filled":
        rrect(d, 0, 0, w, h, 0, (90, 220, 120, 255), None)
        rrect(d, 0, 0, w, h * 0.35, 0, (150, 240, 170, 255), None)
    elif kind == "empty":
        rrect(d, 0, 0, w, h, 0, (70, 40, 50, 255), None)
    elif kind == "energy":
        rrect(d, 0, 0, w, h, 0, AMBER, None)
        rrect(d, 0, 0, w, h * 0.35, 0, (255, 226, 140, 255), None)
    elif kind == "energy_frame":
        rrect(d, 2, 2, w - 2, h - 2, 10, with_alpha(INK, 160), CREAM, 4)
    return finish(img)


def hud_panel(w, h):
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    rrect(d, 4, 4, w - 4, h - 4, 24, with_alpha(INK, 215), with_alpha(SLATE_LIGHT, 255), 4)
    return finish(img)


def fade_texture():
    return Image.new("RGBA", (16, 16), (12, 14, 24, 190))


def banner(text, col, dark):
    w, h = 1200, 300
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    poly(d, [(20, 60), (w - 20, 60), (w - 70, h / 2), (w - 20, h - 60), (20, h - 60), (70, h / 2)], dark, INK, 6)
    rrect(d, 90, 80, w - 90, h - 80, 20, col, INK, 5)
    text_center(d, w / 2 + 4, h / 2 + 5, text, 110, INK)
    text_center(d, w / 2, h / 2, text, 110, CREAM)
    return finish(img)


# ---------------------------------------------------------------- screens
def panel_base(w, h, title=None, fill=CREAM):
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    rrect(d, 10, 16, w - 4, h - 4, 32, with_alpha(INK, 120), None)  # shadow
    rrect(d, 4, 4, w - 10, h - 16, 32, fill, INK, 6)
    if title:
        rrect(d, 40, 24, w - 46, 104, 20, SLATE, INK, 4)
        text_center(d, w / 2 - 3, 64, title, 48, CREAM)
    return img, d


def panel_lines(d, x, y, lines, size=28, gap=1.45, colour=INK):
    for line in lines:
        bold = line.startswith("*")
        text_left(d, x, y, line.lstrip("*"), size, colour, bold)
        y += size * gap
    return y


def panel_pause():
    img, d = panel_base(700, 900, "PAUSED")
    return finish(img)


def panel_backdrop():
    w, h = 1920, 1080
    img = Image.new("RGBA", (w // 4, h // 4), CLEAR)
    d = ImageDraw.Draw(img)
    for k in range(0, w // 4 + h // 4, 12):
        d.line([(k, 0), (k - h // 4, h // 4)], fill=(255, 255, 255, 14), width=4)
    return img


def panel_options():
    img, d = panel_base(900, 700, "OPTIONS")
    return finish(img)


HOW_TO_PLAY = [
    "*Your turn",
    "Each of your beetles acts once per turn, in order.",
    "W A S D   drive the selected beetle (the yellow bar is its fuel).",
    "Mouse       aim.        Left click   fire.",
    "Q   switch between the two weapons.",
    "F   end this beetle's action without firing.",
    "R   undo the drive and return to the start point.",
    "Esc   pause, options and this help.",
    "Space   restart the level at once (Space does not fire!).",
    "",
    "*The enemy turn",
    "Enemies pick a target, patrol and fire back next turn.",
    "Win by destroying every enemy; lose when no beetle is left.",
    "",
    "*Ground",
    "Crackling tiles hurt whoever starts a turn on them;",
    "rough ground slows you; black holes swallow anything.",
]

CREDITS = [
    "*VELK",
    "A turn-based tactics game on the VelkEngine.",
    "",
    "*Design, code, art and sound",
    "The Velk team. Every picture is drawn by our own",
    "art generator and every sound made by our own",
    "sound generator (tools/ in the source tree).",
    "",
    "*Third-party parts",
    "DejaVu Sans font - Bitstream Vera licence",
    "   and public domain changes (DejaVu fonts).",
    "SDL2 (zlib), OpenAL Soft (LGPL 2), GLEW (BSD),",
    "GLM (MIT), FreeType (FreeType licence), stb_image",
    "(public domain), RapidJSON (MIT), RTTR (MIT),",
    "libsndfile (LGPL 2.1), Box2D (MIT).",
]


def panel_text(title, lines, w=1200, h=900, size=28):
    img, d = panel_base(w, h, title)
    panel_lines(d, 70, 140, lines, size)
    return finish(img)


def panel_confirm(question):
    img, d = panel_base(900, 460, "ARE YOU SURE?")
    text_center(d, 450 - 3, 190, question, 34, INK)
    return finish(img)


def glossary_page(page):
    img, d = panel_base(1500, 900, "GLOSSARY")
    if page == 1:
        entries = [
            ("basic", "BASIC", "A plain shot. 1 damage, bounces off walls."),
            ("bounce", "BOUNCE", "No damage on a direct hit; +1 per bounce, up to 3."),
            ("pierce", "PIERCE", "Flies through units, hurting each one."),
            ("push", "PUSH", "Shoves whatever it hits."),
            ("swap", "SWAP", "Trade places with whatever it hits."),
            ("explode", "EXPLOSION", "Blasts everything in its ring."),
            ("vacuum", "VACUUM", "Pulls everything in its ring together."),
        ]
        y = 250
        for kind, name, desc in entries:
            rrect(d, 80, y - 36, 152, y + 36, 14, TEAL, INK, 4)
            draw_glyph(d, kind, 116, y, 24, CREAM)
            text_left(d, 180, y - 34, name, 30, INK, True)
            text_left(d, 180, y + 2, desc, 26, INK_SOFT, False)
            y += 88
    else:
        # The live samples stand at (-660, -45), (160, 130) and (160, -75) from
        # the page's centre: image points (90, 495), (910, 320) and (910, 525).
        entries = [
            (170, 470, "CRATE", ["Breaks after a few hits;", "blocks shots until then."]),
            (990, 290, "SHOCK FLOOR", ["Costs 1 health to a unit", "that starts its turn on it."]),
            (990, 500, "BLACK HOLE", ["Pulls bodies in and", "swallows what it touches."]),
        ]
        for x, y, name, desc in entries:
            text_left(d, x, y - 40, name, 32, INK, True)
            panel_lines(d, x, y + 4, desc, 26)
        text_left(d, 80, 800, "Rough ground slows beetles; barriers can be shoved around.", 26, INK_SOFT)
    return finish(img)


def glossary_tab(label, state):
    w, h = 360, 100
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    fill = {"Default": SLATE, "Hover": SLATE_LIGHT, "Selected": TEAL}[state]
    txt = CREAM if state != "Selected" else INK
    rrect(d, 4, 4, w - 4, h - 4, 22, fill, INK, 5)
    text_center(d, w / 2, h / 2, label, 36, txt)
    return finish(img)


def option_switch(on):
    w, h = 200, 100
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    rrect(d, 4, 14, w - 4, h - 14, 36, TEAL if on else SLATE, INK, 5)
    ellipse(d, w - 52 if on else 52, h / 2, 30, 30, CREAM, INK, 4)
    text_center(d, 72 if on else w - 70, h / 2, "ON" if on else "OFF", 26, INK if on else CREAM)
    return finish(img)


def button_texture(label, state):
    w, h = 560, 120
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    size = 46 if len(label) < 14 else 34
    if state == "Default":
        rrect(d, 8, 14, w - 4, h - 4, 28, with_alpha(INK, 150), None)
        rrect(d, 4, 4, w - 8, h - 14, 28, SLATE, INK, 5)
        text_center(d, w / 2 - 2, h / 2 - 5, label, size, CREAM)
    elif state == "Hover":
        rrect(d, 8, 14, w - 4, h - 4, 28, with_alpha(INK, 150), None)
        rrect(d, 4, 4, w - 8, h - 14, 28, AMBER, INK, 5)
        text_center(d, w / 2 - 2, h / 2 - 5, label, size, INK)
    else:
        rrect(d, 8, 14, w - 4, h - 4, 28, AMBER_DARK, INK, 5)
        text_center(d, w / 2, h / 2 + 4, label, size, CREAM)
    return finish(img)


def logo_game():
    w, h = 1100, 420
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    draw_beetle(d, 200, 210, 300, "player")
    text_center(d, 680 + 6, 190 + 8, "VELK", 220, INK)
    text_center(d, 680, 190, "VELK", 220, TEAL)
    text_center(d, 680, 340, "BEETLE TACTICS", 56, INK)
    return finish(img)


def logo_studio():
    w, h = 900, 400
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    # A gear of plates around a V.
    cx, cy = 200, 200
    for k in range(8):
        a = k * math.pi / 4
        poly(d, [(cx + math.cos(a - 0.2) * 110, cy + math.sin(a - 0.2) * 110),
                 (cx + math.cos(a + 0.2) * 110, cy + math.sin(a + 0.2) * 110),
                 (cx + math.cos(a + 0.15) * 150, cy + math.sin(a + 0.15) * 150),
                 (cx + math.cos(a - 0.15) * 150, cy + math.sin(a - 0.15) * 150)], SLATE, INK, 4)
    ellipse(d, cx, cy, 115, 115, SLATE_LIGHT, INK, 5)
    poly(d, [(cx - 60, cy - 60), (cx - 25, cy - 60), (cx, cy + 10), (cx + 25, cy - 60), (cx + 60, cy - 60),
             (cx + 12, cy + 70), (cx - 12, cy + 70)], AMBER, INK, 4)
    text_center(d, 600, 170, "VELKENGINE", 72, INK)
    text_center(d, 600, 250, "powered", 40, SLATE)
    return finish(img)


def logo_team():
    w, h = 900, 400
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    for k, team in enumerate(["player", "enemy", "boss"]):
        draw_beetle(d, 220 + k * 230, 150, 160, team)
    text_center(d, 450, 300, "A VELK TEAM PRODUCTION", 52, INK)
    return finish(img)


def prompt_start():
    w, h = 900, 100
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    rrect(d, 4, 4, w - 4, h - 4, 40, with_alpha(INK, 200), None)
    text_center(d, w / 2, h / 2, "PRESS ANY KEY TO START", 46, CREAM)
    return finish(img)


def background(kind):
    """A 960 x 540 picture, drawn stretched over the 1920 x 1080 view."""
    w, h = 960, 540
    rnd = random.Random(kind)
    if kind == "splash":
        img = Image.new("RGBA", (w, h), PAPER)
        d = ImageDraw.Draw(img)
        for k in range(0, w + h, 40):
            d.line([(k, 0), (k - h, h)], fill=(236, 228, 210, 255), width=10)
        return img
    if kind == "menu":
        top, bottom = (214, 226, 236, 255), (242, 234, 216, 255)
    else:
        tints = {"Level01": ((58, 92, 96, 255), (28, 40, 52, 255)),
                 "Level02": ((96, 84, 60, 255), (40, 34, 30, 255)),
                 "Level03": ((64, 70, 108, 255), (26, 28, 48, 255)),
                 "Level04": ((92, 48, 96, 255), (30, 18, 40, 255))}
        top, bottom = tints[kind]
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line([(0, y), (w, y)], fill=mix(top, bottom, y / (h - 1)))
    if kind == "menu":
        for k in range(10):
            x, y = rnd.uniform(0, w), rnd.uniform(h * 0.55, h)
            d.ellipse([x - 80, y - 20, x + 80, y + 20], fill=(228, 222, 204, 255))
        return img
    # Faint hex plates on the level floors.
    for row in range(0, h + 60, 52):
        for col in range(0, w + 60, 60):
            x = col + (30 if (row // 52) % 2 else 0)
            pts = [(x + 26 * math.cos(a * math.pi / 3), row + 26 * math.sin(a * math.pi / 3)) for a in range(6)]
            d.polygon(pts, outline=mix(top, (255, 255, 255, 255), 0.08))
    return img


PREVIEW_SIZE = (640, 360)
PREVIEW_FRAME = 6     # the dark frame around the picture
PREVIEW_CAPTION = 56  # the caption band along the bottom


def preview_map_box():
    """Where a preview draws the 1920 x 1080 world: the largest box of its
    shape inside the frame and above the caption band, centred across, as
    (left, top, pixels per world unit)."""
    w, h = PREVIEW_SIZE
    room_w, room_h = w - 2 * PREVIEW_FRAME, h - PREVIEW_FRAME - PREVIEW_CAPTION
    k = min(room_w / 1920.0, room_h / 1080.0)
    return (w - 1920.0 * k) / 2, PREVIEW_FRAME + (room_h - 1080.0 * k) / 2, k


def preview(level, layout, made):
    """A small map of a level: every object its level file places where it
    stands, the pieces with their own textures, the walls as blocks and the
    units as team marks (which read better at this size). The whole map
    lies above the caption band, so nothing of the level hides under it."""
    w, h = PREVIEW_SIZE
    img = background(level).resize((w, h))
    d = ImageDraw.Draw(img)
    left, top, k = preview_map_box()

    def at(x, y):
        return left + (x + 960) * k, top + (540 - y) * k

    # Walls as light blocks, which stand out from the floor better than their texture.
    for x, y, sx, sy, _, _ in layout["tiles"]:
        px, py = at(x, y)
        d.rectangle([px - sx * k / 2, py - sy * k / 2, px + sx * k / 2 - 1, py + sy * k / 2 - 1], fill=SLATE_LIGHT,
                    outline=INK)
    for x, y, sx, sy, rot, tex in layout["pieces"]:
        size = (max(1, int(round(sx * k))), max(1, int(round(sy * k))))
        sprite = made[tex].resize(size, Image.LANCZOS)
        if rot:
            sprite = sprite.rotate(rot, resample=Image.BICUBIC, expand=True)
        px, py = at(x, y)
        img.alpha_composite(sprite, (int(round(px - sprite.width / 2)), int(round(py - sprite.height / 2))))
    for x, y, col in layout["marks"]:
        px, py = at(x, y)
        d.ellipse([px - 6, py - 6, px + 6, py + 6], fill=col, outline=INK, width=2)
    d.rectangle([0, 0, w - 1, h - 1], outline=INK, width=PREVIEW_FRAME)
    d.rectangle([0, h - PREVIEW_CAPTION, w, h], fill=with_alpha(INK, 220))
    f = font(30)
    title = textures.LEVEL_TITLES[level]
    box = d.textbbox((0, 0), title, font=f)
    d.text(((w - box[2]) / 2, h - 46), title, font=f, fill=CREAM)
    return img


def level_select_panel():
    img, d = panel_base(1500, 900, "CHOOSE A LEVEL")
    return finish(img)


def glossary_panel():
    img, d = panel_base(400, 200)
    return finish(img)


# ---------------------------------------------------------------- assembly
def level_file(path):
    """A JSON file of the level tree, by the path the game uses (relative to data/)."""
    with open(os.path.join(ROOT, "data", path)) as f:
        return json.load(f)


def level_layouts():
    """What the four level files place, read from the generated files: the
    tiles of each map and every switched-on, visible object of the objects
    file (floors first, as the game draws them), and the units as marks."""
    out = {}
    for n in range(1, 5):
        name = "Level%02d" % n
        level = level_file(os.path.join("Level Editor", "Levels", name, name + ".json"))
        objects = level_file(level["Objects"])["GameObjFactory"]
        floors, tiles, others, marks = [], [], [], []

        def piece(o):
            t, r = o["Transform"], o["Render"]
            return (t["m_pos"][0], t["m_pos"][1], t["m_scale"][0], t["m_scale"][1], t.get("m_rotate", 0.0),
                    r["m_tex"])

        def shown(o):
            return o.get("active", True) and "Render" in o and o["Render"].get("m_visible", True) and \
                o["Render"].get("m_colour", [1, 1, 1, 1])[3] > 0

        for o in objects:
            if "GameController" in o:
                map_file = level_file(o["GameController"]["m_level_map"])
                tiles += [piece(t) for t in level_file(map_file["Tiles"])["GameObjFactory"] if shown(t)]
                for u in o.get("Childs", []):
                    if "Player" in u:
                        marks.append((u["Transform"]["m_pos"][0], u["Transform"]["m_pos"][1], TEAL))
                    elif "Enemy" in u:
                        marks.append((u["Transform"]["m_pos"][0], u["Transform"]["m_pos"][1],
                                      VIOLET if u["Enemy"].get("m_boss") else CRIMSON))
            elif shown(o):
                ground = "EnvironmentDamage" in o or "EnvironmentRough" in o
                (floors if ground else others).append(piece(o))
        out[name] = {"tiles": tiles, "pieces": floors + others, "marks": marks}
    return out


def make_all():
    made = {}
    for team in ["Player", "Enemy", "Boss"]:
        made["Unit_" + team] = unit_texture(team.lower())
        made["Unit_" + team + "_HL"] = unit_texture(team.lower(), hl=True)
        made["Barrel_" + team] = barrel_texture(team.lower())
    made["Shield_Phase1"] = shield_texture(1)
    made["Shield_Phase2"] = shield_texture(2)
    made["Env_DeathField"] = deathfield_texture()
    for kind, _, glyph in textures.WEAPON_KINDS:
        made["Proj_" + kind] = projectile_texture(glyph)
    made["Proj_Boss"] = projectile_texture("boss")
    for kind in ["Smoke", "Spark", "Trail", "Dust"]:
        made["Particle_" + kind] = particle_texture(kind.lower())
    for key, (frames, drawer, params) in textures.SHEETS.items():
        made[key] = sheet(frames, 128, SHEET_DRAWERS[drawer](params))
    made["Env_MovableBarrier"] = barrier_texture()
    made["Env_Damaging"] = single(128, lambda d, cx, cy, sz: damaging(d, cx, cy, sz, 0, 4))
    made["Env_Rough"] = single(128, lambda d, cx, cy, sz: rough_frame(d, cx, cy, sz, 0))
    made["Env_Blackhole"] = single(128, lambda d, cx, cy, sz: blackhole_frame(d, cx, cy, sz, 0))
    made["Env_Crate"] = single(128, lambda d, cx, cy, sz: crate(False)(d, cx, cy, sz, 0, 4))
    made["Tile_Wall"] = tile_texture("wall")
    made["Tile_Floor"] = tile_texture("floor")
    made["Tile_Edge"] = tile_texture("edge")
    made["Tile_Metal"] = tile_texture("metal")
    for kind, _, glyph in textures.WEAPON_KINDS:
        made["Gun_%s_Green" % kind] = gun_icon(glyph, "green")
        made["Gun_%s_Red" % kind] = gun_icon(glyph, "red")
    made["Gun_Boss"] = gun_icon("boss", "violet")
    for word in textures.WEAPON_FLOATS:
        made["WeaponFloat_" + word] = weapon_float(word)
    made["UI_CircleGreen"] = circle_texture(TEAL)
    made["UI_CircleRed"] = circle_texture(CRIMSON)
    made["UI_CirclePurple"] = circle_texture(VIOLET)
    made["UnitBeetle_SelectedOutline"] = outline_texture()
    made["UI_AoeRing"] = aoe_ring()
    made["UI_Selected"] = selected_marker()
    made["UI_HpFrame"] = bar_texture("frame")
    made["UI_HpFilled"] = bar_texture("filled")
    made["UI_HpEmpty"] = bar_texture("empty")
    made["UI_EnergyBar"] = bar_texture("energy")
    made["UI_EnergyFrame"] = bar_texture("energy_frame")
    made["UI_HudPanel"] = hud_panel(720, 160)
    made["UI_WeaponPanel"] = hud_panel(480, 200)
    made["UI_Fade"] = fade_texture()
    made["Banner_Victory"] = banner("VICTORY", TEAL, TEAL_DARK)
    made["Banner_Defeat"] = banner("DEFEAT", CRIMSON, CRIMSON_DARK)
    made["Panel_Pause"] = panel_pause()
    made["Panel_Backdrop"] = panel_backdrop()
    made["Panel_Options"] = panel_options()
    made["Panel_HowToPlay"] = panel_text("HOW TO PLAY", HOW_TO_PLAY)
    made["Panel_Credits"] = panel_text("CREDITS", CREDITS)
    made["Panel_QuitConfirm"] = panel_confirm("Quit the game?")
    made["Panel_QuitToMenuConfirm"] = panel_confirm("Leave this level for the main menu?")
    made["Panel_Glossary"] = glossary_panel()
    made["Panel_LevelSelect"] = level_select_panel()
    made["Glossary_Pg1Weapons"] = glossary_page(1)
    made["Glossary_Pg2Environment_B"] = glossary_page(2)
    for state in ["Default", "Hover", "Selected"]:
        made["Glossary_Weapons" + state] = glossary_tab("WEAPONS", state)
        made["Glossary_Enviro" + state] = glossary_tab("GROUND", state)
    made["Menu_Options_On"] = option_switch(True)
    made["Menu_Options_Off"] = option_switch(False)
    for name, label in textures.BUTTONS:
        for state in textures.BUTTON_STATES:
            made["Btn_%s_%s" % (name, state)] = button_texture(label, state)
    made["Logo_Game"] = logo_game()
    made["Logo_Studio"] = logo_studio()
    made["Logo_Team"] = logo_team()
    made["Prompt_Start"] = prompt_start()
    made["BG_Splash"] = background("splash")
    made["BG_Menu"] = background("menu")
    layouts = level_layouts()
    for n in range(1, 5):
        made["Menu_Preview_Level%02d" % n] = preview("Level%02d" % n, layouts["Level%02d" % n], made)
    return made


ENGINE_TEXTURES = ["Resources/Textures/default.png", "Resources/Textures/yellow.png",
                   "Resources/Textures/Crosshair.png"]


def write_graphics_json(keys):
    path = os.path.join(OUT, "graphics.json")
    with open(path) as f:
        settings = json.load(f)
    settings["texPath"] = ENGINE_TEXTURES + ["Resources/Textures/%s.png" % k for k in keys]
    with open(path, "w") as f:
        f.write(json.dumps(settings, indent=4) + "\n")


def contact_sheet(made, path):
    cell = 160
    keys = list(made)
    cols = 12
    rows = (len(keys) + cols - 1) // cols
    out = Image.new("RGBA", (cols * cell, rows * (cell + 18)), (128, 128, 140, 255))
    d = ImageDraw.Draw(out)
    f = ImageFont.truetype(FONT_REGULAR, 11)
    for i, k in enumerate(keys):
        img = made[k]
        scale = min((cell - 8) / img.width, (cell - 8) / img.height)
        thumb = img.resize((max(1, int(img.width * scale)), max(1, int(img.height * scale))), Image.LANCZOS)
        x, y = (i % cols) * cell, (i // cols) * (cell + 18)
        out.alpha_composite(thumb, (x + (cell - thumb.width) // 2, y + (cell - thumb.height) // 2))
        d.text((x + 4, y + cell), k[:26], font=f, fill=(255, 255, 255, 255))
    out.convert("RGB").save(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sheet", help="write a contact sheet of every texture to this PNG")
    args = parser.parse_args()
    made = make_all()
    keys = textures.texture_keys()
    missing = [k for k in keys if k not in made]
    extra = [k for k in made if k not in keys]
    if missing or extra:
        sys.exit("texture list and drawings differ: missing %s, extra %s" % (missing, extra))
    for k in keys:
        made[k].save(os.path.join(OUT, k + ".png"), optimize=True)
    write_graphics_json(keys)
    if args.sheet:
        contact_sheet({k: made[k] for k in keys}, args.sheet)
    print("%d textures written to %s" % (len(keys), OUT))


if __name__ == "__main__":
    main()
