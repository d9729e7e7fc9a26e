#!/usr/bin/python3
"""Regenerate the launcher's pictures and icon into launcher/res/.

    /usr/bin/python3 tools/art/generate.py [--out DIR] [--preview DIR]

Same bytes on every run: fixed seeds, no clock, fonts from fonts-dejavu-core.
Needs Debian's python3-numpy and python3-pil.
"""

import argparse
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bmpio  # noqa: E402
import buttons  # noqa: E402
import icon  # noqa: E402
from paint import to_uint8  # noqa: E402
from title import paint_title  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# name, picture place in the title (x, y), picture size, window place, shown size
BUTTONS = [
    ("start", (266, 343), (73, 63), (264, 344), (73, 57)),
    ("english", (288, 116), (43, 36), (288, 118), (41, 33)),
    ("portuguese", (288, 78), (44, 36), (288, 80), (41, 33)),
    ("640", (274, 199), (71, 31), (272, 200), (71, 31)),
    ("800", (273, 168), (72, 31), (272, 168), (72, 31)),
]

CLIENT = (353, 418)


def _painters(name):
    if name == "start":
        return buttons.start_plain, buttons.start_lit
    if name in ("english", "portuguese"):
        return (lambda img, area: buttons.flag_plain(img, area, name),
                lambda img, area: buttons.flag_lit(img, area, name))
    return (lambda img, area: buttons.res_plain(img, area, name),
            lambda img, area: buttons.res_lit(img, area, name))


def quantise(rgb8, keep):
    """Adaptive 256-colour palette (median cut) that also holds every colour
    of `keep` exactly. Returns (index array, 256x3 palette)."""
    keep_colours = np.unique(keep.reshape(-1, 3), axis=0)
    keep_colours = keep_colours[:128]
    spare = 256 - len(keep_colours)
    im = Image.fromarray(rgb8, "RGB")
    q = im.quantize(colors=spare, method=Image.Quantize.MEDIANCUT,
                    dither=Image.Dither.NONE)
    cut = np.array(q.getpalette()[:spare * 3], np.uint8).reshape(-1, 3)
    palette = np.zeros((256, 3), np.uint8)
    palette[:len(keep_colours)] = keep_colours
    palette[len(keep_colours):len(keep_colours) + len(cut)] = cut
    # nearest palette entry for every pixel (exact for kept colours)
    flat = rgb8.reshape(-1, 3).astype(np.int32)
    pal = palette.astype(np.int32)
    best = np.zeros(len(flat), np.int64)
    best_d = np.full(len(flat), 1 << 30, np.int64)
    for i, c in enumerate(pal):
        d = ((flat - c) ** 2 * np.array([3, 4, 2])).sum(1)
        better = d < best_d
        best[better] = i
        best_d[better] = d[better]
    return best.reshape(rgb8.shape[:2]).astype(np.uint8), palette


def _safe_area(size, place, window, shown):
    """Where plain artwork may go, in picture coordinates: inside the part of
    the picture the control shows, and inside the part of the title that the
    control covers."""
    dx, dy = window[0] - place[0], window[1] - place[1]
    return (max(0, dx), max(0, dy),
            min(size[0], shown[0], dx + shown[0]), min(size[1], shown[1], dy + shown[1]))


def _check_safe(name, stone, painted, safe):
    """Outside its safe area the artwork leaves the stone untouched."""
    x0, y0, x1, y1 = safe
    changed = (to_uint8(painted) != to_uint8(stone)).any(-1)
    changed[y0:y1, x0:x1] = False
    if changed.any():
        ys, xs = np.nonzero(changed)
        raise SystemExit(f"{name}: artwork outside its safe area at "
                         f"x {xs.min()}..{xs.max()}, y {ys.min()}..{ys.max()}")


def build():
    title = paint_title(seed=7)
    pictures = {}
    for name, (px, py), (pw, ph), (wx, wy), shown in BUTTONS:
        plain_paint, lit_paint = _painters(name)
        stone = title[py:py + ph, px:px + pw].copy()
        safe = _safe_area((pw, ph), (px, py), (wx, wy), shown)
        lit = lit_paint(stone.copy(), (0, 0) + tuple(shown))
        plain_paint(title[py:py + ph, px:px + pw], safe)
        _check_safe(name, stone, title[py:py + ph, px:px + pw], safe)
        pictures[name] = lit
    title8 = to_uint8(title)
    files = {"title.bmp": bmpio.bmp24(title8)}
    previews = {"title": title8}
    for name, (px, py), (pw, ph), _, _ in BUTTONS:
        plain8 = title8[py:py + ph, px:px + pw]
        lit8 = to_uint8(pictures[name])
        # stone that the glow does not reach keeps its exact colours
        ring = np.concatenate([lit8[0], lit8[-1], lit8[:, 0], lit8[:, -1]])
        index, palette = quantise(lit8, ring)
        files[f"{name}-plain.bmp"] = bmpio.bmp24(plain8)
        files[f"{name}-lit.bmp"] = bmpio.bmp8(index, palette)
        previews[f"{name}-plain"] = plain8
        previews[f"{name}-lit"] = palette[index]
    files.update(icon.build_files())
    previews["icon"] = icon.preview()
    return files, previews


def composite(previews, lit):
    """The window as the player sees it: client area with the controls."""
    shot = previews["title"][:CLIENT[1], :CLIENT[0]].copy()
    for name, _, _, (wx, wy), (sw, sh) in BUTTONS:
        pic = previews[f"{name}-lit" if name in lit else f"{name}-plain"]
        shot[wy:wy + sh, wx:wx + sw] = pic[:sh, :sw]
    return shot


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[1])
    ap.add_argument("--out", default=os.path.join(ROOT, "launcher", "res"))
    ap.add_argument("--preview", help="also write PNG previews here")
    args = ap.parse_args()
    files, previews = build()
    os.makedirs(args.out, exist_ok=True)
    for name, data in sorted(files.items()):
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(data)
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        for name, px in previews.items():
            Image.fromarray(px).save(os.path.join(args.preview, name + ".png"))
        for label, lit in (("window", ()), ("window-lit", ("start", "english", "800")),
                           ("window-lit2", ("portuguese", "640"))):
            Image.fromarray(composite(previews, lit)).save(
                os.path.join(args.preview, label + ".png"))


if __name__ == "__main__":
    main()
