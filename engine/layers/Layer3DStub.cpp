// The layer's side of the 3D scene exchange, until the 3D layer sources
// replace this file: every build draws nothing, so a 3D layer shows an
// empty picture and its callers go on in 2D.
#include "engine/layers/Layer.h"

void CLayer::Create3DScene(int, int, CLumora3DCommon*, CKWFrameBuffer*) {}

void CLayer::Delete3DScene(CLumora3DCommon*) {}

int CLayer::Update3DObject(CLumora3DCommon*, std::vector<CCptDrawObject*>&)
{
    return 0;
}

void CLayer::Update3DPers(CLumora3DCommon*) {}

void CLayer::Capture3DScene(CKWFrameBuffer*, CLumora3DCommon*, UINT, UINT, int) {}

void CLayer::Capture3DSceneMag(CKWFrameBuffer*, CLumora3DCommon*, UINT, UINT, int) {}

UINT CLayer::Create3DScendOneOjbect(CLumora3DCommon*, CCptDrawObject*)
{
    return 0;
}

int CLayer::SaveVyr3DFile(const char16_t*, CLumora3DCommon*, bool)
{
    return 0;
}

void CLayer::Set3DTex_Ntsc(int nLevel100, int nLevel0, int nUpper, int nLower)
{
    m_n3DTex_Ntsc100 = nLevel100;
    m_n3DTex_Ntsc0 = nLevel0;
    m_n3DTex_NtscUpper = nUpper;
    m_n3DTex_NtscLower = nLower;
    m_n3DTex_NtscFlag = 1;
}

void CLayer::Get3DObjectsFb(CLumora3DCommon*, CKWFrameBuffer*, CKWFrameBuffer*) {}

void CLayer::Get3DObjectsFbMag(CLumora3DCommon*, CKWFrameBuffer*, CKWFrameBuffer*) {}
