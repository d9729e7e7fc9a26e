"""The program icon: a dark ringed planet with a copper ring and a small
glowing copper moon at the lower right, 32 x 32, corners transparent."""

import numpy as np

import bmpio

S = 32
SS = 16
ICON_8BIT_ID = 30001
ICON_24BIT_ID = 30002


def _render():
    """RGB and coverage (0..1) of the icon, computed on a fine grid."""
    n = S * SS
    yy, xx = np.mgrid[0:n, 0:n].astype(np.float64)
    x = (xx + 0.5) / SS
    y = (yy + 0.5) / SS
    rgb = np.zeros((n, n, 3))
    alpha = np.zeros((n, n))

    def put(mask, colour, a=1.0):
        m = mask * a
        rgb[:] = rgb * (1 - m[..., None]) + colour * m[..., None]
        alpha[:] = alpha + (1 - alpha) * m

    # ring geometry: an ellipse tilted by -22 degrees around the planet
    pcx, pcy, pr = 14.5, 14.0, 9.6
    ang = np.deg2rad(-22)
    rx = (x - pcx) * np.cos(ang) + (y - pcy) * np.sin(ang)
    ry = -(x - pcx) * np.sin(ang) + (y - pcy) * np.cos(ang)
    e = np.sqrt((rx / 14.2) ** 2 + (ry / 4.6) ** 2)
    ring = (e > 0.74) & (e < 1.0)
    ring_back = ring & (ry < 0)
    ring_front = ring & (ry >= 0)
    gap = (e > 0.84) & (e < 0.88)  # a dark division in the ring

    def ring_colour(m):
        t = np.clip((e - 0.74) / 0.26, 0, 1)
        base = np.array([0.80, 0.45, 0.20]) * (1 - t)[..., None] + \
            np.array([0.95, 0.66, 0.36]) * t[..., None]
        shade = 0.75 + 0.25 * np.clip(rx / 14.2 * -1 + 0.3, -1, 1)[..., None]
        c = base * shade
        c[gap] *= 0.45
        return c

    # back half of the ring, then the planet, then the front half
    c = ring_colour(ring_back)
    put(ring_back.astype(float), c)
    d = np.hypot(x - pcx, y - pcy)
    planet = d <= pr
    # lit from the upper left by the moon's glow and a far sun
    nx, ny = (x - pcx) / pr, (y - pcy) / pr
    nz = np.sqrt(np.clip(1 - nx * nx - ny * ny, 0, 1))
    lam = np.clip(-0.55 * nx - 0.45 * ny + 0.7 * nz, 0, 1)
    bands = 0.5 + 0.5 * np.sin((ny * 7.5 + 0.6 * nx) * np.pi)
    body = np.array([0.10, 0.11, 0.18]) + np.array([0.22, 0.25, 0.38]) * lam[..., None]
    body = body * (0.88 + 0.12 * bands[..., None])
    # warm rim from the moon at the lower right
    rim = np.clip(0.6 * nx + 0.6 * ny, 0, 1) ** 3 * (d > pr - 1.6)
    body = body + np.array([0.55, 0.28, 0.10]) * rim[..., None]
    # the ring's shadow across the planet
    shadow = (np.abs(ry + 1.6) < 0.9) & planet
    body[shadow] *= 0.55
    put(planet.astype(float), body)
    c = ring_colour(ring_front)
    put(ring_front.astype(float), c)
    # glowing moon with a halo
    mcx, mcy, mr = 26.2, 26.0, 3.1
    dm = np.hypot(x - mcx, y - mcy)
    halo = np.clip(1 - (dm - mr) / 2.2, 0, 1) * (dm > mr)
    put(halo, np.array([0.85, 0.40, 0.10]), 0.85)
    moon = dm <= mr
    t = np.clip(dm / mr, 0, 1)[..., None]
    mc = np.array([1.0, 0.93, 0.70]) * (1 - t) + np.array([0.86, 0.46, 0.18]) * t
    put(moon.astype(float), mc)

    rgb = rgb.reshape(S, SS, S, SS, 3).mean(axis=(1, 3))
    alpha = alpha.reshape(S, SS, S, SS).mean(axis=(1, 3))
    return rgb, alpha


def _pixels():
    rgb, alpha = _render()
    opaque = alpha >= 0.4
    # partly covered edge pixels are shown over a dark grey
    a = np.clip(alpha / 0.9, 0, 1)[..., None]
    colour = rgb / np.maximum(alpha[..., None], 1e-6)
    colour = colour * a + np.array([0.07, 0.07, 0.09]) * (1 - a)
    px = (np.clip(colour, 0, 1) * 255 + 0.5).astype(np.uint8)
    px[~opaque] = 0  # transparent pixels are black in the XOR image
    return px, ~opaque


def _palette8(px):
    colours, index = np.unique(px.reshape(-1, 3), axis=0, return_inverse=True)
    if len(colours) > 256:
        raise SystemExit("icon has more than 256 colours; reduce it first")
    palette = np.zeros((256, 3), np.uint8)
    palette[:len(colours)] = colours
    return index.reshape(S, S).astype(np.uint8), palette


def _reduce(px, levels=256):
    """Bring the icon down to at most 256 colours, keeping black."""
    from PIL import Image
    colours = np.unique(px.reshape(-1, 3), axis=0)
    if len(colours) <= levels:
        return px
    im = Image.fromarray(px, "RGB")
    q = im.quantize(colors=levels - 1, method=Image.Quantize.MEDIANCUT,
                    dither=Image.Dither.NONE).convert("RGB")
    out = np.asarray(q).copy()
    out[(px == 0).all(-1)] = 0
    return out


def build_files():
    px, transparent = _pixels()
    px8 = _reduce(px)
    index, palette = _palette8(px8)
    img8 = bmpio.icon_image_8(index, palette, transparent)
    img24 = bmpio.icon_image_24(px, transparent)
    assert len(img8) == 2216 and len(img24) == 3240
    entries = [(S, S, 8, len(img8), ICON_8BIT_ID), (S, S, 24, len(img24), ICON_24BIT_ID)]
    return {
        "program-8bit.icoimg": img8,
        "program-24bit.icoimg": img24,
        "program.icogroup": bmpio.icon_group(entries),
        "program.ico": bmpio.ico_file(entries, [img8, img24]),
    }


def preview():
    px, transparent = _pixels()
    out = px.copy()
    checker = ((np.add.outer(np.arange(S), np.arange(S)) // 4) % 2).astype(bool)
    out[transparent & checker] = (200, 200, 200)
    out[transparent & ~checker] = (240, 240, 240)
    return np.kron(out, np.ones((8, 8, 1), np.uint8))
