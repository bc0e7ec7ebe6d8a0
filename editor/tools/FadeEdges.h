#pragma once
// Edge fades of the image processing dialog: the alpha (key) byte of the
// pixels in bands along the four borders is lowered so the picture fades
// into transparency; colour bytes never change. Widths are in pixels (left,
// top, right, bottom), 0 or less for no band on that side, and may exceed
// the image. Where bands overlap, left counts before right and top before
// bottom. All arithmetic is on 64-bit non-negative integers with
// truncating division, so 8K pictures and widths up to the largest int
// stay exact. An empty image is left alone.

class CKWFrameBuffer;

// Linear ramps, multiplied in the corners.
void FadeEdgesNormal(CKWFrameBuffer* pImage, int nLeft, int nTop, int nRight, int nBottom);
// Linear ramps; a corner pixel takes the one ramp that gives mitred seams.
void FadeEdgesSquare(CKWFrameBuffer* pImage, int nLeft, int nTop, int nRight, int nBottom);
// Quadratic falloff with corners cut along a quarter ellipse.
void FadeEdgesCircle(CKWFrameBuffer* pImage, int nLeft, int nTop, int nRight, int nBottom);
