# Small SVG writing helpers shared by the art generators. The output is plain SVG that SDL2_image's
# nanosvg draws: paths, circles, ellipses, rects, fills, strokes, opacity and userSpaceOnUse
# gradients only.
import math

C = 128.0  # centre of the 256 canvas


def f(v):
    s = f"{v:.1f}"
    return s[:-2] if s.endswith(".0") else s


def pol(r, a, cx=C, cy=C):
    """Point at radius r, angle a degrees clockwise from straight up."""
    t = math.radians(a)
    return cx + r * math.sin(t), cy - r * math.cos(t)


def pt(p):
    return f"{f(p[0])} {f(p[1])}"


def svg(w, h, vb, body, defs=""):
    d = f"  <defs>\n{defs}  </defs>\n" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{vb}">\n'
            f"{d}{body}</svg>\n")


def stops(items):
    out = ""
    for off, col, op in items:
        o = f' stop-opacity="{op}"' if op != 1 else ""
        out += f'      <stop offset="{off}" stop-color="{col}"{o}/>\n'
    return out


def radial(id_, cx, cy, r, items, fx=None, fy=None):
    foc = f' fx="{f(fx)}" fy="{f(fy)}"' if fx is not None else ""
    return (f'    <radialGradient id="{id_}" gradientUnits="userSpaceOnUse" cx="{f(cx)}" cy="{f(cy)}" '
            f'r="{f(r)}"{foc}>\n{stops(items)}    </radialGradient>\n')


def linear(id_, x1, y1, x2, y2, items):
    return (f'    <linearGradient id="{id_}" gradientUnits="userSpaceOnUse" x1="{f(x1)}" y1="{f(y1)}" '
            f'x2="{f(x2)}" y2="{f(y2)}">\n{stops(items)}    </linearGradient>\n')


def bez(p0, p1, p2, p3, t):
    u = 1 - t
    return (u**3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t**3 * p3[0],
            u**3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t**3 * p3[1])


def ribbon(pts, width):
    """A filled band along a polyline, width(t) wide at t = 0..1 along it."""
    n = len(pts) - 1
    left, right = [], []
    for i, p in enumerate(pts):
        a = pts[max(i - 1, 0)]
        b = pts[min(i + 1, n)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy) or 1
        nx, ny = -dy / ln, dx / ln
        w = width(i / n)
        left.append((p[0] + nx * w / 2, p[1] + ny * w / 2))
        right.append((p[0] - nx * w / 2, p[1] - ny * w / 2))
    return "M" + " L".join(pt(p) for p in left + right[::-1]) + " Z"


def tapered(p0, p1, p2, p3, w0, w1, n=18, wmid=None):
    """A filled stroke along a cubic curve, width going w0 -> (wmid) -> w1; round-ish ends."""
    def width(t):
        if wmid is None:
            return w0 + (w1 - w0) * t
        return (w0 + (wmid - w0) * t * 2) if t < 0.5 else (wmid + (w1 - wmid) * (t - 0.5) * 2)
    return ribbon([bez(p0, p1, p2, p3, i / n) for i in range(n + 1)], width)


def star(cx, cy, n, r_out, r_in, rot=0.0, jitter=None):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        if jitter and i % 2 == 0:
            r *= jitter[(i // 2) % len(jitter)]
        pts.append(pol(r, rot + i * 180.0 / n, cx, cy))
    return "M" + " L".join(pt(p) for p in pts) + " Z"


def sparkle(cx, cy, r, fill="#ffffff", core=None, thin=0.22):
    """A four-pointed glint."""
    k = r * thin
    d = (f"M{f(cx)} {f(cy - r)} Q{f(cx + k)} {f(cy - k)} {f(cx + r)} {f(cy)} "
         f"Q{f(cx + k)} {f(cy + k)} {f(cx)} {f(cy + r)} Q{f(cx - k)} {f(cy + k)} {f(cx - r)} {f(cy)} "
         f"Q{f(cx - k)} {f(cy - k)} {f(cx)} {f(cy - r)} Z")
    s = f'  <path d="{d}" fill="{fill}"/>\n'
    if core:
        s += f'  <circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r * 0.2)}" fill="{core}"/>\n'
    return s


def circle_path(cx, cy, r, reverse=False):
    """A full circle as two arcs (for even-odd holes)."""
    sweep = 0 if reverse else 1
    return (f"M{f(cx - r)} {f(cy)} A{f(r)} {f(r)} 0 1 {sweep} {f(cx + r)} {f(cy)} "
            f"A{f(r)} {f(r)} 0 1 {sweep} {f(cx - r)} {f(cy)} Z")


def heart(cx, cy, s):
    return (f"M{f(cx)} {f(cy + 0.9 * s)} C{f(cx - 0.2 * s)} {f(cy + 0.7 * s)} {f(cx - s)} {f(cy + 0.25 * s)} "
            f"{f(cx - s)} {f(cy - 0.25 * s)} C{f(cx - s)} {f(cy - 0.75 * s)} {f(cx - 0.3 * s)} {f(cy - 0.95 * s)} "
            f"{f(cx)} {f(cy - 0.45 * s)} C{f(cx + 0.3 * s)} {f(cy - 0.95 * s)} {f(cx + s)} {f(cy - 0.75 * s)} "
            f"{f(cx + s)} {f(cy - 0.25 * s)} C{f(cx + s)} {f(cy + 0.25 * s)} {f(cx + 0.2 * s)} {f(cy + 0.7 * s)} "
            f"{f(cx)} {f(cy + 0.9 * s)} Z")
