#!/usr/bin/python3
# Writes the screens' SVGs (title, buttons, windows, HUD plates, game-over sign, enemy portraits)
# into data/sprites/ui/. Same look as the arena and the life bar: dark outline, iron rims, wood
# panels, brass studs, red and blue banners. Plain SVG for SDL2_image's nanosvg: paths, circles,
# rects, fills, strokes, opacity and userSpaceOnUse gradients.
#
# The wordmarks are the letters of Goudy Bookletter 1911 (Debian's fonts-goudybookletter) traced
# into paths with fontTools (python3-fonttools: run with Debian's /usr/bin/python3), so the game
# needs no font of its own for them.
import math
import os

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "sprites", "ui")
WORD_FONT = "/usr/share/fonts/opentype/sortsmill/GoudyBookletter1911.otf"

INK = "#2f2b33"     # the arena's outline
DEEP = "#17151b"    # the life bar's outline
GOLD = "#e8b53a"
RED = "#b3242d"
RED_DARK = "#7d1820"
BLUE = "#2d4f9a"
WOOD = "#9a6a40"
WOOD_DARK = "#6b4629"


def f(v):
    s = f"{v:.1f}"
    return s[:-2] if s.endswith(".0") else s


def svg(w, h, body, defs=""):
    d = f"  <defs>\n{defs}  </defs>\n" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{f(w)}" height="{f(h)}" '
            f'viewBox="0 0 {f(w)} {f(h)}">\n{d}{body}</svg>\n')


def linear(id_, x1, y1, x2, y2, items):
    stops = "".join(f'      <stop offset="{o}" stop-color="{c}"/>\n' for o, c in items)
    return (f'    <linearGradient id="{id_}" gradientUnits="userSpaceOnUse" x1="{f(x1)}" y1="{f(y1)}" '
            f'x2="{f(x2)}" y2="{f(y2)}">\n{stops}    </linearGradient>\n')


def radial(id_, cx, cy, r, items):
    stops = "".join(f'      <stop offset="{o}" stop-color="{c}"/>\n' for o, c in items)
    return (f'    <radialGradient id="{id_}" gradientUnits="userSpaceOnUse" cx="{f(cx)}" cy="{f(cy)}" '
            f'r="{f(r)}">\n{stops}    </radialGradient>\n')


def iron(id_, y0, y1):
    return linear(id_, 0, y0, 0, y1, [(0, "#d4d8de"), (0.35, "#8e949c"), (0.65, "#5e636b"), (1, "#34373d")])


def brass(id_, y0, y1):
    return linear(id_, 0, y0, 0, y1, [(0, "#ffe7a0"), (0.5, "#d9a13a"), (1, "#8a5a16")])


def wood(id_, y0, y1):
    return linear(id_, 0, y0, 0, y1, [(0, "#b98454"), (0.5, WOOD), (1, WOOD_DARK)])


def rr(x, y, w, h, r):
    """A rounded rectangle as a path."""
    return (f"M{f(x + r)} {f(y)} L{f(x + w - r)} {f(y)} Q{f(x + w)} {f(y)} {f(x + w)} {f(y + r)} "
            f"L{f(x + w)} {f(y + h - r)} Q{f(x + w)} {f(y + h)} {f(x + w - r)} {f(y + h)} "
            f"L{f(x + r)} {f(y + h)} Q{f(x)} {f(y + h)} {f(x)} {f(y + h - r)} "
            f"L{f(x)} {f(y + r)} Q{f(x)} {f(y)} {f(x + r)} {f(y)} Z")


def stud(x, y, r=5):
    return (f'  <circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="url(#brass)" stroke="{DEEP}" stroke-width="2"/>\n'
            f'  <circle cx="{f(x - r * 0.3)}" cy="{f(y - r * 0.3)}" r="{f(r * 0.35)}" fill="#fff6d0"/>\n')


def grain(x, y, w, h, n, seed):
    """Wood grain lines across a panel."""
    out = ""
    for i in range(n):
        yy = y + h * (i + 0.5) / n
        wob = 3 * math.sin(seed + i * 1.7)
        out += (f'  <path d="M{f(x + 8)} {f(yy)} Q{f(x + w * 0.35)} {f(yy + wob)} {f(x + w * 0.6)} {f(yy - wob * 0.6)} '
                f'T{f(x + w - 8)} {f(yy + wob * 0.4)}" stroke="{WOOD_DARK}" stroke-width="2" fill="none" opacity="0.45"/>\n')
    return out


def write(name, text):
    with open(os.path.join(OUT_DIR, name + ".svg"), "w") as fh:
        fh.write(text)


# ---------------------------------------------------------------- lettering

def word_path(text, size, tracking=0.04):
    """The text's outline as one SVG path, baseline at y = 0, left edge at x = 0; and its width."""
    font = TTFont(WORD_FONT)
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    upm = font["head"].unitsPerEm
    k = size / upm
    x = 0.0
    parts = []
    for ch in text:
        name = cmap.get(ord(ch))
        if name is None:
            continue
        g = glyphs[name]
        pen = SVGPathPen(glyphs, ntos=lambda v: f(v))
        g.draw(TransformPen(pen, (k, 0, 0, -k, x, 0)))
        parts.append(pen.getCommands())
        x += g.width * k + size * tracking
    return " ".join(parts), x - size * tracking


def lettering(text, size, cx, baseline, fill, outline, outline_w, shadow=True):
    d, w = word_path(text, size)
    tx = cx - w / 2
    out = ""
    if shadow:
        out += (f'  <path transform="translate({f(tx + size * 0.04)} {f(baseline + size * 0.05)})" d="{d}" '
                f'fill="{DEEP}" opacity="0.55"/>\n')
    out += (f'  <path transform="translate({f(tx)} {f(baseline)})" d="{d}" fill="none" stroke="{outline}" '
            f'stroke-width="{f(outline_w)}" stroke-linejoin="round"/>\n')
    out += f'  <path transform="translate({f(tx)} {f(baseline)})" d="{d}" fill="{fill}"/>\n'
    return out


# ---------------------------------------------------------------- pieces

def sword(cx, cy, length, angle, blade="#d4d8de"):
    """A sword centred on (cx, cy), turned `angle` degrees from pointing up."""
    t = math.radians(angle)
    ux, uy = math.sin(t), -math.cos(t)   # along the blade, to the tip
    nx, ny = -uy, ux
    def p(a, b):
        return f"{f(cx + ux * a + nx * b)} {f(cy + uy * a + ny * b)}"
    L = length / 2
    bw = length * 0.035
    out = (f'  <path d="M{p(L, 0)} L{p(L - bw * 3, bw)} L{p(-L * 0.45, bw)} L{p(-L * 0.45, -bw)} '
           f'L{p(L - bw * 3, -bw)} Z" fill="{blade}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>\n')
    out += f'  <path d="M{p(L - bw * 4, 0)} L{p(-L * 0.4, 0)}" stroke="#ffffff" stroke-width="3" opacity="0.6"/>\n'
    out += (f'  <path d="M{p(-L * 0.45, bw * 5)} L{p(-L * 0.52, bw * 5)} L{p(-L * 0.52, -bw * 5)} '
            f'L{p(-L * 0.45, -bw * 5)} Z" fill="url(#brass)" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>\n')
    out += (f'  <path d="M{p(-L * 0.52, bw * 0.9)} L{p(-L * 0.88, bw * 0.9)} L{p(-L * 0.88, -bw * 0.9)} '
            f'L{p(-L * 0.52, -bw * 0.9)} Z" fill="{WOOD_DARK}" stroke="{INK}" stroke-width="4"/>\n')
    ex, ey = cx - ux * L * 0.94, cy - uy * L * 0.94
    out += f'  <circle cx="{f(ex)}" cy="{f(ey)}" r="{f(bw * 2.2)}" fill="url(#brass)" stroke="{INK}" stroke-width="4"/>\n'
    return out


def shield(cx, cy, w, h, field, charge=True):
    top = cy - h / 2
    d = (f"M{f(cx - w / 2)} {f(top)} L{f(cx + w / 2)} {f(top)} L{f(cx + w / 2)} {f(cy + h * 0.05)} "
         f"Q{f(cx + w / 2)} {f(cy + h * 0.38)} {f(cx)} {f(cy + h / 2)} "
         f"Q{f(cx - w / 2)} {f(cy + h * 0.38)} {f(cx - w / 2)} {f(cy + h * 0.05)} Z")
    out = f'  <path d="{d}" fill="{field}" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>\n'
    inner = (f"M{f(cx - w * 0.4)} {f(top + h * 0.07)} L{f(cx + w * 0.4)} {f(top + h * 0.07)} "
             f"L{f(cx + w * 0.4)} {f(cy + h * 0.04)} Q{f(cx + w * 0.4)} {f(cy + h * 0.32)} {f(cx)} {f(cy + h * 0.41)} "
             f"Q{f(cx - w * 0.4)} {f(cy + h * 0.32)} {f(cx - w * 0.4)} {f(cy + h * 0.04)} Z")
    out += f'  <path d="{inner}" fill="none" stroke="{GOLD}" stroke-width="6" stroke-linejoin="round"/>\n'
    if charge:
        # A crown: the arena banners' charge.
        s = w * 0.32
        y = cy - h * 0.08
        out += (f'  <path d="M{f(cx - s)} {f(y + s * 0.5)} L{f(cx - s)} {f(y - s * 0.3)} L{f(cx - s * 0.5)} {f(y + s * 0.1)} '
                f'L{f(cx)} {f(y - s * 0.5)} L{f(cx + s * 0.5)} {f(y + s * 0.1)} L{f(cx + s)} {f(y - s * 0.3)} '
                f'L{f(cx + s)} {f(y + s * 0.5)} Z" fill="{GOLD}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>\n')
    return out


def ribbon(x, y, w, h, fill, dark, tail=60):
    """A banner ribbon with folded tails, centre band from x to x + w."""
    out = ""
    for side in (-1, 1):
        ex = x if side < 0 else x + w
        ox = ex + side * tail
        out += (f'  <path d="M{f(ex)} {f(y + h * 0.25)} L{f(ox)} {f(y + h * 0.25)} L{f(ox - side * tail * 0.35)} '
                f'{f(y + h * 0.75)} L{f(ox)} {f(y + h * 1.25)} L{f(ex)} {f(y + h * 1.25)} Z" fill="{dark}" '
                f'stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>\n')
    out += (f'  <path d="M{f(x)} {f(y)} Q{f(x + w / 2)} {f(y - h * 0.18)} {f(x + w)} {f(y)} L{f(x + w)} {f(y + h)} '
            f'Q{f(x + w / 2)} {f(y + h * 0.82)} {f(x)} {f(y + h)} Z" fill="{fill}" stroke="{INK}" stroke-width="6" '
            f'stroke-linejoin="round"/>\n')
    out += (f'  <path d="M{f(x + 14)} {f(y + 12)} Q{f(x + w / 2)} {f(y - h * 0.18 + 12)} {f(x + w - 14)} {f(y + 12)}" '
            f'stroke="{GOLD}" stroke-width="4" fill="none"/>\n')
    out += (f'  <path d="M{f(x + 14)} {f(y + h - 12)} Q{f(x + w / 2)} {f(y + h * 0.82 - 12)} {f(x + w - 14)} {f(y + h - 12)}" '
            f'stroke="{GOLD}" stroke-width="4" fill="none"/>\n')
    return out


# ---------------------------------------------------------------- sprites

def title():
    W, H = 1400, 520
    defs = brass("brass", 0, H) + linear("field", 0, 60, 0, 460, [(0, "#c8323c"), (1, RED_DARK)])
    body = sword(W / 2, 250, 470, -52) + sword(W / 2, 250, 470, 52)
    body += shield(W / 2, 230, 250, 300, "url(#field)")
    body += ribbon(150, 300, W - 300, 150, RED, RED_DARK, tail=90)
    body += lettering("Bastion Brawl", 150, W / 2, 420, "#ffe9a8", DEEP, 16)
    return svg(W, H, body, defs)


def plank_button(W=440, H=128):
    defs = iron("iron", 0, H) + wood("wood", 10, H - 10) + brass("brass", 0, H)
    body = f'  <path d="{rr(2, 2, W - 4, H - 4, 26)}" fill="{DEEP}"/>\n'
    body += f'  <path d="{rr(6, 6, W - 12, H - 12, 22)}" fill="url(#iron)"/>\n'
    body += f'  <path d="{rr(18, 18, W - 36, H - 36, 14)}" fill="url(#wood)" stroke="{DEEP}" stroke-width="3"/>\n'
    body += grain(18, 18, W - 36, H - 36, 3, 0.4)
    body += f'  <path d="M{30} {24} L{W - 30} {24}" stroke="#ffffff" stroke-width="3" opacity="0.35" stroke-linecap="round"/>\n'
    for x in (12, W - 12):
        for y in (H * 0.3, H * 0.7):
            body += stud(x, y, 5)
    return svg(W, H, body, defs)


def round_button(S=160, field="url(#wood)"):
    defs = iron("iron", 0, S) + wood("wood", 20, S - 20) + brass("brass", 0, S)
    c = S / 2
    body = f'  <circle cx="{f(c)}" cy="{f(c)}" r="{f(c - 2)}" fill="{DEEP}"/>\n'
    body += f'  <circle cx="{f(c)}" cy="{f(c)}" r="{f(c - 6)}" fill="url(#iron)"/>\n'
    body += f'  <circle cx="{f(c)}" cy="{f(c)}" r="{f(c - 20)}" fill="{field}" stroke="{DEEP}" stroke-width="3"/>\n'
    for a in range(0, 360, 60):
        t = math.radians(a + 30)
        body += stud(c + (c - 13) * math.cos(t), c + (c - 13) * math.sin(t), 4)
    return svg(S, S, body, defs)


def icon(kind):
    S = 128
    c = S / 2
    w = "#fff1c0"
    s = ""
    if kind in ("music", "music_off"):
        s += (f'  <path d="M50 90 L50 30 L96 20 L96 80" fill="none" stroke="{INK}" stroke-width="18" stroke-linejoin="round"/>\n'
              f'  <path d="M50 90 L50 30 L96 20 L96 80" fill="none" stroke="{w}" stroke-width="9" stroke-linejoin="round"/>\n')
        for x, y in ((40, 92), (86, 82)):
            s += f'  <ellipse cx="{x}" cy="{y}" rx="15" ry="11" fill="{w}" stroke="{INK}" stroke-width="5"/>\n'
    if kind in ("sound", "sound_off"):
        s += (f'  <path d="M24 50 L44 50 L70 28 L70 100 L44 78 L24 78 Z" fill="{w}" stroke="{INK}" stroke-width="6" '
              f'stroke-linejoin="round"/>\n')
        if kind == "sound":
            for r in (20, 34):
                s += (f'  <path d="M{80} {f(c - r * 0.8)} Q{f(80 + r * 0.7)} {f(c)} {80} {f(c + r * 0.8)}" fill="none" '
                      f'stroke="{INK}" stroke-width="12" stroke-linecap="round"/>\n'
                      f'  <path d="M{80} {f(c - r * 0.8)} Q{f(80 + r * 0.7)} {f(c)} {80} {f(c + r * 0.8)}" fill="none" '
                      f'stroke="{w}" stroke-width="5" stroke-linecap="round"/>\n')
    if kind.endswith("_off"):
        s += (f'  <path d="M22 22 L106 106" stroke="{INK}" stroke-width="20" stroke-linecap="round"/>\n'
              f'  <path d="M22 22 L106 106" stroke="#e0413c" stroke-width="10" stroke-linecap="round"/>\n')
    if kind == "stats":
        for i, hgt in enumerate((34, 62, 48, 80)):
            x = 22 + i * 22
            s += f'  <rect x="{x}" y="{104 - hgt}" width="16" height="{hgt}" fill="{w}" stroke="{INK}" stroke-width="5"/>\n'
        s += f'  <path d="M16 106 L112 106" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>\n'
    if kind == "close":
        for d in ("M34 34 L94 94", "M94 34 L34 94"):
            s += (f'  <path d="{d}" stroke="{INK}" stroke-width="26" stroke-linecap="round"/>\n'
                  f'  <path d="{d}" stroke="{w}" stroke-width="13" stroke-linecap="round"/>\n')
    if kind == "star":
        pts = []
        for i in range(10):
            r = 56 if i % 2 == 0 else 24
            t = math.radians(i * 36)
            pts.append(f"{f(c + r * math.sin(t))} {f(c - r * math.cos(t) + 4)}")
        defs = brass("brass", 10, 118)
        s += f'  <path d="M{" L".join(pts)} Z" fill="url(#brass)" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>\n'
        s += f'  <path d="M{f(c - 12)} {f(c - 20)} L{f(c - 4)} {f(c - 34)}" stroke="#fff6d0" stroke-width="5" stroke-linecap="round"/>\n'
        return svg(S, S, s, defs)
    if kind == "clock":
        defs = brass("brass", 10, 118)
        s += f'  <circle cx="{c}" cy="{c}" r="50" fill="url(#brass)" stroke="{INK}" stroke-width="7"/>\n'
        s += f'  <circle cx="{c}" cy="{c}" r="38" fill="#fff1c0" stroke="{INK}" stroke-width="4"/>\n'
        s += f'  <path d="M{c} {c} L{c} 36 M{c} {c} L86 {c}" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>\n'
        return svg(S, S, s, defs)
    if kind == "skull":
        s += (f'  <path d="M24 60 Q24 16 64 16 Q104 16 104 60 Q104 80 90 86 L90 104 L38 104 L38 86 Q24 80 24 60 Z" '
              f'fill="#f1ead8" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>\n')
        for x in (46, 82):
            s += f'  <ellipse cx="{x}" cy="62" rx="12" ry="13" fill="{INK}"/>\n'
        s += f'  <path d="M64 74 L58 86 L70 86 Z" fill="{INK}"/>\n'
        for x in (52, 64, 76):
            s += f'  <path d="M{x} 92 L{x} 104" stroke="{INK}" stroke-width="4"/>\n'
        return svg(S, S, s)
    return svg(S, S, s)


def start_plate():
    """The hold-to-play plate: a shield of iron and brass with a finger's print in the middle."""
    W, H = 560, 300
    defs = iron("iron", 0, H) + brass("brass", 0, H) + linear("field", 0, 20, 0, H - 20,
                                                              [(0, "#c8323c"), (1, RED_DARK)])
    body = f'  <path d="{rr(4, 4, W - 8, H - 8, 80)}" fill="{DEEP}"/>\n'
    body += f'  <path d="{rr(10, 10, W - 20, H - 20, 74)}" fill="url(#iron)"/>\n'
    body += f'  <path d="{rr(30, 30, W - 60, H - 60, 56)}" fill="url(#field)" stroke="{DEEP}" stroke-width="4"/>\n'
    body += f'  <path d="{rr(44, 44, W - 88, H - 88, 44)}" fill="none" stroke="{GOLD}" stroke-width="5"/>\n'
    # the print: concentric arcs where the finger goes
    cx, cy = W / 2, 128
    for i, r in enumerate((14, 26, 38, 50, 62)):
        op = 0.9 - i * 0.12
        body += (f'  <path d="M{f(cx - r)} {f(cy + r * 0.3)} Q{f(cx - r)} {f(cy - r * 1.15)} {f(cx)} {f(cy - r * 1.15)} '
                 f'Q{f(cx + r)} {f(cy - r * 1.15)} {f(cx + r)} {f(cy + r * 0.3)}" fill="none" stroke="#ffe7a0" '
                 f'stroke-width="6" stroke-linecap="round" opacity="{f(op)}"/>\n')
    for x in (36, W - 36):
        for y in (H * 0.3, H * 0.7):
            body += stud(x - (8 if x < W / 2 else -8), y, 7)
    return svg(W, H, body, defs)


def window_frame():
    W, H = 1300, 820
    defs = iron("iron", 0, H) + wood("wood", 40, H - 40) + brass("brass", 0, H)
    body = f'  <path d="{rr(4, 4, W - 8, H - 8, 40)}" fill="{DEEP}"/>\n'
    body += f'  <path d="{rr(12, 12, W - 24, H - 24, 34)}" fill="url(#iron)"/>\n'
    body += f'  <path d="{rr(40, 40, W - 80, H - 80, 18)}" fill="url(#wood)" stroke="{DEEP}" stroke-width="4"/>\n'
    # planks
    for i in range(1, 6):
        y = 40 + (H - 80) * i / 6
        body += f'  <path d="M42 {f(y)} L{W - 42} {f(y)}" stroke="{WOOD_DARK}" stroke-width="4" opacity="0.7"/>\n'
    body += grain(40, 40, W - 80, H - 80, 12, 1.1)
    # iron corner plates with studs
    for cx, cy, sx, sy in ((40, 40, 1, 1), (W - 40, 40, -1, 1), (40, H - 40, 1, -1), (W - 40, H - 40, -1, -1)):
        d = (f"M{f(cx)} {f(cy)} L{f(cx + sx * 110)} {f(cy)} L{f(cx + sx * 110)} {f(cy + sy * 22)} "
             f"L{f(cx + sx * 22)} {f(cy + sy * 110)} L{f(cx)} {f(cy + sy * 110)} Z")
        body += f'  <path d="{d}" fill="url(#iron)" stroke="{DEEP}" stroke-width="4" stroke-linejoin="round"/>\n'
        body += stud(cx + sx * 22, cy + sy * 22, 8)
    for x in range(160, W - 120, 140):
        body += stud(x, 26, 5) + stud(x, H - 26, 5)
    return svg(W, H, body, defs)


def window_banner():
    W, H = 820, 170
    body = ribbon(90, 20, W - 180, 110, BLUE, "#1d3468", tail=80)
    return svg(W, H, body)


def red_banner():
    W, H = 900, 170
    body = ribbon(90, 20, W - 180, 110, RED, RED_DARK, tail=80)
    return svg(W, H, body)


def circle():
    S = 260
    c = S / 2
    defs = radial("glow", c, c, c, [(0, "#fff6d0"), (0.55, "#ffe7a0"), (1, "#d9a13a")]) + brass("brass", 0, S)
    body = f'  <circle cx="{c}" cy="{c}" r="{c - 4}" fill="{DEEP}" opacity="0.55"/>\n'
    body += f'  <circle cx="{c}" cy="{c}" r="{c - 14}" fill="none" stroke="url(#brass)" stroke-width="18"/>\n'
    body += f'  <circle cx="{c}" cy="{c}" r="{c - 14}" fill="none" stroke="{DEEP}" stroke-width="3"/>\n'
    body += f'  <circle cx="{c}" cy="{c}" r="{c - 32}" fill="#2f2b33" opacity="0.6"/>\n'
    body += (f'  <path d="M{f(c - 30)} {f(c - 48)} L{f(c + 52)} {f(c)} L{f(c - 30)} {f(c + 48)} Z" fill="url(#glow)" '
             f'stroke="{DEEP}" stroke-width="6" stroke-linejoin="round"/>\n')
    return svg(S, S, body, defs)


def hud_plate():
    W, H = 300, 96
    defs = iron("iron", 0, H) + brass("brass", 0, H)
    body = f'  <path d="{rr(2, 2, W - 4, H - 4, 46)}" fill="{DEEP}" opacity="0.85"/>\n'
    body += f'  <path d="{rr(6, 6, W - 12, H - 12, 42)}" fill="#2f2b33" opacity="0.8" stroke="url(#iron)" stroke-width="5"/>\n'
    body += stud(W - 22, H / 2, 5)
    return svg(W, H, body, defs)


def gameover_stroke():
    """A red painted stroke across the screen; it fills from the left."""
    W, H = 1700, 260
    defs = linear("paint", 0, 20, 0, H - 20, [(0, "#c8323c"), (1, RED_DARK)])
    top = "M20 70 Q200 30 420 52 Q700 20 980 46 Q1260 22 1500 48 Q1620 36 1690 64"
    bot = "L1670 190 Q1500 230 1260 206 Q980 236 700 210 Q420 238 200 212 Q90 226 30 196 Z"
    body = f'  <path d="{top} {bot}" fill="{DEEP}" transform="translate(0 8)" opacity="0.5"/>\n'
    body += f'  <path d="{top} {bot}" fill="url(#paint)" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>\n'
    for y, op in ((90, 0.25), (170, 0.2)):
        body += f'  <path d="M80 {y} Q800 {y - 24} 1620 {y}" stroke="#ffffff" stroke-width="6" fill="none" opacity="{op}"/>\n'
    return svg(W, H, body, defs)


def gameover_sign():
    W, H = 1500, 260
    body = lettering("Game Over", 190, W / 2, 200, "#ffe9a8", DEEP, 18)
    return svg(W, H, body)


def portrait_frame(inner="", extra_defs=""):
    S = 120
    defs = iron("iron", 0, S) + brass("brass", 0, S) + linear("back", 0, 10, 0, S - 10, [(0, "#4a4452"), (1, "#26222b")])
    defs += extra_defs
    body = f'  <path d="{rr(3, 3, S - 6, S - 6, 16)}" fill="{DEEP}"/>\n'
    body += f'  <path d="{rr(7, 7, S - 14, S - 14, 13)}" fill="url(#back)" stroke="url(#iron)" stroke-width="6"/>\n'
    body += inner
    return svg(S, S, body, defs)


def knight_portrait():
    # The knight's helm: iron, a slit visor, a red plume; its shield's blue beside it.
    inner = (f'  <path d="M60 16 Q76 10 90 20 Q78 22 70 30 Z" fill="{RED}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>\n'
             f'  <path d="M32 58 Q32 24 60 24 Q88 24 88 58 L88 90 Q74 100 60 100 Q46 100 32 90 Z" fill="url(#iron)" '
             f'stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n'
             f'  <path d="M38 56 L82 56 L82 64 L38 64 Z" fill="{INK}"/>\n'
             f'  <path d="M60 30 L60 96" stroke="{INK}" stroke-width="3"/>\n'
             f'  <path d="M44 76 L52 76 M68 76 L76 76 M44 84 L52 84 M68 84 L76 84" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>\n'
             f'  <path d="M40 34 Q48 28 58 28" stroke="#ffffff" stroke-width="3" fill="none" opacity="0.7"/>\n')
    return portrait_frame(inner)


# The other types, front on, in the colours and marks of their own sprites, so each reads at a
# glance at the table's small size: a silhouette first (hat, hood, helm), then one sign.
SKIN = [(0, "#f3c9a0"), (0.4, "#dba37a"), (1, "#b07650")]


def face(top=50, bottom=100, w=22, cx=60):
    """A face seen from the front; the skin gradient must be defined as #skin."""
    d = (f"M{f(cx - w)} {f(top + 14)} Q{f(cx - w)} {f(top)} {f(cx)} {f(top)} Q{f(cx + w)} {f(top)} {f(cx + w)} {f(top + 14)} "
         f"L{f(cx + w - 2)} {f(bottom - 16)} Q{f(cx + w - 6)} {f(bottom)} {f(cx)} {f(bottom)} "
         f"Q{f(cx - w + 6)} {f(bottom)} {f(cx - w + 2)} {f(bottom - 16)} Z")
    return f'  <path d="{d}" fill="url(#skin)" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n'


def eyes(y, gap=9, cx=60, r=3.4):
    return (f'  <circle cx="{f(cx - gap)}" cy="{f(y)}" r="{f(r)}" fill="{INK}"/>\n'
            f'  <circle cx="{f(cx + gap)}" cy="{f(y)}" r="{f(r)}" fill="{INK}"/>\n')


def smile(y, w=8, cx=60):
    return (f'  <path d="M{f(cx - w)} {f(y)} Q{f(cx)} {f(y + w * 0.8)} {f(cx + w)} {f(y)}" fill="none" stroke="{INK}" '
            f'stroke-width="3" stroke-linecap="round"/>\n')


def shape(d, fill, w=4):
    return f'  <path d="{d}" fill="{fill}" stroke="{INK}" stroke-width="{f(w)}" stroke-linejoin="round"/>\n'


def gleam(d, w=3, opacity=0.7):
    return f'  <path d="{d}" stroke="#ffffff" stroke-width="{f(w)}" fill="none" stroke-linecap="round" opacity="{opacity}"/>\n'


def lancer_portrait():
    # Green coif under a steel kettle hat with a wide brim and a brass knob.
    defs = (linear("skin", 0, 50, 0, 100, SKIN)
            + linear("coif", 0, 40, 0, 106, [(0, "#6fb561"), (0.4, "#3f8a3c"), (1, "#22561f")])
            + linear("steel", 16, 0, 104, 0, [(0, "#e4ecf5"), (0.4, "#b4c1d1"), (1, "#6f7d91")]))
    inner = shape("M28 106 L28 66 Q28 42 60 42 Q92 42 92 66 L92 106 Z", "url(#coif)")
    inner += face(54, 100, 20)
    inner += eyes(72, 8) + smile(86, 6)
    inner += shape("M14 52 Q60 36 106 52 L100 60 Q60 48 20 60 Z", "url(#steel)", 3.5)
    inner += shape("M34 49 Q34 18 60 18 Q86 18 86 49 Q60 44 34 49 Z", "url(#steel)")
    inner += gleam("M42 40 Q42 28 54 24")
    inner += f'  <circle cx="60" cy="19" r="5" fill="{GOLD}" stroke="{INK}" stroke-width="3"/>\n'
    return portrait_frame(inner, defs)


def axe_portrait():
    # Iron cap with a leather band and a nasal bar; a big orange beard.
    defs = (linear("skin", 0, 44, 0, 96, SKIN)
            + linear("beard", 0, 64, 0, 108, [(0, "#f08a3c"), (0.4, "#c75a1e"), (1, "#86360f")])
            + linear("cap", 28, 0, 92, 0, [(0, "#a7a9ad"), (0.4, "#6f7278"), (1, "#3b3d42")]))
    inner = face(44, 96, 22)
    inner += eyes(62, 10)
    inner += shape("M28 66 Q40 78 52 74 Q60 80 68 74 Q80 78 92 66 Q96 108 60 108 Q24 108 28 66 Z", "url(#beard)", 3.5)
    inner += ('  <path d="M44 84 L46 98 M60 84 L60 102 M76 84 L74 98" stroke="#86360f" stroke-width="3" '
              'fill="none" stroke-linecap="round"/>\n')
    inner += shape("M30 50 Q30 20 60 20 Q90 20 90 50 Z", "url(#cap)")
    inner += shape("M26 46 Q60 38 94 46 L94 56 Q60 48 26 56 Z", "#8a6a4a", 3.5)
    inner += ('  <path d="M34 47 L35 51 M46 44 L47 48 M60 43 L60 47 M74 44 L73 48 M86 47 L85 51" stroke="#5b4330" '
              'stroke-width="2.4" fill="none" stroke-linecap="round"/>\n')
    inner += shape("M56 50 L64 50 L63 72 L57 72 Z", "url(#cap)", 3)
    inner += gleam("M40 38 Q42 28 52 25")
    return portrait_frame(inner, defs)


def greatlancer_portrait():
    # A flat-topped blue great helm, a black slit, a gold cross on the face plate, a gold plume.
    defs = (linear("blue", 30, 0, 90, 0, [(0, "#9fb3d6"), (0.45, "#5a6f98"), (1, "#2c3a5a")])
            + linear("plume", 0, 8, 0, 34, [(0, "#ffe7a0"), (1, GOLD)]))
    inner = shape("M56 24 Q66 6 90 10 Q80 18 76 30 Z", "url(#plume)", 3)
    inner += shape("M30 34 Q30 22 60 22 Q90 22 90 34 L90 92 Q76 102 60 102 Q44 102 30 92 Z", "url(#blue)")
    inner += f'  <path d="M32 52 L88 52 L88 62 L32 62 Z" fill="#0f0d14"/>\n'
    inner += shape("M56.5 66 L63.5 66 L63.5 96 L56.5 96 Z", GOLD, 2.5)
    inner += shape("M46 73 L74 73 L74 80 L46 80 Z", GOLD, 2.5)
    inner += (f'  <circle cx="38" cy="84" r="2.6" fill="{INK}"/>\n'
              f'  <circle cx="82" cy="84" r="2.6" fill="{INK}"/>\n')
    inner += gleam("M38 44 Q40 30 56 28")
    return portrait_frame(inner, defs)


def noble_portrait():
    # Purple hat with a gold band, a blue jewel and a red feather; a curled moustache; a white ruff.
    defs = (linear("skin", 0, 50, 0, 98, SKIN)
            + linear("hat", 0, 22, 0, 62, [(0, "#9a5fd0"), (0.5, "#6a2fa2"), (1, "#3c1562")])
            + linear("feather", 0, 8, 0, 44, [(0, "#ff6b5e"), (0.5, "#d8343d"), (1, "#7f1820")]))
    inner = face(48, 98, 21)
    inner += eyes(66, 9)
    inner += ('  <path d="M60 80 Q52 74 44 80 Q48 84 52 82 M60 80 Q68 74 76 80 Q72 84 68 82" fill="#5a3620" '
              f'stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>\n')
    inner += shape("M20 96 Q26 86 36 94 Q44 86 52 94 Q60 86 68 94 Q76 86 84 94 Q94 86 100 96 Q100 108 60 108 Q20 108 20 96 Z",
                   "#f6f3ea", 3.5)
    inner += shape("M36 44 Q34 20 60 20 Q86 20 84 44 Z", "url(#hat)")
    inner += shape("M15 50 Q60 31 105 50 Q60 62 15 50 Z", "url(#hat)")
    inner += shape("M36 40 Q60 34 84 40 L84 45 Q60 40 36 45 Z", GOLD, 2.5)
    inner += shape("M72 38 Q80 20 101 13 Q96 30 78 42 Z", "url(#feather)", 3)
    inner += '  <path d="M78 36 Q87 25 98 16" stroke="#ffd0c8" stroke-width="2" fill="none" stroke-linecap="round"/>\n'
    inner += f'  <circle cx="74" cy="41" r="5" fill="#52d1ff" stroke="{INK}" stroke-width="2.5"/>\n'
    inner += gleam("M42 36 Q44 26 54 23")
    return portrait_frame(inner, defs)


def jester_portrait():
    # The two-horned cap, red and yellow, bells at the tips, a blue band with white diamonds; a grin.
    defs = linear("skin", 0, 52, 0, 102, SKIN)
    inner = face(52, 102, 21)
    inner += eyes(70, 9)
    inner += ('  <path d="M48 84 Q60 96 72 84 Z" fill="#7d1820" stroke="#2f2b33" stroke-width="3" '
              'stroke-linejoin="round"/>\n')
    inner += shape("M34 54 Q28 36 18 27 Q40 24 58 38 Z", "#f3c520", 3.5)
    inner += shape("M86 54 Q92 36 102 27 Q80 24 62 38 Z", "#d8343d", 3.5)
    inner += shape("M34 54 Q34 34 60 34 L60 54 Z", "#d8343d", 3.5)
    inner += shape("M60 34 Q86 34 86 54 L60 54 Z", "#f3c520", 3.5)
    inner += shape("M32 52 L88 52 L88 61 L32 61 Z", "#2f7dd8", 3)
    for x in (40, 53, 67, 80):
        inner += f'  <path d="M{x} 53.5 L{x + 3.5} 56.5 L{x} 59.5 L{x - 3.5} 56.5 Z" fill="#f6f3ea"/>\n'
    inner += f'  <circle cx="19" cy="27" r="6" fill="url(#brass)" stroke="{INK}" stroke-width="3"/>\n'
    inner += f'  <circle cx="101" cy="27" r="6" fill="url(#brass)" stroke="{INK}" stroke-width="3"/>\n'
    return portrait_frame(inner, defs)


def stabber_portrait():
    # A dark pointed cowl, a black mask with pale eye slits, and a dagger held up before it.
    defs = (linear("cowl", 24, 0, 96, 0, [(0, "#5a5266"), (0.45, "#2e2936"), (1, "#16131b")])
            + linear("blade", 0, 58, 0, 100, [(0, "#eef2f6"), (1, "#8e949c")]))
    inner = shape("M22 108 Q18 60 40 34 Q52 18 60 12 Q70 24 82 34 Q102 60 98 108 Z", "url(#cowl)")
    inner += f'  <path d="M36 98 Q34 62 48 46 Q60 38 72 46 Q86 62 84 98 Q60 106 36 98 Z" fill="#0b0a0e"/>\n'
    inner += shape("M40 66 Q60 58 80 66 L78 92 Q60 100 42 92 Z", "#3a3644", 3)
    inner += '  <path d="M44 58 L54 62 M76 58 L66 62" stroke="#d4d8de" stroke-width="4" stroke-linecap="round"/>\n'
    inner += '  <path d="M44 76 Q60 71 76 76" stroke="#55505f" stroke-width="2" fill="none"/>\n'
    inner += gleam("M36 80 Q34 54 50 32", 2.5, 0.35)
    # the dagger, point up, in front of the chest
    inner += shape("M84 52 L90 60 L90 88 L78 88 L78 60 Z", "url(#blade)", 3)
    inner += '  <path d="M84 60 L84 86" stroke="#ffffff" stroke-width="2" opacity="0.7"/>\n'
    inner += shape("M72 88 L96 88 L96 94 L72 94 Z", "url(#brass)", 3)
    inner += shape("M80 94 L88 94 L88 106 L80 106 Z", "#3a2619", 3)
    return portrait_frame(inner, defs)


def pourer_portrait():
    # A tan hood round a brown leather mask with a black slit and an orange glint; molten lead below.
    defs = (linear("hood", 20, 10, 100, 110, [(0, "#d9c79c"), (0.4, "#b39a66"), (1, "#7a6438")])
            + linear("mask", 0, 40, 0, 100, [(0, "#c79a62"), (0.4, "#8a5f33"), (1, "#5a3a1c")])
            + linear("lead", 0, 92, 0, 108, [(0, "#ffe08a"), (0.5, "#ffb02e"), (1, "#e0581e")]))
    inner = shape("M20 108 Q16 54 36 32 Q48 18 62 18 Q90 20 100 56 L100 108 Z", "url(#hood)")
    inner += '  <path d="M30 60 Q34 80 32 104 M90 60 Q88 80 90 104" stroke="#7a6438" stroke-width="3" fill="none" stroke-linecap="round"/>\n'
    inner += shape("M38 94 L37 60 Q38 42 60 42 Q82 42 83 60 L82 94 Q60 102 38 94 Z", "url(#mask)")
    inner += shape("M38 58 L82 58 L82 66 L38 66 Z", "#1c1d21", 2.5)
    inner += ('  <circle cx="50" cy="62" r="3" fill="#ffb02e"/>\n'
              '  <circle cx="70" cy="62" r="3" fill="#ffb02e"/>\n')
    inner += '  <path d="M46 76 L74 76 M46 84 L74 84" stroke="#3a2619" stroke-width="2.5" fill="none" stroke-linecap="round"/>\n'
    inner += shape("M22 96 Q60 88 98 96 L96 108 L24 108 Z", "#1c1d21", 3.5)
    inner += f'  <path d="M28 97 Q60 91 92 97 L90 101 Q60 96 30 101 Z" fill="url(#lead)"/>\n'
    inner += gleam("M44 50 Q50 45 58 45", 2.5, 0.5)
    return portrait_frame(inner, defs)


def archer_portrait():
    # The red pointed hood whose tip falls to one side; a bow drawn behind.
    defs = (linear("skin", 0, 52, 0, 100, SKIN)
            + linear("hood", 24, 0, 96, 0, [(0, "#e0675e"), (0.45, "#b23a33"), (1, "#6a1c19")]))
    inner = ('  <path d="M18 16 Q40 60 18 106" fill="none" stroke="#6b4629" stroke-width="9" stroke-linecap="round"/>\n'
             '  <path d="M18 16 Q40 60 18 106" fill="none" stroke="#b07a45" stroke-width="4" stroke-linecap="round"/>\n'
             '  <path d="M18 16 L18 106" stroke="#e8e4da" stroke-width="2"/>\n')
    inner += shape("M26 106 L28 62 Q30 34 56 22 Q76 12 96 20 Q86 26 88 40 Q94 60 94 106 Z", "url(#hood)")
    inner += '  <path d="M88 40 Q100 50 98 70 Q92 56 86 52 Z" fill="#561313" stroke="#2f2b33" stroke-width="3" stroke-linejoin="round"/>\n'
    inner += face(52, 100, 20)
    inner += eyes(70, 8) + smile(84, 7)
    inner += gleam("M36 60 Q38 42 52 32")
    return portrait_frame(inner, defs)


def boomerang_portrait():
    # A teal turban with a gold stud and a teal veil over the mouth.
    defs = (linear("skin", 0, 50, 0, 90, SKIN)
            + linear("teal", 24, 0, 96, 0, [(0, "#6fd6cc"), (0.45, "#249a92"), (1, "#0f524e")]))
    inner = face(46, 98, 22)
    inner += eyes(64, 9)
    inner += shape("M36 72 Q60 80 84 72 L84 90 Q72 104 60 104 Q48 104 36 90 Z", "url(#teal)", 3.5)
    inner += '  <path d="M42 84 Q60 90 78 84" stroke="#0f524e" stroke-width="2.5" fill="none"/>\n'
    inner += shape("M30 52 Q26 22 60 20 Q94 22 90 52 Q60 44 30 52 Z", "url(#teal)")
    inner += '  <path d="M34 40 Q60 30 88 40 M32 48 Q60 38 90 46" stroke="#0f524e" stroke-width="2.5" fill="none"/>\n'
    inner += f'  <circle cx="60" cy="38" r="5" fill="{GOLD}" stroke="{INK}" stroke-width="2.5"/>\n'
    inner += shape("M88 50 Q98 56 98 70 Q94 62 88 60 Z", "#0f524e", 3)
    inner += gleam("M38 40 Q40 30 50 26")
    return portrait_frame(inner, defs)


def bomber_portrait():
    # A leather cap with brass goggles over blue lenses, a grey moustache; a black bomb with a lit fuse.
    defs = (linear("skin", 0, 48, 0, 98, SKIN)
            + linear("leather", 0, 20, 0, 60, [(0, "#c79a62"), (0.4, "#8a5f33"), (1, "#5a3a1c")])
            + radial("bomb", 86, 86, 22, [(0, "#5e5850"), (1, "#141216")]))
    inner = face(46, 98, 22)
    inner += ('  <path d="M60 80 Q48 74 40 84 Q50 86 60 82 Q70 86 80 84 Q72 74 60 80 Z" fill="#5e5850" '
              f'stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>\n')
    inner += shape("M32 54 Q30 20 60 20 Q90 20 88 54 Z", "url(#leather)")
    inner += '  <path d="M60 22 L60 46" stroke="#3a2619" stroke-width="2.5"/>\n'
    inner += shape("M30 48 L90 48 L90 56 L30 56 Z", "#34302b", 3)
    for x in (48, 72):
        inner += f'  <circle cx="{x}" cy="54" r="10" fill="#d9a23a" stroke="{INK}" stroke-width="3"/>\n'
        inner += f'  <circle cx="{x}" cy="54" r="6" fill="#7fd6ff" stroke="#8a5c12" stroke-width="2"/>\n'
        inner += f'  <circle cx="{x - 2}" cy="52" r="2" fill="#ffffff"/>\n'
    inner += gleam("M40 40 Q42 30 52 26")
    inner += f'  <circle cx="88" cy="90" r="15" fill="url(#bomb)" stroke="{INK}" stroke-width="3.5"/>\n'
    inner += shape("M84 74 L92 74 L92 79 L84 79 Z", "#d9a23a", 2.5)
    inner += '  <path d="M88 74 Q90 66 98 66" stroke="#d9a23a" stroke-width="3" fill="none" stroke-linecap="round"/>\n'
    inner += (f'  <path d="M99 59 L101 64 L106 65 L102 68 L103 73 L99 70 L95 73 L96 68 L92 65 L97 64 Z" '
              f'fill="#ffe08a" stroke="#e0581e" stroke-width="1.5" stroke-linejoin="round"/>\n')
    inner += gleam("M80 86 Q80 81 85 79", 2.5, 0.5)
    return portrait_frame(inner, defs)


# By enemy type ID: the results tables pick a portrait by this order.
ENEMY_PORTRAITS = [
    ("knight", knight_portrait), ("lancer", lancer_portrait), ("axe", axe_portrait),
    ("greatlancer", greatlancer_portrait), ("noble", noble_portrait), ("jester", jester_portrait),
    ("stabber", stabber_portrait), ("pourer", pourer_portrait), ("archer", archer_portrait),
    ("boomerang", boomerang_portrait), ("bomber", bomber_portrait),
]


def record_badge():
    W, H = 260, 70
    defs = linear("field", 0, 0, 0, H, [(0, "#c8323c"), (1, RED_DARK)]) + brass("brass", 0, H)
    body = f'  <path d="{rr(3, 3, W - 6, H - 6, 30)}" fill="url(#field)" stroke="{INK}" stroke-width="5"/>\n'
    body += f'  <path d="{rr(10, 10, W - 20, H - 20, 24)}" fill="none" stroke="url(#brass)" stroke-width="4"/>\n'
    return svg(W, H, body, defs)


def new_sign():
    S = 72
    body = (f'  <circle cx="36" cy="36" r="32" fill="#e0413c" stroke="{INK}" stroke-width="5"/>\n'
            f'  <path d="M36 16 L36 42" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>\n'
            f'  <circle cx="36" cy="54" r="5" fill="#ffffff"/>\n')
    return svg(S, S, body)



# ---------------------------------------------------------------- the shop and the level-up
def ability_card():
    """A store entry: a wood board with an iron rim and a parchment window for the icon."""
    W, H = 300, 420
    defs = wood("wood", 0, H) + iron("iron", 0, H) + linear("parch", 0, 30, 0, 250, [(0, "#fff4d2"), (1, "#e6cf98")])
    body = f'  <path d="{rr(4, 4, W - 8, H - 8, 26)}" fill="url(#wood)" stroke="{DEEP}" stroke-width="6"/>\n'
    body += grain(16, 20, W - 32, H - 40, 7, 3)
    body += f'  <path d="{rr(12, 12, W - 24, H - 24, 20)}" fill="none" stroke="url(#iron)" stroke-width="8"/>\n'
    body += f'  <path d="{rr(34, 28, W - 68, 230, 18)}" fill="url(#parch)" stroke="{INK}" stroke-width="5"/>\n'
    for x, y in ((22, 22), (W - 22, 22), (22, H - 22), (W - 22, H - 22)):
        body += stud(x, y, 7)
    return svg(W, H, body, defs)


def glow():
    """A soft white light, tinted by whoever shows it."""
    S = 256
    # nanosvg reads a stop's alpha only from stop-opacity
    defs = (f'    <radialGradient id="g" gradientUnits="userSpaceOnUse" cx="{S / 2}" cy="{S / 2}" r="{S / 2}">\n'
            '      <stop offset="0" stop-color="#ffffff" stop-opacity="1"/>\n'
            '      <stop offset="0.45" stop-color="#ffffff" stop-opacity="0.7"/>\n'
            '      <stop offset="1" stop-color="#ffffff" stop-opacity="0"/>\n'
            '    </radialGradient>\n')
    return svg(S, S, f'  <circle cx="{S / 2}" cy="{S / 2}" r="{S / 2}" fill="url(#g)"/>\n', defs)


def pill(stroke_only=False):
    """The state button: a white pill the game tints (grey, yellow, cyan, green), or its rim."""
    W, H = 240, 96
    if stroke_only:
        return svg(W, H, f'  <path d="{rr(4, 4, W - 8, H - 8, 44)}" fill="none" stroke="#ffffff" stroke-width="8"/>\n')
    defs = linear("shade", 0, 0, 0, H, [(0, "#ffffff"), (0.6, "#e9e9e9"), (1, "#bdbdbd")])
    body = f'  <path d="{rr(8, 8, W - 16, H - 16, 40)}" fill="url(#shade)"/>\n'
    body += f'  <path d="M36 24 L{W - 36} 24" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.8"/>\n'
    return svg(W, H, body, defs)


def lock(open_=False):
    S = 128
    defs = iron("iron", 50, 120) + brass("brass", 50, 120)
    shackle = "M38 62 L38 40 Q38 14 64 14 Q90 14 90 40 L90 62"
    if open_:
        shackle = "M38 62 L38 40 Q38 14 64 14 Q90 14 90 30"
    body = (f'  <path d="{shackle}" fill="none" stroke="{INK}" stroke-width="20" stroke-linecap="round"/>\n'
            f'  <path d="{shackle}" fill="none" stroke="url(#iron)" stroke-width="10" stroke-linecap="round"/>\n'
            f'  <path d="{rr(22, 56, 84, 62, 12)}" fill="url(#brass)" stroke="{INK}" stroke-width="7"/>\n'
            f'  <circle cx="64" cy="80" r="9" fill="{INK}"/>\n'
            f'  <path d="M64 84 L64 102" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>\n')
    return svg(S, S, body, defs)


def check_mark():
    S = 128
    d = "M24 68 L52 96 L106 30"
    body = (f'  <path d="{d}" fill="none" stroke="{INK}" stroke-width="30" stroke-linecap="round" stroke-linejoin="round"/>\n'
            f'  <path d="{d}" fill="none" stroke="#6ee05a" stroke-width="15" stroke-linecap="round" stroke-linejoin="round"/>\n')
    return svg(S, S, body)


def price_tag():
    W, H = 200, 72
    defs = linear("field", 0, 0, 0, H, [(0, "#4a3524"), (1, "#2a1d14")]) + brass("brass", 0, H)
    body = f'  <path d="{rr(4, 4, W - 8, H - 8, 30)}" fill="url(#field)" stroke="{INK}" stroke-width="5"/>\n'
    body += f'  <path d="{rr(10, 10, W - 20, H - 20, 24)}" fill="none" stroke="url(#brass)" stroke-width="3"/>\n'
    return svg(W, H, body, defs)


def ray_fan(c, fill, opacity, n=16, half_width=5):
    """Thin wedges of light from the centre (c, c) out to radius c."""
    out = ""
    for i in range(n):
        a0, a1 = math.radians(i * 360 / n - half_width), math.radians(i * 360 / n + half_width)
        out += (f'  <path d="M{c} {c} L{f(c + c * math.cos(a0))} {f(c + c * math.sin(a0))} '
                f'L{f(c + c * math.cos(a1))} {f(c + c * math.sin(a1))} Z" fill="{fill}" opacity="{opacity}"/>\n')
    return out


def shine():
    """Rays behind the level-up badge."""
    S = 512
    c = S / 2
    body = ray_fan(c, "#fff3b0", 0.55)
    defs = (f'    <radialGradient id="core" gradientUnits="userSpaceOnUse" cx="{c}" cy="{c}" r="{c}">\n'
            '      <stop offset="0" stop-color="#fff7c8" stop-opacity="1"/>\n'
            '      <stop offset="0.35" stop-color="#ffe48a" stop-opacity="0.5"/>\n'
            '      <stop offset="1" stop-color="#ffe48a" stop-opacity="0"/>\n'
            '    </radialGradient>\n')
    body += f'  <circle cx="{c}" cy="{c}" r="{c}" fill="url(#core)"/>\n'
    return svg(S, S, body, defs)


def level_badge():
    """A shield with a brass rim that carries a level number."""
    W, H = 200, 220
    defs = linear("field", 0, 0, 0, H, [(0, "#3d63b8"), (1, "#1f3770")]) + brass("brass", 0, H)
    d = f"M12 14 L{W - 12} 14 L{W - 12} 110 Q{W - 12} 180 {W / 2} 208 Q12 180 12 110 Z"
    body = (f'  <path d="{d}" fill="url(#field)" stroke="{DEEP}" stroke-width="7" stroke-linejoin="round"/>\n'
            f'  <path d="{d}" fill="none" stroke="url(#brass)" stroke-width="6" transform="translate({f(W * 0.06)} {f(H * 0.05)}) scale(0.88)"/>\n')
    return svg(W, H, body, defs)


def expbar_frame():
    W, H = 620, 84
    defs = iron("iron", 0, H)
    body = f'  <path d="{rr(4, 4, W - 8, H - 8, 36)}" fill="#1a171d" stroke="{DEEP}" stroke-width="6"/>\n'
    body += f'  <path d="{rr(9, 9, W - 18, H - 18, 31)}" fill="none" stroke="url(#iron)" stroke-width="7"/>\n'
    return svg(W, H, body, defs)


def expbar_fill():
    W, H = 580, 48
    defs = linear("fill", 0, 0, 0, H, [(0, "#b6f2ff"), (0.5, "#3fb5e8"), (1, "#1b6aa8")])
    body = f'  <path d="{rr(0, 0, W, H, 22)}" fill="url(#fill)"/>\n'
    body += f'  <path d="M24 12 L{W - 24} 12" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.6"/>\n'
    return svg(W, H, body, defs)


def level_icon():
    """The level button's picture: a chevron over a bar."""
    S = 128
    defs = brass("brass", 10, 118)
    d = "M24 70 L64 34 L104 70"
    body = (f'  <path d="{d}" fill="none" stroke="{INK}" stroke-width="28" stroke-linecap="round" stroke-linejoin="round"/>\n'
            f'  <path d="{d}" fill="none" stroke="url(#brass)" stroke-width="14" stroke-linecap="round" stroke-linejoin="round"/>\n'
            f'  <path d="{rr(22, 86, 84, 22, 10)}" fill="#3fb5e8" stroke="{INK}" stroke-width="6"/>\n')
    return svg(S, S, body, defs)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    write("ui_title", title())
    write("ui_button", plank_button())
    write("ui_button_round", round_button())
    for k in ("music", "music_off", "sound", "sound_off", "stats", "close", "star", "clock", "skull"):
        write("ui_icon_" + k, icon(k))
    write("ui_start_plate", start_plate())
    write("ui_window", window_frame())
    write("ui_window_banner", window_banner())
    write("ui_red_banner", red_banner())
    write("ui_circle", circle())
    write("ui_hud_plate", hud_plate())
    write("ui_gameover_stroke", gameover_stroke())
    write("ui_gameover_sign", gameover_sign())
    for name, draw in ENEMY_PORTRAITS:
        write("ui_enemy_" + name, draw())
    write("ui_record", record_badge())
    write("ui_new", new_sign())
    write("ui_ability_card", ability_card())
    write("ui_glow", glow())
    write("ui_pill", pill())
    write("ui_pill_stroke", pill(True))
    write("ui_lock", lock())
    write("ui_lock_open", lock(True))
    write("ui_check", check_mark())
    write("ui_price_tag", price_tag())
    write("ui_shine", shine())
    write("ui_level_badge", level_badge())
    write("ui_expbar_frame", expbar_frame())
    write("ui_expbar_fill", expbar_fill())
    write("ui_icon_level", level_icon())


if __name__ == "__main__":
    main()
