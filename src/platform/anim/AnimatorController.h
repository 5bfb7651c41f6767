#pragma once
// The states an Animator moves between and what moves it: data/animations/NAME.json.
//
//   { "default": "Idle",
//     "clips": {
//       "Walk": { "length": 0.6, "loop": true,
//                 "tracks": [ {"path": "Body/LegL", "property": "rotation", "interp": "smooth",
//                              "keys": [[0, -20], [0.3, 20], [0.6, -20]]},
//                             {"path": "Face", "property": "sprite", "keys": [[0, "face_calm"]]} ],
//                 "events": [ {"time": 0.3, "name": "Step"} ] } },
//     "states": { "Idle": {"clip": "Walk", "speed": 0.5},
//                 "Attack": {"clip": {"length": 0.4, "tracks": []}} },      // or a clip inline
//     "transitions": [
//       {"from": "Idle", "to": "Attack", "trigger": "Attack"},
//       {"from": "Attack", "to": "Idle", "exitTime": 1},                    // when it has played once
//       {"from": "any", "to": "Idle", "trigger": "Stop", "duration": 0.1} ] } // cross-fade, seconds
//
// Properties: position [x, y(, z)], rotation (z degrees), scale (number or [x, y(, z)]), active
// (true/false), sprite (a name), color ("#rrggbb(aa)" or [r, g, b(, a)]). interp: linear (the
// default), smooth or step; active and sprite always step (they have no values in between).
// A transition fires on its trigger, on its exit time (normalized: 1 is the end of the first
// pass, counted from entering the state; 2.5 is halfway through the third), or on its trigger
// once the exit time has passed. "any" transitions are checked first and never lead back into
// the state they leave unless "toSelf" is true. "offset" starts the next state that far in
// (normalized).
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace eng {

struct AnimState {
    std::string name;
    int clip = 0;  ///< index into clips
    float speed = 1;
};

struct AnimTransition {
    int from = -1;  ///< -1: any state
    int to = 0;
    int trigger = -1;     ///< index into triggers; -1: none
    float exitTime = -1;  ///< normalized; < 0: none
    float duration = 0;   ///< cross-fade seconds
    float offset = 0;     ///< normalized start in the next state
    bool toSelf = false;
};

class AnimatorController {
public:
    std::string name;
    std::filesystem::path file;  ///< where it was loaded from, for messages (Parse keeps name and file)
    std::vector<AnimationClip> clips;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    std::vector<std::string> triggers;  ///< every trigger name the transitions use
    int defaultState = 0;

    int FindState(std::string_view name) const;
    int FindTrigger(std::string_view name) const;
    /// The transitions to check in `state`: any-state ones first, then its own, in file order.
    const std::vector<int>& TransitionsFrom(int state) const {
        return outgoing_[static_cast<std::size_t>(state)];
    }

    /// Reads a controller; on failure false with `error` = "JSON_PATH: message".
    static bool Parse(const nlohmann::json& j, AnimatorController& out, std::string& error);
    /// Loads data/animations/NAME.json; nullptr with `error` ("FILE: JSON_PATH: message").
    static std::unique_ptr<AnimatorController> Load(const std::filesystem::path& file, std::string& error);

private:
    std::map<std::string, int, std::less<>> stateIndex_, triggerIndex_;
    std::vector<std::vector<int>> outgoing_;
};

}  // namespace eng
