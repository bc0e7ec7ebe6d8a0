/*
 * Orders a layer's drawables back to front and draws a cylinder with immediate-mode GL. The
 * comparators are declared while CVyr3DObject is still incomplete and defined after its header is
 * included, since their bodies call GetWorldZ. The anonymous namespace gives each including source
 * its own copies.
 */
#pragma once
// Private stand-ins for the layer sort and the cylinder primitive, used by
// the layer's drawing only until the shared ones are in this tree.

#include <GL/gl.h>

#include <cmath>
#include <cstdint>

class CVyr3DObject;

namespace {

// Farther (smaller eye-space z) first; never 0.
int CompareDepthOwn(CVyr3DObject** x, CVyr3DObject** y);
int CompareDepthOther(CVyr3DObject** x, CVyr3DObject** y);

// Insertion sort in place: depths -2, -9, -5 become -9, -5, -2. Equal depths compare as 1 and are
// not swapped, so they keep their order.
void Lm3dSortByDepth(CVyr3DObject** pList, int32_t n, int (*pfnCompare)(CVyr3DObject**, CVyr3DObject**))
{
    for (int32_t i = 1; i < n; ++i)
        for (int32_t j = i; j > 0 && pfnCompare(&pList[j], &pList[j - 1]) < 0; --j) {
            CVyr3DObject* p = pList[j];
            pList[j] = pList[j - 1];
            pList[j - 1] = p;
        }
}

void DrawCylinder(float fRadius, float fLength, int nSegments, bool bCaps)
{
    if (nSegments < 1) return;
    const float h = fLength * 0.5f;
    glBegin(GL_QUAD_STRIP);
    // Runs to nSegments inclusive, so the last vertex pair meets the first and closes the side
    // around the y axis.
    for (int i = 0; i <= nSegments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(nSegments);
        glNormal3f(std::cos(a), 0.0f, std::sin(a));
        glVertex3f(fRadius * std::cos(a), h, fRadius * std::sin(a));
        glVertex3f(fRadius * std::cos(a), -h, fRadius * std::sin(a));
    }
    glEnd();
    if (!bCaps) return;
    for (float y : {h, -h}) {
        glBegin(GL_POLYGON);
        for (int i = 0; i < nSegments; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(nSegments);
            glVertex3f(fRadius * std::cos(a), y, fRadius * std::sin(a));
        }
        glEnd();
    }
}

} // namespace

#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

namespace {

int CompareDepthOwn(CVyr3DObject** x, CVyr3DObject** y)
{
    return (*x)->GetWorldZ() < (*y)->GetWorldZ() ? -1 : 1;
}

int CompareDepthOther(CVyr3DObject** x, CVyr3DObject** y) { return CompareDepthOwn(x, y); }

} // namespace
