#pragma once
// The back-to-front order of a layer's translucent drawables, the
// line-plane intersection it rests on (the edit handles use it too) and
// the immediate-mode cylinder of the handles.
//
// The depth comparison never answers 0 and is not antisymmetric: two
// drawables it cannot tell apart compare as 1 both ways, and two whose
// reference points lie in each other's planes can compare as "before"
// both ways. Library sorts (std::sort, qsort) may read outside the array
// or loop on such a comparison, so the layer sorts with Lm3dSortByDepth,
// which reads only the sign, stays inside the array and always ends.
// Pairs the comparison cannot order end up in an unspecified order.

#include <cstdint>

class CVyr3DObject;

// Out = the point where the line through p0 and p1 meets the plane
// through a, b and c; false (out untouched) only when the line's
// direction is exactly perpendicular to the plane's normal.
bool IntersectLinePlane(float pOut[3], const float a[3], const float b[3], const float c[3], const float p0[3],
                        const float p1[3]);

// A cylinder about the y axis from -length/2 to +length/2 with nSegments
// sides; without caps the side is drawn again facing inwards, so an open
// tube shows from inside. Fewer than one segment draws nothing.
void DrawCylinder(float fRadius, float fLength, int nSegments, bool bCaps);

// Negative when x is to be drawn before y (x lies farther from the eye),
// positive otherwise; never 0. Reads the world matrices of the last
// model-view capture and the boxes; no GL call. bOther 1 takes y's own
// origin depth in the fallback, 0 takes x's for both (the answer is then
// always 1).
int CompareDepth(int bOther, CVyr3DObject** x, CVyr3DObject** y);
int CompareDepthOwn(CVyr3DObject** x, CVyr3DObject** y);
int CompareDepthOther(CVyr3DObject** x, CVyr3DObject** y);

// Sorts n drawables so that each one the comparison puts before the next
// comes first: a merge sort that reads only the sign of pfnCompare, each
// pair at most once per merge step. Every element stays in the array
// exactly once whatever the comparison answers.
void Lm3dSortByDepth(CVyr3DObject** pList, int32_t n, int (*pfnCompare)(CVyr3DObject**, CVyr3DObject**));
