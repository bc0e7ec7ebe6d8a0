#pragma once
// CDrawRuby: a reading laid beside the base characters [Start, End) of a
// text block, made of small characters of its own. The block owns its
// runs and keeps them linked to their base characters as it is edited.

#include <cstdint>
#include <vector>

#include "engine/primitives/DblGeometry.h"
#include "engine/primitives/DrawChar.h"

class CDrawRuby : public CObject {
    DECLARE_SERIAL(CDrawRuby)
public:
    CDrawRuby();
    CDrawRuby(const CDrawRuby& src);
    CDrawRuby& operator=(const CDrawRuby&) = delete;
    ~CDrawRuby() override;

    int GetStart() const { return m_nStart; }
    void SetStart(int n) { m_nStart = n; }
    int GetEnd() const { return m_nEnd; }
    void SetEnd(int n) { m_nEnd = n; }
    int GetPosition() const { return m_nPosition; }
    void SetPosition(int n) { m_nPosition = n; }
    int GetJustfied() const { return m_nJustfied; }
    void SetJustfied(int n) { m_nJustfied = n; }
    int GetFitting() const { return m_nFitting; }
    void SetFitting(int n) { m_nFitting = n; }
    // Kept in (0, 1]: 0 or less reads as 1.
    void SetAutoFontSize(double d);
    double GetAutoFontSize() const { return m_dAutoFontSize; }
    int GetOffsetX() const { return m_nOffsetX; }
    void SetOffsetX(int n) { m_nOffsetX = n; }
    int GetOffsetY() const { return m_nOffsetY; }
    void SetOffsetY(int n) { m_nOffsetY = n; }
    int GetLinkProperty() const { return m_nLinkProperty; }
    void SetLinkProperty(int n) { m_nLinkProperty = n; }
    int GetLinkStyle() const { return m_nLinkStyle; }
    void SetLinkStyle(int n) { m_nLinkStyle = n; }

    std::vector<CDrawChar*>& GetDrawCharArray() { return m_aChar; }
    int64_t GetDrawCharSize() const { return int64_t(m_aChar.size()); }
    // Raises the invalid-argument exception outside the run.
    CDrawChar* GetDrawChar(int64_t i) const;
    // Appended and owned from now on.
    int AddChar(CDrawChar* pChar);

    CString GetText() const;

    // Read from the first character: a run without characters raises the
    // invalid-argument exception.
    CString GetFontName() const { return GetDrawChar(0)->GetFontName(); }
    int GetFontProp() const { return GetDrawChar(0)->GetPropMode(); }
    long GetFontSize() const { return long(GetDrawChar(0)->GetSize()); }
    double GetFontWidthPer() const { return GetDrawChar(0)->GetWidthPer(); }
    long GetFontHeightPer() const { return long(GetDrawChar(0)->GetHeightPer()); }
    int GetFontBold() const { return GetDrawChar(0)->GetBold(); }
    int GetFontItalic() const { return GetDrawChar(0)->GetItalic(); }
    long GetSpace() const { return GetDrawChar(0)->GetSpace(); }
    long GetSpCodePer() const { return GetDrawChar(0)->GetSpCodePer(); }
    long GetBaseAddX() const { return GetDrawChar(0)->GetBaseAddX(); }
    long GetBaseAddY() const { return GetDrawChar(0)->GetBaseAddY(); }
    long GetSuperPos() const { return GetDrawChar(0)->GetSuperPos(); }
    long GetOrientation() const { return GetDrawChar(0)->GetOrientation(); }
    int GetVisible() const { return GetDrawChar(0)->GetVisibleFlag(); }

    // Every character of the run; no spacing rule and no size clamp.
    void RenewChar(int nKind, long nValue, const char16_t* psz, CDrawChar* pTemplate);
    void SetFontName(const char16_t* psz) { RenewChar(4, 0, psz, nullptr); }
    void SetFontProp(int n) { RenewChar(21, n, nullptr, nullptr); }
    void SetFontSize(long n, int nRelative) { RenewChar(nRelative ? 15 : 5, n, nullptr, nullptr); }
    void SetFontWidthPer(long n, int nRelative) { RenewChar(nRelative ? 16 : 6, n, nullptr, nullptr); }
    void SetFontHeightPer(long n, int nRelative) { RenewChar(nRelative ? 17 : 7, n, nullptr, nullptr); }
    void SetFontBold(int n) { RenewChar(8, n, nullptr, nullptr); }
    void SetFontItalic(int n) { RenewChar(9, n, nullptr, nullptr); }
    void SetSpace(long n, int nRelative) { RenewChar(nRelative ? 19 : 11, n, nullptr, nullptr); }
    void SetSpCodePer(long n) { RenewChar(12, n, nullptr, nullptr); }
    void SetBaseAdd(long x, long y) { RenewChar(0, x, nullptr, nullptr); RenewChar(1, y, nullptr, nullptr); }
    void SetBaseAddX(long n, int nRelative) { RenewChar(nRelative ? 2 : 0, n, nullptr, nullptr); }
    void SetBaseAddY(long n, int nRelative) { RenewChar(nRelative ? 3 : 1, n, nullptr, nullptr); }
    void SetSuperPos(long n) { RenewChar(10, n, nullptr, nullptr); }
    void SetOrientation(long n, int nRelative) { RenewChar(nRelative ? 18 : 13, n, nullptr, nullptr); }
    void SetVisible(int n) { RenewChar(20, n, nullptr, nullptr); }
    void SetChar(CDrawChar* pTemplate) { RenewChar(14, 0, nullptr, pTemplate); }

    // One attribute kind on one character; bClamp keeps a stepped size from
    // crossing zero.
    static void ApplyKind(CDrawChar& c, int nKind, long nValue, const char16_t* psz, const CDrawChar* pTemplate,
                          bool bClamp);
    // The union of the characters' ink boxes; all zero without characters.
    tagDBLRECT GetRect() const;
    void Move(double dx, double dy);
    // Inside an ink box, its right and bottom edges excluded.
    int HitTest(POINT pt) const;

private:
    int m_nStart;
    int m_nEnd;
    int m_nPosition;
    int m_nJustfied;
    int m_nFitting;
    double m_dAutoFontSize;
    int m_nOffsetX;
    int m_nOffsetY;
    int m_nLinkProperty;
    int m_nLinkStyle;
    std::vector<CDrawChar*> m_aChar;
};
