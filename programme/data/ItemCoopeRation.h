#pragma once
// The item-link file "ITEMLINK.DAT": one line per programme linked to a
// programme code, with its sub code, name, number of linked entries, the
// eight output-line flags and the location the entry belongs to. One file
// may serve several locations of the store.
//
// The file comes from any workstation: it is read only within a size and
// an entry bound, each line splits into at most 13 fields, and blank lines
// are no entries. A name holding a comma or a double quote cannot be
// stored (it would shift every later column when read back), so the
// changes refuse it. A save replaces the file whole, its lines sorted on
// their first 10 bytes.

#include <cstddef>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CQvsScSelectInit;

class CItemCoopeRation {
public:
    static constexpr int kColumns = 13;
    static constexpr int kLineGroup = 4;
    static constexpr ULONGLONG kMaxFileBytes = 4 * 1024 * 1024;
    // Far beyond the programmes of a store; bounds what a file can cost.
    static constexpr size_t kMaxEntries = 50000;

    CItemCoopeRation() = default;
    virtual ~CItemCoopeRation() = default;
    CItemCoopeRation(const CItemCoopeRation&) = delete;
    CItemCoopeRation& operator=(const CItemCoopeRation&) = delete;

    void SetEngine(const CQvsScSelectInit* pEngine) { m_pEngine = pEngine; }
    void Clear();
    int FileExists() const;
    // 1 when the file was read or is missing (an empty table).
    int Load();
    // 0 with the error text set.
    int Save();
    CString GetFolder() const { return m_strItemLinkFolder; }
    CString GetErrorText() const { return m_strErrorText; }
    // Entries: as far as every column reaches.
    int GetCount() const;

    // ---- queries; an entry belongs to the location when the location
    // path is empty or equals the entry's location (case aside) once
    // NormalizeLocationPath has matched the trailing backslash.
    CString NormalizeLocationPath() const;
    int FindProgram(const CString& strName) const;
    // Whether entry n (within the count) belongs to the location.
    bool BelongsToLocation(int n) const { return n >= 0 && n < GetCount() && Belongs(n); }
    int FindEntry(const CString& strCode, const CString& strSubCode) const;
    CString GetFormattedId(int n) const;
    CString GetItemName(int n) const;
    CString GetEntry(int n) const;
    CString GetProgramName(int n) const;
    CString GetLineFlagA(int k, int n) const;
    CString GetLineFlagB(int k, int n) const;
    CString GetLocationName(const CString& strCode, const CString& strSubCode) const;

    // ---- changes; 0 for a name holding "," or a double quote.
    int AddEntry(const CString& strName, const CString& strCode, const CString& strSubCode, int nCount,
                 const CString& strT1A, const CString& strT1B, const CString& strT2A, const CString& strT2B,
                 const CString& strT3A, const CString& strT3B, const CString& strT4A, const CString& strT4B,
                 const CString& strLocation);
    int UpdateEntry(const CString& strName, const CString& strNewName, const CString& strCode,
                    const CString& strSubCode, int nCount, const CString& strT1A, const CString& strT1B,
                    const CString& strT2A, const CString& strT2B, const CString& strT3A, const CString& strT3B,
                    const CString& strT4A, const CString& strT4B, const CString& strLocation);
    int RemoveEntry(const CString& strCode, const CString& strSubCode);

    int ReadLines(const CString& strPath);
    void ParseLine(const CString& strLine);
    void BuildText(CString& strText) const;

    // ---- set by the owner
    CString m_strLocationPath;
    CString m_strItemLinkFolder;   // ends with a backslash

    // The file's lines as read and the entries' columns.
    CStringArray m_arrLines;
    CStringArray m_arrColumns[kColumns];

private:
    int CodeWidth() const;
    bool Belongs(int n) const;
    CString Column(int nColumn, int n) const;
    void SetEntry(size_t n, const CString* pValues);
    CString FilePath() const { return m_strItemLinkFolder + u"ITEMLINK.DAT"; }

    const CQvsScSelectInit* m_pEngine = nullptr;
    CString m_strErrorText;
};
