// What reaches the 3D scene beyond geometry: the materials and textures of
// a mesh's parts, and the transition and filter settings of flat planes,
// into the scene and back from it.
#include "engine/layers/Layer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/layers/Layer3DMaterial.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/primitives/KWFillter.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/Clock.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

namespace {

// The transition code below numbers the In side 0 and the Out side 1, and converts to the scene's
// enum here.
VYR3D_2DEffect_Take Take(int n) { return VYR3D_2DEffect_Take(n); }

// Decides by the last four characters alone, with only ASCII letters folded to upper case, so
// "clip.mov" matches and "clip.mov2" does not.
bool IsMovieFile(const CString& strFile)
{
    const std::u16string s = strFile.GetString();
    // Without this check, size() - 4 would wrap around for a short name and substr would throw.
    if (s.size() < 4) return false;
    std::u16string ext = s.substr(s.size() - 4);
    for (char16_t& c : ext)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return ext == u".MOV" || ext == u".AVI" || ext == u".WMV";
}

// Turns a brush's texture type into the scene's filter code. A type outside the table gives 0:
// type 7 becomes 9, while types 1 and 2 become 0.
int FilterCodeOf(int nTextureType)
{
    constexpr struct { int nType, nCode; } s_codes[] = {{3, 1}, {4, 2}, {5, 5}, {6, 6}, {7, 9}, {8, 10}};
    for (const auto& c : s_codes)
        if (c.nType == nTextureType) return c.nCode;
    return 0;
}

// A picture that cannot be had becomes a cleared 32 x 32 image.
void LoadTexturePicture(const CString& strPath, CKWFrameBuffer* pFb)
{
    // Whatever happens below, the caller ends up with an image in pFb, so it can go on to adjust
    // and send it without a test of its own.
    bool bLoaded = false;
    if (!strPath.IsEmpty()) {
        struct stat st;
        const std::string strLocal = kw::LocalPath(strPath);
        // A missing file or a directory skips the retry loop, so a lost picture costs no waiting.
        if (stat(strLocal.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            // A file that exists but cannot be read yet gets three tries. Sleep also follows the
            // last failure, so a file that stays unreadable holds the calling thread for about 1.5
            // seconds plus the load attempts.
            for (int nTry = 0; nTry < 3 && !bLoaded; ++nTry) {
                bLoaded = CImgFile::LoadImg(strPath.GetString(), pFb, nullptr) == 0 && !pFb->IsBuffer();
                if (!bLoaded) Sleep(500);
            }
        }
    }
    // A failed try may have left something in the buffer, so it is deleted before the substitute
    // is created.
    if (!bLoaded) {
        pFb->DeleteFrameBuffer();
        pFb->CreateFrameBuffer(32, 32, 1);
    }
}

// Part 0 is the whole mesh, 1..5 front, back, side, front and back bevel.
int SetPartTexture(CLumora3DCommon* p, int nPart, int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData)
{
    // The caller passes pointers into its own local path string and image, which are gone once it
    // returns, so the scene has to take a copy.
    const MemReleaseMode m = MemReleaseMode_Copy;
    switch (nPart) {
    case 0: return p->SetTexture(nId, pHeader, pData, m);
    case 1: return p->SetTexture_Front(nId, pHeader, pData, m);
    case 2: return p->SetTexture_Back(nId, pHeader, pData, m);
    case 3: return p->SetTexture_Side(nId, pHeader, pData, m);
    case 4: return p->SetTexture_BebelF(nId, pHeader, pData, m);
    case 5: return p->SetTexture_BebelB(nId, pHeader, pData, m);
    default: return 0;
    }
}

// Uses the same part numbers as SetPartTexture, and the two switches must stay in step. An unknown
// part returns 0 without a call to the scene.
int SetPartMaterial(CLumora3DCommon* p, int nPart, int nId, VYR3D_MATERIAL_INFO* pInfo)
{
    switch (nPart) {
    case 0: return p->SetMaterialInfo_All(nId, pInfo);
    case 1: return p->SetMaterialInfo_Front(nId, pInfo);
    case 2: return p->SetMaterialInfo_Back(nId, pInfo);
    case 3: return p->SetMaterialInfo_Side(nId, pInfo);
    case 4: return p->SetMaterialInfo_BebelF(nId, pInfo);
    case 5: return p->SetMaterialInfo_BebelB(nId, pInfo);
    default: return 0;
    }
}

// lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3, where a plain cast would
// truncate.
int RoundHalfAway(double d) { return static_cast<int>(std::lround(d)); }

} // namespace

// ---------------------------------------------------------- mesh parts

CString kw3d::BrushPicturePath(const _KWK_BRUSH& brush)
{
    CString strPath;
    const CString strCash(brush.szCashName);
    // The cash name takes precedence. The brush's own file name is used when there is no cash
    // name, no collection, or no path for that name. The result can still be empty, which
    // LoadTexturePicture turns into its substitute image.
    if (!strCash.IsEmpty())
        if (CCashCollection* pCash = CDrawInfo::GetCashCollection()) strPath = pCash->GetCashFullPath(strCash);
    if (strPath.IsEmpty()) strPath = CString(brush.szTextureFile);
    return strPath;
}

// Spreads the face brush and up to four decorations over the parts of one mesh, by way of the
// single-part overload below. Calls that come later replace what earlier ones put on the same
// part, so the face goes first and the decorations after it.
void CLayer::SetMaterialAndTexture(CLumora3DCommon* pScene, int nId, CDrawInfo* pInfo)
{
    const _KWK_BRUSH face = pInfo->GetFace();
    _KWK_DECORATE d[4];
    bool bHas[4];
    for (int i = 0; i < 4; ++i) {
        d[i] = pInfo->GetDecorate(i);
        // Kind 0 marks a decoration that is not there. Entry 0 belongs to the side, 1 to the front
        // bevel, 2 to the back bevel and 3 to the back.
        bHas[i] = d[i].nKind != 0;
    }
    auto Part = [&](const _KWK_BRUSH& brush, int nPart) {
        SetMaterialAndTexture(pScene, nId, brush, nPart, pInfo->Get3DMaterialType(), pInfo->Get3DMask(),
                              pInfo->Get3DTexMovieLoop(), pInfo->Get3DTexMovieLoopUnit(),
                              pInfo->Get3DTexMovieStartWait(), pInfo->Get3DTexMovieStartCut(), pInfo->Get3DNearest());
    };
    if (face.nKind == 1) {
        // A textured face covers the whole mesh unless the side has a decoration of its own. With
        // one, the face is sent part by part instead.
        if (!bHas[0]) {
            Part(face, 0);
        } else {
            Part(face, 1);
            if (!bHas[1]) {
                Part(face, 4);
                Part(face, 5);
            }
            if (!bHas[3]) Part(face, 5);
        }
    } else {
        // A face without a texture is only a colour, so it can go on the whole mesh even when
        // decorations follow and replace it on their parts.
        Part(face, 0);
    }
    if (bHas[0]) Part(d[0].brush, 3);
    if (bHas[1]) {
        Part(d[1].brush, 4);
        // The front bevel's brush also serves the back bevel when that has none. With entries 1
        // and 2 both present, part 4 takes the first and part 5 the second.
        if (!bHas[2]) Part(d[1].brush, 5);
    }
    if (bHas[2]) Part(d[2].brush, 5);
    if (bHas[3]) Part(d[3].brush, 2);
}

// Sends one brush to one part, in one of three forms: a plain material for a brush that is not a
// texture, a file path for a movie, or decoded 32-bit pixels for a still picture.
void CLayer::SetMaterialAndTexture(CLumora3DCommon* pScene, int nId, const _KWK_BRUSH& brush, int nPart, int nMaterialType,
                                   int bMask, int nMovieLoop, int nLoopUnit, int nStartWait, int nStartCut,
                                   int bNearest)
{
    CLumora3DCommon* pCommon = pScene;
    if (brush.nKind != 1) {
        const _KWK_COLOR_STOP& stop = brush.color[0];
        // Collects alpha, red, green, blue in that order. Kind 3 takes them from solid; the other
        // untextured kinds are reduced to their first colour stop.
        const BYTE argb[4] = {brush.nKind == 3 ? brush.solid[0] : stop.a, brush.nKind == 3 ? brush.solid[1] : stop.r,
                              brush.nKind == 3 ? brush.solid[2] : stop.g, brush.nKind == 3 ? brush.solid[3] : stop.b};
        // The scene wants red, green, blue, alpha as 0 to 1, so alpha moves from first to last.
        // Bytes 255, 128, 0, 0 become 0.502, 0, 0, 1.
        const float color[4] = {argb[1] / 255.0f, argb[2] / 255.0f, argb[3] / 255.0f, argb[0] / 255.0f};
        VYR3D_MATERIAL_INFO info =
            kw3d::LayerMaterial(color, (nMaterialType >= 1 && nMaterialType <= 3) ? nMaterialType : 0, 0);
        SetPartMaterial(pCommon, nPart, nId, &info);
        return;
    }
    VYR3D_TEXTURE_HEADER header;
    // Fields not set below have to read as zero. The texture rectangle then runs from 0, 0 to 1,
    // 1, which is the whole picture.
    std::memset(&header, 0, sizeof header);
    header.fTexRect[2] = header.fTexRect[3] = 1.0f;
    header.fOpacity = 1.0f;
    header.nBlend = bMask ? 0 : 1;
    // This is only ever raised here, so one masked part is enough to mark the layer, and a later
    // unmasked part does not take the mark back.
    if (bMask) m_nMaskedTexture = 1;
    header.nNearest = bNearest ? 1 : 0;
    header.nFilter = FilterCodeOf(brush.nTextureType);
    const CString strFile(brush.szTextureFile);
    // A movie is handed over by the name in the brush. It returns before the cash lookup, the
    // colour adjustments and the NTSC filter, which apply to still pictures only.
    if (IsMovieFile(strFile)) {
        header.nDataKind = 1;
        header.nCount = 0;
        // One loop number serves two fields: unit 0 puts it in nLoopCount, any other unit in
        // nUnitLoopCount, and the field not chosen stays 0.
        header.nLoopCount = nLoopUnit == 0 ? nMovieLoop : 0;
        header.nUnitLoopCount = nLoopUnit == 0 ? 0 : nMovieLoop;
        header.nStartCut = nStartCut;
        header.nStartDelay = nStartWait * 2;
        header.nStep = 0;
        // SetPartTexture takes a non-const pointer, so the name is copied into a local string
        // whose data() is writable and zero-terminated.
        std::u16string path = strFile.GetString();
        SetPartTexture(pCommon, nPart, nId, &header, path.data());
        return;
    }
    const CString strPath = kw3d::BrushPicturePath(brush);
    CKWFrameBuffer image;
    LoadTexturePicture(strPath, &image);
    if (brush.nTextureHsbH || brush.nTextureHsbS || brush.nTextureHsbB)
        CKWFillter::ConvertHsbImage(&image, brush.nTextureHsbH, brush.nTextureHsbS, brush.nTextureHsbB);
    if (brush.nTextureKey) {
        // Maps -100..100 onto 0..255: -50 gives 63.75 and so 64, 50 gives 191.25 and so 191.
        // Values beyond the range are clamped. A key of 0 never gets here, as it would give 128
        // instead of leaving the alpha alone.
        const long k = std::lround((brush.nTextureKey + 100) * 255 / 200.0);
        CKWFillter::ChangeAlphaCoefficient(image.GetBufferDWord(), static_cast<int>(image.GetSize() / 4),
                                           static_cast<BYTE>(std::clamp<long>(k, 0, 255)));
    }
    // GetSize() is in bytes, and dividing by 4 gives the number of 32-bit pixels.
    if (m_n3DTex_NtscFlag) Filter_3DTex_Ntsc(image.GetBufferByte(), static_cast<int>(image.GetSize() / 4));
    header.nDataKind = 0;
    header.nCount = 1;
    header.nBits = 32;
    // The size is read from the image itself, since it may be the 32 x 32 substitute and not the
    // picture the brush names.
    header.nWidth = static_cast<int32_t>(image.GetWidth());
    header.nHeight = static_cast<int32_t>(image.GetHeight());
    SetPartTexture(pCommon, nPart, nId, &header, image.GetBufferByte());
}

// ----------------------------------------------------------- transitions

namespace {

// Filled by position in Set3DObject_2DEffect, so the order of the fields must match the order of
// the getter calls there. All are LONGLONG, and a swap would compile unnoticed.
struct SideFields {
    LONGLONG nType, nDir, nSpeed, nDelay, nTake, nFade;
};

} // namespace

// Sends an object's In and Out transitions and its filter to the scene. GetSetMotionTexture is the
// way back, so a change to any conversion here needs its inverse there.
void CLayer::Set3DObject_2DEffect(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject, int nMotion, int nTiming)
{
    (void)nTiming;
    CLumora3DCommon* pCommon = pScene;
    // Without motion the In side is set to type 30, which the way back reads as type 0, and
    // nothing else is sent.
    if (!nMotion) {
        pCommon->Set2DEffectInfo(nId, VYR3D_2DEffect_Type(30), VYR3D_2DEffect_Direction(0), Take(0));
        return;
    }
    // Speeds and delays go to the scene doubled, except in start wait mode 3, where they go as
    // they are.
    const int nDouble = s_nStartWaitMode2 == 3 ? 1 : 2;
    const SideFields in = {pObject->Get3DTrangition_In_Type(),  pObject->Get3DTrangition_In_Dir(),
                           pObject->Get3DTrangition_In_Speed(), pObject->Get3DTrangition_In_Delay(),
                           pObject->Get3DTrangition_In_Take(),  pObject->Get3DTrangition_In_Fade()};
    const SideFields out = {pObject->Get3DTrangition_Out_Type(),  pObject->Get3DTrangition_Out_Dir(),
                            pObject->Get3DTrangition_Out_Speed(), pObject->Get3DTrangition_Out_Delay(),
                            pObject->Get3DTrangition_Out_Take(),  pObject->Get3DTrangition_Out_Fade()};
    auto Side = [&](const SideFields& f, int nTake) {
        int t = static_cast<int>(f.nType), dir = static_cast<int>(f.nDir);
        const VYR3D_2DEffect_Take take = Take(nTake);
        if (t < kw3d::kPluginFirst) {
            // Only the In side can arrive with type 0, since Out is skipped in that case. It
            // becomes type 1 when an Out transition follows, and 30 when neither side has one.
            if (t == 0) {
                t = out.nType ? 1 : 30;
                dir = 0;
            }
            pCommon->Set2DEffectInfo(nId, VYR3D_2DEffect_Type(t), VYR3D_2DEffect_Direction(dir), take);
        } else {
            const char16_t* pszDir = kw3d::EffectDirectionName(t, dir);
            if (pszDir) {
                // The scene's direction names differ by side, so the table's name gets an ending.
                // Type 11 marks the side as a plugin, and the way back looks for that number
                // before it asks for the name.
                const std::u16string strDir = std::u16string(pszDir) + (nTake == 0 ? u"_IN" : u"_OUT");
                pCommon->Set2DEffectInfo(nId, VYR3D_2DEffect_Type(11), VYR3D_2DEffect_Direction(0), take);
                pCommon->Set2DEffect_Plugin(nId, kw3d::EffectPluginName(t), strDir.c_str(), take);
            } else {
                // A type or direction the table does not know falls back to a built-in type, 1 for
                // In and 2 for Out.
                pCommon->Set2DEffectInfo(nId, VYR3D_2DEffect_Type(nTake == 0 ? 1 : 2), VYR3D_2DEffect_Direction(0),
                                         take);
            }
        }
        const double s = static_cast<double>(f.nSpeed * nDouble);
        // The record holds a duration and the scene wants a rate across 1920 units. A speed of 30,
        // doubled to 60, gives 32. Zero or less would divide badly and is sent as 1920.
        float v = s <= 0 ? 1920.0f : static_cast<float>(1920 / s);
        if (!(v > 0)) v = 1.0f;
        pCommon->Set2DEffectSpeed(nId, v, take);
        int nDelay = static_cast<int>(f.nDelay * nDouble);
        // The extra step is added after the doubling, so a delay of 10 goes out as 21.
        // GetSetMotionTexture has to take off exactly this one.
        if (nTake == 1 && in.nType == 1 && out.nTake == in.nTake) ++nDelay;
        pCommon->Set2DEffectFirstDelay(nId, nDelay, take);
        pCommon->SetGoTakeNoMode(nId, static_cast<int>(f.nTake), take);
        // Scales the fade from the layer's base width to 1920 units and cuts it to a whole number:
        // 64 on a base width of 1280 becomes 96.
        pCommon->Set2DEffect_SoftWipeWidth(
            nId, static_cast<float>(static_cast<int>(static_cast<double>(f.nFade) * 1920 / GetBaseWidth())), take);
    };
    Side(in, 0);
    if (out.nType) Side(out, 1);

    const LONGLONG nFilter = pObject->Get3DFilter_Type();
    if (!nFilter) return;
    pCommon->SetFilter_Type(nId, VYR3D_2DEffect_FilterType(static_cast<int>(nFilter)),
                            static_cast<int>(pObject->Get3DFilter_Dir()));
    int nSpeed = static_cast<int>(pObject->Get3DFilter_Speed() * nDouble);
    // A speed of 0 is raised to 1 before it reaches the scene.
    if (nSpeed == 0) nSpeed = 1;
    pCommon->SetFilter_Parameter(nId, nSpeed, static_cast<int>(pObject->Get3DFilter_FirstDelay() * nDouble),
                                 static_cast<int>(pObject->Get3DFilter_LoopDelay() * nDouble),
                                 static_cast<int>(pObject->Get3DFilter_LoopCount()));
    if (nFilter >= 1 && nFilter <= 3) {
        // The colour is packed as alpha, red, green, blue from the high byte down, and only filter
        // types 1 to 3 send it and the five options.
        const uint32_t c = pObject->Get3DFilter_Color1();
        const VYR3D_COLOR4F color = {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                                     ((c >> 24) & 0xFF) / 255.0f};
        pCommon->SetFilter_LightingParameter(nId, pObject->Get3DFilter_Opt1(), pObject->Get3DFilter_Opt2(), color,
                                             pObject->Get3DFilter_Opt3(), pObject->Get3DFilter_Opt4(),
                                             pObject->Get3DFilter_Opt5());
    }
}

void CLayer::GetSetMotionTexture(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject)
{
    CLumora3DCommon* pCommon = pScene;
    const bool bMode3 = s_nStartWaitMode2 == 3;
    // The record still holds what the scene was built from: whether the
    // build sent the Out side, a frame later (an In side of type 1 on the
    // same take), whatever the operator has changed in the scene since.
    const bool bOutDelayed = pObject->Get3DTrangition_Out_Type() != 0 && pObject->Get3DTrangition_In_Type() == 1
                             && pObject->Get3DTrangition_Out_Take() == pObject->Get3DTrangition_In_Take();
    // The first pass overwrites the In type and take in the record, so bOutDelayed must be worked
    // out before the loop.
    for (int nTake = 0; nTake <= 1; ++nTake) {
        const VYR3D_2DEffect_Take take = Take(nTake);
        int nType = pCommon->Get2DEffect_Type(nId, take);
        int nDir = pCommon->Get2DEffect_Direction(nId, take);
        const float v = pCommon->Get2DEffectSpeed(nId, take);
        const int nDelay = pCommon->Get2DEffectFirstDelay(nId, take);
        const int nTakeNo = pCommon->GetGoTakeNoMode(nId, take);
        const float fWidth = pCommon->Get2DEffect_SoftWipeWidth(nId, take);
        // Type 11 says only that a plugin runs. The call replaces it with the record's own code,
        // or with 0 when the plugin is not in the table.
        if (nType == 11) GetSetMotionEffectPlugin(pScene, nId, pObject, nTake == 0 ? 1 : 0, nType, nDir);
        const LONGLONG t = nType == 30 ? 0 : nType;
        // Undoes the rate: 32 gives 1920 / 32 / 2 = 30. Rounding is needed because the scene holds
        // the rate as a float, and truncation could lose one.
        const LONGLONG s = v <= 0 ? 0 : RoundHalfAway(1920 / static_cast<double>(v) / (bMode3 ? 1 : 2));
        const LONGLONG k = nTakeNo == -1 ? 0 : nTakeNo;
        // The frame the build added to the Out side's delay is the build's,
        // not the record's, or each take-back would store it once more.
        const int nSent = nTake == 1 && bOutDelayed && nDelay > 0 ? nDelay - 1 : nDelay;
        // Halves with odd values rounded up: the 21 from a delay of 10 is first reduced to 20 and
        // returns as 10, while an odd 21 set in the scene becomes 11.
        const LONGLONG d = bMode3 ? nSent : (nSent + 1) / 2;
        const LONGLONG f = static_cast<LONGLONG>(static_cast<double>(fWidth) * GetBaseWidth() / 1920);
        if (nTake == 0) {
            pObject->Set3DTrangition_In_Type(t);
            pObject->Set3DTrangition_In_Dir(nDir);
            pObject->Set3DTrangition_In_Speed(s);
            pObject->Set3DTrangition_In_Delay(d);
            pObject->Set3DTrangition_In_Take(k);
            pObject->Set3DTrangition_In_Fade(f);
        } else {
            pObject->Set3DTrangition_Out_Type(t);
            pObject->Set3DTrangition_Out_Dir(nDir);
            pObject->Set3DTrangition_Out_Speed(s);
            pObject->Set3DTrangition_Out_Delay(d);
            pObject->Set3DTrangition_Out_Take(k);
            pObject->Set3DTrangition_Out_Fade(f);
        }
    }
    // Undoes the doubling of the filter times. Rounding up keeps a value of 1 at 1 instead of
    // losing it to 0.
    auto Half = [bMode3](int n) { return bMode3 ? n : (n + 1) / 2; };
    pObject->Set3DFilter_Type(pCommon->GetFilter_Type(nId));
    pObject->Set3DFilter_Dir(pCommon->GetFilter_Direction(nId));
    int nSpeed = 0, nFirst = 0, nLoop = 0, nCount = 0;
    pCommon->GetFilter_Parameter(nId, &nSpeed, &nFirst, &nLoop, &nCount);
    pObject->Set3DFilter_Speed(Half(nSpeed));
    pObject->Set3DFilter_FirstDelay(Half(nFirst));
    pObject->Set3DFilter_LoopDelay(Half(nLoop));
    pObject->Set3DFilter_LoopCount(nCount);
    // These starting values, with full white as the colour, are what the record receives if the
    // scene leaves them unset.
    float o1 = 0, o2 = 0, o3 = 0, o4 = 0, o5 = 1.0f;
    VYR3D_COLOR4F color = {1, 1, 1, 1};
    pCommon->GetFilter_LightingParameter(nId, &o1, &o2, &color, &o3, &o4, &o5);
    pObject->Set3DFilter_Opt1(o1);
    pObject->Set3DFilter_Opt2(o2);
    pObject->Set3DFilter_Opt3(o3);
    pObject->Set3DFilter_Opt4(o4);
    pObject->Set3DFilter_Opt5(o5);
    // Rounds where a cast could turn 128 / 255 back into 127. The packing order below must match
    // the unpacking in Set3DObject_2DEffect.
    auto Byte = [](float f) { return static_cast<uint32_t>(RoundHalfAway(f * 255.0) & 0xFF); };
    pObject->Set3DFilter_Color1((Byte(color.a) << 24) | (Byte(color.r) << 16) | (Byte(color.g) << 8) | Byte(color.b));
}

void CLayer::GetSetMotionEffectPlugin(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject, int bInSide, int& nType,
                                      int& nDir)
{
    (void)pObject;
    // Both results are cleared first, so a plugin the table does not know leaves the side with no
    // transition.
    nType = 0;
    nDir = 0;
    char16_t szEffect[512] = {};
    char16_t szDir[512] = {};
    pScene->Get2DEffect_NowPlugin(nId, szEffect, szDir, Take(bInSide ? 0 : 1));
    // Ends both strings within their buffers however much the scene wrote into them.
    szEffect[511] = szDir[511] = 0;
    const int nCode = kw3d::EffectPluginCode(szEffect);
    if (!nCode) return;
    nType = nCode;
    nDir = kw3d::EffectDirectionCode(nCode, szDir);
}
