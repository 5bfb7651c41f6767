#!/usr/bin/env python3
# Writes the stealth types' animation controllers: the hidden stabber's (a low, stalking run and
# the leap, held in the air), the noble lancer's (the lancer's throw as its attack, event
# StartAttack at the release, and the stabber's leap behind the trigger "Leap") and the stabbing
# hand's own little controller: a looped thrust of the dagger with the event HurtPlayer at the
# moment the point goes in.
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from melee_anims import (AL, ALL, AR, ARL, ANIM, B, HEAD, HR, LL, LLL, LR, LRL, lancer_attack, pos,  # noqa: E402
                         rot, write)


def stalk_run():
    # Bent low and quick, the dagger arm held back, the gripping hand reaching forward.
    return {
        "length": 0.44,
        "loop": True,
        "tracks": [
            pos(B, (0, (0, -1.4)), (0.11, (0, -1.8)), (0.22, (0, -1.2)), (0.33, (0, -1.8)), (0.44, (0, -1.4))),
            rot(B, (0, 22), (0.22, 24), (0.44, 22)),
            rot(HEAD, (0, -16), (0.22, -12), (0.44, -16)),
            rot(LL, (0, -55), (0.11, -20), (0.22, 20), (0.33, -25), (0.44, -55)),
            rot(LLL, (0, 20), (0.07, 40), (0.22, 30), (0.3, 105), (0.37, 70), (0.44, 20)),
            rot(LR, (0, 20), (0.11, -25), (0.22, -55), (0.33, -20), (0.44, 20)),
            rot(LRL, (0, 30), (0.07, 105), (0.15, 70), (0.22, 20), (0.3, 40), (0.44, 30)),
            rot(AL, (0, -70), (0.22, -80), (0.44, -70)),
            rot(ALL, (0, -20), (0.22, -14), (0.44, -20)),
            rot(AR, (0, 50), (0.22, 40), (0.44, 50)),
            rot(ARL, (0, -120), (0.22, -112), (0.44, -120)),
            rot(HR, (0, 10), (0.44, 10)),
        ],
    }


def leap():
    # A crouch and a spring: tucked legs, the free hand clawing forward, the dagger raised.
    return {
        "length": 0.3,
        "tracks": [
            pos(B, (0, (0, -1.4)), (0.12, (0, -2.6)), (0.3, (0, 0.6))),
            rot(B, (0, 22), (0.12, 30), (0.3, 10)),
            rot(HEAD, (0, -16), (0.3, -20)),
            rot(LL, (0, -55), (0.12, -70), (0.3, -95)),
            rot(LLL, (0, 20), (0.12, 60), (0.3, 110)),
            rot(LR, (0, 20), (0.12, -40), (0.3, -60)),
            rot(LRL, (0, 30), (0.12, 70), (0.3, 100)),
            rot(AL, (0, -70), (0.12, -60), (0.3, -100)),
            rot(ALL, (0, -20), (0.3, -10)),
            rot(AR, (0, 50), (0.12, 60), (0.3, -150)),
            rot(ARL, (0, -120), (0.12, -110), (0.3, -40)),
            rot(HR, (0, 10), (0.3, -20)),
        ],
    }


def stab():
    # The dagger drawn back along the forearm, then driven in at 0.28 and pulled out.
    dagger = "Dagger"
    return {
        "length": 0.6,
        "loop": True,
        "tracks": [
            pos(dagger, (0, (0, 1.5)), (0.2, (0, 3.0)), (0.28, (0, -3.5)), (0.4, (0, -3.0)), (0.6, (0, 1.5))),
            rot(dagger, (0, 180), (0.2, 200), (0.28, 170), (0.4, 172), (0.6, 180)),
        ],
        "events": [{"time": 0.28, "name": "HurtPlayer"}],
    }


def hand_controller():
    return {
        "//": "The stabbing hand of a clinging enemy: enabled only during the grip, it thrusts the dagger in a "
              "loop and calls HurtPlayer at each thrust.",
        "default": "Stab",
        "clips": {"Stab": stab()},
        "states": {"Stab": {"clip": "Stab"}},
        "transitions": [],
    }


def main():
    write("Stealth", "The hidden stabber: the humanoid's clips with a low stalking run; the attack is the leap, "
          "held in the air until the enemy grips or lands.", leap(), True, {"Run": stalk_run()})
    write("NobleLancer", "The noble lancer: the humanoid's clips; the attack is the lancer's throw (event "
          "StartAttack at the release); after it the trigger Leap springs at the player and holds.",
          lancer_attack(), False)
    path = os.path.join(ANIM, "NobleLancer.json")
    with open(path) as fh:
        out = json.load(fh)
    out["clips"]["Leap"] = leap()
    out["states"]["Leap"] = {"clip": "Leap"}
    out["transitions"].append({"from": "any", "to": "Leap", "trigger": "Leap", "duration": 0.05})
    with open(path, "w") as fh:
        json.dump(out, fh, indent=1)
        fh.write("\n")
    with open(os.path.join(ANIM, "StealthHand.json"), "w") as fh:
        json.dump(hand_controller(), fh, indent=1)
        fh.write("\n")


if __name__ == "__main__":
    main()
