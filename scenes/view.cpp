/*
 * Sets the GL viewport and projection together and keeps their shape and pixel size for the scenes
 * to lay out by.
 */
#include "scenes/view.h"

#include "gl.h"
#include "show/frame_shape.h"

namespace {
float Aspect = BuiltInAspect;
int Width = 800;
int Height = 600;
}  // namespace

float ViewAspect() {
    return Aspect;
}

int ViewWidth() {
    return Width;
}

int ViewHeight() {
    return Height;
}

void SetPresentationView(int x, int y, int width, int height) {
    glViewport(x, y, width, height);
    Aspect = static_cast<float>(width) / static_cast<float>(height);
    Width = width;
    Height = height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float nearPlane = 0.1f;
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), nearPlane, 200.0);
    // Scenes load and translate without choosing a matrix, so modelview has to be left selected.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
