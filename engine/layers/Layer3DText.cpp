// A text of a 3D layer becomes a group of per-character scene objects: a
// textured plane (the character's own picture) or a polygon glyph that the
// library extrudes from the font, with one more group per ruby.
#include "engine/layers/Layer.h"

#include <cmath>
#include <cstring>

#include "engine/command/EngineLog.h"
#include "engine/layers/Layer3DMaterial.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/CharDevice.h"
#include "engine/primitives/DrawChar.h"
#include "engine/primitives/DrawRuby.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

namespace {

void FailLog(const char16_t* pszFormat, const CString& strName)
{
    AddEngineLog(1, 0, u"CLayer", pszFormat, strName.GetString());
}

CString CharName(const CString& c)
{
    CString strName;
    strName.Format(u"文字[%s]", c.GetString());
    return strName;
}

// One 16.16 value times k, the fraction of the result truncated.
FIXED ScaleFixed(FIXED f, double k)
{
    // The number is the signed whole part plus fract / 65536, so 1.5 is value 1 and fract 32768.
    // Times 0.5 it becomes 49152 in 1/65536 steps: value 0, fract 49152.
    double d = (f.value + f.fract / 65536.0) * k * 65536.0;
    // A canvas size read from a file can make the factor huge or undefined.
    if (!(std::fabs(d) < 2147483647.0)) d = d > 0 ? 2147483647.0 : d < 0 ? -2147483647.0 : 0.0;
    // The limits above keep this cast within the range of an int32_t. For a negative result the
    // shift rounds the whole part down and the fraction stays positive: -0.5 is value -1 and fract
    // 32768.
    const auto n = static_cast<int32_t>(d);
    FIXED r;
    r.fract = static_cast<WORD>(static_cast<uint32_t>(n) & 0xFFFF);
    r.value = static_cast<SHORT>(n >> 16);
    return r;
}

// The glyph index of a character of several code units in its own font;
// 0xFFFF when the shaper has none.
WORD ClusterGlyphIndex(CDrawChar* pChar, const CString& c)
{
    // The character's own device is preferred; the temporary one below is set up with the
    // character's font just for this lookup.
    if (IKWCharDevice* pDevice = pChar->GetCharDevice()) return pDevice->GetGlyphIndex(c);
    CKWGdiCharDevice device;
    const int nFont = device.CreateFont(pChar->GetLogFont());
    if (nFont < 0) return 0xFFFF;
    const int nOld = device.SelectFont(nFont);
    const WORD nIndex = device.GetGlyphIndex(c);
    // The old font is selected again before the temporary one is deleted, as a font should not be
    // deleted while a device has it selected.
    device.SelectFont(nOld);
    device.DeleteFont(nFont);
    return nIndex;
}

} // namespace

int CLayer::Create3DObject_Moji(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming)
{
    auto* pText = dynamic_cast<CCptDrawText*>(pObject);
    if (!pText) return 0;
    const CString strName = Make3DObjName(pObject);
    const int nGroup = pScene->AddObject(nParent, u"Object_Plain_Group_GColor_MLine", strName.GetString());
    if (!nGroup) {
        FailLog(u"Create3DObject_Moji(%s) AddObject=NULL", strName);
        return 0;
    }
    pObject->Set3DID(static_cast<uint32_t>(nGroup));
    const bool bTex = pObject->Get3DTexture() != 0;
    // The group takes the turn, depth and motion; a polygon text sits half
    // its thickness back, as every extruded figure does.
    Create3DObjectTail(pScene, nGroup, pObject, nMotion, nTiming, !bTex);

    // The smaller of the two counts is used, so the loop stays inside the character array when the
    // text length and the array differ.
    const int nLength = std::min<int>(pText->GetLength(), static_cast<int>(pText->GetDrawCharArray().size()));
    for (int i = 0; i < nLength; ++i) {
        CDrawChar* pChar = pText->GetTextDrawChar(i);
        if (!pChar) continue;
        const CString c = pChar->GetCharStr();
        // A line break keeps its index but gets no scene object.
        if (c == CString(u"\r\n")) continue;
        // Spaces, half and full width, take the textured route even in a polygon text, since they
        // have no outline to extrude.
        const bool bSpace = c == CString(u" ") || c == CString(u"　");
        Create3DObject_MojiChar(pScene, nGroup, pText, pChar, pText->GetTextDrawInfo(i), bTex || bSpace, nMotion,
                                nTiming);
        for (int r = 0; r < pText->GetRubyCount(); ++r) {
            CDrawRuby* pRuby = pText->GetDrawRuby(r);
            // A ruby belongs to the character it starts at. The first one that starts here is
            // built and the search ends, so it appears once however many characters it spans.
            if (!pRuby || pRuby->GetStart() != i) continue;
            const int nRubyGroup =
                pScene->AddObject(nGroup, bTex ? u"Object_Plain_Group_GColor_MLine" : u"Object_Plain_Group_GColor_MLinePlus",
                                  strName.GetString());
            CDrawInfo* pRubyInfo = pText->GetDrawRubyInfo(r);
            for (CDrawChar* pRubyChar : pRuby->GetDrawCharArray())
                if (pRubyChar)
                    Create3DObject_MojiChar(pScene, nRubyGroup, pText, pRubyChar, pRubyInfo, bTex, nMotion, nTiming);
            break;
        }
    }
    // This comes after the loop, when the group has its characters and ruby groups below it.
    pScene->SetRandomMotion_MLine(nGroup, pObject->Get3DTextRandom());
    if (nMotion) SetGetMotionChild(pScene, nGroup, pObject);
    if (m_nStencilApply) pScene->SetStencil(nGroup, -1);
    return nGroup;
}

int CLayer::Create3DObject_MojiChar(CLumora3DCommon* pScene, int nParent, CCptDrawText* pText, CDrawChar* pChar,
                                    CDrawInfo* pInfo, bool bTextured, int nMotion, int nTiming)
{
    const int nId = bTextured ? Create3DObject_MojiTex(pScene, nParent, pText, pChar, pInfo, nMotion, nTiming)
                              : Create3DObject_MojiPol(pScene, nParent, pText, pChar, pInfo);
    // The depth of the text and the shift by half its thickness are left out, because
    // Create3DObjectTail has already given them to the group. A character adds just its step of
    // 1/512 and the mask offset.
    pScene->SetObjectPosZ(nId, static_cast<float>(m_nObject3DCount) / 512.0f + (pText->Get3DMask() ? 0.25f : 0.0f));
    ++m_nObject3DCount;
    return nId;
}

int CLayer::Create3DObject_MojiTex(CLumora3DCommon* pScene, int nParent, CCptDrawText* pText, CDrawChar* pChar,
                                   CDrawInfo* /*pInfo*/, int nMotion, int nTiming)
{
    const CString strName = Make3DObjName(pText);
    const CString strChar = CharName(pChar->GetCharStr());
    CKWFrameBuffer fb;
    CBox box, body;
    pChar->DrawFrameEria(&fb, box, body);
    // A hidden character and one that drew nothing are treated alike: both get an empty picture of
    // the size of their box, at least 10 on a side that is not positive. A 0 x 40 box gives 10 x
    // 40. The scene thus still has an object for the character.
    const bool bBlank = !pChar->GetVisibleFlag() || fb.IsBuffer();
    if (bBlank) {
        fb.DeleteFrameBuffer();
        fb.CreateFrameBuffer(box.width > 0 ? box.width : 10, box.height > 0 ? box.height : 10, 1);
    }
    const int w = static_cast<int>(fb.GetWidth()), h = static_cast<int>(fb.GetHeight());
    const Plane3D plane = Calc3DPlane(box.x, box.y, box.width, box.height);
    if (Uses3DFlatPlane(pText)) {
        const int nId = pScene->AddObject(nParent, u"Object_Plain_2DEffect", strChar.GetString());
        if (!nId) {
            FailLog(u"Create3DObject_MojiTex(%s) AddObject=NULL", strName);
            return 0;
        }
        const size_t nPixels = static_cast<size_t>(w) * static_cast<size_t>(h);
        // The frame buffer is local and goes away on return, so the effect plane needs pixels that
        // the library can own. The filters run on this copy as well.
        auto* pCopy = static_cast<DWORD*>(Lumora3DCommonMalloc(nPixels * 4));
        int nOk = 0;
        if (pCopy) {
            std::memcpy(pCopy, fb.GetBufferDWord(), nPixels * 4);
            if (pText->Get3DTexBugFix()) Filter_3DTex_Scale(pCopy, w, h);
            if (m_n3DTex_NtscFlag) Filter_3DTex_Ntsc(reinterpret_cast<BYTE*>(pCopy), static_cast<int>(nPixels));
            VYR3D_TEXTURE_HEADER header = kw3d::PictureHeader(w, h, pText->Get3DNearest());
            nOk = pScene->SetTexture(nId, &header, pCopy, MemReleaseMode_Free);
        }
        // nOk also stays 0 when the copy could not be allocated, so both failures end in this
        // message and the object remains without a texture.
        if (!nOk) FailLog(u"Create3DObject_MojiTex(%s) SetTexture=FALSE", strName);
        if (!pScene->Set2DEffectBoundingBox(nId, plane.left, plane.bottom, plane.right, plane.top))
            FailLog(u"Create3DObject_MojiTex(%s) Set2DEffectBoundingBox=FALSE", strName);
        Set3DObject_2DEffect(pScene, nId, pText, nMotion, nTiming);
        return nId;
    }
    const int nId = pScene->AddObject(nParent, u"Object_Plain_Mesh_Figure_Rect", strChar.GetString());
    VYR3D_OBJECT_BUILDINFO info = RectMeshInfo(plane.cx, plane.cy);
    float param[3] = {plane.param[0], plane.param[1], plane.param[2]};
    if (!pScene->SetBuild3DInfo(nId, &info, param)) FailLog(u"Create3DObject_MojiTex(%s) SetBuild3DInfo=FALSE", strName);
    if (bBlank) {
        const float clear[4] = {0, 0, 0, 0};
        VYR3D_MATERIAL_INFO material = kw3d::LayerMaterial(clear, 0, 0);
        if (!pScene->SetMaterialInfo_All(nId, &material))
            FailLog(u"Create3DObject_MojiTex(%s) SetMaterialInfo_All=FALSE", strName);
    } else {
        // The buffer is released on return: the library copies the front.
        int nFront = 0, nBack = 0;
        // No copy is asked for, as the filters may change this local buffer freely. The library
        // has to copy the front for the same reason: the buffer does not outlive the call.
        if (!Set3DTwoSidedTexture(pScene, nId, pText, &fb, false, &nFront, &nBack, MemReleaseMode_Copy)) nFront = nBack = 0;
        if (!nFront) FailLog(u"Create3DObject_MojiTex(%s) SetTexture_Front=FALSE", strName);
        if (!nBack) FailLog(u"Create3DObject_MojiTex(%s) SetTexture_Back=FALSE", strName);
        m_nMaskedTexture = 1;
    }
    return nId;
}

int CLayer::Create3DObject_MojiPol(CLumora3DCommon* pScene, int nParent, CCptDrawText* pText, CDrawChar* pChar,
                                   CDrawInfo* pInfo)
{
    const CString c = pChar->GetCharStr();
    VYR3D_PLAINSTRING_PARAM glyph;
    std::memset(&glyph, 0, sizeof glyph);
    // A hidden character keeps code 0 but still gets its object, so motion and materials are
    // applied as for the others.
    if (pChar->GetVisibleFlag()) {
        // nCode holds a single value, so a character of several code units, such as a surrogate
        // pair, is passed as a glyph index with nGlyphIndex set to mark it. Index 0 and 0xFFFF do
        // not count as found, and the first code unit is then used instead.
        if (c.GetLength() > 1) {
            const WORD nIndex = ClusterGlyphIndex(pChar, c);
            if (nIndex >= 1 && nIndex <= 0xFFFE) {
                glyph.nCode = nIndex;
                glyph.nGlyphIndex = 1;
            }
        }
        if (!glyph.nGlyphIndex && !c.IsEmpty()) glyph.nCode = c[0];
    }
    glyph.mat = pChar->GetGlyphMatrix();
    const double W = GetBaseWidth(), H = GetBaseHeight();
    // On other canvas widths the glyph matrix is scaled to 1920 x 1080, the x parts by the width
    // and the y parts by the height. On 1280 x 720 both factors are 1.5, so an entry of 1.0
    // becomes 1.5.
    if (W != 1920 && W != 3840 && W != 7680) {
        glyph.mat.eM11 = ScaleFixed(glyph.mat.eM11, 1920 / W);
        glyph.mat.eM21 = ScaleFixed(glyph.mat.eM21, 1920 / W);
        glyph.mat.eM12 = ScaleFixed(glyph.mat.eM12, 1080 / H);
        glyph.mat.eM22 = ScaleFixed(glyph.mat.eM22, 1080 / H);
    }
    glyph.lf = pChar->GetLogFont();

    // The glyph is centred on its selection area. Dividing by 2.0 keeps half pixels: 10 and 25
    // give 17.5.
    const CRect r = pChar->GetSelArea();
    VYR3D_OBJECT_BUILDINFO info = MeshBuildInfo(pText, u"Build_PlainString", (r.left + r.right) / 2.0,
                                                (r.top + r.bottom) / 2.0, static_cast<int>(sizeof glyph));
    info.nGlyphOutline = 1;

    const CString strChar = CharName(c);
    const int nId = pScene->AddObject(nParent, u"Object_Plain_Mesh_Moji", strChar.GetString());
    if (!nId) {
        FailLog(u"Create3DObject_MojiPol(%s) AddObject=NULL", strChar);
        return 0;
    }
    if (!pScene->SetBuild3DInfo(nId, &info, &glyph))
        FailLog(u"Create3DObject_MojiPol(%s) SetBuild3DInfo=FALSE", Make3DObjName(pText));
    if (pInfo) {
        // The text's material type is written into the character's draw info first, because
        // SetMaterialAndTexture is given that info and not the text. A character without draw info
        // gets no material here.
        pInfo->Set3DMaterialType(pText->Get3DMaterialType());
        SetMaterialAndTexture(pScene, nId, pInfo);
    }
    return nId;
}
