#pragma once
// The frame's tool-bar resources as data (each bar's command list, 0 a
// separator) and the font-class image list of the font tree.

#include "platform/WinTypes.h"

class QImage;
struct CKwImageList;

// Registers the tool-bar resources once; later calls do nothing.
void RegisterFrameResources();

// The image list of pictures nWidth pixels wide cut from bitmap nIDFirst
// with bitmap nIDSecond added, crMask transparent; *ppSecond receives the
// second bitmap. Null (and *ppSecond null) when the first is missing.
CKwImageList* LoadFolderImages(UINT nIDFirst, UINT nIDSecond, int nWidth, COLORREF crMask, QImage** ppSecond);
