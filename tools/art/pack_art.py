#!/usr/bin/env python3
# Writes the health pack's SVGs: the banded chest with its linen canopy, the HUD arrow that points
# to a pack out of sight, and the hearts of the pickup burst.
import os

from svg_helpers import f, heart, linear, pt, radial, svg

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "sprites")
INK = "#2a2833"  # the outline the knight and the arena share
RED = "#c8262f"
FILES = {}


def put(folder, name, text):
    FILES[os.path.join(ROOT, folder, name + ".svg")] = text


def rivet(x, y, r=3.2):
    return (f'  <circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="#c9ced6" stroke="{INK}" stroke-width="1.4"/>\n'
            f'  <circle cx="{f(x - r * 0.3)}" cy="{f(y - r * 0.3)}" r="{f(r * 0.35)}" fill="#ffffff"/>\n')


# ---------------------------------------------------------------- pack_chest (12 x 10 units)
defs = (linear("wood", 0, 20, 0, 96, [(0, "#c48a4c", 1), (0.55, "#8f5a2c", 1), (1, "#5e3a1c", 1)])
        + linear("lid", 0, 8, 0, 34, [(0, "#d49a5a", 1), (1, "#8a5528", 1)])
        + linear("iron", 0, 0, 24, 0, [(0, "#8d939c", 1), (0.5, "#5b6068", 1), (1, "#3b3e45", 1)])
        + linear("brass", 0, 0, 0, 20, [(0, "#f8d977", 1), (1, "#b58322", 1)]))
body = (
    # the box and its lid
    f'  <rect x="6" y="30" width="108" height="66" rx="6" fill="url(#wood)" stroke="{INK}" stroke-width="4"/>\n'
    f'  <path d="M6 34 Q6 10 30 8 L90 8 Q114 10 114 34 Z" fill="url(#lid)" stroke="{INK}" stroke-width="4" '
    'stroke-linejoin="round"/>\n')
for y in (52, 74):  # plank seams
    body += f'  <path d="M10 {y} L110 {y}" stroke="#4a2c14" stroke-width="2" opacity="0.7"/>\n'
body += '  <path d="M14 16 Q30 12 52 12" stroke="#ffe2b0" stroke-width="3" fill="none" opacity="0.6" ' \
        'stroke-linecap="round"/>\n'
for x in (18, 90):  # iron bands over lid and box
    body += (f'  <path d="M{x} 10 L{x + 12} 9 L{x + 12} 96 L{x} 96 Z" fill="url(#iron)" stroke="{INK}" '
             'stroke-width="2.5" stroke-linejoin="round"/>\n')
    for y in (20, 44, 86):
        body += rivet(x + 6, y)
# the linen cloth with its heart, hung over the front
body += (f'  <path d="M38 36 L82 36 L80 84 L70 80 L60 86 L50 80 L40 84 Z" fill="#f4eee2" stroke="{INK}" '
         'stroke-width="2.5" stroke-linejoin="round"/>\n'
         f'  <path d="{heart(60, 57, 13)}" fill="{RED}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>\n'
         f'  <path d="{heart(55, 52, 4)}" fill="#ff8f8f" opacity="0.8"/>\n'
         # brass clasp at the lid's edge
         f'  <rect x="52" y="24" width="16" height="14" rx="3" fill="url(#brass)" stroke="{INK}" stroke-width="2"/>\n'
         '  <circle cx="60" cy="31" r="2.4" fill="#3b2a10"/>\n')
put("arena", "pack_chest", svg(12, 10, "0 0 120 100", body, defs))

# ---------------------------------------------------------------- pack_canopy (20 x 12 units)
# A striped linen canopy on four ropes that meet at the chest's top: the pack drifts down slowly.
defs = (linear("clothR", 0, 0, 0, 70, [(0, "#e34a4a", 1), (1, "#9c1f25", 1)])
        + linear("clothW", 0, 0, 0, 70, [(0, "#fffaf0", 1), (1, "#d8cdb8", 1)]))
body = ""
ropes = ((22, 62), (70, 70), (130, 70), (178, 62))
for x, y in ropes:
    body += f'  <path d="M{x} {y} L100 118" stroke="#6b5434" stroke-width="3" stroke-linecap="round"/>\n'
# dome in six gores, alternating colours, with a scalloped hem
xs = [10, 40, 70, 100, 130, 160, 190]
for i in range(6):
    a, b = xs[i], xs[i + 1]
    fill = "url(#clothR)" if i % 2 == 0 else "url(#clothW)"
    top_a = 8 + abs(100 - a) * 0.38
    top_b = 8 + abs(100 - b) * 0.38
    mid = (a + b) / 2
    d = (f"M{f(a)} {f(top_a)} L{f(b)} {f(top_b)} L{f(b)} 60 Q{f(mid)} 74 {f(a)} 60 Z")
    body += f'  <path d="{d}" fill="{fill}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>\n'
body += (f'  <path d="M10 {f(8 + 90 * 0.38)} Q100 -14 190 {f(8 + 90 * 0.38)}" fill="none" stroke="{INK}" '
         'stroke-width="3"/>\n'
         '  <path d="M40 22 Q70 12 100 10" stroke="#ffffff" stroke-width="3" fill="none" opacity="0.55" '
         'stroke-linecap="round"/>\n'
         f'  <circle cx="100" cy="8" r="5" fill="#f8d977" stroke="{INK}" stroke-width="2"/>\n')
put("arena", "pack_canopy", svg(20, 12, "0 0 200 120", body, defs))

# ---------------------------------------------------------------- hud_pack_arrow (HUD units)
# Points right; the HUD mirrors and turns it toward each edge.
defs = (linear("brass", 0, 8, 0, 72, [(0, "#fff0b0", 1), (0.45, "#f2c04a", 1), (1, "#a8731c", 1)])
        + radial("glow", 70, 40, 60, [(0, "#fff6c8", 0.75), (0.6, "#ffe27a", 0.25), (1, "#ffe27a", 0)]))
arrow = [(8, 28), (62, 28), (62, 8), (114, 40), (62, 72), (62, 52), (8, 52)]
body = ('  <ellipse cx="66" cy="40" rx="60" ry="38" fill="url(#glow)"/>\n'
        f'  <path d="M{" L".join(pt(p) for p in arrow)} Z" fill="url(#brass)" stroke="{INK}" stroke-width="5" '
        'stroke-linejoin="round"/>\n'
        '  <path d="M66 16 L104 40 L98 40 L66 21 Z" fill="#ffffff" opacity="0.6"/>\n'
        f'  <circle cx="36" cy="40" r="17" fill="#f4eee2" stroke="{INK}" stroke-width="4"/>\n'
        f'  <path d="{heart(36, 41, 10)}" fill="{RED}" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>\n')
put("hud", "hud_pack_arrow", svg(120, 80, "0 0 120 80", body, defs))

# ---------------------------------------------------------------- pack_heart (3 x 3 units)
body = (f'  <path d="{heart(32, 32, 26)}" fill="#ff4a58" stroke="#ffffff" stroke-width="5" '
        'stroke-linejoin="round"/>\n'
        f'  <path d="{heart(24, 24, 7)}" fill="#ffd0d4"/>\n')
put("arena", "pack_heart", svg(3, 3, "0 0 64 64", body))

for path, text in FILES.items():
    with open(path, "w") as fh:
        fh.write(text)
    print("wrote", path)
