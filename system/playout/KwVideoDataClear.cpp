// Emptying one data slot: its record and the pictures a caption fills.
#include "system/playout/KwVideo.h"

#include <cstring>

void CKwVideo::DataInfoClear(int nSlot)
{
    if (nSlot < 0 || nSlot > 1) return;
    std::memset(static_cast<void*>(&m_DataInfo[nSlot]), 0, sizeof(DATA_INFO));
    m_fbImageOA[nSlot].DeleteFrameBuffer();
    m_fbImageSub[nSlot].DeleteFrameBuffer();
    m_fbImageNext[nSlot].DeleteFrameBuffer();
    for (int i = 0; i < KWVIDEO_SCROLL_MAX; ++i) m_pScrollImage[nSlot][i].DeleteFrameBuffer();
    // The info picture and the layer pictures keep their memory; the next
    // load releases them.
    for (int i = 0; i < KWVIDEO_LAYER_MAX * KWVIDEO_SCROLL_MAX; ++i) m_pLayerScrollImage[nSlot][i].DeleteFrameBuffer();
}
