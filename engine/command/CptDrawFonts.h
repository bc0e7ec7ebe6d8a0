#pragma once
// The engine's font lists: the installed families as the system reports
// them, the hand-made font list with its two class levels, the fonts that
// get automatic proportional spacing, and the canvas fonts the program
// carries, placed at the head of the lists.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCptDrawFonts {
public:
    // Families in the order the system reported them.
    std::vector<ENUMLOGFONTW> m_List;

    void Load(const char16_t* pszFontList, const char16_t* pszAutoPropList, int bSort);
    void LoadEnumFont();
    void LoadFontList(const char16_t* pszPath, int bSort);
    void LoadAutoPropFontList(const char16_t* pszPath);

    CStringArray* GetFaceNameList() { return &m_arrFaceName; }
    CStringArray* GetFontList() { return &m_arrFontList; }
    int64_t GetFontListCount() const { return int64_t(m_arrName.size()); }
    // An empty string outside 0..count-1.
    CString GetFontListName(int64_t nIndex) const { return Entry(m_arrName, nIndex); }
    CString GetFontListClass1(int64_t nIndex) const { return Entry(m_arrClass1, nIndex); }
    CString GetFontListClass2(int64_t nIndex) const { return Entry(m_arrClass2, nIndex); }
    // Exact and case-sensitive.
    int CheckAutoProp(const char16_t* pszName) const;

    // Ascending by the locale's case-insensitive collation; a selection sort
    // that swaps the first of equal strings in.
    static void StringSort(CStringArray& arr);
    // The key StringSort orders by: texts with equal keys collate equal.
    static std::wstring CollationKeyNoCase(const CString& str);
    static int EnumFontFamiliesExProc(const ENUMLOGFONTW* pelf, const NEWTEXTMETRICW* pntm, DWORD dwFontType,
                                      LPARAM lParam);

private:
    void AppendCanvasFontList();
    static CString Entry(const CStringArray& arr, int64_t nIndex)
    {
        return nIndex >= 0 && nIndex < int64_t(arr.size()) ? arr[size_t(nIndex)] : CString();
    }

    CStringArray m_arrFaceName;
    CStringArray m_arrFontList;
    CStringArray m_arrClass1;
    CStringArray m_arrClass2;
    CStringArray m_arrName;
    CStringArray m_arrAutoProp;
};
