// The log texts of 3D values: enumeration names and the one-line forms of
// the texture, material, build and colour records.

#include <gtest/gtest.h>

#include <cstring>

#include "system/output/Plumo3DLogText.h"

using namespace ovrin::plumo;

namespace {

// Fields that the record declarations keep as reserved bytes.
template <class T>
void Put(void* pRecord, size_t nOffset, T v)
{
    // The copy goes byte by byte, so the offset needs no alignment and no typed member. It has no
    // bound check: nOffset plus the size of T must stay inside the record. Callers name T
    // explicitly because it decides how many bytes are written.
    std::memcpy(static_cast<unsigned char*>(pRecord) + nOffset, &v, sizeof v);
}

} // namespace

// Values without a name must fall back to a fixed text, spelled "OTHER" for anti-aliasing and
// "other" for the enumerations. The cases take gaps such as 5 and 12 as well as both ends of a
// range: MoniterMode -1 and 3 both give "other".
TEST(Plumo3DLogText, Names)
{
    const struct { const char16_t* got; const char16_t* text; } cases[] = {
        {GetAntiAliasingText(0), u"FSAA0"},
        {GetAntiAliasingText(3), u"FSAA2s"},
        {GetAntiAliasingText(9), u"FSAA8s"},
        {GetAntiAliasingText(16), u"FSAA16"},
        {GetAntiAliasingText(1), u"OTHER"},
        {GetAntiAliasingText(5), u"OTHER"},
        {GetAntiAliasingText(12), u"OTHER"},
        {Get2DEffectTakeText(VYR3D_2DEffect_Take(2)), u"AllTake"},
        {Get2DEffectTakeText(VYR3D_2DEffect_Take(3)), u"other"},
        {Get2DEffectDirectionText(VYR3D_2DEffect_Direction(5)), u"Num"},
        {Get2DEffectDirectionText(VYR3D_2DEffect_Direction(-1)), u"other"},
        {Get2DEffectFilterTypeText(VYR3D_2DEffect_FilterType(3)), u"Lighting_Flash"},
        {Get2DEffectFilterTypeText(VYR3D_2DEffect_FilterType(5)), u"other"},
        {Get2DEffectTypeText(VYR3D_2DEffect_Type(0)), u"None"},
        {Get2DEffectTypeText(VYR3D_2DEffect_Type(9)), u"3DDVEIn"},
        {Get2DEffectTypeText(VYR3D_2DEffect_Type(29)), u"CenterWipeInsideOut"},
        {Get2DEffectTypeText(VYR3D_2DEffect_Type(32)), u"CircleWipeROut"},
        {Get2DEffectTypeText(VYR3D_2DEffect_Type(33)), u"other"},
        {Get2DEffectTypeText(VYR3D_2DEffect_Type(512)), u"other"},
        {GetMemReleaseModeText(MemReleaseMode(1)), u"Manual"},
        {GetMemReleaseModeText(MemReleaseMode(3)), u"other"},
        {GetMoniterModeText(MoniterMode(1)), u"4K"},
        {GetMoniterModeText(MoniterMode(-1)), u"other"},
        {GetMoniterModeText(MoniterMode(3)), u"other"},
    };
    // CString makes this a comparison of characters; two bare char16_t pointers would compare
    // addresses.
    for (const auto& c : cases) EXPECT_EQ(CString(c.got), c.text);
}

TEST(Plumo3DLogText, TextureHeaderInFieldOrder)
{
    // Zeroing the record matters to the expected text: opx=0.000000 and od=FALSE come from fields
    // that are not set below.
    VYR3D_TEXTURE_HEADER h {};
    h.nBits = 32;
    h.nCount = -1;  // unsigned in the interface, written with %d
    h.nWidth = 1920;
    h.nHeight = 1080;
    h.fTexRect[1] = 0.5f;
    h.fTexRect[2] = 1.0f;
    h.fTexRect[3] = 0.25f;
    h.nFilter = 9;
    h.fOpacity = 0.75f;
    h.nBlend = 2;  // any non-zero flag is TRUE
    h.nLoopCount = -1;
    h.nStep = 2;
    h.nStartFrame = 3;
    h.nEndFrame = 40;
    h.nDataKind = 5;
    Put<uint32_t>(&h, 64, 2);              // ms
    Put<int32_t>(&h, 72, 7);               // lw
    // A negative height shows that lh is written signed, while ga below needs the unsigned form:
    // 4000000000 read as a signed 32-bit value would print -294967296.
    Put<int32_t>(&h, 76, -8);              // lh
    h.nUnitLoopCount = 11;
    h.nStartDelay = 12;
    h.nStartCut = 13;
    // 255 and 128 lie above the signed byte range, so the opc group also proves that the bytes are
    // read as unsigned.
    const uint8_t opc[4] = {255, 128, 0, 1};
    std::memcpy(h.reserved2, opc, 4);
    Put<uint32_t>(&h, 96, 3);              // cai
    Put<uint32_t>(&h, 100, 4000000000u);   // ga
    h.fChangeDelay = 1.5f;
    h.nNearest = 1;
    EXPECT_EQ(GetTextureHeaderText(&h).ToUtf8(),
              "{px=32, tn=-1, w=1920, h=1080, opx=0.000000, opy=0.500000, osx=1.000000, oxy=0.250000, ka=9, "
              "bl=0.750000, tr=TRUE, an={rp=-1, df=2, sf=3, ef=40},dt=5, ms=2, od=FALSE, lw=7, lh=-8, "
              "an2={fl=11, fw=12, fcf=13}, opc={r=255, g=128, b=0, a=1}, cai=3, ga=4000000000, an3={ff=1.500000}, "
              "nr=TRUE}");
}

// The cm group holds diffuse, ambient, specular, the shininess and then a fourth colour, which
// stays zero here.
TEST(Plumo3DLogText, MaterialWritesItsColoursFirst)
{
    VYR3D_MATERIAL_INFO m {};
    const float diffuse[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    std::memcpy(m.fDiffuse, diffuse, sizeof diffuse);
    m.fAmbient[3] = 1.0f;
    m.fSpecular[0] = m.fSpecular[1] = m.fSpecular[2] = 0.125f;
    m.fShininess = 12.5f;
    m.nUnlit = 1;
    m.nRenderKind = 2;
    // The four bytes are printed as one little-endian number: 6 + 2*256 + 6*65536 + 5*16777216 =
    // 84279814.
    const uint8_t blend[4] = {6, 2, 6, 5};
    std::memcpy(m.nBlendMode, blend, 4);
    EXPECT_EQ(GetMaterialText(&m).ToUtf8(),
              "{cm={{r=1.000000, g=0.500000, b=0.250000, a=1.000000}, {r=0.000000, g=0.000000, b=0.000000, "
              "a=1.000000}, {r=0.125000, g=0.125000, b=0.125000, a=0.000000}, 12.500000, {r=0.000000, g=0.000000, "
              "b=0.000000, a=0.000000}}, lf=1, mt=2, bf=84279814}");
}

// The separators are uneven and compared exactly: no comma stands between wts and wtbf, and no
// space before uom.
TEST(Plumo3DLogText, BuildInfoKeepsItsSeparators)
{
    VYR3D_OBJECT_BUILDINFO b {};
    b.nDataSize = 8;
    std::memcpy(b.szBuildName, u"Build_Rectangle", sizeof(u"Build_Rectangle"));
    b.fDepth = 10.0f;
    b.fBevelWidth = 2.0f;
    b.fOffsetX = 1.0f;
    b.fOffsetY = -1.0f;
    b.nBevelSteps = 3;
    b.nCurveDivisions = -2;
    // A flag counts as set for any non-zero value, so 5 prints TRUE just as the 1 in nGlyphOutline
    // does.
    b.nKeepSize = 5;
    // Slots 0 to 4 print as wtf, wtb, wts, wtbf and wtbb, here 0, 0, 1, 2 and 3.
    b.nTexMapMode[2] = 1;
    b.nTexMapMode[3] = 2;
    b.nTexMapMode[4] = 3;
    b.fBevelDepth = 0.5f;
    b.nGlyphOutline = 1;
    b.fEdgeWidth = 0.25f;
    EXPECT_EQ(GetBuildInfoText(&b).ToUtf8(),
              "{ds=8, ty=Build_Rectangle, th=10.000000, bb=2.000000, dx=1.000000, dy=-1.000000, dp=0.000000, "
              "w=0.000000, blb=3, bls=-2, fs=TRUE, wtf=0, wtb=0, wts=1 wtbf=2, wtbb=3,uom=FALSE, cm=, bt=0.500000, "
              "ks=TRUE, ew=0.250000}");
}

// Texts that fill their fields to the end are read to the field's end and
// not into the next field.
TEST(Plumo3DLogText, BuildInfoTextsEndWithTheirFields)
{
    VYR3D_OBJECT_BUILDINFO b {};
    // Filling the whole array leaves no terminator, so the reader has to stop by the field's
    // length of 64 units.
    for (char16_t& ch : b.szBuildName) ch = u'B';
    b.fDepth = 1.0f;
    char16_t cm[34];
    for (char16_t& ch : cm) ch = u'c';
    // The cm text is read from the bytes that begin at fMaterialFactors: 34 UTF-16 units, 68
    // bytes, again without a terminator.
    std::memcpy(b.fMaterialFactors, cm, sizeof cm);
    b.fBevelDepth = 2.0f;
    const std::string text = GetBuildInfoText(&b).ToUtf8();
    // The key before the run and the next key after it pin the length: one B more or less and the
    // search fails.
    EXPECT_NE(text.find("ty=" + std::string(64, 'B') + ", th=1.000000"), std::string::npos) << text;
    EXPECT_NE(text.find("cm=" + std::string(34, 'c') + ", bt=2.000000"), std::string::npos) << text;
}

// A null record gives a text of its own instead of being read, so callers can log a pointer before
// checking it.
TEST(Plumo3DLogText, NullRecords)
{
    EXPECT_EQ(GetColorText(nullptr), u"{null}");
    EXPECT_EQ(GetMaterialText(nullptr), u"{null}");
    EXPECT_EQ(GetTextureHeaderText(nullptr), u"{null}");
    EXPECT_EQ(GetBuildInfoText(nullptr), u"{null}");
    const VYR3D_COLOR4F c {0.0f, 1.0f, -0.5f, 0.25f};
    EXPECT_EQ(GetColorText(&c), u"{r=0.000000, g=1.000000, b=-0.500000, a=0.250000}");
}
