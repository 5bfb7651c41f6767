#pragma once
// The one seeded generator of the game. Engine: 32-bit Mersenne Twister (std::mt19937), with
// our own mapping to ranges so that a seed gives the same numbers with every standard library
// (the std distributions are implementation-defined).
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : gen_(seed) {}
    void Seed(std::uint32_t seed) { gen_.seed(seed); }

    /// Whole number in [min, max); returns min when max <= min.
    int Range(int min, int max);
    /// Real number in [min, max], both bounds included; also for max < min (then in [max, min]).
    float Range(float min, float max);
    /// Real number in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    std::uint32_t Next() { return static_cast<std::uint32_t>(gen_()); }

private:
    std::mt19937 gen_;
};

}  // namespace eng
