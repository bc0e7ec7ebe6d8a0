#pragma once
// The editor's PNG resources (type "PNG", integer ids) loaded by number.
// Both answer 0 and leave the target untouched when the number has no
// resource; bytes that are no picture also give 0.

#include "platform/WinTypes.h"

class CImage;
class CKWFrameBuffer;

// Premultiplied colours, alpha flag set, so drawing alpha-blends.
int LoadPngResource(UINT nID, CImage* pImage);
// Straight colours into a frame buffer that holds no pixels yet.
int LoadPngResourceFrameBuffer(UINT nID, CKWFrameBuffer* pFrameBuffer);
