#!/usr/bin/env python3
"""Draws the editor's vector icons and writes them as path data (VectorIconData.h).

Each icon is drawn here from simple shapes (polygons, discs, strokes), scaled so that
its bounding box has the listed width / height ratio, and stored in the framework's
binary path format ('n' non-zero winding, 'm' / 'l' points as little-endian floats,
'c' close, 'e' end). Holes are sub-paths wound the other way round.

Run:  python3 gui/lookandfeel/make_vector_icons.py  (rewrites VectorIconData.h)
"""
import math, os, struct

def area(poly):
    return 0.5 * sum(poly[i][0] * poly[(i + 1) % len(poly)][1] - poly[(i + 1) % len(poly)][0] * poly[i][1]
                     for i in range(len(poly)))

def orient(poly, sign):
    """sign +1: clockwise on screen (y down), -1: the other way (a hole)."""
    poly = list(poly)
    if (area(poly) > 0) != (sign > 0):
        poly.reverse()
    return poly

class Icon:
    def __init__(self):
        self.subpaths = []
    def poly(self, pts, sign=1):
        self.subpaths.append(orient(pts, sign))
    def disc(self, cx, cy, r, sign=1, n=48, a0=0.0):
        self.poly([(cx + r * math.cos(a0 + 2 * math.pi * i / n), cy + r * math.sin(a0 + 2 * math.pi * i / n))
                   for i in range(n)], sign)
    def rect(self, x, y, w, h, sign=1):
        self.poly([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], sign)
    def roundrect(self, x, y, w, h, r, sign=1, n=8):
        pts = []
        for cx, cy, a in ((x + w - r, y + r, -90), (x + w - r, y + h - r, 0), (x + r, y + h - r, 90), (x + r, y + r, 180)):
            for i in range(n + 1):
                t = math.radians(a + 90.0 * i / n)
                pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
        self.poly(pts, sign)
    def ring(self, cx, cy, r_out, r_in):
        self.disc(cx, cy, r_out, 1)
        self.disc(cx, cy, r_in, -1)
    def segment(self, a, b, t, sign=1):
        dx, dy = b[0] - a[0], b[1] - a[1]
        L = math.hypot(dx, dy)
        nx, ny = -dy / L * t / 2, dx / L * t / 2
        self.poly([(a[0] + nx, a[1] + ny), (b[0] + nx, b[1] + ny), (b[0] - nx, b[1] - ny), (a[0] - nx, a[1] - ny)], sign)
    def stroke(self, pts, t, round_caps=True):
        """A polyline of thickness t: one quad per segment, discs at the joints."""
        for a, b in zip(pts, pts[1:]):
            self.segment(a, b, t)
        joints = pts if round_caps else pts[1:-1]
        for p in joints:
            self.disc(p[0], p[1], t / 2, 1, n=16)
    def arc_points(self, cx, cy, r, a0, a1, n=32):
        return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
                 cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
    def arc_band(self, cx, cy, r_out, r_in, a0, a1, n=40):
        """A thick arc (angles in degrees, y down) as one closed outline."""
        self.poly(self.arc_points(cx, cy, r_out, a0, a1, n) + self.arc_points(cx, cy, r_in, a1, a0, n))
    def mirrored(self):
        m = Icon()
        xmax = max(x for sp in self.subpaths for x, _ in sp)
        xmin = min(x for sp in self.subpaths for x, _ in sp)
        for sp in self.subpaths:
            m.subpaths.append(list(reversed([(xmax + xmin - x, y) for x, y in sp])))
        return m

# ---------------------------------------------------------------------------------------
def power():
    i = Icon()
    i.arc_band(50, 55, 50, 38, -60, 240)          # broken ring, open at the top
    i.roundrect(44, 3, 12, 55, 6)                  # bar through the gap
    return i

def menu():
    i = Icon()
    for y in (0, 40, 80):
        i.roundrect(0, y, 140, 20, 10)
    return i

def dice():
    i = Icon()
    i.roundrect(0, 0, 100, 100, 16)
    for cx, cy in ((27, 27), (73, 27), (50, 50), (27, 73), (73, 73)):
        i.disc(cx, cy, 9, -1)
    return i

def eraser():
    i = Icon()
    # The eraser, tilted 40 degrees, with a gap between its tip and its sleeve.
    a = math.radians(-40)
    ux, uy, vx, vy = math.cos(a), math.sin(a), -math.sin(a), math.cos(a)
    def pt(s, t):
        return (20 + s * ux + t * vx, 82 + s * uy + t * vy)
    i.poly([pt(0, -40), pt(38, -40), pt(38, 0), pt(0, 0)])
    i.poly([pt(44, -40), pt(110, -40), pt(110, 0), pt(44, 0)])
    i.roundrect(0, 88, 118, 8, 4)                 # the floor line
    return i

def panel_show():
    i = Icon(); i.poly([(0, 0), (178, 0), (89, 100)]); return i

def panel_hide():
    i = Icon(); i.poly([(0, 0), (56, 50), (0, 100)]); return i

def metronome():
    i = Icon()
    i.poly([(18, 0), (38, 0), (56, 92), (0, 92)])  # body
    i.poly([(20, 40), (36, 40), (42, 72), (14, 72)], -1)  # window
    i.segment((28, 70), (46, 22), 5)               # pendulum arm, leaving the window
    i.rect(0, 92, 56, 8)                           # foot
    return i

def phi():
    i = Icon()
    i.ring(50, 50, 40, 31)
    i.segment((8, 92), (92, 8), 10)
    return i

def exp_icon():
    i = Icon()
    i.segment((5, 38), (62, 95), 13)
    i.segment((62, 38), (5, 95), 13)
    # superscript 2
    i.stroke(i.arc_points(95, 20, 13, 190, 360, 12) + [(82, 48), (110, 48)], 8)
    return i

def fuel_pump():
    i = Icon()
    i.roundrect(0, 4, 54, 90, 6)
    i.rect(10, 16, 34, 26, -1)                     # display window
    i.rect(-4, 92, 62, 8)                          # base
    i.stroke([(54, 36), (66, 36), (66, 74), (74, 80), (78, 74), (78, 22), (66, 10)], 7)
    return i

def cross_arrows():
    i = Icon()
    i.rect(45, 15, 10, 70)
    i.rect(15, 45, 70, 10)
    i.poly([(50, 0), (66, 18), (34, 18)])
    i.poly([(50, 100), (34, 82), (66, 82)])
    i.poly([(0, 50), (18, 34), (18, 66)])
    i.poly([(100, 50), (82, 66), (82, 34)])
    return i

def info():
    i = Icon()
    i.disc(50, 50, 50)
    i.disc(50, 27, 8, -1)
    i.roundrect(43, 41, 14, 38, 3, -1)
    return i

def thick_chevron_left():
    i = Icon(); i.poly([(56, 0), (70, 14), (28, 50), (70, 86), (56, 100), (0, 50)]); return i

def undo():
    i = Icon()
    pts = i.arc_points(78, 66, 30, 90, -90, 24)     # curve from the bottom round to the top
    i.stroke([(40, 96)] + pts[:0] + [(78, 96)] + pts[1:] + [(38, 36)], 12)
    i.poly([(42, 10), (0, 36), (42, 62)])          # arrow head pointing left
    return i

def bottom_grid():
    i = Icon()
    for k in (0, 46, 92):
        for d in range(0, 100, 16):
            i.rect(k, d, 8, 8)                     # vertical dotted lines
            i.rect(d, k, 8, 8) if k < 92 else None  # horizontal dotted lines
    i.rect(0, 90, 100, 10)                         # solid bottom edge
    return i

def bikkuri():
    i = Icon()
    i.poly([(0, 0), (61, 0), (44, 68), (17, 68)])
    i.disc(30.5, 87, 13)
    return i

def slide():
    i = Icon()
    pts = i.arc_points(56, 52, 36, 180, -90, 30)   # counter-clockwise hook
    i.stroke(pts, 13)
    i.poly([(2, 44), (38, 44), (20, 80)])          # arrow head at the open end
    return i

def lock(open_):
    i = Icon()
    i.roundrect(0, 46, 82, 54, 8)                  # body
    i.disc(41, 70, 8, -1)                          # keyhole
    if open_:
        # shackle swung up, its left leg free
        i.stroke(i.arc_points(37, 16, 21, 180, 360, 20) + [(58, 48)], 11)
    else:
        i.stroke([(20, 48)] + i.arc_points(41, 28, 21, 180, 360, 20) + [(62, 48)], 11)
    return i

def popup():
    i = Icon()
    i.stroke([(42, 22), (5, 22), (5, 95), (78, 95), (78, 58)], 10)
    i.segment((40, 60), (88, 12), 11)
    i.poly([(58, 0), (100, 0), (100, 42)])
    return i

def connect(apart):
    i = Icon()
    gap, cable = (27, 16) if apart else (0, 30)    # pulled apart: shorter cables, a clear gap
    i.rect(30 - cable, 46, cable, 8)               # cable of the plug
    i.roundrect(30, 12, 42, 76, 6)                 # plug body
    i.rect(72, 30, 24, 9); i.rect(72, 61, 24, 9)   # prongs
    sx = 80 + gap
    i.roundrect(sx, 0, 44, 100, 6)                 # socket
    i.rect(sx + 44, 46, cable - 4, 8)              # cable of the socket
    return i

def close_ring():
    i = Icon()
    i.ring(50, 50, 50, 40)
    i.segment((30, 30), (70, 70), 10)
    i.segment((70, 30), (30, 70), 10)
    return i

def thin_chevron_right(t):
    i = Icon(); i.poly([(0, t), (t, 0), (64, 50), (t, 100), (0, 100 - t), (64 - 1.6 * t, 50)]); return i

def skip():
    i = Icon(); i.poly([(0, 0), (50, 50), (0, 100)]); i.rect(54, 0, 13, 100); return i

def mute():
    i = Icon()
    i.rect(0, 33, 24, 34)
    i.poly([(24, 33), (58, 3), (58, 97), (24, 67)])
    i.segment((80, 34), (112, 66), 9)
    i.segment((112, 34), (80, 66), 9)
    return i

def reload_():
    i = Icon()
    i.arc_band(50, 52, 46, 34, -60, 150, 40)       # solid part of the circle
    for a0 in (162, 192, 222):                     # the tail dissolving into dashes
        i.arc_band(50, 52, 46, 34, a0, a0 + 16, 6)
    i.poly([(64, 0), (100, 22), (62, 40)])         # arrow head
    return i

def equal():
    i = Icon(); i.roundrect(0, 0, 145, 38, 19); i.roundrect(0, 62, 145, 38, 19); return i

def question():
    i = Icon()
    i.stroke(i.arc_points(40, 30, 27, 180, 405, 24) + [(40, 58), (40, 68)], 14)
    i.disc(40, 88, 10)
    return i

def center_arrows():
    i = Icon()
    for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        def p(x, y):
            return (50 + sx * (x - 50), 50 + sy * (y - 50))
        i.segment(p(4, 4), p(30, 30), 9)
        i.poly([p(42, 42), p(14, 36), p(36, 14)])
    return i

def wave():
    i = Icon()
    i.stroke([(5, 75), (48, 75), (60, 5), (72, 95), (80, 75), (115, 75)], 9)
    return i

def camera():
    i = Icon()
    i.roundrect(0, 18, 111, 82, 10)
    i.roundrect(32, 4, 44, 20, 5)
    i.disc(55, 59, 28, -1)
    i.disc(55, 59, 18)
    i.rect(88, 28, 12, 8, -1)
    return i

def stopwatch():
    i = Icon()
    i.ring(41.5, 58.5, 41.5, 33)
    i.segment((41.5, 58.5), (41.5, 34), 7)
    i.disc(41.5, 58.5, 5)
    i.rect(34, 0, 15, 9)
    i.rect(37.5, 9, 8, 10)
    return i

def keyboard():
    i = Icon()
    i.rect(0, 0, 124, 100)
    i.rect(6, 6, 112, 88, -1)
    kw = 112 / 5.0
    for k in range(1, 5):
        i.rect(6 + k * kw - 2, 55, 4, 40)          # key separators below the black keys
    for k in (1, 2, 4):
        i.rect(6 + k * kw - 8, 4, 16, 55)          # black keys
    return i

def tick():
    i = Icon(); i.stroke([(8, 56), (40, 88), (108, 12)], 16); return i

def target_plus():
    i = Icon()
    i.disc(50, 50, 50)
    a, b = 8, 30
    i.poly([(50 - a, 50 - b), (50 + a, 50 - b), (50 + a, 50 - a), (50 + b, 50 - a), (50 + b, 50 + a), (50 + a, 50 + a),
            (50 + a, 50 + b), (50 - a, 50 + b), (50 - a, 50 + a), (50 - b, 50 + a), (50 - b, 50 - a), (50 - a, 50 - a)], -1)
    return i

ICONS = [
    ("onoffSvgData", 0.98, power),
    ("menuSvgData", 1.40, menu),
    ("diceSvgData", 1.00, dice),
    ("eraserSvgData", 1.14, eraser),
    ("panelShowSvgData", 1.78, panel_show),
    ("panelHideSvgData", 0.56, panel_hide),
    ("svgMetronome", 0.56, metronome),
    ("svgPhi", 1.00, phi),
    ("svgExp", 1.18, exp_icon),
    ("svgSat", 0.80, fuel_pump),
    ("ddArrowSvgData", 1.00, cross_arrows),
    ("infoSvgData", 1.00, info),
    ("arrowLeftSvgData", 0.70, thick_chevron_left),
    ("arrowRightSvgData", 0.70, lambda: thick_chevron_left().mirrored()),
    ("undoSvgData", 1.33, undo),
    ("redoSvgData", 1.33, lambda: undo().mirrored()),
    ("svgBottom", 1.00, bottom_grid),
    ("svgBikkuri", 0.61, bikkuri),
    ("svgSlide", 1.06, slide),
    ("lockCloseSvg", 0.82, lambda: lock(False)),
    ("lockOpenSvg", 0.78, lambda: lock(True)),
    ("svgPopup", 1.00, popup),
    ("svgConnect", 1.50, lambda: connect(False)),
    ("svgConnect2", 1.53, lambda: connect(True)),
    ("svgClose", 1.00, close_ring),
    ("svgOrderArrowRight", 0.64, lambda: thin_chevron_right(9)),
    ("svgOrderArrowLeft", 0.64, lambda: thin_chevron_right(9).mirrored()),
    ("svgSkip", 0.67, skip),
    ("svgMute", 1.22, mute),
    ("svgReload", 1.02, reload_),
    ("svgRightArrow", 0.64, lambda: thin_chevron_right(7)),
    ("svgLeftArrow", 0.64, lambda: thin_chevron_right(7).mirrored()),
    ("svgEqual", 1.45, equal),
    ("svgQuestion", 0.80, question),
    ("svgCenter", 1.00, center_arrows),
    ("svgWave", 1.20, wave),
    ("svgCamera", 1.11, camera),
    ("svgSwatch", 0.83, stopwatch),
    ("svgKey", 1.24, keyboard),
    ("tickSvgData", 1.16, tick),
    ("svgTarget2", 1.00, target_plus),
]

def encode(icon, aspect):
    xs = [x for sp in icon.subpaths for x, _ in sp]
    ys = [y for sp in icon.subpaths for _, y in sp]
    x0, y0, w, h = min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)
    sy = 100.0 / h
    sx = aspect * 100.0 / w
    out = bytearray(b"n")
    for sp in icon.subpaths:
        for k, (x, y) in enumerate(sp):
            out += (b"m" if k == 0 else b"l") + struct.pack("<ff", round((x - x0) * sx, 3), round((y - y0) * sy, 3))
        out += b"c"
    out += b"e"
    return bytes(out), (w / h) / aspect

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    lines = ["#pragma once", "",
             "// Path data of the editor's vector icons, in the framework's binary path format",
             "// (read with juce::Path::loadPathFromData). Written by make_vector_icons.py; edit the",
             "// drawings there and run it again.", "", "namespace vykicons", "{"]
    for name, aspect, make in ICONS:
        data, stretch = encode(make(), aspect)
        assert 0.8 < stretch < 1.25, (name, stretch)
        body = ", ".join("0x%02x" % b for b in data)
        wrapped = []
        while body:
            cut = body[:96].rfind(",") + 1 if len(body) > 96 else len(body)
            wrapped.append("    " + body[:cut].strip())
            body = body[cut:]
        lines.append("// aspect %.2f" % aspect)
        lines.append("inline constexpr unsigned char %s[] = {" % name)
        lines += wrapped
        lines.append("};")
    lines += ["}", ""]
    with open(os.path.join(here, "VectorIconData.h"), "w") as f:
        f.write("\n".join(lines))

if __name__ == "__main__":
    main()
