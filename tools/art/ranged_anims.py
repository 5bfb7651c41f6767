#!/usr/bin/env python3
# Writes the ranged soldiers' animation controllers: the humanoid's clips with the archer's
# draw-and-loose and the thrower's throw. The archer's attack runs once per arrow (events
# CreateArrow, ShootArrow, WaitToShoot; the code sets "Attack" again after its pause); the
# thrower's attack throws (event ShootBoomerang) and holds, and its catch leads straight into
# the next throw.
import copy
import json
import os

from melee_anims import AL, ALL, ANIM, AR, ARL, B, HEAD, HR, LL, LLL, LR, LRL, pos, rot

HL = ALL + "/HandL"


def archer_attack():
    # Reaches back to the quiver, raises the bow arm along the aim, draws to the cheek, looses
    # at 0.7 and lets the string hand fly back.
    return {
        "length": 1.0,
        "tracks": [
            pos(B, (0, (0, 0)), (0.5, (0.4, -0.3)), (0.7, (0.6, -0.4)), (1.0, (0, 0))),
            rot(B, (0, 0), (0.5, -6), (0.7, -8), (1.0, 0)),
            rot(HEAD, (0, 0), (0.5, 6), (0.7, 6), (1.0, 0)),
            rot(AL, (0, -25), (0.3, -80), (0.5, -92), (0.9, -92), (1.0, -60)),
            rot(ALL, (0, -64), (0.3, -10), (0.5, 0), (0.9, 0), (1.0, -30)),
            rot(HL, (0, 0), (0.5, 0), (1.0, 0)),
            rot(AR, (0, 20), (0.15, 150), (0.3, -60), (0.5, -80), (0.7, -82), (0.78, -60), (1.0, 10)),
            rot(ARL, (0, -109), (0.15, -40), (0.3, -120), (0.5, -140), (0.7, -140), (0.78, -60), (1.0, -100)),
            rot(HR, (0, 0), (0.5, 10), (0.7, 10), (0.8, -20), (1.0, 0)),
            rot(LL, (0, -10), (0.5, -22), (1.0, -10)),
            rot(LLL, (0, 8), (0.5, 14), (1.0, 8)),
            rot(LR, (0, 8), (0.5, 18), (1.0, 8)),
            rot(LRL, (0, 4), (0.5, 6), (1.0, 4)),
        ],
        "events": [
            {"time": 0.1, "name": "CreateArrow"},
            {"time": 0.7, "name": "ShootArrow"},
            {"time": 0.98, "name": "WaitToShoot"},
        ],
    }


def thrower_attack():
    # Winds the blade back behind the head, whips it round and lets go at 0.5, then holds the
    # follow-through while it flies.
    return {
        "length": 0.9,
        "tracks": [
            pos(B, (0, (0, 0)), (0.35, (1.0, -0.4)), (0.5, (-1.0, -0.8)), (0.9, (-0.6, -0.6))),
            rot(B, (0, 0), (0.35, -14), (0.5, 14), (0.9, 8)),
            rot(HEAD, (0, 0), (0.35, 10), (0.5, -6), (0.9, -4)),
            rot(AR, (0, 20), (0.35, -200), (0.45, -140), (0.5, -100), (0.6, -60), (0.9, -50)),
            rot(ARL, (0, -109), (0.35, -70), (0.45, -30), (0.5, -10), (0.9, -20)),
            rot(HR, (0, 0), (0.35, -40), (0.5, 30), (0.9, 10)),
            rot(AL, (0, -25), (0.35, -70), (0.5, 0), (0.9, -10)),
            rot(ALL, (0, -64), (0.35, -30), (0.5, -70), (0.9, -60)),
            rot(LL, (0, -10), (0.35, -25), (0.5, -45), (0.9, -40)),
            rot(LLL, (0, 8), (0.35, 28), (0.5, 40), (0.9, 36)),
            rot(LR, (0, 8), (0.35, 24), (0.5, 18), (0.9, 16)),
            rot(LRL, (0, 4), (0.35, 18), (0.5, 2), (0.9, 2)),
        ],
        "events": [{"time": 0.5, "name": "ShootBoomerang"}],
    }


def write(name, about, attack, catch_throws):
    with open(os.path.join(ANIM, "Humanoid.json")) as fh:
        out = copy.deepcopy(json.load(fh))
    out["//"] = about
    out["clips"]["Attack"] = attack
    if catch_throws:
        out["transitions"] = [t for t in out["transitions"] if t.get("from") != "Catch"]
        out["transitions"].append({"from": "Catch", "to": "Attack", "exitTime": 1, "duration": 0.05})
    with open(os.path.join(ANIM, name + ".json"), "w") as fh:
        json.dump(out, fh, indent=1)
        fh.write("\n")


def main():
    write("Archer", "The archer: the humanoid's clips; the attack draws an arrow from the quiver "
          "(CreateArrow), draws the bow and looses (ShootArrow), then asks for its pause (WaitToShoot).",
          archer_attack(), False)
    write("BoomerangThrower", "The boomerang thrower: the humanoid's clips; the attack whips the blade "
          "round and lets go (ShootBoomerang), then holds; the catch runs straight into the next throw.",
          thrower_attack(), True)


if __name__ == "__main__":
    main()
