/*
 * Declares a text object that is set up through small setters, then drawn or stored. Nearly all
 * state sits in m_FontInfo, whose nested DrawInfo describes how body, edge and shadow are painted;
 * the setters normalise some values and store others unchanged. Each part has a mode that its
 * colour, gradient and texture setters switch, so the last one called decides how the part is
 * painted. Texture names are owned by the CString members, and DrawInfo only points at them, which
 * is why copying and direct changes to those strings need the pointers aimed again.
 */
#pragma once
// CDrawText: a ready-made text object holding one string with every text
// and decoration setting; it draws itself into a frame buffer and stores
// itself as a "DTO0" record.

#include "platform/Archive.h"
#include "platform/CString.h"
#include "platform/Geometry.h"
#include "raster/Box.h"
#include "raster/KWFont.h"

class CFile;
class CKWFrameBuffer;

class CDrawText : public CKWFont, public CObject {
    DECLARE_SERIAL(CDrawText)
public:
    // Leaves the object ready for use with the SetDefault values and an empty text.
    CDrawText();
    CDrawText(const CDrawText& src);
    CDrawText& operator=(const CDrawText& src);
    // The strings free their own buffers, and the pointers in DrawInfo own nothing, so no extra
    // cleanup is needed.
    ~CDrawText() override = default;

    // Also clears the text and the three texture names, so it must come before the other setters
    // and not after them.
    void SetDefault();

    void SetFontName(const char16_t* pszFace);
    void SetPos(LONG x, LONG y) { m_FontInfo.nPosX = x; m_FontInfo.nPosY = y; }
    void SetPos(CPoint pt) { SetPos(pt.x, pt.y); }
    void SetSize(LONG nHeight, LONG nWidthPer) { m_FontInfo.nHeight = nHeight; m_FontInfo.nWidthPer = nWidthPer; }
    // The height is in cy and the width percentage in cx, the reverse of the two-number overload's
    // order. CSize(100, 32) means height 32 at 100 percent width, and the GetSize that returns a
    // CSize packs it the same way.
    void SetSize(CSize size) { SetSize(size.cy, size.cx); }
    void SetSpace(LONG n) { m_FontInfo.nSpace = n; }
    void SetSpPer(LONG n) { m_FontInfo.nSpPer = n; }
    // Any nonzero value is stored as 1, so a font weight such as 700 passed to SetWeight reads
    // back as 1.
    void SetItalic(LONG n) { m_FontInfo.nItalic = n != 0 ? 1 : 0; }
    void SetWeight(LONG n) { m_FontInfo.nWeight = n != 0 ? 1 : 0; }
    // A value outside 0 to 2 falls back to 0 instead of being clamped to the nearest end: 5 gives
    // 0.
    void SetFormat(LONG n) { m_FontInfo.nFormat = (n >= 0 && n <= 2) ? n : 0; }
    void SetEria(LONG w, LONG h) { m_FontInfo.nEriaWidth = w; m_FontInfo.nEriaHeight = h; }
    void SetEria(CSize size) { SetEria(size.cx, size.cy); }
    // Clamps to 0 to 3, so 7 becomes 3 and -1 becomes 0. SetFitMode clamps in the same way to 0 to
    // 2.
    void SetDir(LONG n) { m_FontInfo.nDir = n < 0 ? 0 : (n > 3 ? 3 : n); }
    void SetAntiScale(LONG n);
    void SetFitMode(LONG n) { m_FontInfo.nFitMode = n < 0 ? 0 : (n > 2 ? 2 : n); }
    void SetFitStrMax(LONG nMax, LONG nMin) { m_FontInfo.nFitStrMax = nMax; m_FontInfo.nFitStrMin = nMin; }
    // In the CSize forms of the fit limits cx carries the maximum and cy the minimum. Neither form
    // checks that the maximum is the larger one.
    void SetFitStrMax(CSize size) { SetFitStrMax(size.cx, size.cy); }
    void SetFitSpMax(LONG nMax, LONG nMin) { m_FontInfo.nFitSpMax = nMax; m_FontInfo.nFitSpMin = nMin; }
    void SetFitSpMax(CSize size) { SetFitSpMax(size.cx, size.cy); }
    // This and SetAddressMode accept only 0 and 1; anything else becomes 0, so 2 does not turn the
    // mode on.
    void SetAspectMode(LONG n) { m_FontInfo.nAspectMode = (n == 0 || n == 1) ? n : 0; }
    void SetAddressMode(LONG n) { m_FontInfo.nAddressMode = (n == 0 || n == 1) ? n : 0; }
    void SetNextAddress(LONG x, LONG y) { m_FontInfo.nNextX = x; m_FontInfo.nNextY = y; }
    void SetNextAddress(CPoint pt) { SetNextAddress(pt.x, pt.y); }
    // Mode 0 selects the plain colour. Gradient and texture settings made earlier stay stored but
    // are no longer the selected mode.
    void SetBodyCol(DWORD dwCol) { Info().lBodyMode = 0; Info().dwBodyCol = dwCol; }
    void SetEdgeCol(DWORD dwCol) { Info().lEdgeMode = 0; Info().dwEdgeCol = dwCol; }
    void SetShadCol(DWORD dwCol) { Info().lShadMode = 0; Info().dwShadCol = dwCol; }
    void SetEdgeType(LONG nType, LONG nSize, LONG nSoftPen);
    void SetShadType(LONG nType, LONG nSize, LONG nSoftSize, LONG nSoftPen);
    void SetBodyGrad(LONG nMode, LONG nPatern, LONG x, LONG y, DWORD dwCol1, DWORD dwCol2);
    void SetEdgeGrad(LONG nMode, LONG nPatern, LONG x, LONG y, DWORD dwCol1, DWORD dwCol2);
    void SetShadGrad(LONG nMode, LONG nPatern, LONG x, LONG y, DWORD dwCol1, DWORD dwCol2);
    // Selects mode 2 for the part and keeps its own copy of the file name, so the caller's buffer
    // may go away after the call. The nMode argument is the texture's own mode, separate from the
    // part mode.
    void SetBodyText(LONG nMode, const char16_t* pszFile);
    void SetEdgeText(LONG nMode, const char16_t* pszFile);
    void SetShadText(LONG nMode, const char16_t* pszFile);
    // The text has no pointer in the settings record; it is passed along at each draw. Changing it
    // therefore needs no ResetConnect.
    void SetString(const char16_t* pszText) { m_strText = pszText; }

    CString GetFontName() const;
    // The getters that return through pointers write to every one of them without a test, so none
    // may be null.
    void GetPos(LONG* px, LONG* py) const { *px = m_FontInfo.nPosX; *py = m_FontInfo.nPosY; }
    CPoint GetPos() const { return CPoint(m_FontInfo.nPosX, m_FontInfo.nPosY); }
    void GetSize(LONG* pHeight, LONG* pWidthPer) const { *pHeight = m_FontInfo.nHeight; *pWidthPer = m_FontInfo.nWidthPer; }
    CSize GetSize() const { return CSize(m_FontInfo.nWidthPer, m_FontInfo.nHeight); }
    void GetEria(LONG* pw, LONG* ph) const { *pw = m_FontInfo.nEriaWidth; *ph = m_FontInfo.nEriaHeight; }
    CSize GetEria() const { return CSize(m_FontInfo.nEriaWidth, m_FontInfo.nEriaHeight); }
    void GetFitStrMax(LONG* pMax, LONG* pMin) const { *pMax = m_FontInfo.nFitStrMax; *pMin = m_FontInfo.nFitStrMin; }
    CSize GetFitStrMax() const { return CSize(m_FontInfo.nFitStrMax, m_FontInfo.nFitStrMin); }
    void GetFitSpMax(LONG* pMax, LONG* pMin) const { *pMax = m_FontInfo.nFitSpMax; *pMin = m_FontInfo.nFitSpMin; }
    CSize GetFitSpMax() const { return CSize(m_FontInfo.nFitSpMax, m_FontInfo.nFitSpMin); }
    void GetNextAddress(LONG* px, LONG* py) const { *px = m_FontInfo.nNextX; *py = m_FontInfo.nNextY; }
    CPoint GetNextAddress() const { return CPoint(m_FontInfo.nNextX, m_FontInfo.nNextY); }
    LONG GetPos_X() const { return m_FontInfo.nPosX; }
    LONG GetPos_Y() const { return m_FontInfo.nPosY; }
    LONG GetSize_Height() const { return m_FontInfo.nHeight; }
    LONG GetSize_WidthPer() const { return m_FontInfo.nWidthPer; }
    LONG GetDir() const { return m_FontInfo.nDir; }
    LONG GetSpace() const { return m_FontInfo.nSpace; }
    LONG GetSpPer() const { return m_FontInfo.nSpPer; }
    LONG GetWeight() const { return m_FontInfo.nWeight; }
    LONG GetItalic() const { return m_FontInfo.nItalic; }
    LONG GetFormat() const { return m_FontInfo.nFormat; }
    LONG GetEria_Width() const { return m_FontInfo.nEriaWidth; }
    LONG GetEria_Height() const { return m_FontInfo.nEriaHeight; }
    LONG GetFitMode() const { return m_FontInfo.nFitMode; }
    LONG GetFitStrMax_Max() const { return m_FontInfo.nFitStrMax; }
    LONG GetFitStrMax_Min() const { return m_FontInfo.nFitStrMin; }
    LONG GetFitSpMax_Max() const { return m_FontInfo.nFitSpMax; }
    LONG GetFitSpMax_Min() const { return m_FontInfo.nFitSpMin; }
    LONG GetNextAddress_X() const { return m_FontInfo.nNextX; }
    LONG GetNextAddress_Y() const { return m_FontInfo.nNextY; }
    LONG GetAddressMode() const { return m_FontInfo.nAddressMode; }
    LONG GetAspectMode() const { return m_FontInfo.nAspectMode; }
    // Reads the copy in DrawInfo. SetAntiScale and SetDefault write the same value to the text
    // settings' copy.
    LONG GetAntiScale() const { return m_FontInfo.DrawInfo.lAntiScale; }

    LONG GetBodyMode() const { return m_FontInfo.DrawInfo.lBodyMode; }
    LONG GetEdgeMode() const { return m_FontInfo.DrawInfo.lEdgeMode; }
    LONG GetShadMode() const { return m_FontInfo.DrawInfo.lShadMode; }
    // Returns the stored colour even when the part is in gradient or texture mode, so check
    // GetBodyMode to learn whether it is in use.
    DWORD GetBodyCol() const { return m_FontInfo.DrawInfo.dwBodyCol; }
    DWORD GetEdgeCol() const { return m_FontInfo.DrawInfo.dwEdgeCol; }
    DWORD GetShadCol() const { return m_FontInfo.DrawInfo.dwShadCol; }
    void GetEdgeType(LONG* pType, LONG* pSize, LONG* pSoftPen) const;
    LONG GetEdgeType_Type() const { return m_FontInfo.DrawInfo.lEdgeType; }
    LONG GetEdgeType_Size() const { return m_FontInfo.DrawInfo.lEdgeSize; }
    LONG GetEdgeType_SoftPen() const { return m_FontInfo.DrawInfo.lEdgeSoftPen; }
    void GetShadType(LONG* pType, LONG* pSize, LONG* pSoftSize, LONG* pSoftPen) const;
    LONG GetShadType_Type() const { return m_FontInfo.DrawInfo.lShadType; }
    LONG GetShadType_Size() const { return m_FontInfo.DrawInfo.lShadSize; }
    LONG GetShadType_SoftSize() const { return m_FontInfo.DrawInfo.lShadSoftSize; }
    LONG GetShadType_SoftPen() const { return m_FontInfo.DrawInfo.lShadSoftPen; }

// Generates seven const getters for one part: one that fills six pointers and one for each single
// field. Part is pasted into the names and field picks the DrawInfo member, so (Body, BodyGrad)
// yields GetBodyGrad, GetBodyGrad_Mode and so on. The macro is undefined after its three uses to
// keep it out of files that include this header.
#define KW_DRAWTEXT_GRAD_GETTERS(Part, field)                                                            \
    void Get##Part##Grad(LONG* pMode, LONG* pPatern, LONG* px, LONG* py, DWORD* pCol1, DWORD* pCol2) const \
    {                                                                                                     \
        const tagGRADINFO& g = m_FontInfo.DrawInfo.field;                                                 \
        *pMode = g.lMode; *pPatern = g.lPatern; *px = g.x; *py = g.y; *pCol1 = g.dwCol1; *pCol2 = g.dwCol2; \
    }                                                                                                     \
    LONG Get##Part##Grad_Mode() const { return m_FontInfo.DrawInfo.field.lMode; }                         \
    LONG Get##Part##Grad_Patern() const { return m_FontInfo.DrawInfo.field.lPatern; }                     \
    LONG Get##Part##Grad_x() const { return m_FontInfo.DrawInfo.field.x; }                                \
    LONG Get##Part##Grad_y() const { return m_FontInfo.DrawInfo.field.y; }                                \
    DWORD Get##Part##Grad_Col1() const { return m_FontInfo.DrawInfo.field.dwCol1; }                       \
    DWORD Get##Part##Grad_Col2() const { return m_FontInfo.DrawInfo.field.dwCol2; }
    KW_DRAWTEXT_GRAD_GETTERS(Body, BodyGrad)
    KW_DRAWTEXT_GRAD_GETTERS(Edge, EdgeGrad)
    KW_DRAWTEXT_GRAD_GETTERS(Shad, ShadGrad)
#undef KW_DRAWTEXT_GRAD_GETTERS

    CString GetBodyText(LONG* pMode) const { *pMode = GetBodyText_Mode(); return m_strBodyText; }
    CString GetEdgeText(LONG* pMode) const { *pMode = GetEdgeText_Mode(); return m_strEdgeText; }
    CString GetShadText(LONG* pMode) const { *pMode = GetShadText_Mode(); return m_strShadText; }
    // Returns the owned string, not the pointer held in DrawInfo, so the result is right even
    // while that pointer is out of date.
    CString GetBodyText_File() const { return m_strBodyText; }
    CString GetEdgeText_File() const { return m_strEdgeText; }
    CString GetShadText_File() const { return m_strShadText; }
    LONG GetBodyText_Mode() const { return m_FontInfo.DrawInfo.BodyText.lMode; }
    LONG GetEdgeText_Mode() const { return m_FontInfo.DrawInfo.EdgeText.lMode; }
    LONG GetShadText_Mode() const { return m_FontInfo.DrawInfo.ShadText.lMode; }
    CString GetString() const { return m_strText; }
    // Gives access to the member itself, the box that both draw calls fill, so writing through the
    // reference changes the object and the next draw may change what the caller sees.
    CBox& GetDispEria() { return m_DispEria; }

    // 1 when no family has the name (or the lookup cannot run), 0 when it exists.
    int CheckFontName(HWND hWnd, const char16_t* pszFace);
    // Passes the settings record itself together with the current text. The file name pointers in
    // it must be up to date at this point.
    int DrawFrame(HWND hWnd, CKWFrameBuffer* pFb);
    int DrawFrameEria(HWND hWnd, CKWFrameBuffer* pFb, CBox& boxArea, CBox& boxBody, CBox& boxEdge, CBox& boxShad);
    // Call this after assigning a texture string directly, since the assignment may move the
    // buffer DrawInfo points into. It refreshes only the parts whose mode is 2.
    void ResetConnect();

    // 1 or 0; never throw.
    int Write(CFile* pFile);
    // A result of 0 does not mean the object is unchanged: settings and some strings may already
    // have been replaced.
    int Read(CFile* pFile);
    void Serialize(CArchive& ar) override;

    // The settings as the layout and the record see them.
    tagKWFONTINFO m_FontInfo;
    CString m_strText;
    // These three own the names that DrawInfo points at. SetBodyText and its siblings keep both
    // sides in step, while direct assignment does not.
    CString m_strBodyText;
    CString m_strEdgeText;
    CString m_strShadText;
    // Result of drawing, not a setting: it is copied with the object but is not part of the stored
    // record, and Read leaves it alone.
    CBox m_DispEria;

private:
    // Works only on a non-const object, so the const getters spell out m_FontInfo.DrawInfo
    // instead.
    tagKWBWDRAWINFO& Info() { return m_FontInfo.DrawInfo; }
    void CopyFrom(const CDrawText& src);
    // Must be the last step of whatever replaces m_FontInfo as a whole or reassigns the strings,
    // because either can leave the pointers aimed elsewhere.
    void AimAll();
};
