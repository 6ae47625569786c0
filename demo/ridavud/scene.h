// The demo viewer's scene: a figure on a textured block whose neck of five flexible
// segments follows the device like an elastic rod and springs back when released.
// The model, its input and the frame statistics are plain data (scene_model.cpp); the
// drawing is OpenGL (scene_draw.cpp).
#pragma once
#include <stdint.h>

namespace ridavud {

// Render settings, written from the command line before InitScene.
struct SceneSettings {
    int polygonMode = 0;     // 0 fill, 1 wireframe
    int culling = 1;
    int lighting = 1;
    int shading = 1;         // 1 smooth, 0 flat
    int depthMode = 1;       // 0 less, 1 less-or-equal, 2 greater-or-equal, 3 greater
    int antialiasing = 0;    // 0 off, 1 fast, 2 nice
    float fieldOfView = 60.0f;
    float zNear = 1.0f;
    float zFar = 20.0f;
};

// Tx, Ty, Tz, Rx, Ry, Rz as the last motion or zero event left them.
struct AxisInput {
    float v[6] = {};
};

struct Segment {
    float offset = 0, scaleX = 1, scaleY = 1, scaleZ = 1;
    float angleY = 0, angleZ = 0, angleX = 0;   // degrees
};

// Axial strain, twist, bend about z, bend about x.
struct History {
    double entries[10] = {};
    int position = 0;
    double average = 0;
    void Push(double value);
};

struct Model {
    History histories[4];
    double instant[4] = {};
    int atRest = 0;
    double phase = 0;
    Segment segments[6];   // 0..4 the neck, 5 the head
};

// One row of the detail table.
struct Detail {
    int headSlices, eyeSlices, beakSlices, beakStacks;
    bool texture, lighting;
};

struct FrameStats {
    int32_t durations[10] = {};
    int position = 0;
    int count = 0;
    uint32_t previous = 0;   // 0 before the first frame
    int level = 0;           // -11..11
    float totalTime = 0, totalLevel = 0, samples = 0;
};

extern SceneSettings g_settings;
extern AxisInput g_axes;
extern Model g_model;
extern FrameStats g_stats;

// The trace sink of the demo's status lines; it writes nothing.
void DemoTrace(const char* text);

float Dot3(const float* a, const float* b);
void ResetModel();
int IsModelSettled();
void ApplyDeviceInput();
void UpdateModel(const float* t, const float* r);
void ComputeLoads(float x, float y, float z, float ry);
void ComputeSegments(double p, double q, double r, double s);
void RelaxModel();
void StoreAxes(int32_t tx, int32_t ty, int32_t tz, int32_t rx, int32_t ry, int32_t rz);

// Frame timing at the start of a frame (t in milliseconds), and the level's detail.
void UpdateDetailLevel(uint32_t t);
Detail DetailOf(int level);
void ReportStatistics();

// Width over height of a window; a window of height 0 counts as one pixel high.
float SceneAspect(int width, int height);

// OpenGL (a current context is required).
void InitScene();
void ReshapeScene(int width, int height);
void DrawScene();
void DrawBox(float a, float b, float c);
void SetDepthFunction(int mode);
void SetShading(int smooth);
void SetCulling(int on);
void SetWireframe(int on);
void SetLighting(int on);
void SetAntialiasing(int mode);

}  // namespace ridavud
