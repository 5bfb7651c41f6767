/*
 * Folds a state's running time into clip time and samples tracks there, KeyAt picking the segment
 * and Sample blending across it.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace eng {

std::size_t AnimTrack::KeyAt(float t) const {
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return it == times.begin() ? 0 : static_cast<std::size_t>(it - times.begin()) - 1;
}

std::array<float, 4> AnimTrack::Sample(float t) const {
    std::size_t i = KeyAt(t);
    // Needs at least one key, since values[0] is read even before the first.
    if (interp == Interp::Step || i + 1 >= times.size() || t <= times[i]) return values[i];
    float u = (t - times[i]) / (times[i + 1] - times[i]);
    if (interp == Interp::Smooth) u = u * u * (3 - 2 * u);
    std::array<float, 4> out;
    for (int k = 0; k < 4; ++k) out[k] = values[i][k] + (values[i + 1][k] - values[i][k]) * u;
    return out;
}

float AnimationClip::Local(double t) const {
    if (t <= 0) return 0;
    if (!loop) return static_cast<float>(std::min<double>(t, length));
    // With a length of 2, t = 5 gives 1.
    return static_cast<float>(std::fmod(t, static_cast<double>(length)));
}

}  // namespace eng
