#pragma once
// Turns a sound recipe into samples. Deterministic: the same recipe gives the same samples on
// every run, because all randomness comes from the recipe's seed.
#include <vector>

#include "platform/audio/SoundRecipe.h"

namespace eng::synth {

struct Rendered {
    std::vector<float> samples;  ///< mono, scaled to the recipe's peak
    double rawPeak = 0;          ///< before scaling; 0 means the recipe made silence
};

Rendered Render(const Recipe& recipe, int sampleRate);

}  // namespace eng::synth
