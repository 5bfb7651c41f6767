#!/usr/bin/env python3
# Writes the bomber's and the pourer's animation controllers from the humanoid's: the bomber
# keeps the humanoid's clips and springs with its bomb held high; the pourer carries its
# cauldron in front in every clip, tips it in its attack (event StartPouring once it is over)
# and rights it again in Stop, whose end asks for the next pour (event TriggerAttackAnim).
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from melee_anims import ALL, AL, ANIM, AR, ARL, B, HEAD, HR, LL, LLL, LR, LRL, pos, rot  # noqa: E402

POT = B + "/Cauldron"


def base():
    with open(os.path.join(ANIM, "Humanoid.json")) as fh:
        return json.load(fh)


def save(name, out):
    with open(os.path.join(ANIM, name + ".json"), "w") as fh:
        json.dump(out, fh, indent=1)
        fh.write("\n")


def bomber_attack():
    # The spring: a crouch, then arms thrown up with the bomb over the head, legs tucked for the
    # flight; the pose holds until the blast.
    return {
        "length": 0.3,
        "tracks": [
            pos(B, (0, (0, 0)), (0.12, (0, -1.2)), (0.3, (0, 0.6))),
            rot(B, (0, 0), (0.12, 12), (0.3, -8)),
            rot(HEAD, (0, 0), (0.3, 10)),
            rot(AR, (0, 20), (0.12, -40), (0.3, -160)),
            rot(ARL, (0, -109), (0.3, -20)),
            rot(HR, (0, 0), (0.3, -10)),
            rot(AL, (0, -25), (0.12, -60), (0.3, -150)),
            rot(ALL, (0, -64), (0.3, -30)),
            rot(LL, (0, -10), (0.12, -40), (0.3, -70)),
            rot(LLL, (0, 8), (0.12, 50), (0.3, 90)),
            rot(LR, (0, 8), (0.12, -20), (0.3, -50)),
            rot(LRL, (0, 4), (0.12, 50), (0.3, 80)),
        ],
    }


def write_bomber():
    out = copy.deepcopy(base())
    out["//"] = ("The bomber: the humanoid's clips; the attack is the spring, bomb over the head, held "
                 "through the flight.")
    out["clips"]["Attack"] = bomber_attack()
    out["transitions"] = [t for t in out["transitions"] if t.get("from") != "Attack"]
    save("Bomber", out)


# Arms reaching forward round the cauldron, whatever the legs do.
def carry(length):
    return [rot(AR, (0, -32), (length, -32)), rot(ARL, (0, -34), (length, -34)), rot(HR, (0, 0), (length, 0)),
            rot(AL, (0, -26), (length, -26)), rot(ALL, (0, -40), (length, -40))]


def tip(t0, t1, a0, a1):
    return rot(POT, (t0, a0), (t1, a1))


def pourer_attack():
    # Heaves the cauldron up and tips it over the railing; pours once it is over (0.45 s at
    # speed 1), then holds it tipped while the lead runs.
    return {
        "length": 0.6,
        "tracks": [
            pos(B, (0, (0, 0)), (0.3, (0.4, 0.3)), (0.6, (-0.8, -0.6))),
            rot(B, (0, 0), (0.3, -6), (0.6, 14)),
            rot(HEAD, (0, 0), (0.6, -12)),
            rot(AR, (0, -32), (0.3, -70), (0.6, -95)),
            rot(ARL, (0, -34), (0.3, -30), (0.6, -10)),
            rot(HR, (0, 0), (0.6, 0)),
            rot(AL, (0, -26), (0.3, -64), (0.6, -88)),
            rot(ALL, (0, -40), (0.6, -20)),
            rot(LL, (0, -10), (0.6, -34)),
            rot(LLL, (0, 8), (0.6, 30)),
            rot(LR, (0, 8), (0.6, 20)),
            rot(LRL, (0, 4), (0.6, 2)),
            pos(POT, (0, (-6, 0.5)), (0.3, (-7, 3)), (0.6, (-8, 3.5))),
            tip(0, 0.6, 0, 70),
        ],
        "events": [{"time": 0.45, "name": "StartPouring"}],
    }


def pourer_stop():
    # Rights the cauldron, catches a breath and asks for the next pour.
    return {
        "length": 1.2,
        "tracks": [
            pos(B, (0, (-0.8, -0.6)), (0.5, (0, 0)), (1.2, (0, 0))),
            rot(B, (0, 14), (0.5, 0), (1.2, 0)),
            rot(HEAD, (0, -12), (0.5, 0), (0.9, 6), (1.2, 0)),
            rot(AR, (0, -95), (0.5, -32), (1.2, -32)),
            rot(ARL, (0, -10), (0.5, -34), (1.2, -34)),
            rot(HR, (0, 0), (1.2, 0)),
            rot(AL, (0, -88), (0.5, -26), (1.2, -26)),
            rot(ALL, (0, -20), (0.5, -40), (1.2, -40)),
            rot(LL, (0, -34), (0.5, -10), (1.2, -10)),
            rot(LLL, (0, 30), (0.5, 8), (1.2, 8)),
            rot(LR, (0, 20), (0.5, 8), (1.2, 8)),
            rot(LRL, (0, 2), (0.5, 4), (1.2, 4)),
            pos(POT, (0, (-8, 3.5)), (0.5, (-6, 0.5)), (1.2, (-6, 0.5))),
            tip(0, 0.5, 70, 0),
        ],
        "events": [{"time": 1.15, "name": "TriggerAttackAnim"}],
    }


def write_pourer():
    out = copy.deepcopy(base())
    out["//"] = ("The pourer: the humanoid's legs, the cauldron carried in front; the attack tips it "
                 "(StartPouring), Stop rights it and asks for the next pour (TriggerAttackAnim).")
    keep = {AR, ARL, HR, AL, ALL}
    for name, clip in out["clips"].items():
        if name in ("Attack", "Stop"):
            continue
        clip["tracks"] = [t for t in clip["tracks"] if t["path"] not in keep] + carry(clip["length"])
        clip["tracks"].append(pos(POT, (0, (-6, 0.5)), (clip["length"], (-6, 0.5))))
        clip["tracks"].append(tip(0, clip["length"], 0, 0))
    out["clips"]["Attack"] = pourer_attack()
    out["clips"]["Stop"] = pourer_stop()
    out["transitions"] = [t for t in out["transitions"] if t.get("from") != "Attack"]
    save("Pourer", out)


def main():
    write_bomber()
    write_pourer()


if __name__ == "__main__":
    main()
