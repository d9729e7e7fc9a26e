"""The industrial storm behind the title: sky, clouds, lightning, layers of
lattice towers, chimneys with smoke, pipes in the foreground, rain."""

import numpy as np

from paint import (Mask, add, blur, canvas, fbm, over, rgb, screen, shift,
                   smoothstep, vgradient)

W, H = 355, 425
HORIZON = 318


def _sky(rng):
    img = canvas(W, H)
    img[:] = vgradient(H, [
        (0.00, "#040509"), (0.22, "#090b13"), (0.45, "#1a1a26"),
        (0.62, "#3e2a2c"), (0.72, "#7a4028"), (0.78, "#b8642f"),
        (1.00, "#3a2418")])[:, None, :]
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)

    # Furnace glow low on the horizon, strongest left of the middle.
    glow = np.exp(-(((xx - 150) / 170) ** 2 + ((yy - HORIZON) / 70) ** 2))
    add(img, rgb("#a04818"), 0.55 * glow)
    fx, fy = xx - 172, yy - 118
    fl = np.sqrt(fx * fx + fy * fy) + 1
    flash = np.exp(-(fl / 95) ** 2)
    add(img, rgb("#3a4270"), 0.6 * flash)

    # Clouds: two banks of stretched noise, each read as a height field and
    # lit from below by the furnaces and from inside by the storm's flashes.
    height = np.clip(1 - yy / HORIZON, 0, 1)  # 1 at the top, 0 at the horizon
    warm = np.clip(1 - height * 1.6, 0, 1) ** 1.3
    cover_all = np.zeros((H, W), np.float32)
    for scale, stretch, bias, sharp, amb in ((170, 2.4, 0.35, 0.55, 0.8),
                                              (80, 3.2, -0.1, 0.35, 1.0)):
        n1 = fbm(W, H, rng, scale, octaves=6, gain=0.58, stretch=(stretch, 1.0))
        n = (n1 - n1.mean()) / (n1.std() + 1e-6)
        dens = n + bias + 0.9 * (height - 0.45)
        cover = smoothstep(0.0, sharp, dens)
        hf = blur(dens, 1.5)
        gy = np.gradient(hf, axis=0)
        gx = np.gradient(hf, axis=1)
        under = np.clip(-gy * 7.0, 0, 1)       # faces turned down to the fires
        toward = np.clip(-(gx * fx + gy * fy) / fl * 8.0, 0, 1)
        thick = np.clip(dens / 1.5, 0, 1)       # deep inside: darker
        dark = (1 - warm)[..., None] * rgb("#1c1e2c") + warm[..., None] * rgb("#3a2220")
        body = dark * (amb * (1.15 - 0.6 * thick))[..., None]
        add(body, rgb("#e07d40"), under * (0.1 + 0.95 * warm))
        add(body, rgb("#8a94dc"), toward * flash * 1.3)
        add(body, rgb("#2e3454"), flash * 0.5 * (1 - thick))
        over(img, body, cover * 0.95)
        cover_all = np.maximum(cover_all, cover)
    cover = cover_all
    return img, cover


def _lightning(img, rng, cover):
    # A branching bolt far away, behind the towers.
    pts = [(168.0, 96.0)]
    x, y = pts[0]
    drift = 0.0
    while y < HORIZON - 6:
        y += rng.uniform(3, 8)
        drift = 0.6 * drift + rng.uniform(-3.2, 3.0)
        x += drift
        pts.append((x, y))
    branches = []
    for start, side in ((5, 1), (12, -1), (20, 1)):
        if start < len(pts):
            bx, by = pts[start]
            b = [(bx, by)]
            for _ in range(int(rng.integers(4, 9))):
                bx += rng.uniform(1, 6) * side
                by += rng.uniform(3, 7)
                b.append((bx, by))
            branches.append(b)
    core = Mask(W, H).line(pts, 1.1)
    for b in branches:
        core.line(b, 0.6, value=170)
    a = core.alpha()
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    flash = np.exp(-(((xx - 168) / 70) ** 2 + ((yy - 110) / 45) ** 2))
    add(img, rgb("#6d74b8"), 0.55 * flash * (0.3 + cover))
    add(img, rgb("#7f86ff"), 0.9 * blur(a, 6))
    add(img, rgb("#b8c0ff"), 1.2 * blur(a, 1.8))
    screen(img, rgb("#f4f6ff"), a)


def _haze(colour_near, depth):
    """Mix a silhouette colour towards the horizon haze; depth 0 near, 1 far."""
    haze = rgb("#6a4232")
    return (1 - depth) * rgb(colour_near) + depth * haze


def lattice_tower(m, cx, base_y, height, base_w, top_w, sections, width,
                  arms=(), mast=0.0):
    """Draw a tapered lattice tower: two legs, struts and X bracing."""
    top_y = base_y - height

    def half(y):
        t = (base_y - y) / height
        return (base_w * (1 - t) + top_w * t) / 2

    m.line([(cx - base_w / 2, base_y), (cx - top_w / 2, top_y)], width * 1.5)
    m.line([(cx + base_w / 2, base_y), (cx + top_w / 2, top_y)], width * 1.5)
    ys = [base_y - height * (1 - (1 - i / sections) ** 1.25) for i in range(sections + 1)]
    for i in range(sections):
        y0, y1 = ys[i], ys[i + 1]
        h0, h1 = half(y0), half(y1)
        m.line([(cx - h0, y0), (cx + h0, y0)], width)
        m.line([(cx - h0, y0), (cx + h1, y1)], width * 0.8)
        m.line([(cx + h0, y0), (cx - h1, y1)], width * 0.8)
    m.line([(cx - top_w / 2, top_y), (cx + top_w / 2, top_y)], width * 1.3)
    for ay, aw in arms:
        y = base_y - height * ay
        h = half(y)
        m.poly([(cx - h - aw, y), (cx + h + aw, y), (cx + h, y + aw * 0.35),
                (cx - h, y + aw * 0.35)])
        m.line([(cx - h - aw, y), (cx - h, y + aw * 0.35)], width)
        m.line([(cx + h + aw, y), (cx + h, y + aw * 0.35)], width)
    if mast:
        m.line([(cx, top_y), (cx, top_y - mast)], width * 1.2)
    return top_y - mast


def chimney(m, cx, base_y, height, base_w, top_w):
    top_y = base_y - height
    m.poly([(cx - base_w / 2, base_y), (cx + base_w / 2, base_y),
            (cx + top_w / 2, top_y), (cx - top_w / 2, top_y)])
    m.rect(int(cx - top_w / 2 - 1), int(top_y - 2), int(cx + top_w / 2 + 2), int(top_y + 2))
    return top_y


def _smoke(img, rng, x0, y0, drift, rise, width, colour, strength):
    """A plume of puffs leaving a chimney top and bending with the wind."""
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    n = 0.55 * fbm(W, H, rng, 16, octaves=4, gain=0.6) + 0.45 * fbm(W, H, rng, 40, octaves=2)
    dens = np.zeros((H, W), np.float32)
    lift = np.zeros((H, W), np.float32)
    count = 26
    for i in range(count):
        t = i / (count - 1)
        cx = x0 + drift * t ** 1.5 + rng.uniform(-2, 2) * t
        cy = y0 - rise * t - 1
        r = 2.0 + width * t ** 0.85 * rng.uniform(0.8, 1.15)
        d2 = ((xx - cx) ** 2 + ((yy - cy) * 1.15) ** 2) / (r * r)
        puff = np.exp(-d2 * 2.0) * (1 - 0.6 * t)
        dens = dens + puff * (1 - dens)
        lift = np.maximum(lift, puff * (1 - t))
    dens = dens * smoothstep(0.15, 0.65, n + 0.3 * dens)
    # lit from below by the furnace near the mouth, cold grey higher up,
    # silvered on top by the storm
    warm = np.clip(lift * 1.2, 0, 1)[..., None]
    shade = warm * rgb("#8a4a2e") + (1 - warm) * rgb(colour)
    top_edge = np.clip(dens - shift(dens, 3, 0), 0, 1)
    shade = shade + top_edge[..., None] * rgb("#6a7090")
    over(img, shade, np.clip(dens * strength, 0, 0.92))


def _far_skyline(rng):
    m = Mask(W, H)
    x = -4.0
    lights = []
    while x < W:
        w = rng.uniform(8, 26)
        h = rng.uniform(6, 22)
        m.rect(int(x), int(HORIZON - h), int(x + w), H)
        if rng.random() < 0.5:
            for _ in range(int(rng.integers(1, 4))):
                lights.append((x + rng.uniform(2, w - 2), HORIZON - rng.uniform(2, h - 1)))
        if rng.random() < 0.35:
            cw = rng.uniform(2.5, 4)
            chimney(m, x + w * 0.6, HORIZON - h + 1, rng.uniform(12, 30), cw + 1, cw)
        x += w + rng.uniform(-2, 4)
    for cx in (30, 96, 236, 318):
        lattice_tower(m, cx, HORIZON - 4, rng.uniform(34, 50), 10, 3, 5, 0.6)
    return m.alpha(), lights


def _shade_columns(img, alpha, spans, lit_colour, strength):
    """Round shading across vertical shapes (chimneys, tanks): light on the
    left from the furnaces, dark on the right."""
    xx = np.mgrid[0:H, 0:W][1].astype(np.float32)
    for x0, x1, y0, y1 in spans:
        u = np.clip((xx - x0) / max(1.0, x1 - x0), 0, 1)
        band = (xx >= x0) & (xx < x1)
        rows = np.zeros((H, W), bool)
        rows[int(y0):int(y1)] = True
        k = (band & rows) * alpha
        add(img, lit_colour, strength * k * np.clip(1 - u * 1.8, 0, 1) ** 2)
        img *= (1 - 0.35 * k * np.clip(u * 1.6 - 0.6, 0, 1))[..., None]


def _beacon(img, x, y, size=1.0):
    b = Mask(W, H).ellipse(x, y, size, size).alpha()
    add(img, rgb("#ff3a24"), 1.3 * b + 0.9 * blur(b, 2.5) + 0.45 * blur(b, 8))


def paint_scene(seed=1):
    rng = np.random.default_rng(seed)
    img, cover = _sky(rng)
    _lightning(img, rng, cover)

    # Far skyline with a few lit windows.
    far, lights = _far_skyline(rng)
    over(img, _haze("#231819", 0.55), far)
    for lx, ly in lights:
        lm = Mask(W, H).rect(int(lx), int(ly), int(lx) + 1, int(ly) + 1).alpha()
        add(img, rgb("#ffb05a"), 0.8 * lm * far + 0.25 * blur(lm, 2))
    # low haze in front of the skyline
    yy = np.mgrid[0:H, 0:W][0].astype(np.float32)
    fog = np.exp(-((yy - HORIZON + 4) / 14) ** 2)
    over(img, rgb("#7a4a34"), 0.35 * fog)

    # Middle distance: power pylons with cables, chimneys with smoke.
    mid = Mask(W, H)
    pylons = ((40, 122), (236, 136), (338, 108))
    tops = []
    for cx, h in pylons:
        tops.append((cx, lattice_tower(mid, cx, HORIZON + 6, h, 26, 6, 9, 0.8,
                                       arms=((0.72, 11), (0.88, 8)), mast=8)))
    for (xa, ha), (xb, hb) in zip(pylons, pylons[1:]):
        for level, reach in ((0.72, 11), (0.88, 8)):
            ya = HORIZON + 6 - ha * level
            yb = HORIZON + 6 - hb * level
            for side in (-1, 1):
                a = xa + side * (reach + 2)
                b = xb + side * (reach + 2)
                pts = [(a + (b - a) * t, ya + (yb - ya) * t + 18 * t * (1 - t) * 4 * 0.5)
                       for t in np.linspace(0, 1, 30)]
                mid.line(pts, 0.45, value=200)
    chims = ((112, 170, 15, 10), (146, 198, 17, 11), (296, 152, 14, 9))
    chim = []
    for cx, h, bw, tw in chims:
        chim.append((cx, chimney(mid, cx, HORIZON + 10, h, bw, tw)))
    mid_a = mid.alpha()

    for (cx, top), (drift, rise, width) in zip(chim, ((-78, 84, 26), (-96, 96, 32), (-52, 74, 22))):
        _smoke(img, rng, cx, top, drift, rise, width, "#1c1a20", 0.9)

    over(img, _haze("#0e0d12", 0.22), mid_a)
    rim = np.clip(mid_a - shift(mid_a, 0, 2), 0, 1)
    add(img, rgb("#c0642c"), 0.3 * rim)
    _shade_columns(img, mid_a, [(cx - bw / 2, cx + bw / 2, HORIZON + 10 - h, HORIZON + 10)
                                for cx, h, bw, tw in chims], rgb("#9a4a22"), 0.35)
    for cx, top in chim:
        band = Mask(W, H)
        for k in (7, 13):
            band.rect(int(cx - 7), int(top + k), int(cx + 8), int(top + k + 2))
        over(img, rgb("#5a2420"), band.alpha() * mid_a * 0.9)
        # furnace glow from the chimney mouth lighting its smoke
        g = Mask(W, H).ellipse(cx, top - 1, 4, 1.5).alpha()
        add(img, rgb("#ff8a3a"), 0.7 * g + 0.5 * blur(g, 4))
    for cx, top in tops:
        _beacon(img, cx, top)
    for cx, top in chim:
        _beacon(img, cx - 4, top - 1, 0.8)

    # Near layer: a heavy lattice derrick on the left, a second tower, two
    # storage tanks and a walkway.
    near = Mask(W, H)
    d_top = lattice_tower(near, 70, 372, 268, 78, 14, 11, 1.6, arms=((0.8, 16),), mast=16)
    t_top = lattice_tower(near, 214, 372, 150, 46, 10, 8, 1.3, mast=10)
    tanks = ((128, 340, 26), (176, 348, 20))
    for cx, top, r in tanks:
        near.ellipse(cx, top, r, r * 0.32)
        near.rect(int(cx - r), int(top), int(cx + r), 372)
    near.rect(0, 344, 256, 348)  # walkway deck
    near.rect(0, 333, 256, 334)  # hand rail
    for x in range(4, 256, 18):
        near.rect(x, 333, x + 1, 345)
    near_a = near.alpha()
    over(img, rgb("#0b0a0d"), near_a)
    _shade_columns(img, near_a, [(cx - r, cx + r, top, 372) for cx, top, r in tanks],
                   rgb("#7a3a1c"), 0.55)
    tank_bands = Mask(W, H)
    for cx, top, r in tanks:
        for k in range(10, 40, 9):
            tank_bands.rect(int(cx - r), int(top + k), int(cx + r), int(top + k + 1))
    add(img, rgb("#3a2418"), 0.6 * tank_bands.alpha() * near_a)
    rim = np.clip(near_a - shift(near_a, 0, 1), 0, 1)
    add(img, rgb("#e07a38"), 0.5 * rim)
    rim_top = np.clip(near_a - shift(near_a, 1, 0), 0, 1)
    add(img, rgb("#8a96c8"), 0.3 * rim_top)
    _beacon(img, 70, d_top, 1.3)
    _beacon(img, 214, t_top, 1.2)
    for wx, wy in ((60, 210), (84, 268), (121, 356), (180, 362)):
        lamp = Mask(W, H).rect(wx, wy, wx + 2, wy + 1).alpha()
        add(img, rgb("#ffc070"), lamp + 0.5 * blur(lamp, 3))

    _pipes(img)
    _rain(img, rng)
    # vignette
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    v = ((xx - W * 0.45) / (W * 0.75)) ** 2 + ((yy - H * 0.45) / (H * 0.7)) ** 2
    img *= (1 - 0.45 * np.clip(v, 0, 1))[..., None]
    return img


def _cylinder_h(img, x0, x1, yc, r, base, light):
    """A horizontal pipe shaded as a cylinder."""
    yy = np.mgrid[0:H, 0:W][0].astype(np.float32)
    m = Mask(W, H).rect(int(x0), int(yc - r), int(x1), int(yc + r + 1)).alpha()
    u = np.clip((yy - yc) / r, -1, 1)
    shade = np.clip(0.25 + 0.75 * (1 - (u + 0.35) ** 2), 0, 1)
    spec = np.exp(-((u + 0.45) / 0.18) ** 2)
    col = rgb(base) * shade[..., None] + rgb(light) * (0.6 * spec)[..., None]
    over(img, col, m)
    return m


def _pipes(img):
    # supports behind the pipes
    sup = Mask(W, H)
    for x in (34, 150, 236):
        sup.rect(x, 352, x + 5, 412)
    over(img, rgb("#0d0b0c"), sup.alpha())
    # a bank of pipes crossing the foreground
    for k, (yc, r, base) in enumerate(((362, 5, "#2a2626"), (380, 9, "#33292a"),
                                       (401, 7, "#272426"))):
        _cylinder_h(img, 0, W, yc, r, base, "#d8864a")
        flange = Mask(W, H)
        hl = Mask(W, H)
        for x in range(12 + k * 23, W, 71):
            flange.rect(x, int(yc - r - 2), x + 4, int(yc + r + 3))
            hl.rect(x, int(yc - r - 2), x + 1, int(yc + r + 3))
        over(img, rgb("#1e1a1a"), flange.alpha())
        add(img, rgb("#c06a3a"), 0.4 * hl.alpha())
    # a valve wheel on the big pipe
    wheel = Mask(W, H).ellipse(96, 372, 6, 2.2)
    wheel.ellipse(96, 372, 4.4, 1.2, value=0)
    over(img, rgb("#6a2a20"), wheel.alpha())
    # ground below
    g = Mask(W, H).rect(0, 411, W, H).alpha()
    over(img, rgb("#0a0808"), g)


def _rain(img, rng):
    m = Mask(W, H, ss=2)
    for _ in range(300):
        x = rng.uniform(-20, W)
        y = rng.uniform(-20, H)
        ln = rng.uniform(6, 14)
        m.line([(x, y), (x + ln * 0.28, y + ln)], 0.5, value=int(rng.integers(60, 160)))
    add(img, rgb("#8a96b0"), 0.2 * m.alpha())
