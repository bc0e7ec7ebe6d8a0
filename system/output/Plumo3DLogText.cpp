#include "system/output/Plumo3DLogText.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/Format.h"

namespace ovrin::plumo {

namespace {

// Fields of the 3D interface that our record declarations keep as reserved
// bytes, at their offsets in the record.
constexpr size_t kTexMs = offsetof(VYR3D_TEXTURE_HEADER, reserved1);
constexpr size_t kTexOd = kTexMs + 4;
constexpr size_t kTexLw = kTexMs + 8;
constexpr size_t kTexLh = kTexMs + 12;
constexpr size_t kTexOpc = offsetof(VYR3D_TEXTURE_HEADER, reserved2);
constexpr size_t kTexCai = kTexOpc + 4;
constexpr size_t kTexGa = kTexOpc + 8;
static_assert(kTexMs == 64 && kTexLh + 4 == offsetof(VYR3D_TEXTURE_HEADER, nUnitLoopCount));
static_assert(kTexOpc == 92 && kTexGa + 4 == offsetof(VYR3D_TEXTURE_HEADER, fChangeDelay));
// The build record's second text fills the bytes before its bevel depth.
constexpr size_t kBuildCm = offsetof(VYR3D_OBJECT_BUILDINFO, fMaterialFactors);
constexpr size_t kBuildCmChars = (offsetof(VYR3D_OBJECT_BUILDINFO, fBevelDepth) - kBuildCm) / sizeof(char16_t);
static_assert(kBuildCm == 188 && kBuildCmChars == 34);

template <class T>
T At(const void* pRecord, size_t nOffset)
{
    T v;
    std::memcpy(&v, static_cast<const unsigned char*>(pRecord) + nOffset, sizeof v);
    return v;
}

const char16_t* Flag(int32_t n) { return n != 0 ? u"TRUE" : u"FALSE"; }

// A text field that need not end in a NUL.
std::u16string FieldText(const char16_t* pch, size_t nMax)
{
    size_t n = 0;
    while (n < nMax && pch[n] != u'\0') ++n;
    return std::u16string(pch, n);
}

VYR3D_COLOR4F ColorOf(const float (&a)[4]) { return {a[0], a[1], a[2], a[3]}; }

CString MaterialColorsText(const VYR3D_MATERIAL_INFO& m)
{
    const VYR3D_COLOR4F diffuse = ColorOf(m.fDiffuse), ambient = ColorOf(m.fAmbient),
                        specular = ColorOf(m.fSpecular), emission = ColorOf(m.fEmission);
    const CString a = GetColorText(&diffuse), b = GetColorText(&ambient), c = GetColorText(&specular),
                  e = GetColorText(&emission);
    return CString(KwFormat(u"{%s, %s, %s, %f, %s}", a.GetString(), b.GetString(), c.GetString(),
                            double(m.fShininess), e.GetString()));
}

template <size_t N>
const char16_t* NameOf(const char16_t* const (&names)[N], int nValue, const char16_t* pszOther)
{
    return nValue >= 0 && static_cast<size_t>(nValue) < N ? names[nValue] : pszOther;
}

constexpr const char16_t* s_takeNames[] = {u"FirstTake", u"SecondTake", u"AllTake"};
constexpr const char16_t* s_directionNames[] = {u"None",    u"FromBottom", u"FromTop",
                                                u"FromRight", u"FromLeft", u"Num"};
constexpr const char16_t* s_filterNames[] = {u"None", u"Lighting_Line", u"Lighting_Circle", u"Lighting_Flash",
                                             u"Num"};
constexpr const char16_t* s_memReleaseNames[] = {u"Copy", u"Manual", u"Auto"};
constexpr const char16_t* s_moniterNames[] = {u"HD", u"4K", u"8K"};
constexpr const char16_t* s_effectTypeNames[] = {
    u"None",          u"CutIn",          u"CutOut",        u"WipeIn",        u"WipeOut",
    u"RollIn",        u"RollOut",        u"FadeIn",        u"FadeOut",       u"3DDVEIn",
    u"3DDVEOut",      u"PluginEffect",   u"TurnIn",        u"TurnOut",       u"ZoomIn",
    u"ZoomOut",       u"ForcusIn",       u"ForcusOut",     u"BurstIn",       u"BurstOut",
    u"StreamIn",      u"StreamOut",      u"CircleWipeIn",  u"CircleWipeOut", u"SoftWipeIn",
    u"SoftWipeOut",   u"CenterWipeIn",   u"CenterWipeOut", u"CenterWipeInsideIn",
    u"CenterWipeInsideOut", u"DispOnly", u"CircleWipeRIn", u"CircleWipeROut",
};
static_assert(std::size(s_effectTypeNames) == 33);

} // namespace

const char16_t* GetAntiAliasingText(int nMode)
{
    switch (nMode) {
    case 0: return u"FSAA0";
    case 2: return u"FSAA2";
    case 3: return u"FSAA2s";
    case 4: return u"FSAA4";
    case 6: return u"FSAA6";
    case 8: return u"FSAA8";
    case 9: return u"FSAA8s";
    case 16: return u"FSAA16";
    default: return u"OTHER";
    }
}

const char16_t* Get2DEffectTakeText(VYR3D_2DEffect_Take nTake) { return NameOf(s_takeNames, nTake, u"other"); }

const char16_t* Get2DEffectDirectionText(VYR3D_2DEffect_Direction nDirection)
{
    return NameOf(s_directionNames, nDirection, u"other");
}

const char16_t* Get2DEffectFilterTypeText(VYR3D_2DEffect_FilterType nType)
{
    return NameOf(s_filterNames, nType, u"other");
}

const char16_t* Get2DEffectTypeText(VYR3D_2DEffect_Type nType) { return NameOf(s_effectTypeNames, nType, u"other"); }

const char16_t* GetMemReleaseModeText(MemReleaseMode nMode) { return NameOf(s_memReleaseNames, nMode, u"other"); }

const char16_t* GetMoniterModeText(MoniterMode nMode) { return NameOf(s_moniterNames, nMode, u"other"); }

CString GetColorText(const VYR3D_COLOR4F* pColor)
{
    if (pColor == nullptr) return CString(u"{null}");
    return CString(KwFormat(u"{r=%f, g=%f, b=%f, a=%f}", double(pColor->r), double(pColor->g), double(pColor->b),
                            double(pColor->a)));
}

CString GetMaterialText(const VYR3D_MATERIAL_INFO* pMaterial)
{
    if (pMaterial == nullptr) return CString(u"{null}");
    const CString strColors = MaterialColorsText(*pMaterial);
    const uint8_t* pb = pMaterial->nBlendMode;
    const uint32_t bf = uint32_t(pb[0]) | uint32_t(pb[1]) << 8 | uint32_t(pb[2]) << 16 | uint32_t(pb[3]) << 24;
    return CString(KwFormat(u"{cm=%s, lf=%d, mt=%u, bf=%u}", strColors.GetString(), pMaterial->nUnlit,
                            static_cast<uint32_t>(pMaterial->nRenderKind), bf));
}

CString GetTextureHeaderText(const VYR3D_TEXTURE_HEADER* pHeader)
{
    if (pHeader == nullptr) return CString(u"{null}");
    const VYR3D_TEXTURE_HEADER& h = *pHeader;
    const uint8_t* opc = h.reserved2;
    return CString(KwFormat(
        u"{px=%d, tn=%d, w=%d, h=%d, opx=%f, opy=%f, osx=%f, oxy=%f, ka=%d, bl=%f, tr=%s, an={rp=%d, df=%d, sf=%d, "
        u"ef=%d},dt=%d, ms=%u, od=%s, lw=%d, lh=%d, an2={fl=%d, fw=%d, fcf=%d}, opc={r=%u, g=%u, b=%u, a=%u}, "
        u"cai=%u, ga=%u, an3={ff=%f}, nr=%s}",
        h.nBits, h.nCount, h.nWidth, h.nHeight, double(h.fTexRect[0]), double(h.fTexRect[1]),
        double(h.fTexRect[2]), double(h.fTexRect[3]), h.nFilter, double(h.fOpacity), Flag(h.nBlend), h.nLoopCount,
        h.nStep, h.nStartFrame, h.nEndFrame, h.nDataKind, At<uint32_t>(pHeader, kTexMs),
        Flag(At<int32_t>(pHeader, kTexOd)), At<int32_t>(pHeader, kTexLw), At<int32_t>(pHeader, kTexLh),
        h.nUnitLoopCount, h.nStartDelay, h.nStartCut, unsigned(opc[0]), unsigned(opc[1]), unsigned(opc[2]),
        unsigned(opc[3]), At<uint32_t>(pHeader, kTexCai), At<uint32_t>(pHeader, kTexGa), double(h.fChangeDelay),
        Flag(h.nNearest)));
}

CString GetBuildInfoText(const VYR3D_OBJECT_BUILDINFO* pInfo)
{
    if (pInfo == nullptr) return CString(u"{null}");
    const VYR3D_OBJECT_BUILDINFO& b = *pInfo;
    const std::u16string ty = FieldText(b.szBuildName, std::size(b.szBuildName));
    char16_t cm[kBuildCmChars];
    std::memcpy(cm, reinterpret_cast<const unsigned char*>(pInfo) + kBuildCm, sizeof cm);
    const std::u16string strCm = FieldText(cm, kBuildCmChars);
    return CString(KwFormat(u"{ds=%d, ty=%s, th=%f, bb=%f, dx=%f, dy=%f, dp=%f, w=%f, blb=%d, bls=%d, fs=%s, "
                            u"wtf=%d, wtb=%d, wts=%d wtbf=%d, wtbb=%d,uom=%s, cm=%s, bt=%f, ks=%s, ew=%f}",
                            b.nDataSize, ty.c_str(), double(b.fDepth), double(b.fBevelWidth), double(b.fOffsetX),
                            double(b.fOffsetY), double(b.fOffsetZ), double(b.fFitWidth), int(b.nBevelSteps),
                            int(b.nCurveDivisions), Flag(b.nKeepSize), b.nTexMapMode[0], b.nTexMapMode[1],
                            b.nTexMapMode[2], b.nTexMapMode[3], b.nTexMapMode[4], Flag(b.nMaterialFactors),
                            strCm.c_str(), double(b.fBevelDepth), Flag(b.nGlyphOutline), double(b.fEdgeWidth)));
}

} // namespace ovrin::plumo
