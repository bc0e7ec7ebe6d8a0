#pragma once
// Rotation of coverage bitmaps and frame buffers by any angle about their
// centre, with bilinear sampling. Angles given to the two rotate routines
// are in degrees; the helpers take radians.

#include "engine/primitives/DblGeometry.h"
#include "platform/WinTypes.h"

class CBox;
class CKWFrameBuffer;
class CKWGrayBitmap;

// 0 and nothing changed for an angle of 0 or a whole multiple of 360, or
// without a source picture or a destination; else 1, the destination
// holding the rotated picture and the box moved to it.
int RotateGrayBitmap(CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst, double dAngle, CBox* pBox);
// As above for a frame buffer. Without pixels on either side the box is
// still updated and 1 returned.
int RotateFrameBuffer(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, double dAngle, CBox* pRect);
// The integer bounding rectangle of a width x height picture turned by the
// angle, in coordinates of the unturned picture.
void CalcRotateRect(RECT* pRect, SIZE size, double dRadian);
void RotatePoints(tagDBLPOINT* pPoints, double dRadian, int nCount);
BYTE SampleGrayBilinear(const BYTE* pBytes, int nLineByte, int nHeight, double x, double y);
DWORD SampleColorBilinear(const DWORD* pPixels, int nWidth, int nHeight, double x, double y);
