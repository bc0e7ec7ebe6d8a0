// The scene object's 2D effects: the two transition setting sets, the
// object settings and the light filter, the whole-tree movie and texture
// frame operations, and the questions about the loaded effect plug-ins.

#include <cstring>

#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectPluginHost.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"

namespace {

const char16_t* const s_pszEffect2D = u"Object_Plain_2DEffect";

// What an id names in the current scene.
struct Found {
    bool bObject = false;           // some object has the id
    CVyr2DEffect* pEffect = nullptr;  // and it is a 2D effect
};

Found FindEffect(CLumora3DScene& scene, int nId)
{
    Found found;
    CVyr3DObject* pObject = scene.FindObject(nId);
    if (!pObject) return found;
    found.bObject = true;
    scene.SetLastObject(pObject);
    if (pObject->IsTypeOf(s_pszEffect2D)) found.pEffect = dynamic_cast<CVyr2DEffect*>(pObject);
    return found;
}

// Getters read one set only; a selector naming both answers nothing.
bool OneSet(VYR3D_2DEffect_Take nTake) { return nTake == 0 || nTake == 1; }

// The settings outside the sets answer 1 when there is nothing to set and
// 0 only for an object of another kind.
template <class F> int SetObjectValue(CLumora3DScene& scene, int nId, F&& fn)
{
    const Found f = FindEffect(scene, nId);
    if (!f.bObject) return 1;
    if (!f.pEffect) return 0;
    fn(*f.pEffect);
    return 1;
}

constexpr int kNameUnits = 128;
constexpr int kPathUnits = 260;

// The first movie 2D effect of the tree, in child order, that shows a
// file of movie nMovieId at the frame: the file's path in the effect's
// own list, null when none answers.
const char16_t* MovieFramePath(CVyr3DObject* pObject, int nFrame, int nMovieId)
{
    if (auto* pEffect = dynamic_cast<CVyr2DEffect*>(pObject)) {
        CTextureChannel& texture = pEffect->GetTextureChannel();
        const TextureSourceInfo& info = texture.m_info;
        if (info.nDataKind == 0x100 + nMovieId && texture.m_pData) {
            const int n = pEffect->FindMediaMatch(nFrame, nMovieId);
            // The list holds nWidth bytes; an answer past them is no path.
            const uint64_t nEnd = static_cast<uint64_t>(n) * kPathUnits * sizeof(char16_t);
            if (n > 0 && info.nWidth > 0 && nEnd <= static_cast<uint64_t>(info.nWidth))
                return static_cast<const char16_t*>(texture.m_pData) + static_cast<size_t>(n - 1) * kPathUnits;
        }
    }
    for (int32_t i = 0; i < pObject->GetChildrenNum(); ++i)
        if (const char16_t* psz = MovieFramePath(pObject->GetChildObject(i), nFrame, nMovieId)) return psz;
    return nullptr;
}

} // namespace

// ---- the transition sets ----

int CLumora3DScene::Set2DEffectInfo(int nId, VYR3D_2DEffect_Type nType, VYR3D_2DEffect_Direction nDir,
                                    VYR3D_2DEffect_Take nTake)
{
    Enter(106, nId);
    const Found f = FindEffect(*this, nId);
    if (!f.bObject) return 0;
    if (f.pEffect) {
        f.pEffect->SetEffectType(nType, nTake);
        f.pEffect->SetDirection(nDir, nTake);
    }
    return 1;
}

int CLumora3DScene::Get2DEffect_Type(int nId, VYR3D_2DEffect_Take nTake)
{
    Enter(107, nId);
    const Found f = FindEffect(*this, nId);
    return f.pEffect && OneSet(nTake) ? f.pEffect->GetEffectType(nTake) : 0;
}

int CLumora3DScene::Get2DEffect_Direction(int nId, VYR3D_2DEffect_Take nTake)
{
    Enter(108, nId);
    const Found f = FindEffect(*this, nId);
    return f.pEffect && OneSet(nTake) ? f.pEffect->GetDirection(nTake) : 0;
}

int CLumora3DScene::Set2DEffectSpeed(int nId, float fSpeed, VYR3D_2DEffect_Take nTake)
{
    Enter(109, nId);
    const Found f = FindEffect(*this, nId);
    if (!f.pEffect) return 0;
    f.pEffect->SetSpeed(fSpeed, nTake);
    return 1;
}

float CLumora3DScene::Get2DEffectSpeed(int nId, VYR3D_2DEffect_Take nTake)
{
    Enter(110, nId);
    const Found f = FindEffect(*this, nId);
    return f.pEffect && OneSet(nTake) ? f.pEffect->GetSpeed(nTake) : 0.0f;
}

int CLumora3DScene::Set2DEffectFirstDelay(int nId, int nDelay, VYR3D_2DEffect_Take nTake)
{
    Enter(111, nId);
    const Found f = FindEffect(*this, nId);
    if (!f.pEffect) return 0;
    f.pEffect->SetFirstDelay(nDelay, nTake);
    return 1;
}

int CLumora3DScene::Get2DEffectFirstDelay(int nId, VYR3D_2DEffect_Take nTake)
{
    Enter(112, nId);
    const Found f = FindEffect(*this, nId);
    return f.pEffect && OneSet(nTake) ? f.pEffect->GetFirstDelay(nTake) : 0;
}

int CLumora3DScene::SetGoTakeNoMode(int nId, int nMode, VYR3D_2DEffect_Take nTake)
{
    Enter(134, nId);
    const Found f = FindEffect(*this, nId);
    if (!f.pEffect) return 0;
    f.pEffect->SetGoTakeNo(nMode, nTake);
    return 1;
}

int CLumora3DScene::GetGoTakeNoMode(int nId, VYR3D_2DEffect_Take nTake)
{
    Enter(135, nId);
    const Found f = FindEffect(*this, nId);
    if (!f.pEffect) return -1;
    return OneSet(nTake) ? f.pEffect->GetGoTakeNo(nTake) : 0;
}

int CLumora3DScene::Set2DEffect_3DDVEMatriArray(int nId, float* pMatrices, int nCount, VYR3D_2DEffect_Take nTake)
{
    Enter(116, nId);
    const Found f = FindEffect(*this, nId);
    if (!f.pEffect) return 0;
    // Both sets take their copies in one step: 1 only when both have it.
    return f.pEffect->SetDveMatrices(pMatrices, nCount, nTake);
}

int CLumora3DScene::Get2DEffect_3DDVEMatriArray_Num(int nId, VYR3D_2DEffect_Take nTake)
{
    Enter(117, nId);
    const Found f = FindEffect(*this, nId);
    return f.pEffect && OneSet(nTake) ? f.pEffect->GetDveMatrixCount(nTake) : 0;
}

int CLumora3DScene::Get2DEffect_3DDVEMatriArray(int nId, float* pMatrices, VYR3D_2DEffect_Take nTake)
{
    Enter(118, nId);
    const Found f = FindEffect(*this, nId);
    return f.pEffect && OneSet(nTake) ? f.pEffect->GetDveMatrices(pMatrices, nTake) : 0;
}

int CLumora3DScene::Set2DEffect_SoftWipeWidth(int nId, float fWidth, VYR3D_2DEffect_Take nTake)
{
    Enter(119, nId);
    const Found f = FindEffect(*this, nId);
    if (!f.pEffect) return 0;
    f.pEffect->SetSoftWipeWidth(fWidth, nTake);
    return 1;
}

float CLumora3DScene::Get2DEffect_SoftWipeWidth(int nId, VYR3D_2DEffect_Take nTake)
{
    const Found f = FindEffect(*this, nId);
    return f.pEffect && OneSet(nTake) ? f.pEffect->GetSoftWipeWidth(nTake) : 0.0f;
}

int CLumora3DScene::Set2DEffect_Plugin(int nId, const char16_t* pszPlugin, const char16_t* pszEffect,
                                       VYR3D_2DEffect_Take nTake)
{
    Enter(133, nId);
    const Found f = FindEffect(*this, nId);
    if (f.bObject && !f.pEffect) return 0;
    // Whether the plug-in is there is the effect's business when it draws.
    if (f.pEffect && OneSet(nTake)) f.pEffect->SetPlugin(pszPlugin, pszEffect, nTake);
    return 1;
}

int CLumora3DScene::Get2DEffect_NowPlugin(int nId, char16_t* pszPlugin, char16_t* pszEffect,
                                          VYR3D_2DEffect_Take nTake)
{
    Enter(136, nId);
    const Found f = FindEffect(*this, nId);
    if (f.bObject && !f.pEffect) return 0;
    if (f.pEffect && OneSet(nTake)) f.pEffect->GetPlugin(pszPlugin, pszEffect, nTake);
    return 1;
}

// ---- object settings and the light filter ----

int CLumora3DScene::Set2DEffectBoundingBox(int nId, float fLeft, float fBottom, float fRight, float fTop)
{
    Enter(113, nId);
    const int nMode = GetMoniterMode();
    return SetObjectValue(*this, nId, [&](CVyr2DEffect& e) {
        e.SetBoundingBox(Lm3dReduce(nMode, fLeft), Lm3dReduce(nMode, fBottom), Lm3dReduce(nMode, fRight),
                         Lm3dReduce(nMode, fTop));
    });
}

int CLumora3DScene::Set2DEffect_TexCood(int nId, float x1, float y1, float x2, float y2, float x4, float y4,
                                        float x3, float y3)
{
    Enter(115, nId);
    const float values[8] = {x1, y1, x2, y2, x4, y4, x3, y3};
    return SetObjectValue(*this, nId, [&](CVyr2DEffect& e) { e.SetTexCoord(values); });
}

int CLumora3DScene::SetContinuityMode(int nId, int nMode)
{
    Enter(121, nId);
    return SetObjectValue(*this, nId, [&](CVyr2DEffect& e) { e.SetContinuityMode(nMode); });
}

int CLumora3DScene::SetFilter_Type(int nId, VYR3D_2DEffect_FilterType nType, int nDir)
{
    Enter(137, nId);
    return SetObjectValue(*this, nId, [&](CVyr2DEffect& e) { e.SetFilterType(nType, nDir); });
}

int CLumora3DScene::SetFilter_Parameter(int nId, int nSpeed, int nFirstDelay, int nLoopDelay, int nLoopCount)
{
    Enter(140, nId);
    return SetObjectValue(*this, nId,
                          [&](CVyr2DEffect& e) { e.SetFilterParameter(nSpeed, nFirstDelay, nLoopDelay, nLoopCount); });
}

int CLumora3DScene::SetFilter_LightingParameter(int nId, float f1, float f2, VYR3D_COLOR4F color, float f3, float f4,
                                                float f5)
{
    Enter(142, nId);
    const float colour[4] = {color.r, color.g, color.b, color.a};
    return SetObjectValue(*this, nId, [&](CVyr2DEffect& e) { e.SetFilterLighting(f1, f2, colour, f3, f4, f5); });
}

int CLumora3DScene::GetFilter_Type(int nId)
{
    Enter(138, nId);
    const Found f = FindEffect(*this, nId);
    int32_t nType = 0, nDirection = 0;
    if (f.pEffect) f.pEffect->GetFilterType(&nType, &nDirection);
    return nType;
}

int CLumora3DScene::GetFilter_Direction(int nId)
{
    Enter(139, nId);
    const Found f = FindEffect(*this, nId);
    int32_t nType = 0, nDirection = 0;
    if (f.pEffect) f.pEffect->GetFilterType(&nType, &nDirection);
    return nDirection;
}

int CLumora3DScene::GetFilter_Parameter(int nId, int* pSpeed, int* pFirstDelay, int* pLoopDelay, int* pLoopCount)
{
    Enter(141, nId);
    const Found f = FindEffect(*this, nId);
    if (!f.bObject) return 0;
    if (f.pEffect) f.pEffect->GetFilterParameter(pSpeed, pFirstDelay, pLoopDelay, pLoopCount);
    return 1;
}

int CLumora3DScene::GetFilter_LightingParameter(int nId, float* p1, float* p2, VYR3D_COLOR4F* pColor, float* p3,
                                                float* p4, float* p5)
{
    Enter(143, nId);
    const Found f = FindEffect(*this, nId);
    if (!f.bObject) return 0;
    if (f.pEffect) {
        float colour[4] = {};
        f.pEffect->GetFilterLighting(p1, p2, colour, p3, p4, p5);
        if (pColor) *pColor = VYR3D_COLOR4F {colour[0], colour[1], colour[2], colour[3]};
    }
    return 1;
}

// ---- the whole tree ----

int CLumora3DScene::SetTextureFrameAll(int nChannel, int nFrame)
{
    CVyr3DScene* pRoot = GetRoot();
    if (!pRoot) return Answer<int>(170);
    pRoot->SetTakeFrame(nChannel, nFrame);
    return 1;
}

int CLumora3DScene::ReassignID_MoviePlayer(int nValue)
{
    CVyr3DScene* pRoot = GetRoot();
    if (!pRoot) return Answer<int>(210);
    // -1: the "shown" bit 0x80 of each movie word stays as it is.
    pRoot->SetValueAll(-1, nValue);
    return 1;
}

int CLumora3DScene::GetMaxID_MoviePlayer()
{
    CVyr3DScene* pRoot = GetRoot();
    return pRoot ? pRoot->GetMaxValueAll() : Answer<int>(211);
}

const char16_t* CLumora3DScene::ForwardRootQuery(int nFrame, int nMovieId)
{
    CVyr3DScene* pRoot = GetRoot();
    return pRoot ? MovieFramePath(pRoot, nFrame, nMovieId) : nullptr;
}

// ---- the effect plug-ins ----

int CLumora3DScene::GetEffectNum() { return GetPluginEffectNum(); }

void CLumora3DScene::GetEffectTitle(char16_t* pszOut, int nEffect)
{
    GetPluginEffectTitle(pszOut, kNameUnits, nEffect);
}

void CLumora3DScene::GetEffectTitleN(char16_t* pszOut, int nSize, int nEffect)
{
    GetPluginEffectTitle(pszOut, nSize, nEffect);
}

void CLumora3DScene::GetEffectName(char16_t* pszOut, int nEffect) { GetPluginEffectName(pszOut, kNameUnits, nEffect); }

void CLumora3DScene::GetEffectNameN(char16_t* pszOut, int nSize, int nEffect)
{
    GetPluginEffectName(pszOut, nSize, nEffect);
}

int CLumora3DScene::GetEffectTypeNum(int nEffect) { return GetPluginEffectTypeNum(nEffect); }

void CLumora3DScene::GetEffectTypeTitle(char16_t* pszOut, int nEffect, int nType)
{
    GetPluginEffectTypeTitle(pszOut, kNameUnits, nEffect, nType);
}

void CLumora3DScene::GetEffectTypeTitleN(char16_t* pszOut, int nSize, int nEffect, int nType)
{
    GetPluginEffectTypeTitle(pszOut, nSize, nEffect, nType);
}

void CLumora3DScene::GetEffectTypeName(char16_t* pszOut, int nEffect, int nType)
{
    GetPluginEffectTypeName(pszOut, kNameUnits, nEffect, nType);
}

void CLumora3DScene::GetEffectTypeNameN(char16_t* pszOut, int nSize, int nEffect, int nType)
{
    GetPluginEffectTypeName(pszOut, nSize, nEffect, nType);
}

// The owner key of this object is the one its roots give their effects.
int CLumora3DScene::MakeMesh_Plugins(void* pOwner)
{
    return MakeMeshEffectPlugins(pOwner ? pOwner : static_cast<CLumora3DCommon*>(this));
}

int CLumora3DScene::ReleaseMesh_Plugins(void* pOwner)
{
    return ReleaseMeshEffectPlugins(pOwner ? pOwner : static_cast<CLumora3DCommon*>(this));
}
