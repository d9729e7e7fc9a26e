"""The title picture: scene, metal panels for the buttons, copper lettering."""

import numpy as np

from paint import Mask, add, blur, fbm, over, rgb, screen, smoothstep, text_bbox
from scene import H, W, paint_scene

SERIF_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"

# Metal panels on the right. Each runs off the right edge of the picture;
# (x0, y0, x1, y1) with exclusive x1, y1. The inner stone field is inset.
PANELS = [
    (262, 62, W, 242),
    (252, 330, W, H),
]
FRAME = 6


def _brushed(rng, w, h):
    n = fbm(w, h, rng, 40, octaves=4, stretch=(6.0, 0.15))
    return n - n.mean()


def _stone(rng, w, h):
    # low-frequency mottling with very little fine grain, so that the stone
    # looks the same a pixel or two further on
    n = fbm(w, h, rng, 60, octaves=3, gain=0.45)
    g = rng.random((h, w)).astype(np.float32)
    return (n - n.mean()) * 0.07 + (g - 0.5) * 0.012


def _rivet(img, x, y):
    m = Mask(W, H).ellipse(x, y, 1.9, 1.9).alpha()
    hi = Mask(W, H).ellipse(x - 0.6, y - 0.6, 0.8, 0.8).alpha()
    sh = np.roll(np.roll(m, 1, 0), 1, 1)
    over(img, rgb("#16171a"), sh * 0.7)
    over(img, rgb("#55585c"), m)
    add(img, rgb("#b8bcc2"), hi * 0.8)


def paint_panels(img, rng):
    yy = np.mgrid[0:H, 0:W][0].astype(np.float32)
    brushed = _brushed(rng, W, H)
    stone = _stone(rng, W, H)
    for x0, y0, x1, y1 in PANELS:
        outer = Mask(W, H).rect(x0, y0, x1, y1).alpha()
        # soft shadow thrown on the scene, down and to the left
        sh = blur(np.roll(np.roll(outer, 4, 0), -4, 1), 4.0)
        over(img, np.zeros(3, np.float32), 0.65 * sh * (1 - outer))
        metal = np.zeros((H, W, 3), np.float32)
        t = np.clip((yy - y0) / max(1, y1 - y0), 0, 1)[..., None]
        metal[:] = (1 - t) * rgb("#5c6064") + t * rgb("#45494d")
        metal += (brushed * 0.18)[..., None]
        over(img, metal, outer)
        # bevel of the outer frame
        hi = Mask(W, H).rect(x0, y0, x1, y0 + 1).rect(x0, y0, x0 + 1, y1).alpha()
        lo = Mask(W, H).rect(x0, y1 - 1, x1, y1).alpha()
        add(img, rgb("#9aa0a6"), hi * 0.6)
        over(img, rgb("#25272a"), lo * 0.7)
        # inner stone field, recessed
        fx0, fy0, fx1, fy1 = x0 + FRAME, y0 + FRAME, x1 + 10, y1 - FRAME
        field = Mask(W, H).rect(fx0, fy0, fx1, fy1).alpha()
        base = np.zeros((H, W, 3), np.float32)
        base[:] = rgb("#5f6163")
        base += stone[..., None]
        base[..., 2] += 0.006
        over(img, base, field)
        # recess: dark along the top and left, light along the bottom
        top = Mask(W, H).rect(fx0, fy0, fx1, fy0 + 1).rect(fx0, fy0, fx0 + 1, fy1).alpha()
        over(img, rgb("#2c2e30"), top * 0.85)
        top2 = Mask(W, H).rect(fx0 + 1, fy0 + 1, fx1, fy0 + 2).rect(fx0 + 1, fy0 + 1, fx0 + 2, fy1).alpha()
        over(img, rgb("#505356"), top2 * 0.5)
        if fy1 < H:
            bot = Mask(W, H).rect(fx0, fy1 - 1, fx1, fy1).alpha()
            over(img, rgb("#a6a9ab"), bot * 0.6)
        # rivets on the frame
        for x in range(x0 + 10, W, 26):
            _rivet(img, x, y0 + 3)
            if y1 < H:
                _rivet(img, x, y1 - 4)
        for y in range(y0 + 12, min(y1, H) - 6, 26):
            _rivet(img, x0 + 3, y)


def paint_lettering(img, rng):
    text, size = "Velkor", 68
    bx0, by0, bx1, by1 = text_bbox(text, SERIF_BOLD, size * 4)
    x, y = 14 - bx0 / 4, 10 - by0 / 4
    m = Mask(W, H).text(x, y, text, SERIF_BOLD, size).alpha()
    top = 10
    bottom = 10 + (by1 - by0) / 4
    yy = np.mgrid[0:H, 0:W][0].astype(np.float32)
    # halo: a wide ember glow and a tight hot one
    add(img, rgb("#7a2a08"), 0.9 * blur(m, 14))
    add(img, rgb("#d2601c"), 0.8 * blur(m, 5))
    # dark rim to lift the letters off the glow
    rim = blur(np.maximum(m, np.roll(np.roll(m, 1, 0), 1, 1)), 1.0)
    over(img, rgb("#2a0e04"), np.clip(rim * 1.4, 0, 1) * 0.85)
    # copper body: vertical gradient with a bright band and bevel lighting
    t = np.clip((yy - top) / (bottom - top), 0, 1)
    grad = np.stack([np.interp(t, [0, 0.18, 0.45, 0.55, 0.8, 1],
                               [c0, c1, c2, c3, c4, c5])
                     for c0, c1, c2, c3, c4, c5 in zip(
                         rgb("#ffd9a6"), rgb("#f0a060"), rgb("#b85a26"),
                         rgb("#e08848"), rgb("#a04a1c"), rgb("#6a2c10"))], -1)
    soft = blur(m, 1.4)
    gy = np.gradient(soft, axis=0)
    gx = np.gradient(soft, axis=1)
    light = np.clip((gx * 0.6 + gy * 0.8) * 3.0, -1, 1)  # lit from the top left
    body = grad * (1 + 0.45 * light)[..., None]
    body += (np.clip(light, 0, 1) * 0.35)[..., None] * rgb("#ffe6c0")
    grain = fbm(W, H, rng, 6, octaves=2)
    body *= (0.93 + 0.14 * grain)[..., None]
    over(img, body, m)
    # glints where the light catches the top edges
    screen(img, rgb("#fff2d8"), np.clip(light * 2 - 1, 0, 1) * m * 0.6)
    return m


def paint_title(seed=1):
    rng = np.random.default_rng(seed)
    img = paint_scene(seed)
    paint_panels(img, rng)
    paint_lettering(img, rng)
    return img
