/*
 * Stretches the engine's random float, so 0.75 becomes 0.5.
 */
#include "engine/particles/detail/RandomSource.hpp"

#include "engine/core/Random.hpp"

namespace lumi::detail {

float randomSigned() { return randomFloat01() * 2.0f - 1.0f; }

}  // namespace lumi::detail
