// Seeding of the random stream; the draw itself is inline in random.h because the
// rejection loops of the seeding call it millions of times.
#include "sim/random.h"

namespace sim {

void SeedRand(World& w, std::uint32_t seed) {
    w.randState = seed;
}

}  // namespace sim
