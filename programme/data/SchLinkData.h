#pragma once
// A schedule-link file "<name>.DAT": 100 rows of 7 cells, each cell a
// broadcast as the programme folder's name, a backslash and the broadcast
// folder's name. A line is the row number (1 to 99) and the row's cells as
// CSV fields; a later line of a row replaces only the cells it carries.
//
// The file comes from another workstation: it is read only within a size
// bound, a line with a bad row number is skipped, and nothing reaches
// outside the table.

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CSchLinkData {
public:
    static constexpr int kRows = 100;
    static constexpr int kCells = 7;
    static constexpr ULONGLONG kMaxFileBytes = 1024 * 1024;

    CSchLinkData() = default;
    virtual ~CSchLinkData() = default;

    void Clear();
    // 0 for an empty folder or name; otherwise 1, an empty table when the
    // file cannot be read.
    int Load();
    CString GetFileTitle() const { return m_strName; }
    // Empty outside rows 0 to 99 and cells 0 to 6.
    CString GetCell(int nRow, int nCell) const;
    // The cell's text before (head) or after (tail) its first backslash,
    // the whole text without one, upper-cased.
    CString GetCellHead(int nRow, int nCell) const;
    CString GetCellTail(int nRow, int nCell) const;

    // ---- set by the owner
    CString m_strFolder;   // ends with a backslash
    CString m_strName;     // the file's name without ".DAT"

private:
    void ParseLine(const CString& strLine);

    CString m_cells[kRows][kCells];
};
