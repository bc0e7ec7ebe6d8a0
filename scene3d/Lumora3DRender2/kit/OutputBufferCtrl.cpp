/*
 * Runs one hand-over per func call and skips it unless line, fill and key are all set; the
 * destructor calls Close while those members still exist.
 */
#include "scene3d/Lumora3DRender2/kit/OutputBufferCtrl.h"

COutputBufferCtrl::COutputBufferCtrl(int nPriority)
    : CBuffering(nPriority)
{
}

COutputBufferCtrl::~COutputBufferCtrl() { Close(); }

int COutputBufferCtrl::func()
{
    if (!m_pFrameCtrl) return 1;
    if (m_pFill && m_pKey) {
        if (m_bSingle == 1) m_pFrameCtrl->OutputBuffer(m_pFill);
        else m_pFrameCtrl->OutputBuffer(reinterpret_cast<const unsigned char*>(&m_pFill));
    }
    return 1;
}
