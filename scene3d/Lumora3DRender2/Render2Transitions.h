#pragma once
// The scene-change transitions a render control draws one source with:
// the picture rectangle (pixels around the centre) in the plane z = 0 at
// 100 units from the eye, 1 pixel = the renderer's projection unit, the
// source's frame texture mirrored in t so that it stands as in the plain
// draw. Directions: 1 up, 2 down, 3 left, 4 right. Types the drawing does
// not know draw nothing.

struct R2_TRANSITION {
    int nType = 0;
    int nDirection = 0;
    float fProgress = 0;                // 0 to 1
    unsigned int nTexture = 0;          // the source's frame texture
    float fRect[4] = {-960, -540, 960, 540};    // left, bottom, right, top
    const float* pMatrices = nullptr;   // nMatrixCount column-major 4 x 4
    int nMatrixCount = 0;
};

// With the output context current; leaves the texture matrix identity.
void Ren2DrawTransition(const R2_TRANSITION& t);
// The view every transition draws in (the texture bound on unit 0, t
// mirrored, the frustum and the model-view at 100 units), and the texture
// matrix back to identity.
void SetTransitionView(unsigned int nTexture);
void ResetTransitionView();
