#include <cmath>

#include "gl.h"
#include "show/show.h"
#include "scenes/draw_picture.h"
#include "scenes/scenes.h"

namespace {

void DrawOwnRow(const PhotoRow& row, float s) {
    glClear(GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    if (row.alphaReference != NoAlphaReference) {
        glAlphaFunc(GL_GREATER, row.alphaReference);
    }
    const float z = -row.distance;
    if (row.placement == Placement::Sway) {
        const float swing = static_cast<float>(std::sin(static_cast<double>(s)));
        glTranslatef(swing * row.x, swing * row.y, z);
    } else {
        glTranslatef(row.x, row.y, z);
    }
    DrawFittedPicture(row.picture, row.fit);
}

}  // namespace

void DrawPhotoLayer(MusicTime p, float s) {
    // Every row is tested; a checked show's spans are disjoint, so at most one draws.
    for (const PhotoRow& row : CurrentShow().main.photos) {
        if (row.start <= p && p < row.end) {
            if (row.placement == Placement::Layer) {
                DrawFittedPicture(row.picture, row.fit);
            } else {
                DrawOwnRow(row, s);
            }
        }
    }
}
