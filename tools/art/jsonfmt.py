"""Compact JSON: short lists and objects on one line, like the hand-written data files."""
import json

def dumps(v, indent=0, width=128):
    one = json.dumps(v, ensure_ascii=False)
    pad = "  " * indent
    if len(one) + len(pad) <= width or not isinstance(v, (list, dict)) or not v:
        return one
    inner = "  " * (indent + 1)
    if isinstance(v, list):
        # lists of numbers/short things: pack several per line
        if all(not isinstance(x, (list, dict)) or len(json.dumps(x)) < 40 for x in v):
            parts = [json.dumps(x, ensure_ascii=False) for x in v]
            lines, cur = [], ""
            for p in parts:
                if cur and len(inner) + len(cur) + len(p) + 2 > width:
                    lines.append(cur.rstrip())
                    cur = ""
                cur += p + ", "
            lines.append(cur.rstrip(", "))
            return "[\n" + ",\n".join(inner + l.rstrip(",") for l in lines) + "\n" + pad + "]"
        return "[\n" + ",\n".join(inner + dumps(x, indent + 1, width) for x in v) + "\n" + pad + "]"
    items = [inner + json.dumps(k) + ": " + dumps(x, indent + 1, width).lstrip() for k, x in v.items()]
    return "{\n" + ",\n".join(items) + "\n" + pad + "}"

def write(path, v):
    with open(path, "w") as f:
        f.write(dumps(v) + "\n")
