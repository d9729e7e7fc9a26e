"""Writers for the launcher's picture and icon files.

Everything is written by hand with struct so that the bytes depend on nothing
but the pixels: uncompressed BI_RGB bitmaps, bottom-up rows padded to 4 bytes.
"""

import struct

import numpy as np

BI_RGB = 0
PELS_PER_METRE = 2835  # 72 dpi


def _info_header(width, height, bits, image_size, colours_used):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, BI_RGB,
                       image_size, PELS_PER_METRE, PELS_PER_METRE,
                       colours_used, 0)


def _rows_24(rgb):
    """rgb: HxWx3 uint8, top-down. Returns bottom-up BGR rows padded to 4."""
    h, w, _ = rgb.shape
    pad = (-w * 3) % 4
    out = bytearray()
    for y in range(h - 1, -1, -1):
        out += rgb[y, :, ::-1].tobytes()
        out += b"\0" * pad
    return bytes(out)


def _rows_8(index):
    h, w = index.shape
    pad = (-w) % 4
    out = bytearray()
    for y in range(h - 1, -1, -1):
        out += index[y].astype(np.uint8).tobytes()
        out += b"\0" * pad
    return bytes(out)


def _palette_bytes(palette):
    """palette: 256x3 uint8 RGB. Returns RGBQUAD entries (B, G, R, 0)."""
    assert palette.shape == (256, 3)
    quads = np.zeros((256, 4), np.uint8)
    quads[:, 0] = palette[:, 2]
    quads[:, 1] = palette[:, 1]
    quads[:, 2] = palette[:, 0]
    return quads.tobytes()


def _file(info_and_data, data_offset):
    size = 14 + len(info_and_data)
    return struct.pack("<2sIHHI", b"BM", size, 0, 0, data_offset) + info_and_data


def bmp24(rgb):
    rgb = np.ascontiguousarray(rgb, np.uint8)
    h, w, _ = rgb.shape
    rows = _rows_24(rgb)
    body = _info_header(w, h, 24, len(rows), 0) + rows
    return _file(body, 14 + 40)


def bmp8(index, palette):
    index = np.ascontiguousarray(index, np.uint8)
    h, w = index.shape
    rows = _rows_8(index)
    body = _info_header(w, h, 8, len(rows), 256) + _palette_bytes(palette) + rows
    return _file(body, 14 + 40 + 256 * 4)


def _and_mask(transparent):
    """transparent: 32x32 bool. 1 bits are transparent; bottom-up rows."""
    h, w = transparent.shape
    row_bytes = ((w + 31) // 32) * 4
    out = bytearray()
    for y in range(h - 1, -1, -1):
        bits = np.packbits(transparent[y].astype(np.uint8))
        out += bits.tobytes() + b"\0" * (row_bytes - len(bits))
    return bytes(out)


def icon_image_8(index, palette, transparent):
    """Raw RT_ICON data: header, palette, XOR rows, AND rows."""
    h, w = index.shape
    xor = _rows_8(index)
    mask = _and_mask(transparent)
    header = _info_header(w, h * 2, 8, len(xor) + len(mask), 0)
    return header + _palette_bytes(palette) + xor + mask


def icon_image_24(rgb, transparent):
    h, w, _ = rgb.shape
    xor = _rows_24(np.ascontiguousarray(rgb, np.uint8))
    mask = _and_mask(transparent)
    header = _info_header(w, h * 2, 24, len(xor) + len(mask), 0)
    return header + xor + mask


def icon_group(entries):
    """entries: list of (width, height, bits, size, id) -> RT_GROUP_ICON data."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    for w, h, bits, size, res_id in entries:
        out += struct.pack("<BBBBHHIH", w % 256, h % 256, 0, 0, 1, bits, size,
                           res_id)
    return out


def ico_file(entries, images):
    """A plain .ico holding the same images, for people to look at."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    blobs = b""
    for (w, h, bits, size, _), data in zip(entries, images):
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, bits, size,
                           offset)
        offset += len(data)
        blobs += data
    return out + blobs
