// Emptying a data slot.
#include "system/playout/KwVideo.h"

#include <cstring>

void CKwVideo::DataInfoClear(int nIndex)
{
    if (nIndex != 0 && nIndex != 1) return;
    std::memset(static_cast<void*>(&m_DataInfo[nIndex]), 0, sizeof(DATA_INFO));
    m_fbImageOA[nIndex].DeleteFrameBuffer();
    m_fbImageSub[nIndex].DeleteFrameBuffer();
    m_fbImageNext[nIndex].DeleteFrameBuffer();
    for (int i = 0; i < KWVIDEO_SCROLL_MAX; ++i) m_pScrollImage[nIndex][i].DeleteFrameBuffer();
    for (int i = 0; i < KWVIDEO_LAYER_MAX * KWVIDEO_SCROLL_MAX; ++i) m_pLayerScrollImage[nIndex][i].DeleteFrameBuffer();
}
