#pragma once
// The one seeded generator of the game. Engine: 32-bit Mersenne Twister (std::mt19937), with
// our own mapping to ranges so that a seed gives the same numbers with every standard library
// (the std distributions are implementation-defined).
//
// The engine sits behind a pointer: World.h holds a Random, nearly every file includes World.h,
// and <random> alone costs each of them about as much as a small file's own code.
#include <cstdint>
#include <memory>

namespace eng {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u);
    Random(const Random& other);
    Random& operator=(const Random& other);
    ~Random();
    void Seed(std::uint32_t seed);

    /// Whole number in [min, max); returns min when max <= min.
    int Range(int min, int max);
    /// Real number in [min, max], both bounds included; also for max < min (then in [max, min]).
    float Range(float min, float max);
    /// Real number in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    std::uint32_t Next();

private:
    struct Engine;
    std::unique_ptr<Engine> gen_;
};

}  // namespace eng
