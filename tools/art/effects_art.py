#!/usr/bin/env python3
# Writes the shadow ability's effect SVGs: the diving shade, its smoke wisp, the shards its blast
# throws and the blast's dark bloom. Plain SVG for SDL2_image's nanosvg (paths, circles, fills,
# opacity and userSpaceOnUse gradients only).
import math
import os

from svg_helpers import f, pt, radial, ribbon, star, svg, tapered

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "sprites", "effects")
FILES = {}


def put(name, text):
    FILES[os.path.join(ROOT, name + ".svg")] = text


# ---------------------------------------------------------------- effects_shadow
# A hooded shade: a dark head with two violet eyes over a ragged cloak that thins into smoke
# below, ringed by a faint violet glow so it reads against the sky and the ground.
defs = (radial("aura", 128, 120, 124, [(0, "#8a4cff", 0.55), (0.55, "#5a22b0", 0.3), (1, "#3a1070", 0)])
        + radial("hood", 122, 84, 64, [(0, "#3a2060", 1), (0.6, "#1c0c34", 1), (1, "#0c0418", 1)])
        + radial("cloak", 128, 120, 110, [(0, "#2a1448", 1), (0.7, "#140828", 1), (1, "#08020f", 1)]))
body = '  <circle cx="128" cy="122" r="124" fill="url(#aura)"/>\n'
# the cloak: a bell that falls into ragged tongues
tongues = []
n = 7
for i in range(n + 1):
    x = 52 + i * (152 / n)
    tongues.append((x, 236 - (18 if i % 2 else 0) - 10 * math.sin(i * 1.7)))
cloak = "M86 92 C60 120 48 170 52 236 " + " ".join(
    f"L{pt(((tongues[i][0] + tongues[i + 1][0]) / 2, tongues[i][1] - 26 - 6 * (i % 3)))} L{pt(tongues[i + 1])}"
    for i in range(n)) + " C208 170 196 120 170 92 Z"
body += f'  <path d="{cloak}" fill="url(#cloak)"/>\n'
# folds down the cloak, lighter violet
for p0, p1, p2, p3, w in (((104, 120), (94, 160), (86, 196), (80, 226), 7),
                          ((128, 126), (128, 164), (126, 198), (128, 222), 6),
                          ((152, 120), (162, 160), (170, 196), (176, 226), 7)):
    body += f'  <path d="{tapered(p0, p1, p2, p3, w, 1.5)}" fill="#4a2a7a" opacity="0.75"/>\n'
# the hood and the dark face inside it
body += '  <path d="M128 20 C88 20 66 54 70 96 C74 124 96 140 128 140 C160 140 182 124 186 96 C190 54 168 20 128 20 Z" fill="url(#hood)"/>\n'
body += '  <path d="M128 50 C100 52 88 76 92 100 C96 118 110 126 128 126 C146 126 160 118 164 100 C168 76 156 52 128 50 Z" fill="#05010c"/>\n'
# the eyes: violet glow with hot white cores
for x in (110, 146):
    body += f'  <ellipse cx="{x}" cy="92" rx="15" ry="9" fill="#a060ff" opacity="0.45"/>\n'
    body += f'  <ellipse cx="{x}" cy="92" rx="9" ry="5" fill="#d8b8ff"/>\n'
    body += f'  <ellipse cx="{x}" cy="92" rx="4.5" ry="2.6" fill="#ffffff"/>\n'
# rim light on the hood's edge
body += f'  <path d="{tapered((76, 92), (76, 52), (100, 26), (132, 22), 3, 7)}" fill="#9a6ee0" opacity="0.7"/>\n'
put("effects_shadow", svg(16, 16, "0 0 256 256", body, defs))

# ---------------------------------------------------------------- effects_shadow_wisp
# One curl of violet-black smoke: the shade's trail and the blast's cloud.
defs = (radial("w0", 116, 132, 92, [(0, "#2a1048", 0.95), (0.6, "#2a1048", 0.6), (1, "#2a1048", 0)])
        + radial("w1", 158, 100, 60, [(0, "#6a38b0", 0.7), (1, "#6a38b0", 0)]))
body = ('  <circle cx="116" cy="132" r="92" fill="url(#w0)"/>\n'
        '  <circle cx="158" cy="100" r="60" fill="url(#w1)"/>\n')
pts = []
for i in range(25):
    t = i / 24
    a = math.radians(200 + 320 * t)
    r = 64 - 46 * t
    pts.append((128 + r * math.cos(a), 128 + r * math.sin(a)))
body += f'  <path d="{ribbon(pts, lambda t: 16 - 12 * t)}" fill="#8a5ad0" opacity="0.55"/>\n'
put("effects_shadow_wisp", svg(8, 8, "0 0 256 256", body, defs))

# ---------------------------------------------------------------- effects_shadow_shard
# A splinter of dark glass with a violet edge: the debris of the shadow's blast.
body = ('  <path d="M8 30 L30 4 L58 20 L50 48 L20 60 Z" fill="#12061f" stroke="#9a62ff" stroke-width="3" '
        'stroke-linejoin="round"/>\n'
        '  <path d="M20 30 L30 14 L46 22 Z" fill="#c8a0ff" opacity="0.8"/>\n')
put("effects_shadow_shard", svg(3, 3, "0 0 64 64", body))

# ---------------------------------------------------------------- effects_shadow_bloom
# The blast's dark flash: a ragged violet star with a black heart.
defs = radial("b", 128, 128, 124, [(0, "#000000", 1), (0.35, "#2a0a50", 1), (0.7, "#7a3ae0", 0.85),
                                   (1, "#c090ff", 0)])
body = (f'  <path d="{star(128, 128, 11, 124, 70, 0, (1, 0.8, 0.95, 0.72, 0.9))}" fill="url(#b)"/>\n'
        '  <circle cx="128" cy="128" r="56" fill="#0a0214" opacity="0.9"/>\n')
put("effects_shadow_bloom", svg(32, 32, "0 0 256 256", body, defs))

for path, text in FILES.items():
    with open(path, "w") as fh:
        fh.write(text)
    print("wrote", path)
