#include "vwmprotocol.h"

namespace {

// Scales all three values by bound / v[axis] when v[axis] crossed bound, in double
// precision with truncation toward zero.
void Fit(int32_t v[3], int axis, int32_t bound, bool below) {
    bool crossed = below ? v[axis] < bound : v[axis] > bound;
    if (!crossed) return;
    double f = (double)bound / (double)v[axis];
    for (int i = 0; i < 3; ++i) v[i] = (int32_t)((double)v[i] * f);
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

uint32_t VwmPackTriple(int32_t x, int32_t y, int32_t z) {
    int32_t v[3] = {x, y, z};
    Fit(v, 0, -1024, true);
    Fit(v, 0, 1023, false);
    Fit(v, 1, -1024, true);
    Fit(v, 1, 1023, false);
    Fit(v, 2, -512, true);
    Fit(v, 2, 511, false);
    uint32_t px = (uint32_t)Clamp(v[0], -1024, 1023) & 0x7FFu;
    uint32_t py = (uint32_t)Clamp(v[1], -1024, 1023) & 0x7FFu;
    uint32_t pz = (uint32_t)Clamp(v[2], -512, 511) & 0x3FFu;
    return px | (py << 11) | (pz << 22);
}
