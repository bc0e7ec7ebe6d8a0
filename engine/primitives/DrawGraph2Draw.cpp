// CDrawGraph2's drawing entry points. No kind is rasterised here yet:
// DrawFrame and CreateGrayBitmap answer every kind as one without a
// rasteriser, so a rounded board plate stays empty.

#include "engine/primitives/DrawGraph2.h"

int CDrawGraph2::DrawFrame(CKWFrameBuffer*) { return 0; }

int CDrawGraph2::CreateGrayBitmap(CKWGrayBitmap* pOut)
{
    if (pOut && pOut->m_pData) pOut->Delete();
    return 0;
}

int CDrawGraph2::DrawFrameEria(CKWFrameBuffer* pFb, CBox& disp, CBox& body)
{
    const int n = DrawFrame(pFb);
    disp = m_DispEria;
    body = m_BodyEria;
    return n;
}

int CDrawGraph2::Create()
{
    if (!m_nChanged) return 1;
    if (!DrawFrame(&m_Fb)) return 0;
    m_nChanged = 0;
    return 1;
}

int CDrawGraph2::Delete()
{
    m_pWholeGray = nullptr;
    m_pWholeGrayBase = nullptr;
    m_BodyGray.Delete();
    m_Fb.DeleteFrameBuffer();
    for (auto it = m_aDecorate.rbegin(); it != m_aDecorate.rend(); ++it) (*it)->DeleteGrayBitmap();
    m_nChanged = 1;
    return 1;
}
