#pragma once
// CDrawChar: one character of a caption text with its font and shaping
// attributes, its place in the text (its base point and the points it
// hands to the following character) and its rendering state. It renders
// its own coverage through its figure part: body fill, decorations, filter
// and frame buffer are the figure's.
//
// Setters compare before they store and mark the character only when the
// value changes, except the glyph matrix setters, which always mark. The
// glyph is drawn by the font engine at a super-sampling factor of 1, 4, 8
// or 16 and reduced to coverage; tabs, line feeds and direction switches
// draw nothing and only move the pen.
//
// A character is used by one thread at a time; only the font lookup is
// shared between threads and runs under s_csFont.

#include <mutex>

#include "engine/primitives/DrawGraph2.h"
#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/GdiText.h"
#include "platform/WinTypes.h"

class CKWMonoBitmap;
class IKWCharDevice;
struct CKWGlyphCoverageKey;

class CDrawChar : public CDrawGraph2 {
    DECLARE_SERIAL(CDrawChar)
public:
    CDrawChar();
    CDrawChar(const CDrawChar& src);
    // Settings, both fonts and both metrics; the descent, the sampling
    // factor, the rendering state, the ink box and the kept matrix start
    // over. The copy is marked.
    CDrawChar& operator=(const CDrawChar& src);
    ~CDrawChar() override;

    void SetDefault();
    void Serialize(CArchive& ar) override;

    // Draws into fb at AntiScale, no lower factors tried: 1 or 0.
    int DrawFrame(CKWFrameBuffer* pFb) override;
    // 1 even when drawing fails; the character then stays marked.
    int Create() override;
    int Delete() override;

    // Staged rendering: 0 rasterises only, 1 rasterises when nothing
    // exists yet and decorates, 2 rasterises and decorates, 3 completes
    // whatever is missing up to the frame buffer. 1, or 0 on failure.
    int CreateChar(int nType);
    void FittingCreateBody(int nMode, double dWidthPer, double dHeightPer, double dSpaceX, double dSpaceY);
    void FittingCreateBody2(int nMode2, double dSize, double dLineSpace);
    // Moves a laid-out character; it is drawn again only when its
    // sub-pixel phase changes or it is a tab, line feed or direction switch.
    void ChangeBasePos(double dBaseX, double dBaseY, double dLineBaseX, double dLineBaseY, double dBlockBaseX,
                       double dBlockBaseY);
    // Both fonts, both metrics and the descent: 1, or 0 without a device.
    int RenewTextMetric();

    void SetTextDrawMode(int n);
    void SetNextBaseNsFlag(int n);
    void SetPropMode(int n);
    void SetSize(double d);
    void SetBold(int n);
    void SetItalic(int n);
    void SetAspcetMode(LONG n);
    void SetHJustfied(LONG n);
    void SetFittingMode(int n);
    void SetFittingWidthPer(double d);
    void SetFittingHeightPer(double d);
    void SetFittingSpaceX(double d);
    void SetFittingSpaceY(double d);
    void SetFittingMode2(int n);
    void SetFittingSizePer(double d);
    void SetFittingLineSpace(double d);
    void SetBasePosX(double d);
    void SetBasePosY(double d);
    void SetLineBaseX(double d);
    void SetLineBaseY(double d);
    void SetBlockBaseX(double d);
    void SetBlockBaseY(double d);
    void SetNextBaseX(double d);
    void SetNextBaseY(double d);
    void SetNextBaseNsX(double d);
    void SetNextBaseNsY(double d);
    void SetDir(LONG n);
    void SetDirBase(LONG n);
    void SetEscapement(LONG n);
    void SetOrientation(LONG n);
    void SetSpace(LONG n);
    void SetSpaceTemp(LONG n);
    void SetSpCodePer(LONG n);
    void SetBoardClip(LONG n);
    void SetSuperPos(LONG n);
    void SetBaseAddX(LONG n);
    void SetBaseAddY(LONG n);
    void SetBasePos(double x, double y);
    void SetLineBase(double x, double y);
    void SetBlockBase(double x, double y);
    void SetNextBase(double x, double y);
    void SetNextBaseNs(double x, double y);
    // 0 means 100.
    void SetWidthPer(double d);
    void SetHeightPer(double d);
    void SetFontName(const char16_t* psz);
    // Stored as given: a percentage of 0 stays 0 here.
    void SetFont(const char16_t* pszName, int nPropMode, double dSize, double dWidthPer, double dHeightPer, int nBold,
                 int nItalic, LONG nAspectMode);
    void SetFitting(int nMode, double dWidthPer, double dHeightPer, double dSpaceX, double dSpaceY);
    void SetFitting2(int nMode2, double dSize, double dLineSpace);
    void SetDirInfo(LONG nDir, LONG nDirBase, LONG nEscapement, LONG nOrientation);
    void SetStringInfo(LONG nSuperPos, LONG nBaseAddX, LONG nBaseAddY);
    void SetSpace(LONG nSpace, LONG nSpCodePer, LONG nLineSpace);
    // Marks only a tab.
    void SetTabWidth(LONG n);
    // Marks only a line feed.
    void SetLineSpace(LONG n);
    void SetMatrix(int nMirror, int nReflect, double dDistortX, double dDistortY);
    void SetMirror(int n);
    void SetReflect(int n);
    void SetDistortX(double d);
    void SetDistortY(double d);
    void SetChar(UINT nCode);
    // Neither marks nor changes the special code.
    void AddChar(const char16_t* psz);
    void AddChar(UINT nCode);
    void SetWnd(HWND hWnd) { m_hWnd = hWnd; }
    void SetVisibleFlag(int n) { m_nVisibleFlag = n; }

    int GetTextDrawMode() const { return m_nTextDrawMode; }
    int GetNextBaseNsFlag() const { return m_nNextBaseNsFlag; }
    CString GetFontName() const { return m_strFontName; }
    // The name's own characters, valid until the name changes.
    const char16_t* GetFontNameStr() const { return m_strFontName.GetString(); }
    int GetPropMode() const { return m_nPropMode; }
    double GetSize() const { return m_dSize; }
    double GetWidthPer() const { return m_dWidthPer; }
    double GetHeightPer() const { return m_dHeightPer; }
    int GetBold() const { return m_nBold; }
    int GetItalic() const { return m_nItalic; }
    LONG GetAspcetMode() const { return m_nAspcetMode; }
    LONG GetTabWidth() const { return m_nTabWidth; }
    LONG GetHJustfied() const { return m_nHJustfied; }
    int GetMirror() const { return m_nMirror; }
    int GetReflect() const { return m_nReflect; }
    double GetDistortX() const { return m_dDistortX; }
    double GetDistortY() const { return m_dDistortY; }
    int GetFittingMode() const { return m_nFittingMode; }
    double GetFittingWidthPer() const { return m_dFittingWidthPer; }
    double GetFittingHeightPer() const { return m_dFittingHeightPer; }
    double GetFittingSpaceX() const { return m_dFittingSpaceX; }
    double GetFittingSpaceY() const { return m_dFittingSpaceY; }
    int GetFittingMode2() const { return m_nFittingMode2; }
    double GetFittingSize() const { return m_dFittingSize; }
    double GetFittingLineSpace() const { return m_dFittingLineSpace; }
    double GetBasePosX() const { return m_BasePos.x; }
    double GetBasePosY() const { return m_BasePos.y; }
    double GetLineBaseX() const { return m_LineBase.x; }
    double GetLineBaseY() const { return m_LineBase.y; }
    double GetBlockBaseX() const { return m_BlockBase.x; }
    double GetBlockBaseY() const { return m_BlockBase.y; }
    double GetNextBaseX() const { return m_NextBase.x; }
    double GetNextBaseY() const { return m_NextBase.y; }
    double GetNextBaseNsX() const { return m_NextBaseNs.x; }
    double GetNextBaseNsY() const { return m_NextBaseNs.y; }
    LONG GetDir() const { return m_nDir; }
    LONG GetDirBase() const { return m_nDirBase; }
    LONG GetEscapement() const { return m_nEscapement; }
    LONG GetOrientation() const { return m_nOrientation; }
    LONG GetSpace() const { return m_nSpace; }
    LONG GetSpaceTemp() const { return m_nSpaceTemp; }
    LONG GetSpCodePer() const { return m_nSpCodePer; }
    LONG GetLineSpace() const { return m_nLineSpace; }
    LONG GetBoardClip() const { return m_nBoardClip; }
    LONG GetSuperPos() const { return m_nSuperPos; }
    LONG GetBaseAddX() const { return m_nBaseAddX; }
    LONG GetBaseAddY() const { return m_nBaseAddY; }
    UINT GetSpecialCode() const { return m_nSpecialCode; }
    int GetVisibleFlag() const { return m_nVisibleFlag; }
    HWND GetWnd() const { return m_hWnd; }
    void GetFont(CString* pName, int* pPropMode, double* pSize, double* pWidthPer, double* pHeightPer, int* pBold,
                 int* pItalic, LONG* pAspectMode) const;
    void GetMatix(int* pMirror, int* pReflect, double* pDistortX, double* pDistortY) const;
    void GetDirInfo(LONG* pDir, LONG* pDirBase, LONG* pEscapement, LONG* pOrientation) const;
    void GetSpace(LONG* pSpace, LONG* pSpCodePer, LONG* pLineSpace) const;
    void GetStringInfo(LONG* pSuperPos, LONG* pBaseAddX, LONG* pBaseAddY) const;
    void GetBasePos(double* px, double* py) const { *px = m_BasePos.x; *py = m_BasePos.y; }
    void GetLineBase(double* px, double* py) const { *px = m_LineBase.x; *py = m_LineBase.y; }
    void GetBlockBase(double* px, double* py) const { *px = m_BlockBase.x; *py = m_BlockBase.y; }
    void GetNextBase(double* px, double* py) const { *px = m_NextBase.x; *py = m_NextBase.y; }
    void GetNextBaseNs(double* px, double* py) const { *px = m_NextBaseNs.x; *py = m_NextBaseNs.y; }
    TEXTMETRICW GetTextMetric() const { return m_tmLine; }
    LOGFONTW GetLogFont() const { return m_lfLine; }
    CRect GetSelArea() const { return m_SelArea; }
    CRect GetArea() const { return m_Area; }
    double GetDescent() const;
    // 0 while the character is marked.
    int GetCreateStatus() const;
    // The glyph's raster from the last rasterisation, in pixels.
    tagDBLRECT GetInkBox() const { return m_InkBox; }
    // The glyph transform of the last rasterisation at factor 1.
    MAT2 GetGlyphMatrix() const { return m_matKept; }
    // The factor of the last rasterisation, 0 before the first.
    int GetAntiFactor() const { return m_nAnti; }
    CString GetChar() const { return m_strChar; }

    // "\r\n" for a line feed, empty for a direction switch, else the
    // character.
    CString GetCharStr() const;
    bool IsCharOf(char16_t c) const { return !m_strChar.IsEmpty() && m_strChar[0] == c; }

    int IsSameCharProperty(CDrawChar* pOther);
    int IsSameCharAttribute(CDrawChar* pOther);

    static FIXED DoubleToFixed(double x);
    static double FixedToDouble(FIXED f);

    // The device every later measurement and drawing of this character
    // uses instead of a display device made per rasterisation; null goes
    // back to that. The character does not own it.
    void SetCharDevice(IKWCharDevice* pDevice) { m_pDevice = pDevice; }
    IKWCharDevice* GetCharDevice() const { return m_pDevice; }

    static std::mutex s_csFont;

protected:
    double TextRound(double d) const;

    // The rasterisation into gray at box: 1, or 0 on failure.
    int DispBwBmp_Char(CKWGrayBitmap* pGray, CBox& box);
    void RenewFont(IKWCharDevice& dc, LOGFONTW& lfLine, int& hLine, LOGFONTW& lfGlyph, int& hGlyph,
                   TEXTMETRICW& tmMeasured);
    void DispBwBmp_Char_CalcOption(double& sx, double& sy, double& penX, double& penY, double& spaceX, double& spaceY,
                                   const TEXTMETRICW& tm);
    int DispBwBmp_Char_Normal(CKWGrayBitmap* pGray, CBox& box, const TEXTMETRICW& tm, IKWCharDevice& dc, int hLine,
                              const LOGFONTW& lfLine, int hGlyph, const LOGFONTW& lfGlyph, double sx, double sy,
                              double penX, double penY, double spaceX, double spaceY);
    int DispBwBmp_Char_CreateBitmap(CKWGrayBitmap* pGray, CBox& box, const TEXTMETRICW& tm, IKWCharDevice& dc,
                                    GLYPHMETRICS& gmLine, GLYPHMETRICS& gmGlyph, int hLine, const LOGFONTW& lfLine,
                                    const MAT2& mat, double f, DWORD dwSize, UINT uFormat, UINT uChar, double sx,
                                    double sy, double penX, double penY);
    void DispBwBmp_Char_AutoProp(IKWCharDevice& dc, GLYPHMETRICS& gmGlyph, GLYPHMETRICS& gmLine, int hLine,
                                 const LOGFONTW& lfLine, double f, UINT uFormat, UINT uChar);
    void DispBwBmp_Char_CreateSubPixel(CKWGrayBitmap* pGray, CBox& box, CKWMonoBitmap* pRaster,
                                       GLYPHMETRICS& gmGlyph, const TEXTMETRICW& tm, double f, double sx, double sy,
                                       double penX, double penY);
    void DispBwBmp_Char_CreateNonSubPixel(CKWGrayBitmap* pGray, CBox& box, CKWMonoBitmap* pRaster,
                                          GLYPHMETRICS& gmGlyph, double f, double penX, double penY);
    int DispBwBmp_Char_CreateBoardSpace(CKWGrayBitmap* pGray, CBox& box, const TEXTMETRICW& tm, double f, double sx,
                                        double sy, double penX, double penY);
    int DispBwBmp_Char_Tab(CKWGrayBitmap* pGray, CBox& box);
    int DispBwBmp_Char_LineFeed(CKWGrayBitmap* pGray, CBox& box, double px, double py);
    int DispBwBmp_Char_HinV(CKWGrayBitmap* pGray, CBox& box, double px, double py);
    int CreateGlyphOutlineMono(CKWMonoBitmap* pMono, GLYPHMETRICS& gm, UINT uFormat, BYTE* pBuffer, int f,
                               int nBufferSize);
    int CreateGlyphOutlineBmp(CKWGrayBitmap* pGray, GLYPHMETRICS& gm, UINT uFormat, BYTE* pBuffer);
    void SetInkBox(const GLYPHMETRICS& gmGlyph, LONG nRasterWidth, LONG nRasterHeight, double f, double penX,
                   double penY);
    // The pixel a glyph's coverage is placed from: the pen's, rounded down
    // when drawn at its sub-pixel place, else rounded.
    CPoint CoverageBase(double penX, double penY) const;
    void FillCoverageKey(CKWGlyphCoverageKey& key, const TEXTMETRICW& tm, const GLYPHMETRICS& gmGlyph, const MAT2& mat,
                         double f, DWORD dwSize, UINT uFormat, UINT uChar, double sx, double sy, double penX,
                         double penY) const;

    // The character code or glyph index and the format every glyph-outline
    // call of one rasterisation uses.
    void PickGlyph(IKWCharDevice& dc, UINT& uChar, UINT& uFormat);
    // The sampling factor of the glyph calls: 1 before any was chosen.
    int Factor() const { return m_nAnti > 0 ? m_nAnti : 1; }
    // Reduces a raster of f x f cells into gray.
    static int ReduceRaster(int f, CKWMonoBitmap* pRaster, CKWGrayBitmap* pGray);
    // Sets a control character's box from SelArea with an empty coverage.
    int ControlCharBox(CKWGrayBitmap* pGray, CBox& box);
    // The filter's blur and noise stages over the whole coverage, as
    // CreateChar spreads it.
    void SpreadWhole(CKWGrayBitmap* pGray);

    HWND m_hWnd;
    int m_nTextDrawMode;
    CString m_strChar;
    CString m_strFontName;
    int m_nPropMode;
    double m_dSize;
    double m_dWidthPer;
    double m_dHeightPer;
    int m_nBold;
    int m_nItalic;
    LONG m_nAspcetMode;
    LONG m_nTabWidth;
    LONG m_nHJustfied;
    int m_nMirror;
    int m_nReflect;
    double m_dDistortX;
    double m_dDistortY;
    int m_nFittingMode;
    double m_dFittingWidthPer;
    double m_dFittingHeightPer;
    double m_dFittingSpaceX;
    double m_dFittingSpaceY;
    int m_nFittingMode2;
    double m_dFittingSize;
    double m_dFittingLineSpace;
    tagDBLPOINT m_BasePos;
    tagDBLPOINT m_LineBase;
    tagDBLPOINT m_BlockBase;
    LONG m_nDir;
    LONG m_nDirBase;
    LONG m_nEscapement;
    LONG m_nOrientation;
    LONG m_nSpace;
    LONG m_nSpaceTemp;
    LONG m_nSpCodePer;
    LONG m_nLineSpace;
    LONG m_nBoardClip;
    LONG m_nSuperPos;
    LONG m_nBaseAddX;
    LONG m_nBaseAddY;
    UINT m_nSpecialCode;
    TEXTMETRICW m_tmLine;
    TEXTMETRICW m_tmGlyph;
    LOGFONTW m_lfLine;
    LOGFONTW m_lfGlyph;
    double m_dDescent;
    tagDBLPOINT m_NextBase;
    tagDBLPOINT m_NextBaseNs;
    int m_nNextBaseNsFlag;
    CRect m_SelArea;
    CRect m_Area;
    int m_nAnti;
    int m_nCreateStatus;
    int m_nVisibleFlag;
    tagDBLRECT m_InkBox;
    MAT2 m_matKept;
    IKWCharDevice* m_pDevice = nullptr;
};
