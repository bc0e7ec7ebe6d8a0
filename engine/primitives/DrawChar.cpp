/*
 * Keeps the settings and the derived geometry of one caption character and decides when it has to
 * be created again. Setters store a value and mark the object changed; while the mark stands, the
 * creation status reads 0. The fitting calls store their values and run CreateChar at once, while
 * a move of the base position shifts the existing geometry and runs CreateChar only when the shift
 * is not enough. Copying takes the settings and areas but leaves the copy marked as changed. Two
 * comparisons split the question of equality into formatting and appearance.
 */
#include "engine/primitives/DrawChar.h"

#include <cmath>
#include <cstring>

#include "engine/primitives/KWRound.h"
#include "engine/primitives/KWTrunc.h"

// Registers the class for CArchive's object loading. VERSIONABLE_SCHEMA lets an object of another
// schema number reach Serialize; Serialize itself reads one fixed list of fields.
IMPLEMENT_SERIAL(CDrawChar, CDrawGraph2, VERSIONABLE_SCHEMA | 0)

std::mutex CDrawChar::s_csFont;

namespace {

// The metrics record field by field, 57 bytes, with no padding.
void ItemMetrics(CArchive& ar, TEXTMETRICW& tm)
{
    // Eleven LONGs, four WCHARs and five bytes give 44 + 8 + 5 = 57. Writing the structure whole
    // would add its three bytes of tail padding and change the stream.
    kw::SerializeItem(ar, tm.tmHeight);
    kw::SerializeItem(ar, tm.tmAscent);
    kw::SerializeItem(ar, tm.tmDescent);
    kw::SerializeItem(ar, tm.tmInternalLeading);
    kw::SerializeItem(ar, tm.tmExternalLeading);
    kw::SerializeItem(ar, tm.tmAveCharWidth);
    kw::SerializeItem(ar, tm.tmMaxCharWidth);
    kw::SerializeItem(ar, tm.tmWeight);
    kw::SerializeItem(ar, tm.tmOverhang);
    kw::SerializeItem(ar, tm.tmDigitizedAspectX);
    kw::SerializeItem(ar, tm.tmDigitizedAspectY);
    kw::SerializeItem(ar, tm.tmFirstChar);
    kw::SerializeItem(ar, tm.tmLastChar);
    kw::SerializeItem(ar, tm.tmDefaultChar);
    kw::SerializeItem(ar, tm.tmBreakChar);
    kw::SerializeItem(ar, tm.tmItalic);
    kw::SerializeItem(ar, tm.tmUnderlined);
    kw::SerializeItem(ar, tm.tmStruckOut);
    kw::SerializeItem(ar, tm.tmPitchAndFamily);
    kw::SerializeItem(ar, tm.tmCharSet);
}

// Passes through an array of four LONGs, so the stream holds 16 bytes in the order left, top,
// right, bottom, independent of how CRect is laid out.
void ItemRect(CArchive& ar, CRect& rc)
{
    LONG v[4] = {rc.left, rc.top, rc.right, rc.bottom};
    if (ar.IsStoring()) {
        ar.Write(v, sizeof(v));
    } else {
        ar.ReadExact(v, sizeof(v));
        rc = CRect(v[0], v[1], v[2], v[3]);
    }
}

// Returns true only when the value differed. Doubles are compared exactly, so the smallest
// difference counts as a change, and a NaN counts as one on every call because it never equals
// itself.
template <typename T>
bool Store(T& field, T value)
{
    if (field == value) return false;
    field = value;
    return true;
}

// The sub-pixel phase of a coordinate at factor f.
int Phase(double c, int f) { return RoundHalfAway((c - std::floor(c)) * f); }

} // namespace

// The kept matrix, the two LOGFONTWs, the ink box and the descent are set here because SetDefault
// does not touch them; a new member needs a start value in one of the two places.
CDrawChar::CDrawChar()
{
    m_SelArea = CRect();
    m_Area = CRect();
    m_InkBox = tagDBLRECT{0, 0, 0, 0};
    m_matKept = MAT2{};
    m_lfLine = LOGFONTW{};
    m_lfGlyph = LOGFONTW{};
    m_dDescent = 0;
    SetDefault();
}

// Runs the default constructor first, since the assignment leaves members such as m_InkBox and
// m_matKept alone and they would otherwise hold garbage.
CDrawChar::CDrawChar(const CDrawChar& src) : CDrawChar() { *this = src; }

CDrawChar::~CDrawChar() = default;

// Serves both the constructor and the assignment. What it leaves alone survives a later reset, for
// example the LOGFONTWs and m_dDescent.
void CDrawChar::SetDefault()
{
    CDrawGraph2::SetDefault();
    m_nTextDrawMode = 1;
    m_strChar.Empty();
    m_strFontName = u"ＭＳ Ｐゴシック";
    m_nPropMode = 0;
    m_dSize = 24;
    // Width and height are percentages, where 100 is the natural size. The fitting factors further
    // down are plain ratios, where 1.0 is; mixing the two scales is off by a factor of 100.
    m_dWidthPer = 100;
    m_dHeightPer = 100;
    m_nBold = 0;
    m_nItalic = 0;
    m_nAspcetMode = 1;
    m_nTabWidth = 100;
    m_nHJustfied = 0;
    m_nMirror = 0;
    m_nReflect = 0;
    m_dDistortX = 0;
    m_dDistortY = 0;
    m_nFittingMode = 0;
    m_dFittingWidthPer = 1.0;
    m_dFittingHeightPer = 1.0;
    m_dFittingSpaceX = 0;
    m_dFittingSpaceY = 0;
    m_nFittingMode2 = 0;
    m_dFittingSize = 1.0;
    m_dFittingLineSpace = 0;
    m_BasePos = m_LineBase = m_BlockBase = tagDBLPOINT{0, 0};
    m_nDir = m_nDirBase = m_nEscapement = m_nOrientation = 0;
    m_nSpace = m_nSpaceTemp = m_nSpCodePer = m_nLineSpace = 0;
    m_nSuperPos = m_nBaseAddX = m_nBaseAddY = 0;
    m_nSpecialCode = 0;
    m_tmLine = TEXTMETRICW{};
    m_tmGlyph = TEXTMETRICW{};
    m_NextBase = m_NextBaseNs = tagDBLPOINT{0, 0};
    m_nNextBaseNsFlag = 1;
    m_SelArea = CRect();
    m_Area = CRect();
    // Zero means that no factor has been taken yet; ChangeBasePos then fills it from m_nAntiScale.
    m_nAnti = 0;
    m_nCreateStatus = 0;
    m_nBoardClip = 0;
    m_nVisibleFlag = 1;
    m_hWnd = nullptr;
}

CDrawChar& CDrawChar::operator=(const CDrawChar& src)
{
    // Without this test a self-assignment would wipe its own source, because SetDefault clears the
    // text and settings before they are copied.
    if (this == &src) return *this;
    // Gives the members that are not copied below, such as m_nAnti and m_nCreateStatus, a defined
    // value instead of what the target held before.
    SetDefault();
    CDrawGraph2::operator=(src);
    m_nTextDrawMode = src.m_nTextDrawMode;
    m_strChar = src.m_strChar;
    m_strFontName = src.m_strFontName;
    m_nPropMode = src.m_nPropMode;
    m_dSize = src.m_dSize;
    m_dWidthPer = src.m_dWidthPer;
    m_dHeightPer = src.m_dHeightPer;
    m_nBold = src.m_nBold;
    m_nItalic = src.m_nItalic;
    m_nAspcetMode = src.m_nAspcetMode;
    m_nTabWidth = src.m_nTabWidth;
    m_nHJustfied = src.m_nHJustfied;
    m_nMirror = src.m_nMirror;
    m_nReflect = src.m_nReflect;
    m_dDistortX = src.m_dDistortX;
    m_dDistortY = src.m_dDistortY;
    m_nFittingMode = src.m_nFittingMode;
    m_dFittingWidthPer = src.m_dFittingWidthPer;
    m_dFittingHeightPer = src.m_dFittingHeightPer;
    m_dFittingSpaceX = src.m_dFittingSpaceX;
    m_dFittingSpaceY = src.m_dFittingSpaceY;
    m_nFittingMode2 = src.m_nFittingMode2;
    m_dFittingSize = src.m_dFittingSize;
    m_dFittingLineSpace = src.m_dFittingLineSpace;
    m_BasePos = src.m_BasePos;
    m_LineBase = src.m_LineBase;
    m_BlockBase = src.m_BlockBase;
    m_nDir = src.m_nDir;
    m_nDirBase = src.m_nDirBase;
    m_nEscapement = src.m_nEscapement;
    m_nOrientation = src.m_nOrientation;
    m_nSpace = src.m_nSpace;
    m_nSpaceTemp = src.m_nSpaceTemp;
    m_nSpCodePer = src.m_nSpCodePer;
    m_nLineSpace = src.m_nLineSpace;
    m_nSuperPos = src.m_nSuperPos;
    m_nBaseAddX = src.m_nBaseAddX;
    m_nBaseAddY = src.m_nBaseAddY;
    m_nSpecialCode = src.m_nSpecialCode;
    m_tmLine = src.m_tmLine;
    m_tmGlyph = src.m_tmGlyph;
    m_lfLine = src.m_lfLine;
    m_lfGlyph = src.m_lfGlyph;
    m_NextBase = src.m_NextBase;
    m_NextBaseNs = src.m_NextBaseNs;
    m_nNextBaseNsFlag = src.m_nNextBaseNsFlag;
    m_SelArea = src.m_SelArea;
    m_Area = src.m_Area;
    m_hWnd = src.m_hWnd;
    m_nBoardClip = src.m_nBoardClip;
    m_nVisibleFlag = src.m_nVisibleFlag;
    // The descent is not taken over from the source, so GetDescent gives 0 on a fresh copy.
    m_dDescent = 0;
    // The copy has the source's settings but has not been created itself. The mark makes
    // GetCreateStatus answer 0 and makes the fitting calls create it even when their values are
    // unchanged.
    SetChanged();
    return *this;
}

// One list serves both directions, so the order of the calls is the format. A field inserted,
// removed or retyped in the middle shifts everything read after it in existing data. The
// LOGFONTWs, the ink box, the descent and the window handle are not part of the stream.
void CDrawChar::Serialize(CArchive& ar)
{
    CDrawGraph2::Serialize(ar);
    kw::SerializeItem(ar, m_nTextDrawMode);
    kw::SerializeItem(ar, m_nNextBaseNsFlag);
    kw::SerializeItem(ar, m_strChar);
    kw::SerializeItem(ar, m_strFontName);
    kw::SerializeItem(ar, m_nPropMode);
    kw::SerializeItem(ar, m_dSize);
    kw::SerializeItem(ar, m_dWidthPer);
    kw::SerializeItem(ar, m_dHeightPer);
    kw::SerializeItem(ar, m_nBold);
    kw::SerializeItem(ar, m_nItalic);
    kw::SerializeItem(ar, m_nAspcetMode);
    kw::SerializeItem(ar, m_nTabWidth);
    kw::SerializeItem(ar, m_nHJustfied);
    kw::SerializeItem(ar, m_nMirror);
    kw::SerializeItem(ar, m_nReflect);
    kw::SerializeItem(ar, m_dDistortX);
    kw::SerializeItem(ar, m_dDistortY);
    kw::SerializeItem(ar, m_nFittingMode);
    kw::SerializeItem(ar, m_dFittingWidthPer);
    kw::SerializeItem(ar, m_dFittingHeightPer);
    kw::SerializeItem(ar, m_dFittingSpaceX);
    kw::SerializeItem(ar, m_dFittingSpaceY);
    kw::SerializeItem(ar, m_nFittingMode2);
    kw::SerializeItem(ar, m_dFittingSize);
    kw::SerializeItem(ar, m_dFittingLineSpace);
    // Points go out as separate x and y doubles, which keeps the format free of the structure's
    // layout.
    kw::SerializeItem(ar, m_BasePos.x);
    kw::SerializeItem(ar, m_BasePos.y);
    kw::SerializeItem(ar, m_LineBase.x);
    kw::SerializeItem(ar, m_LineBase.y);
    kw::SerializeItem(ar, m_BlockBase.x);
    kw::SerializeItem(ar, m_BlockBase.y);
    kw::SerializeItem(ar, m_nDir);
    kw::SerializeItem(ar, m_nDirBase);
    kw::SerializeItem(ar, m_nEscapement);
    kw::SerializeItem(ar, m_nOrientation);
    kw::SerializeItem(ar, m_nSpace);
    kw::SerializeItem(ar, m_nSpaceTemp);
    kw::SerializeItem(ar, m_nSpCodePer);
    kw::SerializeItem(ar, m_nLineSpace);
    kw::SerializeItem(ar, m_nSuperPos);
    kw::SerializeItem(ar, m_nBaseAddX);
    kw::SerializeItem(ar, m_nBaseAddY);
    kw::SerializeItem(ar, m_nSpecialCode);
    ItemMetrics(ar, m_tmLine);
    ItemMetrics(ar, m_tmGlyph);
    kw::SerializeItem(ar, m_NextBase.x);
    kw::SerializeItem(ar, m_NextBase.y);
    kw::SerializeItem(ar, m_NextBaseNs.x);
    kw::SerializeItem(ar, m_NextBaseNs.y);
    ItemRect(ar, m_SelArea);
    ItemRect(ar, m_Area);
    kw::SerializeItem(ar, m_nBoardClip);
    kw::SerializeItem(ar, m_nVisibleFlag);
}

// Setters that store and mark on a change.
#define KW_CHAR_SETTER(name, type, field) \
    void CDrawChar::name(type v)          \
    {                                     \
        if (Store(field, v)) SetChanged(); \
    }

// These take the value as it comes; a zero ratio is not replaced here. The position setters change
// only the named coordinate and mark the character, whereas ChangeBasePos also carries the areas,
// boxes and next positions along.
KW_CHAR_SETTER(SetTextDrawMode, int, m_nTextDrawMode)
KW_CHAR_SETTER(SetNextBaseNsFlag, int, m_nNextBaseNsFlag)
KW_CHAR_SETTER(SetPropMode, int, m_nPropMode)
KW_CHAR_SETTER(SetSize, double, m_dSize)
KW_CHAR_SETTER(SetBold, int, m_nBold)
KW_CHAR_SETTER(SetItalic, int, m_nItalic)
KW_CHAR_SETTER(SetAspcetMode, LONG, m_nAspcetMode)
KW_CHAR_SETTER(SetHJustfied, LONG, m_nHJustfied)
KW_CHAR_SETTER(SetFittingMode, int, m_nFittingMode)
KW_CHAR_SETTER(SetFittingWidthPer, double, m_dFittingWidthPer)
KW_CHAR_SETTER(SetFittingHeightPer, double, m_dFittingHeightPer)
KW_CHAR_SETTER(SetFittingSpaceX, double, m_dFittingSpaceX)
KW_CHAR_SETTER(SetFittingSpaceY, double, m_dFittingSpaceY)
KW_CHAR_SETTER(SetFittingMode2, int, m_nFittingMode2)
KW_CHAR_SETTER(SetFittingSizePer, double, m_dFittingSize)
KW_CHAR_SETTER(SetFittingLineSpace, double, m_dFittingLineSpace)
KW_CHAR_SETTER(SetBasePosX, double, m_BasePos.x)
KW_CHAR_SETTER(SetBasePosY, double, m_BasePos.y)
KW_CHAR_SETTER(SetLineBaseX, double, m_LineBase.x)
KW_CHAR_SETTER(SetLineBaseY, double, m_LineBase.y)
KW_CHAR_SETTER(SetBlockBaseX, double, m_BlockBase.x)
KW_CHAR_SETTER(SetBlockBaseY, double, m_BlockBase.y)
KW_CHAR_SETTER(SetNextBaseX, double, m_NextBase.x)
KW_CHAR_SETTER(SetNextBaseY, double, m_NextBase.y)
KW_CHAR_SETTER(SetNextBaseNsX, double, m_NextBaseNs.x)
KW_CHAR_SETTER(SetNextBaseNsY, double, m_NextBaseNs.y)
KW_CHAR_SETTER(SetDir, LONG, m_nDir)
KW_CHAR_SETTER(SetDirBase, LONG, m_nDirBase)
KW_CHAR_SETTER(SetEscapement, LONG, m_nEscapement)
KW_CHAR_SETTER(SetOrientation, LONG, m_nOrientation)
KW_CHAR_SETTER(SetSpace, LONG, m_nSpace)
KW_CHAR_SETTER(SetSpaceTemp, LONG, m_nSpaceTemp)
KW_CHAR_SETTER(SetSpCodePer, LONG, m_nSpCodePer)
KW_CHAR_SETTER(SetBoardClip, LONG, m_nBoardClip)
KW_CHAR_SETTER(SetSuperPos, LONG, m_nSuperPos)
KW_CHAR_SETTER(SetBaseAddX, LONG, m_nBaseAddX)
KW_CHAR_SETTER(SetBaseAddY, LONG, m_nBaseAddY)
#undef KW_CHAR_SETTER

#define KW_CHAR_PAIR_SETTER(name, field)                                  \
    void CDrawChar::name(double x, double y)                              \
    {                                                                     \
        const bool bX = Store(field.x, x);                                \
        if (Store(field.y, y) || bX) SetChanged();                        \
    }

KW_CHAR_PAIR_SETTER(SetBasePos, m_BasePos)
KW_CHAR_PAIR_SETTER(SetLineBase, m_LineBase)
KW_CHAR_PAIR_SETTER(SetBlockBase, m_BlockBase)
KW_CHAR_PAIR_SETTER(SetNextBase, m_NextBase)
KW_CHAR_PAIR_SETTER(SetNextBaseNs, m_NextBaseNs)
#undef KW_CHAR_PAIR_SETTER

void CDrawChar::SetWidthPer(double d)
{
    // Zero stands for the default of 100 percent. It is replaced before the comparison, so passing
    // 0 to a character already at 100 marks nothing.
    if (Store(m_dWidthPer, d == 0 ? 100.0 : d)) SetChanged();
}

void CDrawChar::SetHeightPer(double d)
{
    if (Store(m_dHeightPer, d == 0 ? 100.0 : d)) SetChanged();
}

void CDrawChar::SetFontName(const char16_t* psz)
{
    const CString str(psz);
    // Compare is case-sensitive, so a name that differs only in case is stored and counts as a
    // change.
    if (m_strFontName.Compare(str) != 0) {
        m_strFontName = str;
        SetChanged();
    }
}

// Compares all eight settings before writing, so a repeated call costs no new creation and a real
// change marks once. The percentages are stored as given, without the replacement of 0 that
// SetWidthPer and SetHeightPer make.
void CDrawChar::SetFont(const char16_t* pszName, int nPropMode, double dSize, double dWidthPer, double dHeightPer,
                        int nBold, int nItalic, LONG nAspectMode)
{
    const CString strName(pszName);
    if (m_strFontName.Compare(strName) == 0 && m_nPropMode == nPropMode && m_dSize == dSize &&
        m_dWidthPer == dWidthPer && m_dHeightPer == dHeightPer && m_nBold == nBold && m_nItalic == nItalic &&
        m_nAspcetMode == nAspectMode)
        return;
    m_strFontName = strName;
    m_nPropMode = nPropMode;
    m_dSize = dSize;
    m_dWidthPer = dWidthPer;
    m_dHeightPer = dHeightPer;
    m_nBold = nBold;
    m_nItalic = nItalic;
    m_nAspcetMode = nAspectMode;
    SetChanged();
}

void CDrawChar::SetFitting(int nMode, double dWidthPer, double dHeightPer, double dSpaceX, double dSpaceY)
{
    bool b = Store(m_nFittingMode, nMode);
    // Store must stand to the left of ||. The other way round, the first change would
    // short-circuit the rest and the later fields would keep their old values.
    b = Store(m_dFittingWidthPer, dWidthPer) || b;
    b = Store(m_dFittingHeightPer, dHeightPer) || b;
    b = Store(m_dFittingSpaceX, dSpaceX) || b;
    b = Store(m_dFittingSpaceY, dSpaceY) || b;
    if (b) SetChanged();
}

void CDrawChar::SetFitting2(int nMode2, double dSize, double dLineSpace)
{
    bool b = Store(m_nFittingMode2, nMode2);
    b = Store(m_dFittingSize, dSize) || b;
    b = Store(m_dFittingLineSpace, dLineSpace) || b;
    if (b) SetChanged();
}

// The four direction values go in together, so a turn of the text marks the character once, after
// all of them agree.
void CDrawChar::SetDirInfo(LONG nDir, LONG nDirBase, LONG nEscapement, LONG nOrientation)
{
    bool b = Store(m_nDir, nDir);
    b = Store(m_nDirBase, nDirBase) || b;
    b = Store(m_nEscapement, nEscapement) || b;
    b = Store(m_nOrientation, nOrientation) || b;
    if (b) SetChanged();
}

void CDrawChar::SetStringInfo(LONG nSuperPos, LONG nBaseAddX, LONG nBaseAddY)
{
    bool b = Store(m_nSuperPos, nSuperPos);
    b = Store(m_nBaseAddX, nBaseAddX) || b;
    b = Store(m_nBaseAddY, nBaseAddY) || b;
    if (b) SetChanged();
}

void CDrawChar::SetSpace(LONG nSpace, LONG nSpCodePer, LONG nLineSpace)
{
    bool b = Store(m_nSpace, nSpace);
    b = Store(m_nSpCodePer, nSpCodePer) || b;
    if (b) SetChanged();
    // Line spacing goes through its own setter because it matters only to a line feed; for other
    // characters a change of it alone sets no mark.
    SetLineSpace(nLineSpace);
}

void CDrawChar::SetTabWidth(LONG n)
{
    // The value is stored for every character, but only a tab (code 9) is marked. The store has to
    // come first in the condition, or other characters would keep the old width.
    if (Store(m_nTabWidth, n) && m_nSpecialCode == 9) SetChanged();
}

void CDrawChar::SetLineSpace(LONG n)
{
    // Same pattern for the line feed (code 10).
    if (Store(m_nLineSpace, n) && m_nSpecialCode == 10) SetChanged();
}

// Marks the character without comparing, so even a call with the present values asks for a new
// creation. The four single setters below behave the same way.
void CDrawChar::SetMatrix(int nMirror, int nReflect, double dDistortX, double dDistortY)
{
    m_nMirror = nMirror;
    m_nReflect = nReflect;
    m_dDistortX = dDistortX;
    m_dDistortY = dDistortY;
    SetChanged();
}

void CDrawChar::SetMirror(int n) { m_nMirror = n; SetChanged(); }
void CDrawChar::SetReflect(int n) { m_nReflect = n; SetChanged(); }
void CDrawChar::SetDistortX(double d) { m_dDistortX = d; SetChanged(); }
void CDrawChar::SetDistortY(double d) { m_dDistortY = d; SetChanged(); }

void CDrawChar::SetChar(UINT nCode)
{
    const char16_t ch = static_cast<char16_t>(nCode & 0xFFFF);
    // Skips the work only if the text is exactly this one code unit. A longer cluster that begins
    // with the same unit is replaced.
    if (m_strChar.GetLength() == 1 && m_strChar[0] == nCode) return;
    m_strChar = CString(ch);
    // Tab, line feed and form feed are remembered by code, everything else as 0: 10 gives 10,
    // while 65 gives 0. Other methods test this field rather than the text, so it has to be set
    // whenever the text is replaced.
    m_nSpecialCode = (nCode == 9 || nCode == 10 || nCode == 12) ? nCode : 0;
    SetChanged();
}

// Extends the text for a character of several code units. m_nSpecialCode stays as SetChar left it,
// and no change is marked here.
void CDrawChar::AddChar(const char16_t* psz) { m_strChar += psz; }
void CDrawChar::AddChar(UINT nCode) { m_strChar += CString(static_cast<char16_t>(nCode & 0xFFFF)); }

// Writes through every pointer without a test, so all of them must be valid; the same holds for
// the other getters below that fill several values. The figures are the stored settings, with no
// fitting ratio applied.
void CDrawChar::GetFont(CString* pName, int* pPropMode, double* pSize, double* pWidthPer, double* pHeightPer,
                        int* pBold, int* pItalic, LONG* pAspectMode) const
{
    *pName = m_strFontName;
    *pPropMode = m_nPropMode;
    *pSize = m_dSize;
    *pWidthPer = m_dWidthPer;
    *pHeightPer = m_dHeightPer;
    *pBold = m_nBold;
    *pItalic = m_nItalic;
    *pAspectMode = m_nAspcetMode;
}

void CDrawChar::GetMatix(int* pMirror, int* pReflect, double* pDistortX, double* pDistortY) const
{
    *pMirror = m_nMirror;
    *pReflect = m_nReflect;
    *pDistortX = m_dDistortX;
    *pDistortY = m_dDistortY;
}

void CDrawChar::GetDirInfo(LONG* pDir, LONG* pDirBase, LONG* pEscapement, LONG* pOrientation) const
{
    *pDir = m_nDir;
    *pDirBase = m_nDirBase;
    *pEscapement = m_nEscapement;
    *pOrientation = m_nOrientation;
}

void CDrawChar::GetSpace(LONG* pSpace, LONG* pSpCodePer, LONG* pLineSpace) const
{
    *pSpace = m_nSpace;
    *pSpCodePer = m_nSpCodePer;
    *pLineSpace = m_nLineSpace;
}

void CDrawChar::GetStringInfo(LONG* pSuperPos, LONG* pBaseAddX, LONG* pBaseAddY) const
{
    *pSuperPos = m_nSuperPos;
    *pBaseAddX = m_nBaseAddX;
    *pBaseAddY = m_nBaseAddY;
}

double CDrawChar::TextRound(double d) const { return m_nTextDrawMode == 1 ? d : double(RoundHalfAway(d)); }

double CDrawChar::GetDescent() const { return TextRound(m_dDescent); }

// A pending change hides the status of the earlier creation, so a caller does not take an outdated
// result for the current one.
int CDrawChar::GetCreateStatus() const { return IsChanged() ? 0 : m_nCreateStatus; }

CString CDrawChar::GetCharStr() const
{
    // Turns a line feed into the two-character line end and a form feed into nothing; a tab passes
    // through. An empty text is tested first because the first unit is read directly.
    if (!m_strChar.IsEmpty() && m_strChar[0] == 10) return CString(u"\r\n");
    if (!m_strChar.IsEmpty() && m_strChar[0] == 12) return CString();
    return m_strChar;
}

// Compares formatting only. The character's text, its positions and its measured results are left
// out, so an A and a B set in the same style are the same here. A new setting has to be added to
// this list, or characters that differ in it will pass as equal.
int CDrawChar::IsSameCharProperty(CDrawChar* p)
{
    if (!p) return 0;
    const bool b = m_nTextDrawMode == p->m_nTextDrawMode && m_nNextBaseNsFlag == p->m_nNextBaseNsFlag &&
                   m_strFontName.Compare(p->m_strFontName) == 0 && m_nPropMode == p->m_nPropMode &&
                   m_dSize == p->m_dSize && m_dWidthPer == p->m_dWidthPer && m_dHeightPer == p->m_dHeightPer &&
                   m_nBold == p->m_nBold && m_nItalic == p->m_nItalic && m_nAspcetMode == p->m_nAspcetMode &&
                   m_nTabWidth == p->m_nTabWidth && m_nHJustfied == p->m_nHJustfied && m_nMirror == p->m_nMirror &&
                   m_nReflect == p->m_nReflect && m_dDistortX == p->m_dDistortX && m_dDistortY == p->m_dDistortY &&
                   m_nFittingMode == p->m_nFittingMode && m_dFittingWidthPer == p->m_dFittingWidthPer &&
                   m_dFittingHeightPer == p->m_dFittingHeightPer && m_dFittingSpaceX == p->m_dFittingSpaceX &&
                   m_dFittingSpaceY == p->m_dFittingSpaceY && m_nFittingMode2 == p->m_nFittingMode2 &&
                   m_dFittingSize == p->m_dFittingSize && m_dFittingLineSpace == p->m_dFittingLineSpace &&
                   m_nDir == p->m_nDir && m_nDirBase == p->m_nDirBase && m_nEscapement == p->m_nEscapement &&
                   m_nOrientation == p->m_nOrientation && m_nSpace == p->m_nSpace &&
                   m_nSpaceTemp == p->m_nSpaceTemp && m_nSpCodePer == p->m_nSpCodePer &&
                   m_nLineSpace == p->m_nLineSpace && m_nSuperPos == p->m_nSuperPos &&
                   m_nBaseAddX == p->m_nBaseAddX && m_nBaseAddY == p->m_nBaseAddY &&
                   m_nBoardClip == p->m_nBoardClip && m_nVisibleFlag == p->m_nVisibleFlag;
    return b ? 1 : 0;
}

// The counterpart for appearance: body fill, body order, decorations and filter. Decorations are
// compared slot by slot, so the same two in swapped slots make a difference.
int CDrawChar::IsSameCharAttribute(CDrawChar* p)
{
    if (!p) return 0;
    if (!m_BodyFillMap.IsSame(&p->m_BodyFillMap)) return 0;
    if (m_nBodySort != p->m_nBodySort) return 0;
    // Has to come before the loop, which indexes both lists with the one count.
    if (m_aDecorate.size() != p->m_aDecorate.size()) return 0;
    for (size_t i = 0; i < m_aDecorate.size(); ++i) {
        CKWDecorate* a = m_aDecorate[i].get();
        CKWDecorate* b = p->m_aDecorate[i].get();
        // Two empty slots match; an empty slot against a filled one does not, and the next test
        // also keeps a null from being dereferenced.
        if (!a && !b) continue;
        if (!a || !b || !a->IsSame(b)) return 0;
    }
    return m_Filter.IsSame(p->m_Filter) ? 1 : 0;
}

// FIXED is a signed whole part plus an unsigned fraction in 65536ths, so a negative number needs
// its whole part rounded down. For -1.25 the truncated value is -1, the whole part becomes -2, and
// the fraction -0.25 * 65536 = -16384 masks to 49152, which is 0.75; -2 + 0.75 is -1.25 again.
FIXED CDrawChar::DoubleToFixed(double x)
{
    const double t = std::trunc(x);
    double v = t;
    if (x < 0 && x != t) v -= 1;
    FIXED f {};
    // A scale no int holds comes only from a damaged size; it gives the zero
    // entry the processor's own conversion gave rather than an undefined one.
    int32_t n = 0;
    if (!TruncToInt(v, n)) return f;
    // Only the low 16 bits are kept, so the whole part is exact from -32768 to 32767.
    f.value = static_cast<SHORT>(n);
    f.fract = static_cast<WORD>(static_cast<int64_t>((x - t) * 65536.0) & 0xFFFF);
    return f;
}

// No sign handling is needed, because the fraction is always added upwards: value -2 with fract
// 49152 gives -1.25.
double CDrawChar::FixedToDouble(FIXED f) { return f.value + f.fract / 65536.0; }

// Moves a character to a new base. As long as the base keeps its sub-pixel phase, shifting the
// stored geometry is enough and an ordinary character is not created again.
void CDrawChar::ChangeBasePos(double dBaseX, double dBaseY, double dLineBaseX, double dLineBaseY, double dBlockBaseX,
                              double dBlockBaseY)
{
    if (m_nAnti == 0) m_nAnti = m_nAntiScale;
    // Only 4, 8 and 16 count as factors; any other value is treated as whole-pixel positioning.
    const int f = (m_nAnti == 4 || m_nAnti == 8 || m_nAnti == 16) ? m_nAnti : 1;
    // Old minus new, which is why the coordinates below subtract it: from 10 to 12 gives -2, and
    // subtracting that moves right by 2.
    const double dx = m_BasePos.x - dBaseX;
    const double dy = m_BasePos.y - dBaseY;
    if (dx == 0 && dy == 0) return;
    // The part of the old base that rounding dropped. Together with the phase test it must be
    // taken before m_BasePos is overwritten.
    const double phx = m_BasePos.x - RoundHalfAway(m_BasePos.x);
    const double phy = m_BasePos.y - RoundHalfAway(m_BasePos.y);
    // The phase is the fraction times the factor, rounded. At factor 4, bases 10.4 and 12.6 both
    // give phase 2, so the drawn character can stay; a move to 12.0 gives phase 0 and needs a new
    // one.
    const bool bPhase = Phase(m_BasePos.x, f) != Phase(dBaseX, f) || Phase(m_BasePos.y, f) != Phase(dBaseY, f);

    m_BasePos = tagDBLPOINT{dBaseX, dBaseY};
    m_LineBase = tagDBLPOINT{dLineBaseX, dLineBaseY};
    m_BlockBase = tagDBLPOINT{dBlockBaseX, dBlockBaseY};
    m_NextBase.x -= dx;
    m_NextBase.y -= dy;
    m_NextBaseNs.x -= dx;
    m_NextBaseNs.y -= dy;
    // The ink box is held in doubles and moves by the exact distance, without the rounding the
    // pixel boxes need.
    m_InkBox.left -= dx;
    m_InkBox.right -= dx;
    m_InkBox.top -= dy;
    m_InkBox.bottom -= dy;

    // Adding the old fraction makes whole-pixel edges move as far as the rounded base does. From
    // 10.4 to 12.6 the rounded base goes from 10 to 13; an edge at 15 becomes 15 + 0.4 + 2.2 =
    // 17.6, rounded 18, also 3 further. Without phx it would be 17.2 and end at 17, a pixel
    // behind.
    auto moveX = [&](LONG& v) { v = RoundHalfAway(v + phx - dx); };
    auto moveY = [&](LONG& v) { v = RoundHalfAway(v + phy - dy); };
    // A box needs only its corner moved, since its size does not depend on the position; the
    // rectangles after it need both edges.
    for (CBox* p : {&m_GrayBmpEria, &m_BodyEria, &m_DispEria}) {
        moveX(p->x);
        moveY(p->y);
    }
    for (CRect* p : {&m_SelArea, &m_Area}) {
        moveX(p->left);
        moveX(p->right);
        moveY(p->top);
        moveY(p->bottom);
    }
    for (auto& d : m_aDecorate) {
        // Decoration slots may be empty.
        if (!d) continue;
        moveX(d->GetBox().x);
        moveY(d->GetBox().y);
    }

    // Tab, line feed and form feed are created again on every move, whatever their phase. This
    // stands last so that CreateChar finds the new bases in place.
    if (bPhase || m_nSpecialCode == 9 || m_nSpecialCode == 10 || m_nSpecialCode == 12) CreateChar(2);
}

// Sets the fitting and brings the character up to date in one call. The arguments are first
// reduced to the values that will count, so the comparison below does not see a difference in
// something that is ignored.
void CDrawChar::FittingCreateBody(int nMode, double dWidthPer, double dHeightPer, double dSpaceX, double dSpaceY)
{
    m_nFittingMode = nMode;
    if (nMode != 0) {
        // Zero means no scaling. These are ratios, so the replacement is 1 and not 100.
        if (dWidthPer == 0) dWidthPer = 1;
        if (dHeightPer == 0) dHeightPer = 1;
        // Extra spacing applies only along the line: direction 0 keeps the x part, every other
        // direction the y part.
        if (m_nDir == 0) dSpaceY = 0;
        else dSpaceX = 0;
    } else {
        // Without fitting, whatever the caller passed is replaced by neutral values.
        dWidthPer = dHeightPer = 1;
        dSpaceX = dSpaceY = 0;
    }
    // The mode is not compared, so switching it on with neutral ratios and no spacing does not
    // force a new creation. With equal values, CreateChar still runs if a change is pending or the
    // last status was 0 or less.
    if (m_dFittingWidthPer == dWidthPer && m_dFittingHeightPer == dHeightPer && m_dFittingSpaceX == dSpaceX &&
        m_dFittingSpaceY == dSpaceY) {
        if (IsChanged() || m_nCreateStatus <= 0) CreateChar(0);
        return;
    }
    m_dFittingWidthPer = dWidthPer;
    m_dFittingHeightPer = dHeightPer;
    m_dFittingSpaceX = dSpaceX;
    m_dFittingSpaceY = dSpaceY;
    // The new values and the mark are in place before CreateChar runs, so the creation works from
    // the new fitting.
    SetChanged();
    CreateChar(0);
}

// The same scheme for the second fitting, a single size ratio with line spacing. Mode 0 resets
// both; any other mode only replaces a size of 0 with 1 and takes the line spacing as given.
void CDrawChar::FittingCreateBody2(int nMode2, double dSize, double dLineSpace)
{
    m_nFittingMode2 = nMode2;
    if (nMode2 == 0) {
        dSize = 1;
        dLineSpace = 0;
    } else if (dSize == 0) {
        dSize = 1;
    }
    // Equal values cost nothing once the character is created and unmarked, so a fitting loop may
    // repeat the call with the same result.
    if (m_dFittingSize == dSize && m_dFittingLineSpace == dLineSpace) {
        if (IsChanged() || m_nCreateStatus <= 0) CreateChar(0);
        return;
    }
    m_dFittingSize = dSize;
    m_dFittingLineSpace = dLineSpace;
    SetChanged();
    CreateChar(0);
}
