#pragma once
// A point through a 4 x 4 matrix in GL column order, with the perspective
// division: what the depth comparison of layers and the screen placement
// of imported models share.

// pPoint (x, y, z, w = 1) becomes M * p divided by its w; a w of 0 leaves
// the point at 0 and answers 0, so no caller meets an infinity. Answers
// 1 / w otherwise.
float TransformPointPerspective(float pPoint[3], const float pMatrix[16]);
