// The block's texture: a red capital A with a black shadow on a yellow square with a
// green border, 128 x 128 RGB pixels.
#pragma once
#include <stdint.h>

namespace ridavud {
const int kTextureSize = 128;
const uint8_t* BlockTexture();
}  // namespace ridavud
