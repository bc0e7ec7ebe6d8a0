#pragma once
// The rendering controller's identifier and text comparisons and its
// single-precision determinant, minor and inverse of row-major matrices
// (m[r * 3 + c], m[r * 4 + c]). Every matrix inverse of the controller
// goes through qglInvert4, so its singularity rule holds everywhere.

// 1 when the 16 bytes at both are equal.
int IsSameId16(const void* pId1, const void* pId2);
// The expansion along the first row, in single precision and the
// grouping the controller's results depend on.
float qglDeterminant3(const float* m);
// m without row r and column c, into the 3 x 3 pOut.
void qglMinor4(const float* m, float* pOut, int r, int c);
float qglDeterminant4(const float* m);
// 1 with the inverse in pOut; 0, pOut untouched, when |determinant| is
// below 0.0005. pOut and m must be different matrices.
int qglInvert4(float* pOut, const float* m);

namespace qgl {
// The controller's own copy of the image loader's extension comparison,
// kept apart from that library's export so neither library links the other.
int IsSameTextNoCase(const char* psz1, const char* psz2);
} // namespace qgl
