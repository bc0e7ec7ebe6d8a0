// Caption-level settings of a draw file: the header values, the screen
// tags, each layer's image type and size, roll settings and in and out
// effects, the global effects and the layer numbers of a layer step. None
// of them uses the cursor.

#include "system/drawfile/QvoConvert.h"

namespace {

constexpr const char16_t* kLayer = u"LAYER";
constexpr const char16_t* kGlobalIn = u"GLOBAL_IN-EFFECT";
constexpr const char16_t* kGlobalOut = u"GLOBAL_OUT-EFFECT";

// Effect fields.
constexpr int kType = 1;
// Layer effect lines and global effect lines share these field numbers, so a change here affects
// both.
constexpr int kPattern = 2;
constexpr int kSpeed = 3;
constexpr int kDir = 4;

} // namespace

// ---- Header -----------------------------------------------------------------

int CQvoConvert::SetHeaderNumber(int64_t nField, int nValue)
{
    if (GetLineSize() == 0 || LineGetAt(0) == nullptr) return 0;
    DataSetAt(0, nField, DecNumToBuffer(nValue));
    return 1;
}

// Returns the number stored in the header; LAYER lines are not counted. Code that adds or removes
// layers has to update field 1 as well.
int CQvoConvert::GetLayerCount() { return FieldNumber(0, 1); }
int CQvoConvert::GetVideoSize() { return FieldNumber(0, 3); }
int CQvoConvert::GetCheckFlag() { return FieldNumber(0, 6); }
int CQvoConvert::SetCheckFlag(int nFlag) { return SetHeaderNumber(6, nFlag); }
int CQvoConvert::GetOutFlag() { return FieldNumber(0, 7); }
int CQvoConvert::SetOutFlag(int nFlag) { return SetHeaderNumber(7, nFlag); }
CString CQvoConvert::GetTitle() { return BufferToString(FieldText(0, 9)); }

// Fills two parallel lists from fields 2 and 3. Old contents are dropped first, and a missing
// field still adds an entry, so the same index in both lists belongs to the same SCREEN_TAG line.
void CQvoConvert::GetScreenTagList(CStringArray& first, CStringArray& second)
{
    first.clear();
    second.clear();
    for (int64_t i = LineFind(u"SCREEN_TAG", 0); i >= 0; i = LineFind(u"SCREEN_TAG", i + 1)) {
        first.push_back(BufferToString(FieldText(i, 2)));
        second.push_back(BufferToString(FieldText(i, 3)));
    }
}

// ---- Layers -----------------------------------------------------------------

int64_t CQvoConvert::GetLayerLine(int n)
{
    // For n = 2 the first search finds layer 0 and the loop steps twice more. With fewer than
    // three LAYER lines i turns -1, which stops the loop and becomes the result.
    if (n < 0) return -1;
    int64_t i = LineFind(kLayer, 0);
    for (int k = 0; i >= 0 && k < n; ++k) i = LineFind(kLayer, i + 1);
    return i;
}

// Finds the first pszRecord line that belongs to layer n, which means that it stands before the
// next LAYER line.
int64_t CQvoConvert::LayerOwnLine(int n, const char16_t* pszRecord)
{
    const int64_t nLayer = GetLayerLine(n);
    if (nLayer < 0) return -1;
    const int64_t nNext = LineFind(kLayer, nLayer + 1);
    const int64_t nLine = LineFind(pszRecord, nLayer + 1);
    // With LAYER lines at 1 and 20 and the first ROLL at 25, layer 0 gets -1 rather than the ROLL
    // of layer 1. For the last layer nNext is -1, and the search may run to the end of the file.
    if (nLine < 0 || (nNext >= 0 && nLine > nNext)) return -1;
    return nLine;
}

int CQvoConvert::GetLayerImageType(int n)
{
    const int64_t nLayer = GetLayerLine(n);
    return nLayer < 0 ? -1 : FieldNumber(nLayer, 8);
}

SIZE CQvoConvert::GetLayerImageSize(int n)
{
    const int64_t nLayer = GetLayerLine(n);
    if (nLayer < 0) return SIZE{0, 0};
    return SIZE{FieldNumber(nLayer, 9), FieldNumber(nLayer, 10)};
}

// Changes the LAYER line only; the objects inside the layer keep their own positions and sizes.
int CQvoConvert::SetLayerImageSize(int n, SIZE size)
{
    const int64_t nLayer = GetLayerLine(n);
    if (nLayer < 0) return 0;
    DataSetAt(nLayer, 9, DecNumToBuffer(size.cx));
    DataSetAt(nLayer, 10, DecNumToBuffer(size.cy));
    return 1;
}

// ---- Roll settings ----------------------------------------------------------

int64_t CQvoConvert::RollLine(int n)
{
    const int64_t nLayer = GetLayerLine(n);
    // Image type 0, which is also what a missing field 8 reads as, counts as a layer without roll
    // settings: a ROLL line is then neither read nor written, even if there is one.
    if (nLayer < 0 || FieldNumber(nLayer, 8) == 0) return -1;
    return LayerOwnLine(n, u"ROLL");
}

int CQvoConvert::SetRollValue(int n, int nField, int nValue)
{
    const int64_t nLine = RollLine(n);
    if (nLine < 0) return 0;
    DataSetAt(nLine, nField, DecNumToBuffer(nValue));
    return 1;
}

// -1 covers a missing layer, image type 0 and a missing ROLL line. A ROLL line too short for the
// field gives 0 instead.
int CQvoConvert::GetRollValue(int n, int nField)
{
    const int64_t nLine = RollLine(n);
    return nLine < 0 ? -1 : FieldNumber(nLine, nField);
}

int CQvoConvert::SetLayerRollStep(int n, int nValue) { return SetRollValue(n, 1, nValue); }
int CQvoConvert::GetLayerRollStep(int n) { return GetRollValue(n, 1); }
int CQvoConvert::SetLayerRollDir(int n, int nValue) { return SetRollValue(n, 2, nValue); }
int CQvoConvert::GetLayerRollDir(int n) { return GetRollValue(n, 2); }
int CQvoConvert::SetLayerRollStartMode(int n, int nValue) { return SetRollValue(n, 3, nValue); }
int CQvoConvert::GetLayerRollStartMode(int n) { return GetRollValue(n, 3); }
int CQvoConvert::SetLayerRollWait(int n, int nValue) { return SetRollValue(n, 5, nValue); }
int CQvoConvert::GetLayerRollWait(int n) { return GetRollValue(n, 5); }
int CQvoConvert::SetLayerRollLimit(int n, int nValue) { return SetRollValue(n, 8, nValue); }
int CQvoConvert::GetLayerRollLimit(int n) { return GetRollValue(n, 8); }
// The limit area takes fields 9 to 12, in the order X, Y, W, H. Each is written by its own call,
// so the line holds a mix of old and new values until all four are done.
int CQvoConvert::SetLayerRollLimitAreaX(int n, int nValue) { return SetRollValue(n, 9, nValue); }
int CQvoConvert::GetLayerRollLimitAreaX(int n) { return GetRollValue(n, 9); }
int CQvoConvert::SetLayerRollLimitAreaY(int n, int nValue) { return SetRollValue(n, 10, nValue); }
int CQvoConvert::GetLayerRollLimitAreaY(int n) { return GetRollValue(n, 10); }
int CQvoConvert::SetLayerRollLimitAreaW(int n, int nValue) { return SetRollValue(n, 11, nValue); }
int CQvoConvert::GetLayerRollLimitAreaW(int n) { return GetRollValue(n, 11); }
int CQvoConvert::SetLayerRollLimitAreaH(int n, int nValue) { return SetRollValue(n, 12, nValue); }
int CQvoConvert::GetLayerRollLimitAreaH(int n) { return GetRollValue(n, 12); }

// ---- Layer effects ----------------------------------------------------------

int CQvoConvert::SetLayerEffectValue(int n, int bIn, int nField, int nValue)
{
    // Any non-zero bIn picks the in effect. Because the lookup stays inside layer n, a layer
    // without its own effect line fails here instead of changing the effect of the next layer.
    const int64_t nLine = LayerOwnLine(n, bIn != 0 ? u"IN-EFFECT" : u"OUT-EFFECT");
    if (nLine < 0) return 0;
    DataSetAt(nLine, nField, DecNumToBuffer(nValue));
    return 1;
}

int CQvoConvert::GetLayerEffectValue(int n, int bIn, int nField)
{
    const int64_t nLine = LayerOwnLine(n, bIn != 0 ? u"IN-EFFECT" : u"OUT-EFFECT");
    return nLine < 0 ? -1 : FieldNumber(nLine, nField);
}

int CQvoConvert::SetLayerInEffectType(int n, int nValue) { return SetLayerEffectValue(n, 1, kType, nValue); }
int CQvoConvert::GetLayerInEffectType(int n) { return GetLayerEffectValue(n, 1, kType); }
int CQvoConvert::SetLayerInEffectPattern(int n, int nValue) { return SetLayerEffectValue(n, 1, kPattern, nValue); }
int CQvoConvert::GetLayerInEffectPattern(int n) { return GetLayerEffectValue(n, 1, kPattern); }
int CQvoConvert::SetLayerInEffectSpeed(int n, int nValue) { return SetLayerEffectValue(n, 1, kSpeed, nValue); }
int CQvoConvert::GetLayerInEffectSpeed(int n) { return GetLayerEffectValue(n, 1, kSpeed); }
int CQvoConvert::SetLayerInEffectDir(int n, int nValue) { return SetLayerEffectValue(n, 1, kDir, nValue); }
int CQvoConvert::GetLayerInEffectDir(int n) { return GetLayerEffectValue(n, 1, kDir); }
int CQvoConvert::SetLayerOutEffectType(int n, int nValue) { return SetLayerEffectValue(n, 0, kType, nValue); }
int CQvoConvert::GetLayerOutEffectType(int n) { return GetLayerEffectValue(n, 0, kType); }
int CQvoConvert::SetLayerOutEffectPattern(int n, int nValue) { return SetLayerEffectValue(n, 0, kPattern, nValue); }
int CQvoConvert::GetLayerOutEffectPattern(int n) { return GetLayerEffectValue(n, 0, kPattern); }
int CQvoConvert::SetLayerOutEffectSpeed(int n, int nValue) { return SetLayerEffectValue(n, 0, kSpeed, nValue); }
int CQvoConvert::GetLayerOutEffectSpeed(int n) { return GetLayerEffectValue(n, 0, kSpeed); }
int CQvoConvert::SetLayerOutEffectDir(int n, int nValue) { return SetLayerEffectValue(n, 0, kDir, nValue); }
int CQvoConvert::GetLayerOutEffectDir(int n) { return GetLayerEffectValue(n, 0, kDir); }

// ---- Global effects ---------------------------------------------------------

int CQvoConvert::SetGlobalEffectValue(const char16_t* pszRecord, int nField, int nValue)
{
    // The search starts at the top of the file and takes the first match, whatever layer lines
    // stand before it; a second line of the same record is never reached.
    const int64_t nLine = LineFind(pszRecord, 0);
    if (nLine < 0) return 0;
    DataSetAt(nLine, nField, DecNumToBuffer(nValue));
    return 1;
}

int CQvoConvert::GetGlobalEffectValue(const char16_t* pszRecord, int nField)
{
    const int64_t nLine = LineFind(pszRecord, 0);
    return nLine < 0 ? -1 : FieldNumber(nLine, nField);
}

int CQvoConvert::SetGlobalInEffectType(int nValue) { return SetGlobalEffectValue(kGlobalIn, kType, nValue); }
int CQvoConvert::GetGlobalInEffectType() { return GetGlobalEffectValue(kGlobalIn, kType); }
int CQvoConvert::SetGlobalInEffectPattern(int nValue) { return SetGlobalEffectValue(kGlobalIn, kPattern, nValue); }
int CQvoConvert::GetGlobalInEffectPattern() { return GetGlobalEffectValue(kGlobalIn, kPattern); }
int CQvoConvert::SetGlobalInEffectSpeed(int nValue) { return SetGlobalEffectValue(kGlobalIn, kSpeed, nValue); }
int CQvoConvert::GetGlobalInEffectSpeed() { return GetGlobalEffectValue(kGlobalIn, kSpeed); }
int CQvoConvert::SetGlobalInEffectDir(int nValue) { return SetGlobalEffectValue(kGlobalIn, kDir, nValue); }
int CQvoConvert::GetGlobalInEffectDir() { return GetGlobalEffectValue(kGlobalIn, kDir); }
int CQvoConvert::SetGlobalOutEffectType(int nValue) { return SetGlobalEffectValue(kGlobalOut, kType, nValue); }
int CQvoConvert::GetGlobalOutEffectType() { return GetGlobalEffectValue(kGlobalOut, kType); }
int CQvoConvert::SetGlobalOutEffectPattern(int nValue) { return SetGlobalEffectValue(kGlobalOut, kPattern, nValue); }
int CQvoConvert::GetGlobalOutEffectPattern() { return GetGlobalEffectValue(kGlobalOut, kPattern); }
int CQvoConvert::SetGlobalOutEffectSpeed(int nValue) { return SetGlobalEffectValue(kGlobalOut, kSpeed, nValue); }
int CQvoConvert::GetGlobalOutEffectSpeed() { return GetGlobalEffectValue(kGlobalOut, kSpeed); }
int CQvoConvert::SetGlobalOutEffectDir(int nValue) { return SetGlobalEffectValue(kGlobalOut, kDir, nValue); }
int CQvoConvert::GetGlobalOutEffectDir() { return GetGlobalEffectValue(kGlobalOut, kDir); }

// ---- Layer steps ------------------------------------------------------------

int CQvoConvert::SetLayerEffectStepNoChange(int nStep, int nWhich, int nLayer)
{
    // 1 selects field 6 and 2 selects field 7, while 0 lets the contents of the line decide
    // further down. Other numbers are refused before any search.
    if (nWhich < 0 || nWhich > 2) return 0;
    // A step is identified by the number in its field 1, not by its position. If two lines carry
    // the same number, the first is used.
    int64_t nLine = LineFind(u"LAYER_STEP", 0);
    while (nLine >= 0 && FieldNumber(nLine, 1) != nStep) nLine = LineFind(u"LAYER_STEP", nLine + 1);
    if (nLine < 0) return 0;
    int64_t nField = nWhich == 1 ? 6 : 7;
    // With nWhich 0 the one field that already holds a non-zero layer number is replaced. If field
    // 6 is 0 and field 7 is 4, nLayer 2 turns field 7 into 2 and leaves field 6 at 0.
    if (nWhich == 0) {
        const bool bFirst = FieldNumber(nLine, 6) != 0;
        const bool bSecond = FieldNumber(nLine, 7) != 0;
        // Two filled fields leave no single target, so the call fails without writing. Two zero
        // fields also write nothing, but that counts as success.
        if (bFirst && bSecond) return 0;
        if (!bFirst && !bSecond) return 1;
        nField = bFirst ? 6 : 7;
    }
    // For nWhich 1 or 2 the old value is not looked at, so a field that held 0 is filled as well.
    DataSetAt(nLine, nField, DecNumToBuffer(nLayer));
    return 1;
}
