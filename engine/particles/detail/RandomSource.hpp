#pragma once
// The particle module's one door to the engine's seeded random stream.

namespace lumi::detail {

// Uniform in [-1, 1].
float randomSigned();

}  // namespace lumi::detail
