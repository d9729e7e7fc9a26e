"""Small painting helpers on float RGB arrays (H x W x 3, values 0..1).

Shapes are drawn on a supersampled greyscale canvas and box-filtered down,
which gives clean antialiased edges. Noise comes from seeded numpy generators
only, so every run paints the same pixels.
"""

import numpy as np
from PIL import Image, ImageDraw, ImageFont

SS = 4  # supersampling factor for shape masks


def rgb(hex_or_tuple):
    if isinstance(hex_or_tuple, str):
        h = hex_or_tuple.lstrip("#")
        return np.array([int(h[i:i + 2], 16) for i in (0, 2, 4)], np.float32) / 255
    return np.array(hex_or_tuple, np.float32) / 255


def canvas(w, h, colour=(0, 0, 0)):
    img = np.zeros((h, w, 3), np.float32)
    img[:] = rgb(colour)
    return img


def over(dst, colour, alpha):
    """Alpha-blend colour (3-vector or HxWx3) onto dst with alpha (HxW)."""
    a = np.clip(alpha, 0, 1)[..., None]
    dst *= 1 - a
    dst += a * colour
    return dst


def add(dst, colour, amount):
    """Additive light."""
    dst += np.clip(amount, 0, None)[..., None] * colour
    return dst


def screen(dst, colour, amount):
    c = np.clip(amount, 0, 1)[..., None] * colour
    dst[:] = 1 - (1 - dst) * (1 - c)
    return dst


def shift(a, dy, dx):
    """a moved by (dy, dx) pixels, filling with its edge values."""
    h, w = a.shape[:2]
    pad = [(max(dy, 0), max(-dy, 0)), (max(dx, 0), max(-dx, 0))] + [(0, 0)] * (a.ndim - 2)
    p = np.pad(a, pad, mode="edge")
    y0, x0 = max(-dy, 0), max(-dx, 0)
    return p[y0:y0 + h, x0:x0 + w]


def to_uint8(img):
    return (np.clip(img, 0, 1) * 255 + 0.5).astype(np.uint8)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0, 1)
    return t * t * (3 - 2 * t)


def blur(a, radius):
    """Gaussian blur (standard deviation radius) of HxW or HxWx3 floats."""
    if radius <= 0:
        return a.copy()
    r = int(np.ceil(radius * 3))
    k = np.exp(-0.5 * (np.arange(-r, r + 1, dtype=np.float64) / radius) ** 2)
    k = (k / k.sum()).astype(np.float32)
    out = a.astype(np.float32)
    for axis in (0, 1):
        pad = [(0, 0)] * out.ndim
        pad[axis] = (r, r)
        p = np.pad(out, pad, mode="edge")
        acc = np.zeros_like(out)
        n = out.shape[axis]
        for i, w in enumerate(k):
            acc += w * np.take(p, np.arange(i, i + n), axis=axis)
        out = acc
    return out


def upsample(small, w, h):
    im = Image.fromarray(small.astype(np.float32), "F")
    return np.asarray(im.resize((w, h), Image.BICUBIC), np.float32)


def fbm(w, h, rng, scale, octaves=5, gain=0.5, stretch=(1.0, 1.0)):
    """Fractal value noise in about 0..1. scale: size of the largest feature in
    pixels; stretch (sx, sy) makes features longer along x or y."""
    total = np.zeros((h, w), np.float32)
    amp, norm = 1.0, 0.0
    s = float(scale)
    for _ in range(octaves):
        cell_x = max(s * stretch[0], 1.0)
        cell_y = max(s * stretch[1], 1.0)
        gw = int(np.ceil(w / cell_x)) + 3
        gh = int(np.ceil(h / cell_y)) + 3
        grid = rng.random((gh, gw)).astype(np.float32)
        big = upsample(grid, int(gw * cell_x), int(gh * cell_y))
        ox = int(cell_x)
        oy = int(cell_y)
        total += amp * big[oy:oy + h, ox:ox + w]
        norm += amp
        amp *= gain
        s /= 2
    return total / norm


class Mask:
    """A supersampled drawing surface giving an antialiased alpha mask."""

    def __init__(self, w, h, ss=SS):
        self.w, self.h, self.ss = w, h, ss
        self.im = Image.new("L", (w * ss, h * ss), 0)
        self.d = ImageDraw.Draw(self.im)

    def _p(self, pts):
        s = self.ss
        return [(x * s, y * s) for x, y in pts]

    def poly(self, pts, value=255):
        self.d.polygon(self._p(pts), fill=value)
        return self

    def line(self, pts, width, value=255):
        self.d.line(self._p(pts), fill=value, width=max(1, int(round(width * self.ss))),
                    joint="curve")
        return self

    def rect(self, x0, y0, x1, y1, value=255):
        """Rectangle covering pixel columns x0..x1-1 and rows y0..y1-1."""
        s = self.ss
        self.d.rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], fill=value)
        return self

    def ellipse(self, cx, cy, rx, ry, value=255):
        s = self.ss
        self.d.ellipse([(cx + 0.5 - rx) * s, (cy + 0.5 - ry) * s,
                        (cx + 0.5 + rx) * s - 1, (cy + 0.5 + ry) * s - 1], fill=value)
        return self

    def text(self, x, y, string, font_path, size, value=255):
        font = ImageFont.truetype(font_path, int(size * self.ss))
        self.d.text((x * self.ss, y * self.ss), string, font=font, fill=value)
        return self

    def alpha(self):
        small = self.im.resize((self.w, self.h), Image.BOX)
        return np.asarray(small, np.float32) / 255


def text_bbox(string, font_path, size):
    font = ImageFont.truetype(font_path, size)
    return font.getbbox(string)


def vgradient(h, stops):
    """stops: list of (t, colour) with t in 0..1 -> H x 3 colours."""
    ts = np.array([t for t, _ in stops], np.float32)
    cs = np.stack([rgb(c) for _, c in stops])
    y = np.linspace(0, 1, h, dtype=np.float32)
    return np.stack([np.interp(y, ts, cs[:, i]) for i in range(3)], -1)
