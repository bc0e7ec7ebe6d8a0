// The draw-time side of an imported model (display lists, update, draw,
// texture streaming and replacement) comes with the display tree; until
// then a loaded model draws nothing and answers as a model without a tree.

#include "scene3d/Lumora3DCommon/import/FBXData.h"

int CFBXData::RunStreamSetTexture() { return 1; }

int CFBXData::MakeMesh(void*, int, int, const FBX_TEXTURE_OVERRIDE*, int)
{
    ++m_nDisplayListUsers;
    return 1;
}

int CFBXData::DestroyMesh()
{
    if (m_nDisplayListUsers > 0) --m_nDisplayListUsers;
    return 1;
}

void CFBXData::UpdateFrame(int, float, int, int) {}

int CFBXData::Draw(int, const FBX_DRAW_PARAM*) { return 1; }

int CFBXData::DrawPick(const FBX_DRAW_PARAM*) { return m_pRoot ? 1 : 0; }

int CFBXData::GetTransparentCount() { return m_nTransparentCount; }

int CFBXData::GetOpaqueCount() { return m_nOpaqueCount; }

void CFBXData::ReleaseTextures() {}

int CFBXData::SetTextureByIndex(int, const void*, int, int, int) { return 0; }

int CFBXData::SetTextureByName(const char16_t*, const void*, int, int, int) { return 0; }

void CFBXData::GetBoundingBox(float*, float*, int) {}

float CFBXData::GetFrameLength() { return m_fFrameLength; }

void CFBXData::GetFirstChildPosition(float* pPos)
{
    if (pPos) pPos[0] = pPos[1] = pPos[2] = 0.0f;
}
