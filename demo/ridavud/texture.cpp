#include "texture.h"
#include <math.h>

namespace ridavud {

namespace {

// Distance of a point from a line segment.
float Distance(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    float x = ax + t * dx - px, y = ay + t * dy - py;
    return sqrtf(x * x + y * y);
}

// The strokes of the letter A (left leg, right leg, bar) in texture coordinates.
bool OnLetter(float x, float y) {
    const float w = 7;
    return Distance(x, y, 30, 104, 64, 22) < w || Distance(x, y, 98, 104, 64, 22) < w ||
           Distance(x, y, 44, 72, 84, 72) < w * 0.8f;
}

}  // namespace

const uint8_t* BlockTexture() {
    static uint8_t image[kTextureSize * kTextureSize * 3];
    static bool made = false;
    if (made) return image;
    // Rows run bottom-up, as OpenGL reads a texture; the letter is drawn top-down.
    for (int row = 0; row < kTextureSize; ++row) {
        const int y = kTextureSize - 1 - row;
        for (int x = 0; x < kTextureSize; ++x) {
            uint8_t* p = image + (row * kTextureSize + x) * 3;
            bool border = x < 8 || y < 8 || x >= kTextureSize - 8 || y >= kTextureSize - 8;
            if (border) {
                p[0] = 0, p[1] = 160, p[2] = 0;
            } else if (OnLetter((float)x, (float)y)) {
                p[0] = 220, p[1] = 0, p[2] = 0;
            } else if (OnLetter((float)x - 4, (float)y - 4)) {
                p[0] = 0, p[1] = 0, p[2] = 0;
            } else {
                p[0] = 255, p[1] = 230, p[2] = 0;
            }
        }
    }
    made = true;
    return image;
}

}  // namespace ridavud
