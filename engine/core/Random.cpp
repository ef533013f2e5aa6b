/*
 * Advances a 64-bit state and scrambles its previous value into 32 bits; the free functions share
 * one generator, so every draw shifts what later callers get.
 */
#include "engine/core/Random.hpp"

namespace lumi {
namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;

Random& shared() {
    static Random r;
    return r;
}

}  // namespace

void Random::seed64(uint64_t seed, uint64_t stream) {
    m_state = 0;
    m_inc = (stream << 1) | 1;
    next32();
    m_state += seed;
    next32();
}

uint32_t Random::next32() {
    uint64_t old = m_state;
    m_state = old * kMultiplier + m_inc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    auto rot = static_cast<uint32_t>(old >> 59);
    // The mask turns a shift by 32, undefined when rot is 0, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

uint32_t random32() { return shared().next32(); }
uint32_t random31() { return shared().next31(); }
float randomFloat01() { return shared().nextFloat01(); }

int randomInt(int lo, int hi) {
    if (hi <= lo) return lo;
    // 64 bits because the full int range spans 2^32. For 1 to 6, a draw of 0x80000000 gives 3, so
    // 4.
    auto span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
    return static_cast<int>(lo + static_cast<int64_t>((uint64_t(random32()) * span) >> 32));
}

void seedRandom(uint32_t seed) { shared().seed64(seed); }

}  // namespace lumi
