"""The five buttons: plain artwork painted into the title picture, and lit
artwork on the same stone for the hover pictures.

Every function paints into a small picture-sized canvas (picture
coordinates). `area` (x0, y0, x1, y1) is where the artwork may change the stone: for a
plain picture the part that the window both shows in the control and hides
under it in the title; for a lit picture the part the control shows. Shadows
and glow fade out before its edges, so that a picture meets the stone around
it without a seam.
"""

import numpy as np

from paint import Mask, add, blur, over, rgb, screen, smoothstep, text_bbox

SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

TEAL = rgb("#1d9a94")
TEAL_DARK = rgb("#0d4f4c")
CYAN = rgb("#52eaff")
WHITE = rgb("#ffffff")
PLATE = rgb("#050707")


def cut_plate(x0, y0, x1, y1, cut):
    """Polygon of a plate whose top-left and bottom-right corners are cut.
    x1, y1 are exclusive edges."""
    return [(x0 + cut, y0), (x1, y0), (x1, y1 - cut), (x1 - cut, y1),
            (x0, y1), (x0, y0 + cut)]


def _shape(w, h, pts):
    return Mask(w, h).poly(pts).alpha()


def _ring(w, h, x0, y0, x1, y1, cut, t):
    outer = Mask(w, h).poly(cut_plate(x0, y0, x1, y1, cut))
    outer.poly(cut_plate(x0 + t, y0 + t, x1 - t, y1 - t, max(cut - 0.6 * t, 0)), 0)
    return outer.alpha()


def _edge_fade(w, h, area, margin):
    """1 well inside area (x0, y0, x1, y1), falling to 0 at its edges."""
    x0, y0, x1, y1 = area
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.minimum.reduce([xx + 0.5 - x0, yy + 0.5 - y0, x1 - 0.5 - xx, y1 - 0.5 - yy])
    return smoothstep(0.0, margin, d)


def _drop_shadow(img, alpha, area, dx=1, dy=1, radius=0.9, strength=0.55):
    h, w, _ = img.shape
    s = np.roll(np.roll(alpha, dy, 0), dx, 1)
    s = blur(s, radius) * strength * (1 - alpha) * _edge_fade(w, h, area, 1.0)
    over(img, np.zeros(3, np.float32), s)


def _glow(img, mask, colour, fade, inner=None, strength=1.0):
    """Soft light around a mask: a tight bright halo and a wide soft one."""
    g = 0.9 * blur(mask, 1.2) + 0.7 * blur(mask, 3.0) + 0.35 * blur(mask, 6.0)
    if inner is not None:
        g = g * (inner + (1 - inner) * fade)
    else:
        g = g * fade
    add(img, colour, strength * g)


def _frame_light(ring):
    """The light of a lit frame's ring, spilling over what lies around it."""
    return 0.8 * blur(ring, 1.0) + 0.6 * blur(ring, 2.5) + 0.3 * blur(ring, 5.0)


def _plate_fill(w, h, plate, lit=False):
    yy = np.mgrid[0:h, 0:w][0].astype(np.float32)
    if lit:
        top, bottom = rgb("#8c9296"), rgb("#4a4f54")
    else:
        top, bottom = rgb("#141a1b"), PLATE
    t = np.clip((yy - yy[plate > 0.5].min()) / max(1, np.ptp(yy[plate > 0.5])), 0, 1) \
        if (plate > 0.5).any() else yy
    return (1 - t)[..., None] * top + t[..., None] * bottom


# ---- start -------------------------------------------------------------

START_BOX = (3, 3, 70, 54, 11)  # x0, y0, x1, y1, corner cut


def _triangle(box):
    x0, y0, x1, y1, _ = box
    cy = (y0 + y1) / 2
    return [(x0 + 24, cy - 13), (x0 + 49, cy), (x0 + 24, cy + 13)]


def start_plain(img, area):
    h, w, _ = img.shape
    x0, y0, x1, y1, cut = START_BOX
    plate = _shape(w, h, cut_plate(x0, y0, x1, y1, cut))
    _drop_shadow(img, plate, area)
    over(img, _plate_fill(w, h, plate), plate)
    over(img, TEAL, _ring(w, h, x0, y0, x1, y1, cut, 2))
    over(img, TEAL_DARK, _ring(w, h, x0 + 3, y0 + 3, x1 - 3, y1 - 3, cut - 2, 1) * 0.8)
    tri = Mask(w, h).poly(_triangle(START_BOX)).alpha()
    tri_in = Mask(w, h).poly(_inset_triangle(_triangle(START_BOX), 2.2)).alpha()
    over(img, TEAL, tri - tri_in)
    over(img, rgb("#0a1e1e"), tri_in)
    return img


def _inset_triangle(pts, d):
    c = np.mean(np.array(pts), axis=0)
    out = []
    for p in pts:
        v = np.array(p) - c
        out.append(tuple(c + v * (1 - d * 1.9 / np.linalg.norm(v))))
    return out


def start_lit(img, area):
    h, w, _ = img.shape
    x0, y0, x1, y1, cut = START_BOX
    plate = _shape(w, h, cut_plate(x0, y0, x1, y1, cut))
    fade = _edge_fade(w, h, area, 3.0)
    _drop_shadow(img, plate, area)
    over(img, _plate_fill(w, h, plate), plate)
    ring = _ring(w, h, x0, y0, x1, y1, cut, 2)
    tri = Mask(w, h).poly(_triangle(START_BOX)).alpha()
    tri_in = Mask(w, h).poly(_inset_triangle(_triangle(START_BOX), 2.2)).alpha()
    tri_ring = np.clip(tri - tri_in, 0, 1)
    over(img, rgb("#062a2e"), tri_in)
    _glow(img, ring, CYAN, fade, inner=plate, strength=0.9)
    _glow(img, tri_ring, CYAN, fade, strength=0.8)
    # inner light pooling on the black plate
    add(img, rgb("#0f5c66"), 0.5 * blur(tri_in, 5) * plate)
    over(img, rgb("#aef8ff"), ring)
    over(img, rgb("#aef8ff"), tri_ring)
    core = _ring(w, h, x0 + 0.5, y0 + 0.5, x1 - 0.5, y1 - 0.5, cut, 1)
    screen(img, WHITE, core)
    screen(img, WHITE, tri_ring * 0.85)
    return img


# ---- flags -------------------------------------------------------------

def union_jack(w, h, ss=8):
    """The Union Flag as a w x h RGB float array (crosses snapped to pixels)."""
    blue, red, white = rgb("#012169"), rgb("#c8102e"), rgb("#ffffff")
    Hs, Ws = h * ss, w * ss
    yy, xx = np.mgrid[0:Hs, 0:Ws].astype(np.float32)
    unit = h / 30.0  # flag height is 30 units
    px = (xx + 0.5) / ss - w / 2
    py = h / 2 - (yy + 0.5) / ss  # y up
    out = np.zeros((Hs, Ws, 3), np.float32)
    out[:] = blue
    hw, hh = w / 2, h / 2
    white_saltire = np.zeros((Hs, Ws), bool)
    red_saltire = np.zeros((Hs, Ws), bool)
    for sx in (-1, 1):
        for sy in (-1, 1):
            quad = (np.sign(px) == sx) & (np.sign(py) == sy)
            u = np.array([sx * hw, sy * hh])
            u = u / np.linalg.norm(u)
            n = np.array([-u[1], u[0]])  # counter-clockwise side of the arm
            d = (px * n[0] + py * n[1]) / unit
            white_saltire |= quad & (np.abs(d) < 3)
            red_saltire |= quad & (d > 0) & (d < 2)
    out[white_saltire] = white
    out[red_saltire] = red
    small = out.reshape(h, ss, w, ss, 3).mean(axis=(1, 3))
    # St George's cross on whole pixels: red a fifth of the height, white
    # border a fifteenth on each side (at least one pixel).
    red_w = int(round(h * 6 / 30))
    red_w += 1 - red_w % 2 if (w % 2 and h % 2) else 0
    border = max(1, int(round(h * 2 / 30)))
    cx, cy = w // 2, h // 2
    r0, r1 = red_w // 2, red_w - red_w // 2
    small[:, cx - r0 - border:cx + r1 + border] = white
    small[cy - r0 - border:cy + r1 + border, :] = white
    small[:, cx - r0:cx + r1] = red
    small[cy - r0:cy + r1, :] = red
    return small


def brazil(w, h, ss=8):
    """The flag of Brazil (20 x 14 modules) as a w x h RGB float array."""
    green, yellow, blue, white = rgb("#009c3b"), rgb("#ffdf00"), rgb("#002776"), rgb("#ffffff")
    Hs, Ws = h * ss, w * ss
    yy, xx = np.mgrid[0:Hs, 0:Ws].astype(np.float32)
    mx = (xx + 0.5) / ss * 20.0 / w
    my = (yy + 0.5) / ss * 14.0 / h
    out = np.zeros((Hs, Ws, 3), np.float32)
    out[:] = green
    rhombus = np.abs(mx - 10) / 8.3 + np.abs(my - 7) / 5.3 <= 1
    out[rhombus] = yellow
    r = np.hypot(mx - 10, my - 7)
    globe = r <= 3.5
    out[globe] = blue
    # white band: arcs about a point 2 modules left of the bottom of the
    # globe's vertical diameter; drawn a little wider than 0.5 so it shows.
    ra = np.hypot(mx - 8, my - 14)
    band = globe & (ra >= 7.85) & (ra <= 8.55)
    out[band] = white
    small = out.reshape(h, ss, w, ss, 3).mean(axis=(1, 3))
    # a few stars as faint points below and above the band
    for sx, sy, a in ((10.6, 9.2, 0.8), (9.6, 8.4, 0.55), (11.4, 8.0, 0.55),
                      (9.0, 9.9, 0.5), (12.0, 9.6, 0.5), (11.3, 5.9, 0.6)):
        x = int(sx * w / 20.0)
        y = int(sy * h / 14.0)
        small[y, x] = small[y, x] * (1 - a) + white * a
    return small


FLAG_BOXES = {
    # frame box (x0, y0, x1, y1) in picture coordinates, flag inside it
    "english": (2, 5, 39, 28),
    "portuguese": (2, 3, 39, 29),
}


def _flag_pixels(kind, w, h):
    return union_jack(w, h) if kind == "english" else brazil(w, h)


def _paste(img, x, y, pixels):
    ph, pw, _ = pixels.shape
    img[y:y + ph, x:x + pw] = pixels


def flag_plain(img, area, kind):
    h, w, _ = img.shape
    x0, y0, x1, y1 = FLAG_BOXES[kind]
    box = Mask(w, h).rect(x0, y0, x1, y1).alpha()
    _drop_shadow(img, box, area, strength=0.6)
    over(img, TEAL, box)
    _paste(img, x0 + 1, y0 + 1, _flag_pixels(kind, x1 - x0 - 2, y1 - y0 - 2))
    # a faint sheen across the flag
    yy = np.mgrid[0:h, 0:w][0].astype(np.float32)
    inner = Mask(w, h).rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1).alpha()
    add(img, rgb("#ffffff"), inner * 0.06 * np.clip(1 - (yy - y0) / (y1 - y0), 0, 1))
    return img


def flag_lit(img, area, kind):
    h, w, _ = img.shape
    x0, y0, x1, y1 = FLAG_BOXES[kind]
    fade = _edge_fade(w, h, area, 2.0)
    box = Mask(w, h).rect(x0, y0, x1, y1).alpha()
    inner = Mask(w, h).rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1).alpha()
    ring = np.clip(box - inner, 0, 1)
    _drop_shadow(img, box, area, strength=0.6)
    _paste(img, x0 + 1, y0 + 1, _flag_pixels(kind, x1 - x0 - 2, y1 - y0 - 2))
    # the light from the frame spills a little over the flag
    add(img, rgb("#d8f4ff"), _frame_light(ring) * (inner * 0.5 + (1 - inner) * fade))
    over(img, rgb("#eefcff"), ring)
    screen(img, WHITE, ring)
    return img


# ---- resolution buttons ------------------------------------------------

RES_BOXES = {
    # plate box x0, y0, x1, y1, cut (picture coordinates)
    "640": (2, 2, 68, 29, 6),
    "800": (2, 2, 70, 29, 6),
}
RES_TEXT = {"640": "640x480", "800": "800x600"}


def _label(w, h, box, text, size=11.5):
    x0, y0, x1, y1, _ = box
    bx0, by0, bx1, by1 = text_bbox(text, SANS_BOLD, int(size * 4))
    tw, th = (bx1 - bx0) / 4, (by1 - by0) / 4
    tx = (x0 + x1) / 2 - tw / 2 - bx0 / 4
    ty = (y0 + y1) / 2 - th / 2 - by0 / 4
    return Mask(w, h).text(tx, ty, text, SANS_BOLD, size).alpha()


def res_plain(img, area, kind):
    h, w, _ = img.shape
    box = RES_BOXES[kind]
    x0, y0, x1, y1, cut = box
    plate = _shape(w, h, cut_plate(x0, y0, x1, y1, cut))
    _drop_shadow(img, plate, area)
    over(img, _plate_fill(w, h, plate), plate)
    over(img, TEAL, _ring(w, h, x0, y0, x1, y1, cut, 1.6))
    text = _label(w, h, box, RES_TEXT[kind])
    over(img, rgb("#dfe8e6"), text)
    return img


def res_lit(img, area, kind):
    h, w, _ = img.shape
    box = RES_BOXES[kind]
    x0, y0, x1, y1, cut = box
    fade = _edge_fade(w, h, area, 2.0)
    plate = _shape(w, h, cut_plate(x0, y0, x1, y1, cut))
    _drop_shadow(img, plate, area)
    over(img, _plate_fill(w, h, plate, lit=True), plate)
    ring = _ring(w, h, x0, y0, x1, y1, cut, 1.8)
    add(img, rgb("#d8f4ff"), _frame_light(ring) * (plate * 0.6 + (1 - plate) * fade))
    over(img, rgb("#f4feff"), ring)
    text = _label(w, h, box, RES_TEXT[kind])
    shadow = np.roll(np.roll(text, 1, 0), 1, 1)
    over(img, rgb("#1a1f24"), blur(shadow, 0.7) * 0.8)
    over(img, WHITE, text)
    return img
