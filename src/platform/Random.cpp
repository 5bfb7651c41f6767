/*
 * Wraps a Mersenne Twister and maps its 32-bit output to ranges. Both Range methods draw through
 * Next, so each draw moves the one shared sequence on.
 */
#include "platform/Random.h"

#include <random>

namespace eng {

struct Random::Engine {
    std::mt19937 mt;
};

Random::Random(std::uint32_t seed) : gen_(std::make_unique<Engine>(Engine{std::mt19937(seed)})) {}
// Copies the generator's state, so both objects go on with the same numbers.
Random::Random(const Random& other) : gen_(std::make_unique<Engine>(*other.gen_)) {}
Random& Random::operator=(const Random& other) {
    *gen_ = *other.gen_;
    return *this;
}
// Defined here because unique_ptr needs the complete Engine to delete it.
Random::~Random() = default;

void Random::Seed(std::uint32_t seed) {
    gen_->mt.seed(seed);
}

std::uint32_t Random::Next() {
    return static_cast<std::uint32_t>(gen_->mt());
}

int Random::Range(int min, int max) {
    // An empty range uses up no number.
    if (max <= min) return min;
    // Widened first, as max - min can overflow an int. For a span of 10, limit is 4294967290, so
    // the six highest outputs are drawn again.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::Range(float min, float max) {
    // Dividing by 2^32 - 1 makes both ends reachable.
    double u = static_cast<double>(Next()) / 4294967295.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

}  // namespace eng
