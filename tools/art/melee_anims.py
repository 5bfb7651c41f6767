#!/usr/bin/env python3
# Writes the foot soldiers' animation controllers: each is the humanoid's (idle, run, escape,
# climb, catch, stop) with the type's own attack clip and its events.
import copy
import json
import os

ANIM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "animations")
B = "TestBody_Body"
AR = B + "/ArmR_Upper"
ARL = AR + "/ArmR_Lower"
HR = ARL + "/HandR"
AL = B + "/ArmL_Upper"
ALL = AL + "/ArmL_Lower"
LL = B + "/LegL_Upper"
LLL = LL + "/LegL_Lower"
LR = B + "/LegR_Upper"
LRL = LR + "/LegR_Lower"
HEAD = B + "/Head"


def track(p, keys, prop="rotation"):
    return {"path": p, "property": prop, "interp": "smooth", "keys": keys}


def rot(p, *keys):
    return track(p, [[t, v] for t, v in keys])


def pos(p, *keys):
    return track(p, [[t, list(v)] for t, v in keys], "position")


def lancer_attack():
    # Aims over the shoulder, rears back, hurls at 0.5 and follows through.
    return {
        "length": 1.0,
        "tracks": [
            pos(B, (0, (0, 0)), (0.4, (1.0, -0.6)), (0.5, (-1.2, -1.0)), (1.0, (-0.8, -0.8))),
            rot(B, (0, 0), (0.4, -14), (0.5, 16), (1.0, 10)),
            rot(HEAD, (0, 0), (0.4, 8), (0.5, -8), (1.0, -6)),
            rot(AR, (0, 20), (0.35, -150), (0.42, -165), (0.5, -60), (0.6, -40), (1.0, -30)),
            rot(ARL, (0, -109), (0.35, -40), (0.42, -30), (0.5, 0), (1.0, -10)),
            rot(HR, (0, 0), (0.42, -20), (0.5, 20), (1.0, 10)),
            rot(AL, (0, -25), (0.4, -70), (0.5, 10), (1.0, 0)),
            rot(ALL, (0, -64), (0.4, -20), (0.5, -60), (1.0, -60)),
            rot(LL, (0, -10), (0.4, -25), (0.5, -50), (1.0, -45)),
            rot(LLL, (0, 8), (0.4, 30), (0.5, 45), (1.0, 40)),
            rot(LR, (0, 8), (0.4, 25), (0.5, 20), (1.0, 18)),
            rot(LRL, (0, 4), (0.4, 20), (0.5, 2), (1.0, 2)),
        ],
        "events": [{"time": 0.5, "name": "StartAttack"}],
    }


def axe_attack():
    # An overhead chop, looped while the axe man stands in reach: armed on the way down only.
    return {
        "length": 1.1,
        "loop": True,
        "tracks": [
            pos(B, (0, (0, 0)), (0.45, (0.8, 0.3)), (0.6, (-1.4, -1.4)), (0.8, (-1.2, -1.2)), (1.1, (0, 0))),
            rot(B, (0, 0), (0.45, -12), (0.6, 18), (0.8, 16), (1.1, 0)),
            rot(HEAD, (0, 0), (0.45, 8), (0.6, -8), (1.1, 0)),
            rot(AR, (0, 20), (0.45, -185), (0.6, -60), (0.8, -50), (1.1, 20)),
            rot(ARL, (0, -109), (0.45, -20), (0.6, 0), (0.8, -10), (1.1, -109)),
            rot(HR, (0, 0), (0.45, -30), (0.6, 30), (1.1, 0)),
            rot(AL, (0, -25), (0.45, -175), (0.6, -70), (0.8, -60), (1.1, -25)),
            rot(ALL, (0, -64), (0.45, -20), (0.6, -10), (1.1, -64)),
            rot(LL, (0, -10), (0.6, -40), (0.8, -38), (1.1, -10)),
            rot(LLL, (0, 8), (0.6, 40), (0.8, 38), (1.1, 8)),
            rot(LR, (0, 8), (0.6, 22), (1.1, 8)),
            rot(LRL, (0, 4), (0.6, 2), (1.1, 4)),
        ],
        "events": [{"time": 0.45, "name": "ArmWeapon"}, {"time": 0.8, "name": "DisarmWeapon"}],
    }


def great_attack():
    # Braced behind the couched spear, leaning into it, the point thrust at chest height.
    return {
        "length": 0.8,
        "loop": True,
        "tracks": [
            pos(B, (0, (-0.6, -0.8)), (0.4, (-1.4, -1.0)), (0.8, (-0.6, -0.8))),
            rot(B, (0, 14), (0.4, 20), (0.8, 14)),
            rot(HEAD, (0, -12), (0.8, -12)),
            rot(AR, (0, -70), (0.4, -84), (0.8, -70)),
            rot(ARL, (0, -20), (0.4, -6), (0.8, -20)),
            rot(HR, (0, 0), (0.8, 0)),
            rot(AL, (0, -60), (0.4, -72), (0.8, -60)),
            rot(ALL, (0, -40), (0.8, -40)),
            rot(LL, (0, -45), (0.4, -52), (0.8, -45)),
            rot(LLL, (0, 40), (0.8, 40)),
            rot(LR, (0, 25), (0.4, 30), (0.8, 25)),
            rot(LRL, (0, 0), (0.8, 0)),
        ],
    }


def noble_attack():
    # Draws breath with a hand on the hip, then flings the free arm up and bellows for the guard
    # (StartAttack at the shout), holding the pose until the clip ends.
    return {
        "length": 1.2,
        "tracks": [
            pos(B, (0, (0, 0)), (0.35, (0.4, -0.3)), (0.55, (0.8, 0.4)), (1.2, (0.6, 0.3))),
            rot(B, (0, 0), (0.35, -4), (0.55, -12), (1.2, -10)),
            rot(HEAD, (0, 0), (0.35, 6), (0.55, -18), (0.8, -12), (1.0, -16), (1.2, -14)),
            rot(AL, (0, -25), (0.35, -60), (0.55, -150), (0.8, -140), (1.0, -150), (1.2, -145)),
            rot(ALL, (0, -64), (0.35, -50), (0.55, -10), (1.2, -15)),
            rot(AR, (0, 20), (0.3, 40), (1.2, 40)),
            rot(ARL, (0, -109), (0.3, -125), (1.2, -125)),
            rot(HR, (0, 0), (0.3, 20), (1.2, 20)),
            rot(LL, (0, -10), (0.55, -18), (1.2, -16)),
            rot(LLL, (0, 8), (0.55, 12), (1.2, 12)),
            rot(LR, (0, 8), (0.55, 14), (1.2, 14)),
            rot(LRL, (0, 4), (1.2, 4)),
        ],
        "events": [{"time": 0.55, "name": "StartAttack"}],
    }


def jester_attack():
    # Capers on the spot, looped: hops with both arms waving over the head and the heels kicking.
    return {
        "length": 0.8,
        "loop": True,
        "tracks": [
            pos(B, (0, (0, 0)), (0.2, (0, 2.2)), (0.4, (0, -0.4)), (0.6, (0, 2.2)), (0.8, (0, 0))),
            rot(B, (0, 0), (0.2, -8), (0.4, 0), (0.6, 8), (0.8, 0)),
            rot(HEAD, (0, 0), (0.2, 14), (0.4, 0), (0.6, -14), (0.8, 0)),
            rot(AL, (0, -150), (0.2, -120), (0.4, -160), (0.6, -120), (0.8, -150)),
            rot(ALL, (0, -30), (0.2, -60), (0.4, -20), (0.6, -60), (0.8, -30)),
            rot(AR, (0, 150), (0.2, 120), (0.4, 160), (0.6, 120), (0.8, 150)),
            rot(ARL, (0, 30), (0.2, 60), (0.4, 20), (0.6, 60), (0.8, 30)),
            rot(HR, (0, 0), (0.2, 25), (0.6, -25), (0.8, 0)),
            rot(LL, (0, -10), (0.2, -45), (0.4, -10), (0.6, 20), (0.8, -10)),
            rot(LLL, (0, 8), (0.2, 70), (0.4, 8), (0.6, 30), (0.8, 8)),
            rot(LR, (0, 8), (0.2, 25), (0.4, 8), (0.6, -40), (0.8, 8)),
            rot(LRL, (0, 4), (0.2, 30), (0.4, 4), (0.6, 70), (0.8, 4)),
        ],
    }


def jester_run():
    # A skipping run, higher and looser than a soldier's, arms flung up in turn.
    return {
        "length": 0.5,
        "loop": True,
        "tracks": [
            pos(B, (0, (0, 0)), (0.12, (0, 1.8)), (0.25, (0, 0)), (0.37, (0, 1.8)), (0.5, (0, 0))),
            rot(B, (0, 4), (0.25, 10), (0.5, 4)),
            rot(HEAD, (0, -10), (0.12, 6), (0.25, -10), (0.37, 6), (0.5, -10)),
            rot(LL, (0, -50), (0.125, -15), (0.25, 25), (0.375, -20), (0.5, -50)),
            rot(LLL, (0, 10), (0.08, 40), (0.25, 20), (0.33, 100), (0.42, 70), (0.5, 10)),
            rot(LR, (0, 25), (0.125, -20), (0.25, -50), (0.375, -15), (0.5, 25)),
            rot(LRL, (0, 20), (0.08, 100), (0.17, 70), (0.25, 10), (0.33, 40), (0.5, 20)),
            rot(AL, (0, -140), (0.25, -60), (0.5, -140)),
            rot(ALL, (0, -20), (0.25, -70), (0.5, -20)),
            rot(AR, (0, 40), (0.25, 150), (0.5, 40)),
            rot(ARL, (0, -90), (0.25, 20), (0.5, -90)),
            rot(HR, (0, 0), (0.25, 20), (0.5, 0)),
        ],
    }


def write(name, about, attack, attack_loops, clips=None):
    with open(os.path.join(ANIM, "Humanoid.json")) as fh:
        base = json.load(fh)
    out = copy.deepcopy(base)
    out["//"] = about
    out["clips"]["Attack"] = attack
    for clip, body in (clips or {}).items():
        out["clips"][clip] = body
    if attack_loops:
        out["transitions"] = [t for t in out["transitions"] if t.get("from") != "Attack"]
    with open(os.path.join(ANIM, name + ".json"), "w") as fh:
        json.dump(out, fh, indent=1)
        fh.write("\n")


def main():
    write("Lancer", "The lancer: the humanoid's clips; the attack rears back and throws (event StartAttack "
          "at the release), then holds the follow-through.", lancer_attack(), False)
    write("Axe", "The axe man: the humanoid's clips; the attack is a looped overhead chop, armed by "
          "ArmWeapon at the top of the swing and disarmed by DisarmWeapon after the blow.", axe_attack(), True)
    write("GreatLancer", "The great lancer: the humanoid's clips; the attack is a looped brace behind the "
          "couched spear.", great_attack(), True)
    write("Noble", "The noble: the humanoid's clips; the attack draws breath and bellows for help with an "
          "arm flung up (event StartAttack at the shout), then holds the pose.", noble_attack(), False)
    write("Jester", "The jester: the humanoid's clips with a skipping run; the attack is a looped caper on "
          "the spot.", jester_attack(), True, {"Run": jester_run()})


if __name__ == "__main__":
    main()
