// One draw object of a 3D layer becomes objects of the 3D scene: the
// dispatch by item type, the names the layer finds them by again, flat and
// masked planes, figure meshes, groups, clipping stencils and key masks.
#include "engine/layers/Layer.h"

#include <cstring>
#include <vector>

#include "engine/command/EngineLog.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawText.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/layers/Layer3DMaterial.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/PlumoTimer.h"

namespace {

void SetBuildName(VYR3D_OBJECT_BUILDINFO& info, const char16_t* psz)
{
    // The length plus one carries the terminating zero over, so the name ends properly whatever
    // the record held before.
    std::char_traits<char16_t>::copy(info.szBuildName, psz, std::char_traits<char16_t>::length(psz) + 1);
}

// File name and extension of a stored path ("\" or "/" separated).
CString FileNameOf(const CString& strPath)
{
    // Either separator counts, whichever comes last: "a/b\c.png" gives "c.png". A path without a
    // separator comes back whole, and one that ends in a separator gives an empty name.
    const std::u16string s = strPath.GetString();
    const size_t at = s.find_last_of(u"\\/");
    return CString(at == std::u16string::npos ? s.c_str() : s.c_str() + at + 1);
}

// The type-0 preset of a colour with a stencil role.
VYR3D_MATERIAL_INFO PresetMaterial(float r, float g, float b, float a, int nRole)
{
    const float color[4] = {r, g, b, a};
    return kw3d::LayerMaterial(color, 0, nRole);
}

VYR3D_TEXTURE_HEADER PictureHeader(int w, int h, int bNearest) { return kw3d::PictureHeader(w, h, bNearest); }

void FailLog(const char16_t* pszFormat, const CString& strName)
{
    AddEngineLog(1, 0, u"CLayer", pszFormat, strName.GetString());
}

// A timer's plane carries the output timer's name, so the output finds it.
CString PlaneName(CLayer& layer, CCptDrawObject* pObject, ovrin::plumo::CTimerObject* pTimer)
{
    if (!pTimer) return layer.Make3DObjName(pObject);
    return CString(ovrin::plumo::CTimerObject::GetObjectName(static_cast<unsigned>(pTimer->GetData()->nNumber)).c_str());
}

// The timer switches its four pictures on the plane itself.
void TimerTexture(CLumora3DCommon* pScene, int nId, ovrin::plumo::CTimerObject* pTimer)
{
    ovrin::plumo::CPlumo3D_Common common(pScene);
    pTimer->SwitchTexture(&common, nId);
}

int PictureKeyMask(CCptDrawObject* p)
{
    // An object that is not a picture answers 0, the same as a picture without a key mask, so the
    // caller needs no type check of its own.
    auto* pPicture = dynamic_cast<CCptDrawPicture*>(p);
    return pPicture ? pPicture->Get3DKeyMask() : 0;
}

} // namespace

// ------------------------------------------------------------------ names

CString CLayer::Make3DObjName(CCptDrawObject* pObject)
{
    // A null object gets an empty name, as does an item type that the switch below does not list.
    if (!pObject) return CString();
    const LONG nType = pObject->GetType();
    if (nType == 10) {
        auto* pGroup = dynamic_cast<CCptDrawGroup*>(pObject);
        // A group with a cutout target takes this fixed name whatever its tag says, so several
        // such groups share one name.
        if (pGroup && pGroup->GetCutoutTarget()) return CString(u"グループ[切り出し対象]");
    }
    const char16_t* pszPattern = u"";
    // The tag name is the default text between the brackets. Types 1, 9 and 16 look for a
    // substitute when it is empty, types 17, 18 and 22 drop it for the file name or title, and the
    // rest print it even when it is empty.
    CString t = pObject->GetTagName();
    switch (nType) {
    case 1:
        pszPattern = u"文字列[%s]";
        if (t.IsEmpty())
            if (auto* p = dynamic_cast<CCptDrawText*>(pObject)) t = p->GetText();
        break;
    case 2: pszPattern = u"線[%s]"; break;
    case 3: pszPattern = u"折れ線[%s]"; break;
    case 4: pszPattern = u"矩形[%s]"; break;
    case 5: pszPattern = u"楕円[%s]"; break;
    case 6: pszPattern = u"正多角形[%s]"; break;
    case 7: pszPattern = u"多角形[%s]"; break;
    case 8: pszPattern = u"ベジェ曲線[%s]"; break;
    case 9:
        pszPattern = u"静止画[%s]";
        if (auto* p = dynamic_cast<CCptDrawPicture*>(pObject); p && t.IsEmpty()) {
            // An untagged picture is named by the comment of its cache entry first, and by its
            // file name when there is no collection or the comment is empty.
            if (CCashCollection* pCash = CDrawInfo::GetCashCollection()) t = pCash->GetCashComment(p->GetFilePathID());
            if (t.IsEmpty()) t = p->GetFileName();
        }
        break;
    case 10: pszPattern = u"グループ[%s]"; break;
    case 11: pszPattern = u"スライド[%s]"; break;
    case 12: pszPattern = u"アニメ[%s]"; break;
    case 14: pszPattern = u"スプライン[%s]"; break;
    case 15: pszPattern = u"動画[%s]"; break;
    case 16:
        pszPattern = u"インポート[%s]";
        if (auto* p = dynamic_cast<CCptDraw3D*>(pObject); p && t.IsEmpty()) t = FileNameOf(p->GetModelPath());
        break;
    case 17:
        pszPattern = u"動画[%s]";
        t = CString();
        if (auto* p = dynamic_cast<CCptDrawMovie2*>(pObject)) t = FileNameOf(p->GetMoviePath());
        break;
    case 18:
        pszPattern = u"連続静止画[%s]";
        t = CString();
        // The first file of the list names the whole sequence; an empty list leaves the brackets
        // empty.
        if (auto* p = dynamic_cast<CCptDrawContImage*>(pObject); p && p->GetFileListSize() > 0)
            t = FileNameOf(p->GetFileListData(0));
        break;
    case 19: pszPattern = u"ビデオ入力[%s]"; break;
    case 20:
    case 21: pszPattern = u"タイマー[%s]"; break;
    case 22:
        pszPattern = u"アフターエフェクト[%s]";
        t = CString();
        if (auto* p = dynamic_cast<CCptDrawAfterEffects*>(pObject)) t = p->GetAepTitle();
        break;
    case 80: pszPattern = u"提供[%s]"; break;
    case 81: pszPattern = u"ロゴ[%s]"; break;
    default: return CString();
    }
    // A text of 35 code units keeps its first 30 and gains the ellipsis, so at most 31 stand
    // between the brackets. Anything that looks an object up by name has to go through this method
    // to get the same cut.
    if (t.GetLength() > 30) t = t.Left(30) + CString(u"…");
    CString strName;
    strName.Format(pszPattern, t.GetString());
    return strName;
}

// --------------------------------------------------------------- dispatch

int CLayer::Create3DObject(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming)
{
    if (!pObject) return 0;
    const LONG nType = pObject->GetType();
    const int bTex = pObject->Get3DTexture();
    // A group without the texture setting is built member by member further down, so its own
    // picture is not needed here. Objects already created keep the picture they have.
    bool bCreate = !(nType == 10 && bTex == 0) && !pObject->IsCreated();
    if (bCreate && nType == 12) {
        auto* pAnime = dynamic_cast<CCptDrawAnime*>(pObject);
        // With motion, an animation is created here just when it has a single scene; without
        // motion it is created whatever its scene count.
        bCreate = nMotion == 0 || (pAnime && pAnime->GetSceneCnt() == 1);
    }
    if (bCreate) {
        // The enable flag is raised for this one Create() call and then put back, so that building
        // the scene does not alter the object's own setting.
        const int nEnable = pObject->GetEnableCreate();
        pObject->SetEnableCreate(1);
        pObject->Create();
        pObject->SetEnableCreate(nEnable);
    }
    // The texture setting chooses between a picture plane and real geometry for texts, figures and
    // groups; the other types have a fixed route or, for pictures, one chosen by the key mask. The
    // result is the new scene object's number, with 0 for an item type that has no route.
    switch (nType) {
    case 1:
        // A text becomes one single plane when both the texture and the text line settings are on.
        // With texture alone it still goes to Create3DObject_Moji, which makes a textured plane
        // per character.
        return bTex && pObject->Get3DTextLine() ? Create3DObject_2DEffect(pScene, nParent, pObject, nMotion, nTiming)
                                                : Create3DObject_Moji(pScene, nParent, pObject, nMotion, nTiming);
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 14:
        return bTex ? Create3DObject_2DEffect(pScene, nParent, pObject, nMotion, nTiming)
                    : Create3DObject_Figure(pScene, nParent, pObject, nMotion, nTiming);
    case 9:
        return PictureKeyMask(pObject) ? Create3DObject_KeyMask(pScene, nParent, pObject, nMotion, nTiming)
                                       : Create3DObject_2DEffect(pScene, nParent, pObject, nMotion, nTiming);
    case 10:
        return bTex ? Create3DObject_2DEffect(pScene, nParent, pObject, nMotion, nTiming)
                    : Create3DObject_Group(pScene, nParent, pObject, nMotion, nTiming);
    case 12: return Create3DObject_Anime(pScene, nParent, pObject, nMotion, nTiming);
    case 16: return Create3DObject_3D(pScene, nParent, pObject, nMotion, nTiming);
    case 17: return Create3DObject_Movie(pScene, nParent, pObject, nMotion, nTiming);
    case 18: return Create3DObject_ContImage(pScene, nParent, pObject, nMotion, nTiming);
    case 19: return Create3DObject_Video(pScene, nParent, pObject, nMotion, nTiming);
    case 20: case 21: return Create3DObject_Timer(pScene, nParent, pObject, nMotion, nTiming);
    case 22: return Create3DObject_AfterEffects(pScene, nParent, pObject, nMotion, nTiming);
    case 80: case 81: return Create3DObject_2DEffect(pScene, nParent, pObject, nMotion, nTiming);
    default: return 0;
    }
}

// ----------------------------------------------------------- common steps

void CLayer::Create3DObjectTail(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject, int nMotion, int nTiming,
                                bool bHalfThick, float fTurnZ)
{
    // Shared last step of the builders: turn, depth, motion and stencil of an object that already
    // has its shape. It uses and advances the layer's object counter, so the order of the calls
    // decides the depth order.
    CLumora3DCommon* pCommon = pScene;
    pCommon->SetObjectRotate(nId, static_cast<float>(pObject->Get3DRotateX()),
                             static_cast<float>(pObject->Get3DRotateY()), fTurnZ);
    // Objects of one top object are pushed apart by 1/512 each so that
    // coplanar planes keep their drawing order.
    float z = static_cast<float>(m_nObject3DCount) / 512.0f + static_cast<float>(Calc3DPosZ(pObject->Get3DPosZ())) +
              (pObject->Get3DMask() ? 0.25f : 0.0f);
    // An extruded figure moves by half its thickness, measured on a canvas 1920 wide. Thickness 20
    // moves it by 10 on a 1920 canvas and by 5 on a 3840 one. This is the same scaling that
    // MeshBuildInfo uses for the depth, and the two have to stay in step.
    if (bHalfThick) z -= static_cast<float>(pObject->Get3DThick() * 1920 / GetBaseWidth() / 2);
    // The 0.25 added for a masked object equals 128 steps of 1/512, so it outweighs the counter as
    // long as fewer than 128 objects lie between the two compared.
    pCommon->SetObjectPosZ(nId, z);
    // Counted after use: the object just placed had the old value, and the next one lands 1/512
    // further on. The characters of a text draw on the same counter.
    ++m_nObject3DCount;
    if (nMotion) SetGetMotion(pScene, nId, pObject, nTiming);
    // The flag is up while the members of a clipping group are being built. The mask itself is
    // built before its group raises it, so a group's mask is not clipped by itself.
    if (m_nStencilApply) pCommon->SetStencil(nId, -1);
}

// Turns a canvas rectangle, measured from the top left corner with y downwards, into scene values
// measured from the canvas centre with y upwards. On a 1920 x 1080 canvas the full rectangle goes
// into the Calc3DPos calls as left -960, top 540, right 960, bottom -540 and centre 0, 0.
CLayer::Plane3D CLayer::Calc3DPlane(double x, double y, double w, double h)
{
    const double W = GetBaseWidth(), H = GetBaseHeight();
    Plane3D p;
    p.left = static_cast<float>(Calc3DPosX(x - W / 2));
    p.top = static_cast<float>(Calc3DPosY(-(y - H / 2)));
    p.right = static_cast<float>(Calc3DPosX(x + w - W / 2));
    p.bottom = static_cast<float>(Calc3DPosY(-(y + h - H / 2)));
    p.param[0] = static_cast<float>(Calc3DSizeX(w));
    p.param[1] = static_cast<float>(Calc3DSizeY(h));
    // The third value stands where Create3DObject_Figure puts the rotation of a rectangle; a
    // picture plane passes no turn here.
    p.param[2] = 0.0f;
    p.cx = static_cast<float>(Calc3DPosX(x + w / 2.0 - W / 2));
    p.cy = static_cast<float>(Calc3DPosY(-(y + h / 2.0 - H / 2)));
    return p;
}

// Build record of a flat rectangle around a centre given in scene units. Everything not set stays
// zero, depth and bevel included, so the plane has no thickness.
VYR3D_OBJECT_BUILDINFO CLayer::RectMeshInfo(float cx, float cy)
{
    VYR3D_OBJECT_BUILDINFO info;
    std::memset(&info, 0, sizeof info);
    // Twelve bytes are the three floats of the parameter block that goes with this record: width,
    // height and rotation. The size has to follow if a caller passes a longer block.
    info.nDataSize = 12;
    SetBuildName(info, u"Build_Rectangle");
    info.fOffsetX = cx;
    info.fOffsetY = cy;
    return info;
}

// Puts the picture on the front of a mesh and its left-right mirror image on the back. The frame
// buffer must hold a picture. Without bCopyFront the front uses the buffer's own memory, so the
// filters below change the caller's pixels and nFrontMode decides how the library treats that
// memory.
int CLayer::Set3DTwoSidedTexture(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject, CKWFrameBuffer* pFb,
                                 bool bCopyFront, int* pFront, int* pBack, MemReleaseMode nFrontMode)
{
    CLumora3DCommon* pCommon = pScene;
    const int w = static_cast<int>(pFb->GetWidth()), h = static_cast<int>(pFb->GetHeight());
    const size_t nPixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    const DWORD* pSrc = pFb->GetBufferDWord();
    // Memory handed over with MemReleaseMode_Free has to come from the library's own allocator,
    // because it is not released here after the texture calls.
    auto* pMirror = static_cast<DWORD*>(Lumora3DCommonMalloc(nPixels * 4));
    DWORD* pFront2 = bCopyFront ? static_cast<DWORD*>(Lumora3DCommonMalloc(nPixels * 4)) : nullptr;
    // If either allocation fails, both are given back and the method leaves before it writes
    // *pFront and *pBack. Callers therefore set these to 0 beforehand.
    if (!pMirror || (bCopyFront && !pFront2)) {
        Lumora3DCommonFree(pMirror);
        Lumora3DCommonFree(pFront2);
        return 0;
    }
    // A row a b c d becomes d c b a. The mirror is taken before the filters run, since they may
    // work in the source buffer itself; taken afterwards, it would go through them twice.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pMirror[static_cast<size_t>(y) * w + x] = pSrc[static_cast<size_t>(y) * w + (w - 1 - x)];
    if (pFront2) std::memcpy(pFront2, pSrc, nPixels * 4);
    DWORD* pFrontData = pFront2 ? pFront2 : pFb->GetBufferDWord();
    // The scale filter comes before the level filter on both sides, the same order that the flat
    // planes use, so that front, back and flat planes match in colour.
    if (pObject->Get3DTexBugFix()) {
        Filter_3DTex_Scale(pFrontData, w, h);
        Filter_3DTex_Scale(pMirror, w, h);
    }
    if (m_n3DTex_NtscFlag) {
        Filter_3DTex_Ntsc(reinterpret_cast<BYTE*>(pFrontData), static_cast<int>(nPixels));
        Filter_3DTex_Ntsc(reinterpret_cast<BYTE*>(pMirror), static_cast<int>(nPixels));
    }
    // One header serves both sides, as mirroring keeps the size. A copied front is handed over to
    // be freed, and nFrontMode counts only when the front was not copied.
    VYR3D_TEXTURE_HEADER header = PictureHeader(w, h, pObject->Get3DNearest());
    *pFront = pCommon->SetTexture_Front(nId, &header, pFrontData,
                                        pFront2 ? MemReleaseMode_Free : nFrontMode);
    *pBack = pCommon->SetTexture_Back(nId, &header, pMirror, MemReleaseMode_Free);
    // 1 says that the memory was there and both textures were offered to the library. Whether it
    // took them stands in *pFront and *pBack.
    return 1;
}

// Build record of an extruded mesh. The centre is given in canvas pixels, unlike in RectMeshInfo,
// and nDataSize is the byte size of the parameter block that the caller passes along with it.
VYR3D_OBJECT_BUILDINFO CLayer::MeshBuildInfo(CCptDrawObject* pObject, const char16_t* pszBuild, double cx, double cy,
                                             int nDataSize) const
{
    const double W = GetBaseWidth(), H = GetBaseHeight();
    const float fBevel = pObject->Get3DBebel();
    VYR3D_OBJECT_BUILDINFO info;
    std::memset(&info, 0, sizeof info);
    info.nDataSize = nDataSize;
    SetBuildName(info, pszBuild);
    // The thickness is scaled to a canvas 1920 wide: 40 on a 3840 canvas gives a depth of 20.
    info.fDepth = static_cast<float>(pObject->Get3DThick() * 1920 / W);
    info.fBevelWidth = fBevel;
    info.fOffsetX = static_cast<float>(Calc3DPosX(cx - W / 2));
    info.fOffsetY = static_cast<float>(Calc3DPosY(-(cy - H / 2)));
    info.nBevelSteps = 1;          // the option word 0x00080001
    info.nCurveDivisions = 8;
    const int bEdge = pObject->Get3DBebelEdge();
    // Without the bevel edge setting the size is kept and the bevel is as deep as it is wide. With
    // it, both the keep-size flag and the bevel depth are 0 and the width alone remains.
    info.nKeepSize = bEdge == 0 ? 1 : 0;
    info.fBevelDepth = bEdge == 0 ? fBevel : 0.0f;
    return info;
}

// ----------------------------------------------------------------- planes

int CLayer::Uses3DFlatPlane(CCptDrawObject* pObject)
{
    // The mesh route is left to masked objects that have no transition and no filter; a single one
    // of these settings is enough for the 2D effect plane. Building, moving and the character
    // planes share this test, because the two kinds of scene object take their position through
    // different calls.
    return !pObject->Get3DMask() || pObject->Get3DTrangition_In_Type() || pObject->Get3DTrangition_Out_Type() ||
           pObject->Get3DFilter_Type();
}

int CLayer::Create3DObject_2DEffect(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming,
                                    ovrin::plumo::CTimerObject* pTimer)
{
    if (Uses3DFlatPlane(pObject))
        return Create3DObject_2DEffectTrans(pScene, nParent, pObject, nMotion, nTiming, pTimer);
    CLumora3DCommon* pCommon = pScene;
    CKWFrameBuffer* pFb = pObject->GetFrameBuffer();
    // A true IsBuffer() is handled here as a buffer without a picture: the size then comes from
    // the object, and no pixels are read.
    const LONG w = pFb->IsBuffer() ? pObject->GetFbW() : static_cast<LONG>(pFb->GetWidth());
    const LONG h = pFb->IsBuffer() ? pObject->GetFbH() : static_cast<LONG>(pFb->GetHeight());
    const int nId = pCommon->AddObject(nParent, u"Object_Plain_Mesh_Figure_Rect", PlaneName(*this, pObject, pTimer).GetString());
    // The stored number is how Move3DObject_2DEffect finds the plane again.
    pObject->Set3DID(static_cast<uint32_t>(nId));
    const Plane3D plane = Calc3DPlane(pObject->GetFbX(), pObject->GetFbY(), w, h);
    VYR3D_OBJECT_BUILDINFO info = RectMeshInfo(plane.cx, plane.cy);
    float param[3] = {plane.param[0], plane.param[1], plane.param[2]};
    pCommon->SetBuild3DInfo(nId, &info, param);
    if (pTimer) {
        TimerTexture(pScene, nId, pTimer);
    } else if (pFb->IsBuffer()) {
        // Without a picture the plane gets a material with all colour values and alpha at 0. The
        // object still exists, so it can be moved and animated like the others.
        VYR3D_MATERIAL_INFO material = PresetMaterial(0, 0, 0, 0, 0);
        pCommon->SetMaterialInfo_All(nId, &material);
    } else {
        int nFront = 0, nBack = 0;
        // The front is copied when a filter is going to run. The filters write in place, and
        // without the copy the object's own picture would be filtered once more at every rebuild.
        Set3DTwoSidedTexture(pScene, nId, pObject, pFb, m_n3DTex_NtscFlag || pObject->Get3DTexBugFix(), &nFront,
                             &nBack);
        m_nMaskedTexture = 1;
    }
    Create3DObjectTail(pScene, nId, pObject, nMotion, nTiming, false);
    return nId;
}

int CLayer::Create3DObject_2DEffectTrans(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion,
                                         int nTiming, ovrin::plumo::CTimerObject* pTimer)
{
    CLumora3DCommon* pCommon = pScene;
    const int nId = pCommon->AddObject(nParent, u"Object_Plain_2DEffect", PlaneName(*this, pObject, pTimer).GetString());
    pObject->Set3DID(static_cast<uint32_t>(nId));
    LONG w = pObject->GetFbW(), h = pObject->GetFbH();
    CKWFrameBuffer* pCurrent = pObject->GetFrameBuffer();
    // From setting 2 upwards the plane takes the size of the actual frame buffer instead of the
    // size noted in the object.
    if (pObject->Get3DBugFix() >= 2) {
        w = static_cast<LONG>(pCurrent->GetWidth());
        h = static_cast<LONG>(pCurrent->GetHeight());
    }
    // A timer brings its own pictures, so this path leaves the object's texture buffer alone and
    // goes through the same box, effect and tail steps as below.
    if (pTimer) {
        TimerTexture(pScene, nId, pTimer);
        const Plane3D plane = Calc3DPlane(pObject->GetFbX(), pObject->GetFbY(), w, h);
        pCommon->Set2DEffectBoundingBox(nId, plane.left, plane.bottom, plane.right, plane.top);
        Set3DObject_2DEffect(pScene, nId, pObject, nMotion, nTiming);
        Create3DObjectTail(pScene, nId, pObject, nMotion, nTiming, false);
        return nId;
    }
    CKWFrameBuffer* pTex = pObject->GetTextureFrameBuffer();
    // An empty texture buffer is created here so that there is something to hand over. A side that
    // is not positive becomes 100: 0 x 50 gives 100 x 50.
    if (pTex->IsBuffer()) pTex->CreateFrameBuffer(w > 0 ? w : 100, h > 0 ? h : 100, 1);
    const int tw = static_cast<int>(pTex->GetWidth()), th = static_cast<int>(pTex->GetHeight());
    const size_t nPixels = static_cast<size_t>(tw) * static_cast<size_t>(th);
    void* pData = pTex->GetBufferByte();
    // Borrowed memory stays with the object, so its texture buffer has to outlive the scene
    // object's use of it.
    MemReleaseMode nMode = MemReleaseMode_Borrow;
    // The filters work on a copy, which the library then owns. If there is no memory for it, the
    // borrowed picture is shown unfiltered rather than not at all.
    if (pObject->Get3DTexBugFix() || m_n3DTex_NtscFlag) {
        auto* pCopy = static_cast<DWORD*>(Lumora3DCommonMalloc(nPixels * 4));
        if (pCopy) {
            std::memcpy(pCopy, pTex->GetBufferDWord(), nPixels * 4);
            if (pObject->Get3DTexBugFix()) Filter_3DTex_Scale(pCopy, tw, th);
            if (m_n3DTex_NtscFlag) Filter_3DTex_Ntsc(reinterpret_cast<BYTE*>(pCopy), static_cast<int>(nPixels));
            pData = pCopy;
            nMode = MemReleaseMode_Free;
        }
    }
    VYR3D_TEXTURE_HEADER header = PictureHeader(tw, th, pObject->Get3DNearest());
    pCommon->SetTexture(nId, &header, pData, nMode);
    // The box follows the object's size and not that of the texture, so a texture of another size
    // is stretched to fit.
    const Plane3D plane = Calc3DPlane(pObject->GetFbX(), pObject->GetFbY(), w, h);
    pCommon->Set2DEffectBoundingBox(nId, plane.left, plane.bottom, plane.right, plane.top);
    Set3DObject_2DEffect(pScene, nId, pObject, nMotion, nTiming);
    Create3DObjectTail(pScene, nId, pObject, nMotion, nTiming, false);
    return nId;
}

int CLayer::Move3DObject_2DEffect(CLumora3DCommon* pScene, CCptDrawObject* pObject)
{
    // Moves and resizes an existing plane without touching its texture, depth or motion. The
    // number stored by the builder must still be valid.
    CLumora3DCommon* pCommon = pScene;
    CKWFrameBuffer* pFb = pObject->GetFrameBuffer();
    const LONG w = pFb->IsBuffer() ? pObject->GetFbW() : static_cast<LONG>(pFb->GetWidth());
    const LONG h = pFb->IsBuffer() ? pObject->GetFbH() : static_cast<LONG>(pFb->GetHeight());
    const Plane3D plane = Calc3DPlane(pObject->GetFbX(), pObject->GetFbY(), w, h);
    const int nId = static_cast<int>(pObject->Get3DID());
    // The branch has to match the one taken when the plane was built: an effect plane has a
    // bounding box, while a mesh is given its shape anew.
    if (Uses3DFlatPlane(pObject)) {
        pCommon->Set2DEffectBoundingBox(nId, plane.left, plane.bottom, plane.right, plane.top);
    } else {
        VYR3D_OBJECT_BUILDINFO info = RectMeshInfo(plane.cx, plane.cy);
        float param[3] = {plane.param[0], plane.param[1], plane.param[2]};
        pCommon->SetBuild3DInfo(nId, &info, param);
    }
    return 1;
}

// ---------------------------------------------------------------- figures

int CLayer::Create3DObject_Figure(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming)
{
    // Each branch chooses a scene type, a build name and the block of floats that goes with it.
    // The layout of the block belongs to the build name, so neither can change alone. Nothing is
    // added to the scene until a branch has matched.
    CLumora3DCommon* pCommon = pScene;
    const LONG nType = pObject->GetType();
    const float fRot = static_cast<float>(pObject->GetRotationAngle());
    std::vector<float> block;
    const char16_t* pszType = nullptr;
    const char16_t* pszBuild = nullptr;
    double cx = 0, cy = 0;   // canvas midpoint of the named rectangle
    // A count travels in the float block as the raw bits of an integer, so 5 is stored as the bits
    // 0x00000005 and not as 5.0f.
    auto IntBits = [](int n) {
        float f;
        std::memcpy(&f, &n, sizeof f);
        return f;
    };
    auto MidOf = [&](const RECT& r) {
        cx = (r.left + r.right) / 2.0;
        cy = (r.top + r.bottom) / 2.0;
    };
    auto* pBox = dynamic_cast<CCptDrawBox*>(pObject);
    // Half sizes in scene units: a box from 100 to 500 passes 200 to Calc3DSizeX. Objects that are
    // not boxes keep 0 and do not use them.
    const float fHalfW = pBox ? static_cast<float>(Calc3DSizeX((pBox->GetRight() - pBox->GetLeft()) / 2)) : 0;
    const float fHalfH = pBox ? static_cast<float>(Calc3DSizeY((pBox->GetBottom() - pBox->GetTop()) / 2)) : 0;
    if (pBox) {
        cx = (pBox->GetLeft() + pBox->GetRight()) / 2;
        cy = (pBox->GetTop() + pBox->GetBottom()) / 2;
    }
    // The class and the item type both have to fit. If one does not, the later branches are tried.
    if (auto* pRect = dynamic_cast<CCptDrawRect*>(pObject); pRect && nType == 4) {
        if (pRect->GetVertexType() == 0) {
            pszType = u"Object_Plain_Mesh_Figure_Rect";
            pszBuild = u"Build_Rectangle";
            // The plain rectangle takes its full width and height, whereas the rounded one, the
            // ellipse and the polygons take halves.
            block = {static_cast<float>(Calc3DSizeX(pRect->GetRight() - pRect->GetLeft())),
                     static_cast<float>(Calc3DSizeY(pRect->GetBottom() - pRect->GetTop())), fRot};
        } else {
            pszType = u"Object_Plain_Mesh_Figure_RRect";
            pszBuild = u"Build_Round_Rectangle";
            block = {fHalfW, fHalfH, static_cast<float>(Calc3DSizeX(pRect->GetRadiusX())),
                     static_cast<float>(Calc3DSizeY(pRect->GetRadiusY())), fRot};
        }
    } else if (auto* pEllipse = dynamic_cast<CCptDrawEllipse*>(pObject); pEllipse && nType == 5) {
        if (pEllipse->GetSector() == 0) {
            pszType = u"Object_Plain_Mesh_Figure_Circle";
            pszBuild = u"Build_Circle";
            block = {fHalfW, fHalfH, fRot};
        } else {
            pszType = u"Object_Plain_Mesh_Figure_Fan";
            pszBuild = u"Build_Fan";
            const float fStart = static_cast<float>(pEllipse->GetDegStart());
            // The end is raised by full turns until it is not below the start, so the fan runs
            // forwards. Start 300 and end 30 become 300 and 390, which go into the block as 210
            // and 300.
            float fEnd = static_cast<float>(pEllipse->GetDegEnd());
            while (fEnd < fStart) fEnd += 360.0f;
            block = {fHalfW, fHalfH, fStart - 90.0f, fEnd - 90.0f, fRot};
            // A fan fills just part of its ellipse, so the centre of the box set above is replaced
            // by the midpoint of the area actually drawn.
            MidOf(pObject->CalcWholeGrayRect());
        }
    } else if (auto* pReg = dynamic_cast<CCptDrawRegPolygon*>(pObject); pReg && nType == 6) {
        // The unfilled last value of each block is written as 0.
        if (pReg->GetSerrate() == 0) {
            pszType = u"Object_Plain_Mesh_Figure_RPoly";
            pszBuild = u"Build_Regular_Polygon";
            block = {fHalfW, fHalfH, IntBits(static_cast<int>(pReg->GetVertex())),
                     static_cast<float>(pReg->GetAddReg() - 90), 0.0f};
        } else {
            pszType = u"Object_Plain_Mesh_Figure_Star";
            pszBuild = u"Build_Star";
            // A percentage of zero or below counts as 100. With 50, a half width of 200 goes into
            // the block as 100, and the percentage itself follows as the fifth value.
            const double e = pReg->GetEvenPer() > 0 ? pReg->GetEvenPer() : 100;
            block = {static_cast<float>(fHalfW * e / 100), static_cast<float>(fHalfH * e / 100),
                     IntBits(static_cast<int>(pReg->GetVertex())), static_cast<float>(pReg->GetAddReg()),
                     static_cast<float>(e), static_cast<float>(pReg->GetEvenAddReg()), 0.0f};
        }
        MidOf(pObject->CalcWholeGrayRect());
    } else if (auto* pLine = dynamic_cast<CCptDrawLine*>(pObject); pLine && nType == 2) {
        pszType = u"Object_Plain_Mesh_Line";
        pszBuild = u"Build_Line";
        const CDblPoint p1 = pLine->GetPoint1(), p2 = pLine->GetPoint2();
        block = {static_cast<float>(Calc3DPosX(p1.x)), static_cast<float>(Calc3DPosY(p1.y)),
                 static_cast<float>(Calc3DPosX(p2.x)), static_cast<float>(Calc3DPosY(p2.y)),
                 static_cast<float>(pObject->GetPenSize())};
        cx = (p1.x + p2.x) / 2;
        cy = (p1.y + p2.y) / 2;
    } else if (auto* pPoly = dynamic_cast<CCptDrawPoly*>(pObject)) {
        const int n = pPoly->GetSize();
        const RECT fb = pObject->GetRect();
        // A polyline needs two points. Its block is the count, the pen size and an x, y pair per
        // point: three points make 8 floats, or 32 bytes.
        if (nType == 3 && n >= 2) {
            pszType = u"Object_Plain_Mesh_PLine";
            pszBuild = u"Build_Polyline";
            block = {IntBits(n), static_cast<float>(pObject->GetPenSize())};
            for (int i = 0; i < n; ++i) {
                block.push_back(static_cast<float>(Calc3DPosX(pPoly->GetAt(i).x)));
                block.push_back(static_cast<float>(Calc3DPosY(pPoly->GetAt(i).y)));
            }
            MidOf(fb);
        } else if (nType == 7 && n >= 3) {
            pszType = u"Object_Plain_Mesh_Figure_Poly";
            pszBuild = u"Build_Polygon";
            // The polygon block has no pen size: four points make one count and eight coordinates,
            // 9 floats in all.
            block = {IntBits(n)};
            for (int i = 0; i < n; ++i) {
                block.push_back(static_cast<float>(Calc3DPosX(pPoly->GetAt(i).x)));
                block.push_back(static_cast<float>(Calc3DPosY(-pPoly->GetAt(i).y)));
            }
            MidOf(fb);
        } else if (nType == 8 && n >= 3 && pPoly->GetOption1()) {
            pszType = u"Object_Plain_Mesh_Figure_Bezier";
            pszBuild = u"Build_Polygon";
            // The outline is closed by three extra points: the last one again and the first one
            // twice. Four points p0 to p3 go out as p0 p1 p2 p3 p3 p0 p0, so the count is 7. In
            // the added curve piece the control points lie on its ends, which makes the closing
            // edge straight.
            block = {IntBits(n + 3)};
            auto Push = [&](CDblPoint p) {
                block.push_back(static_cast<float>(Calc3DPosX(p.x + 100)));
                block.push_back(static_cast<float>(Calc3DPosY(100 - p.y)));
            };
            for (int i = 0; i < n; ++i) Push(pPoly->GetAt(i));
            Push(pPoly->GetAt(n - 1));
            Push(pPoly->GetAt(0));
            Push(pPoly->GetAt(0));
            MidOf(pObject->CalcWholeGrayRect());
        }
    }
    // Too few points or a class that does not fit the type ends here, before an object is added
    // and with the stored 3D number unchanged.
    if (!pszType) return 0;

    // The byte size is taken from the finished block, so the record and the data passed to
    // SetBuild3DInfo agree however many points there are.
    VYR3D_OBJECT_BUILDINFO info =
        MeshBuildInfo(pObject, pszBuild, cx, cy, static_cast<int>(block.size() * sizeof(float)));

    const int nId = pCommon->AddObject(nParent, pszType, Make3DObjName(pObject).GetString());
    if (!nId) return 0;
    pObject->Set3DID(static_cast<uint32_t>(nId));
    pCommon->SetBuild3DInfo(nId, &info, block.data());
    SetMaterialAndTexture(pScene, nId, pObject);
    // True asks for the shift by half the thickness, as these figures are extruded.
    Create3DObjectTail(pScene, nId, pObject, nMotion, nTiming, true);
    return nId;
}

// -------------------------------------------------------- groups and masks

int CLayer::Create3DObject_Group(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming)
{
    CLumora3DCommon* pCommon = pScene;
    auto* pGroup = dynamic_cast<CCptDrawGroup*>(pObject);
    const CString strName = Make3DObjName(pObject);
    // The group object comes first because its number is the parent of the mask and of the
    // members.
    const int nId = pCommon->AddObject(nParent, u"Object_Plain_Group", strName.GetString());
    if (!nId) {
        FailLog(u"Create3DObject_Group(%s) AddObject=NULL", strName);
        return 0;
    }
    pObject->Set3DID(static_cast<uint32_t>(nId));
    if (!pGroup) return nId;
    const int nCount = pGroup->GetObjectCnt();
    CCptDrawObject* pMask = nullptr;
    // The last member is the clipping mask. With a single member there would be nothing left to
    // clip, so it is built as an ordinary one.
    if (pGroup->GetClippingMask() && nCount > 1) {
        pMask = pGroup->GetObjectW(nCount - 1);
        // A mask without a picture gets it by creating the whole group, with the group's enable
        // flag raised for the call and then put back.
        if (pMask && !pMask->IsCreated()) {
            const int nEnable = pGroup->GetEnableCreate();
            pGroup->SetEnableCreate(1);
            pGroup->Create();
            pGroup->SetEnableCreate(nEnable);
        }
        if (pMask) {
            // The order matters: the mask goes into the scene before the flag is raised, and the
            // members after it, so that they are clipped by it and it is not.
            Create3DObject_Stencil(pScene, nId, pMask, nMotion, nTiming);
            m_nStencilApply = 1;
        }
    }
    for (int i = 0; i < nCount; ++i) {
        CCptDrawObject* pMember = pGroup->GetObjectW(i);
        // The mask is left out here, as it is already in the scene. Hidden members get no scene
        // object.
        if (pMember && pMember != pMask && pMember->GetVisible())
            Create3DObject(pScene, nId, pMember, nMotion, nTiming);
    }
    if (pMask) m_nStencilApply = 0;
    // The flag is still up here only if this group has no mask of its own and is being built
    // inside a clipping group.
    if (m_nStencilApply) pCommon->SetStencil(nId, -1);
    // A group without a picture of its own takes its position and size from its members. Those at
    // x 10, y 10 with 100 x 50 and x 60, y 0 with 100 x 40 give x 10, y 0 and 150 x 60. If no
    // member has a picture, all four values become 0.
    if (!pGroup->IsCreated()) {
        RECT u = {0, 0, 0, 0};
        bool bAny = false;
        for (int i = 0; i < nCount; ++i) {
            CCptDrawObject* p = pGroup->GetObjectW(i);
            if (!p || !p->IsCreated() || p->GetFbW() == 0 || p->GetFbH() == 0) continue;
            const RECT r = {p->GetFbX(), p->GetFbY(), p->GetFbX() + p->GetFbW(), p->GetFbY() + p->GetFbH()};
            // The first rectangle is taken as it is; joining it with the zero start value would
            // pull the area to the canvas origin.
            if (!bAny) u = r;
            else u = {std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                      std::max(u.bottom, r.bottom)};
            bAny = true;
        }
        pGroup->SetX(u.left);
        pGroup->SetY(u.top);
        pGroup->SetWidth(u.right - u.left);
        pGroup->SetHeight(u.bottom - u.top);
    }
    return nId;
}

int CLayer::Create3DMaskPlane(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, const char16_t* pszName,
                              const char16_t* pszWhat, int nMotion, int nTiming)
{
    CLumora3DCommon* pCommon = pScene;
    const CString strName = Make3DObjName(pObject);
    // The message is put together in two steps. The doubled percent sign survives the first Format
    // as %s, which FailLog then fills with the object's name, as in "Create3DObject_Stencil(%s)
    // AddObject=NULL".
    auto Fail = [&](const char16_t* pszStep) {
        CString strFormat;
        strFormat.Format(u"%s(%%s) %s", pszWhat, pszStep);
        FailLog(strFormat.GetString(), strName);
    };
    const int nId = pCommon->AddObject(nParent, u"Object_Plain_Mesh_Figure_Rect", pszName);
    if (!nId) {
        Fail(u"AddObject=NULL");
        return 0;
    }
    pObject->Set3DID(static_cast<uint32_t>(nId));
    // In canvas pixels: the library scales the stencil itself.
    const double W = GetBaseWidth(), H = GetBaseHeight();
    const LONG x = pObject->GetFbX(), y = pObject->GetFbY(), w = pObject->GetFbW(), h = pObject->GetFbH();
    // The centre is still measured from the middle of the canvas with y upwards: a 200 x 100 mask
    // at 860, 490 on a 1920 x 1080 canvas has its centre at 0, 0.
    VYR3D_OBJECT_BUILDINFO info = RectMeshInfo(static_cast<float>(x + w / 2.0 - W / 2),
                                               static_cast<float>(-(y + h / 2.0 - H / 2)));
    float param[3] = {static_cast<float>(w), static_cast<float>(h), 0.0f};
    if (!pCommon->SetBuild3DInfo(nId, &info, param)) Fail(u"SetBuild3DInfo=FALSE");
    // The caller's name serves both as the log prefix and as the switch between the two kinds of
    // mask, so the text must match the one passed by Create3DObject_KeyMask.
    const bool bKeyMask = std::u16string(pszWhat) == u"Create3DObject_KeyMask";
    CKWFrameBuffer* pFb = pObject->GetFrameBuffer();
    if (pFb->IsBuffer()) {
        VYR3D_MATERIAL_INFO material = PresetMaterial(0, 0, 0, 0, 0);
        const int nOk = pCommon->SetMaterialInfo_All(nId, &material);
        if (bKeyMask) Fail(u"ImageError");
        else if (!nOk) Fail(u"SetMaterialInfo_All=FALSE");
    } else {
        // A key mask edge-fills its picture's own buffer: only the colour of
        // its transparent pixels changes.
        const bool bCopy = m_n3DTex_NtscFlag || (!bKeyMask && pObject->Get3DTexBugFix());
        // These stay 0 if the texture step runs out of memory, and then both messages below are
        // logged.
        int nFront = 0, nBack = 0;
        Set3DTwoSidedTexture(pScene, nId, pObject, pFb, bCopy, &nFront, &nBack);
        if (!nFront) Fail(u"SetTexture_Front=FALSE");
        if (!nBack) Fail(u"SetTexture_Back=FALSE");
    }
    // The stencil role separates the two uses: 1 for a key mask, 2 for a clipping mask.
    VYR3D_MATERIAL_INFO white = PresetMaterial(1, 1, 1, 1, bKeyMask ? 1 : 2);
    const int nOk = pCommon->SetMaterialInfo_All(nId, &white);
    if (!nOk && !bKeyMask) Fail(u"SetMaterialInfo_All=FALSE");
    if (bKeyMask) m_nMaskedTexture = 1;
    Create3DObjectTail(pScene, nId, pObject, nMotion, nTiming, false);
    return nId;
}

int CLayer::Create3DObject_Stencil(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming)
{
    // The scene name is the same for every clipping mask, so the object cannot be found by
    // Make3DObjName. Log messages still carry the object's own name.
    return Create3DMaskPlane(pScene, nParent, pObject, u"クリッピングマスク", u"Create3DObject_Stencil", nMotion,
                             nTiming);
}

int CLayer::Create3DObject_KeyMask(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming)
{
    // A key mask keeps the picture's usual scene name, so it is found like any other object.
    return Create3DMaskPlane(pScene, nParent, pObject, Make3DObjName(pObject).GetString(), u"Create3DObject_KeyMask",
                             nMotion, nTiming);
}
