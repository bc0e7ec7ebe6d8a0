#pragma once
// The picture the preview monitor shows, made from a caption's composite:
// the monitor's frame is always 1920 x 1080.

#include "platform/WinTypes.h"

class CKWFrameBuffer;

constexpr LONG PREVIEW_FRAME_WIDTH = 1920;
constexpr LONG PREVIEW_FRAME_HEIGHT = 1080;

// pSrc itself when it is 1920 x 1080, else work holding the picture at the
// monitor's size (a 720 x 486 picture pillar-boxed, any other stretched);
// null when no memory was had. pSrc is never changed.
CKWFrameBuffer* PreparePreviewFrame(CKWFrameBuffer* pSrc, CKWFrameBuffer& work);

// The monitor's background kind for a caption's canvas background kind.
int MonitorBackgroundKind(int nBackground);
