#pragma once
// Keyframed motion of an object and its children: tracks of (time, value) keys for one property
// of one object, found by path from the animated object ("" or "." is the object itself).
#include <array>
#include <string>
#include <vector>

namespace eng {

enum class AnimProperty : unsigned char {
    Position,  ///< local x, y (and z when the keys give three numbers)
    Rotation,  ///< local rotation about z, degrees; x and y stay
    Scale,     ///< local x, y (and z); one number scales x and y alike
    Active,    ///< the object's active flag (switches)
    Sprite,    ///< a picture by name, through AnimatedLook (switches)
    Color,     ///< the tint colour, through AnimatedLook
};

enum class Interp : unsigned char {
    Linear,
    Step,    ///< holds each key until the next
    Smooth,  ///< eases in and out of each key
};

struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::Position;
    Interp interp = Interp::Linear;
    int components = 1;  ///< numbers per key: rotation 1, position and scale 2 or 3, colour 4
    std::vector<float> times;
    std::vector<std::array<float, 4>> values;  ///< numbers (active: 0 or 1)
    std::vector<std::string> sprites;          ///< sprite names, parallel to times

    /// The numbers at clip time `t` (clamped to the first and last key).
    std::array<float, 4> Sample(float t) const;
    /// The key in effect at `t` (the last one at or before it; the first before it).
    std::size_t KeyAt(float t) const;
};

struct AnimEvent {
    float time = 0;  ///< seconds into the clip
    std::string name;
};

struct AnimationClip {
    std::string name;
    float length = 1;  ///< seconds, > 0
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;  ///< sorted by time

    /// Clip time `t` (seconds since the state began, unwrapped) folded into the clip.
    float Local(double t) const;
};

}  // namespace eng
