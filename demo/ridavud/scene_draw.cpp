// Drawing the scene with OpenGL and GLU: the block, the stand, the neck, the head with
// beak, eyes and comb; the light, the texture and the render settings.
#include <windows.h>
#include <mmsystem.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include "scene.h"
#include "texture.h"

namespace ridavud {

namespace {

GLUquadric* g_head;
GLUquadric* g_beak;
GLUquadric* g_leftEye;
GLUquadric* g_rightEye;
GLuint g_texture;

// Creates the quadric on first use and keeps it for later frames.
GLUquadric* Quadric(GLUquadric** q) {
    if (!*q) *q = gluNewQuadric();
    return *q;
}

// Sets just the highlight; the ambient and diffuse color follows glColor4f through the color
// material set up in InitScene. Parts drawn without a call of their own keep the previous
// highlight, as the beak, eyes and comb do with the head's.
void Material(float r, float g, float b, float shininess) {
    const GLfloat specular[4] = {r, g, b, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
}

// OpenGL applies the call issued last to the vertices first, so a part turns about x, then z, then
// y.
void Rotate(const Segment& s) {
    glRotatef(s.angleY, 0, 1, 0);
    glRotatef(s.angleZ, 0, 0, 1);
    glRotatef(s.angleX, 1, 0, 0);
}

}  // namespace

// Draws a box centered on the origin with edge lengths a, b and c. The corner order matters:
// SetCulling drops faces that appear clockwise. A new face needs its normal and corners at the
// same index.
void DrawBox(float a, float b, float c) {
    const float x = a / 2, y = b / 2, z = c / 2;
    // Per face: the normal and four corners counter-clockwise seen from outside.
    static const float kFaces[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const float corners[6][4][3] = {
        {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}},
        {{x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}},
        {{x, -y, z}, {x, -y, -z}, {x, y, -z}, {x, y, z}},
        {{-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z}},
        {{-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z}},
        {{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}},
    };
    static const float kTex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (int f = 0; f < 6; ++f) {
        glNormal3fv(kFaces[f]);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2fv(kTex[k]);
            glVertex3fv(corners[f][k]);
        }
    }
    glEnd();
}

void SetDepthFunction(int mode) {
    static const GLenum kFunctions[4] = {GL_LESS, GL_LEQUAL, GL_GEQUAL, GL_GREATER};
    static const char* const kTraces[4] = {"Depth Function: LESS\n", "Depth Function: LEQUAL\n",
                                           "Depth Function: GEQUAL\n", "Depth Function: GREATER\n"};
    // An unknown mode falls back to less-or-equal before it is used as an index into both tables.
    if (mode < 0 || mode > 3) mode = 1;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(kFunctions[mode]);
    DemoTrace(kTraces[mode]);
}

void SetShading(int smooth) {
    glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
    DemoTrace(smooth ? "Shading: Smooth\n" : "Shading: Flat\n");
}

void SetCulling(int on) {
    if (on) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    DemoTrace(on ? "Back Face Culling: On\n" : "Back Face Culling: Off\n");
}

void SetWireframe(int on) {
    glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
    DemoTrace(on ? "Wireframe: On\n" : "Wireframe: Off (Fill)\n");
}

void SetLighting(int on) {
    if (on) glEnable(GL_LIGHTING);
    else glDisable(GL_LIGHTING);
    DemoTrace(on ? "Lighting: On\n" : "Lighting: Off\n");
}

// Mode 0 switches smoothing off, 1 asks for the fastest and any other value for the nicest. Both
// arrays share an index, so a primitive kind and its hint must stay paired.
void SetAntialiasing(int mode) {
    const GLenum smooth[3] = {GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH};
    const GLenum hints[3] = {GL_POINT_SMOOTH_HINT, GL_LINE_SMOOTH_HINT, GL_POLYGON_SMOOTH_HINT};
    for (int i = 0; i < 3; ++i) {
        if (mode == 0) {
            glDisable(smooth[i]);
        } else {
            glEnable(smooth[i]);
            glHint(hints[i], mode == 1 ? GL_FASTEST : GL_NICEST);
        }
    }
    DemoTrace(mode == 0 ? "Antialiasing: Off\n" : mode == 1 ? "Antialiasing: Fast\n" : "Antialiasing: Nice\n");
}

void InitScene() {
    const GLfloat position[4] = {0, 10, 0, 1}, ambient[4] = {0.2f, 0.2f, 0.2f, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1},
                  white[4] = {1, 1, 1, 1}, direction[3] = {0.5f, -1, 0.5f}, black[4] = {0, 0, 0, 1};
    // The position is transformed by the modelview matrix of this moment, still the identity at
    // startup, so the light stays fixed relative to the eye. The last component 1 makes it a point
    // in space, which the spot settings below need.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
    // A cutoff of 90 degrees on either side of the direction lights the whole half-space ahead of
    // the lamp.
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 90);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);

    glGenTextures(1, &g_texture);
    glBindTexture(GL_TEXTURE_2D, g_texture);
    // Rows of three-byte pixels are read without padding; the default alignment of 4 would expect
    // each row to be padded to a multiple of four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    const uint8_t* image = BlockTexture();
    glTexImage2D(GL_TEXTURE_2D, 0, 3, kTextureSize, kTextureSize, 0, GL_RGB, GL_UNSIGNED_BYTE, image);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, kTextureSize, kTextureSize, GL_RGB, GL_UNSIGNED_BYTE, image);
    glEnable(GL_TEXTURE_2D);
    // The texel is multiplied by the lit color, so the block's orange tints its texture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);

    // The settings follow the fixed setup, so that SetLighting can undo the GL_LIGHTING enabled
    // above.
    ResetModel();
    SetDepthFunction(g_settings.depthMode);
    SetShading(g_settings.shading);
    SetCulling(g_settings.culling);
    SetWireframe(g_settings.polygonMode);
    SetLighting(g_settings.lighting);
    SetAntialiasing(g_settings.antialiasing);
}

void ReshapeScene(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(g_settings.fieldOfView, SceneAspect(width, height), g_settings.zNear, g_settings.zFar);
    // DrawScene never selects a matrix mode and relies on modelview being left current here.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void DrawScene() {
    // Timing comes first because the level it computes picks the detail for this same frame.
    UpdateDetailLevel(timeGetTime());
    const Detail detail = DetailOf(g_stats.level);

    glClearColor(1, 1, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glLoadIdentity();
    if (detail.lighting) glEnable(GL_LIGHTING);
    else glDisable(GL_LIGHTING);
    // Puts the block's center 10 units in front of the eye, between the default clip planes at 1
    // and 20.
    glTranslatef(0, -2, -10);

    // Block.
    if (detail.texture) glEnable(GL_TEXTURE_2D);
    glColor4f(0.8f, 0.5f, 0, 1);
    Material(0.8f, 0.5f, 0, 0);
    DrawBox(2, 2, 2);
    glDisable(GL_TEXTURE_2D);

    // Stand.
    glPushMatrix();
    glColor4f(0.2f, 0, 1, 1);
    Material(1, 1, 1, 50);
    glTranslatef(1.2f, 0, 0);
    DrawBox(1, 0.14f, 0.14f);
    glTranslatef(0.58f, 0.2f, 0);
    // The quarter turn stands the bar upright, and the turn back lets the next translation run
    // along the unrotated axes again.
    glRotatef(90, 0, 0, 1);
    DrawBox(0.6f, 0.14f, 0.14f);
    glRotatef(-90, 0, 0, 1);
    glTranslatef(0.4f, 0.2f, 0);
    DrawBox(0.6f, 0.14f, 0.14f);
    glPopMatrix();

    // Neck.
    glColor4f(0, 1, 0, 1);
    Material(0, 1, 0, 0);
    // The block reaches from -1 to 1, so the origin moves to its top, the pivot of neck and head.
    glTranslatef(0, 1, 0);
    for (int i = 0; i < 5; ++i) {
        const Segment& s = g_model.segments[i];
        glPushMatrix();
        glScalef(s.scaleX, s.scaleY, s.scaleZ);
        // The slice is lifted first, then rotated and scaled, so it swings about the neck's foot
        // and not its own center. The lifts are 0, 0.5, 1, 1.5 and 2; slices 0.25 high leave gaps
        // of 0.25.
        Rotate(s);
        if (i) glTranslatef(0, 0.5f * i, 0);
        DrawBox(1, 0.25f, 1);
        glPopMatrix();
    }

    // Head.
    const Segment& head = g_model.segments[5];
    // These transforms are not popped until the end of the frame, so beak, eyes and comb move with
    // the head. At rest the unit sphere's center is 3.25 above the block, its underside at 2.25,
    // just over the top slice's end at 2.125.
    glTranslatef(0, head.offset, 0);
    Rotate(head);
    glTranslatef(0, 3.25f, 0);
    glColor4f(1, 1, 0, 1);
    Material(1, 1, 1, 50);
    gluSphere(Quadric(&g_head), 1, detail.headSlices, detail.headSlices);

    // Beak.
    glPushMatrix();
    glColor4f(1, 0, 0, 1);
    glTranslatef(0, -0.1f, 0);
    // The cone runs along z from radius 0.5 to a tip at 2, so about half of it sticks out of the
    // head.
    gluCylinder(Quadric(&g_beak), 0.5, 0, 2, detail.beakSlices, detail.beakStacks);
    glPopMatrix();

    // Eyes.
    glPushMatrix();
    glColor4f(1, 0, 1, 1);
    glTranslatef(0.5f, 0.2f, 0.8f);
    gluSphere(Quadric(&g_leftEye), 0.2, detail.eyeSlices, detail.eyeSlices);
    // Relative to the first eye: 0.5 - 1 = -0.5, the mirrored place.
    glTranslatef(-1, 0, 0);
    gluSphere(Quadric(&g_rightEye), 0.2, detail.eyeSlices, detail.eyeSlices);
    glPopMatrix();

    // Comb.
    glPushMatrix();
    glColor4f(0, 1, 1, 1);
    glTranslatef(0, 1, 0.4f);
    glRotatef(-12, 1, 0, 0);
    DrawBox(0.2f, 2, 0.2f);
    glRotatef(-12, 1, 0, 0);
    glTranslatef(0, 0.4f, -0.6f);
    DrawBox(0.2f, 2, 0.2f);
    // The rotations add up, so the comb's four bars lean back by 12, 24, 36 and 48 degrees.
    for (int i = 0; i < 2; ++i) {
        glRotatef(-12, 1, 0, 0);
        glTranslatef(0, 0, -0.6f);
        DrawBox(0.2f, 2, 0.2f);
    }
    glPopMatrix();

    glPopMatrix();
    // Waits until the drawing is done, so the time up to the next UpdateDetailLevel includes it.
    glFinish();
    // Steps the model after drawing, so this frame shows the pose from before the step.
    RelaxModel();
}

}  // namespace ridavud
