#pragma once
// The game's random source: PCG32 (O'Neill's permuted congruential generator, XSH-RR output), a fixed
// algorithm so a seeded replay draws the same numbers on every machine. One process-wide stream;
// seedRandom(--seed) restarts it. The default seed is 0.

#include <cstdint>

namespace lumi {

class Random {
public:
    static constexpr uint64_t kDefaultStream = 0x4C756D6976657373ULL;

    explicit Random(uint64_t seed = 0, uint64_t stream = kDefaultStream) { seed64(seed, stream); }
    void seed64(uint64_t seed, uint64_t stream = kDefaultStream);
    uint32_t next32();
    uint32_t next31() { return next32() >> 1; }
    // Uniform in [0, 1).
    float nextFloat01() { return static_cast<float>(next32() >> 8) * (1.0f / 16777216.0f); }

private:
    uint64_t m_state = 0;
    uint64_t m_inc = 1;
};

uint32_t random32();    // uniform over all 32-bit values
uint32_t random31();    // uniform over 0 .. 2^31 - 1
float randomFloat01();  // uniform in [0, 1)
// Uniform integer in [lo, hi] (both included); lo when hi < lo.
int randomInt(int lo, int hi);
void seedRandom(uint32_t seed);

}  // namespace lumi
