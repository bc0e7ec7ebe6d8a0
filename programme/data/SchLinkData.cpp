/*
 * Reads a small CSV file into a fixed grid of texts and hands out its cells whole or split at the
 * first backslash. Load needs m_strFolder and m_strName set; it empties the grid and passes each
 * line to ParseLine, which uses the leading row number to place the fields.
 */
#include "programme/data/SchLinkData.h"

#include "platform/CrtNumbers.h"
#include "platform/File.h"
#include "platform/LocalPathScope.h"
#include "programme/data/QvsTextFiles.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"

void CSchLinkData::Clear()
{
    for (auto& row : m_cells)
        for (CString& cell : row) cell.Empty();
}

void CSchLinkData::ParseLine(const CString& strLine)
{
    // The limit of 1 + kCells keeps c - 1 below within the row.
    const std::vector<CString> fields = qvs::SplitCsvFields(strLine.str(), 1 + kCells);
    if (fields.empty()) return;
    CString strRow = fields[0];
    strRow.Trim();
    if (strRow.IsEmpty() || strRow.GetLength() > 2 || strRow[0] < u'0' || strRow[0] > u'9') return;
    const int nRow = _wtoi(strRow);
    // Row numbers count from 1: a line starting with 1 fills m_cells[0].
    if (nRow < 1 || nRow > kRows - 1) return;
    for (size_t c = 1; c < fields.size(); ++c) {
        CString strCell = fields[c];
        strCell.Trim();
        m_cells[nRow - 1][c - 1] = strCell;
    }
}

int CSchLinkData::Load()
{
    if (m_strFolder.IsEmpty() || m_strName.IsEmpty()) return 0;
    Clear();
    CString strPath;
    strPath.Format(u"%s%s.DAT", m_strFolder.GetString(), m_strName.GetString());
    const kw::CLocalPathScope scope(strPath, true);   // the look and the open resolve it once
    // A missing or oversized file still answers 1, with the grid empty; 0 means only that folder
    // or name was not set.
    if (!scope.IsPlainFileWithin(kMaxFileBytes)) return 1;
    CKwTextFile file;
    if (!CVyrFiles::FileOpenR(&file, strPath)) return 1;
    CString strLine;
    while (CVyrFiles::FileReadString(&file, strLine)) ParseLine(strLine);
    CVyrFiles::FileClose(&file);
    return 1;
}

CString CSchLinkData::GetCell(int nRow, int nCell) const
{
    // GetCellHead and GetCellTail rely on this range check.
    return nRow >= 0 && nRow < kRows && nCell >= 0 && nCell < kCells ? m_cells[nRow][nCell] : CString();
}

CString CSchLinkData::GetCellHead(int nRow, int nCell) const
{
    CString s = GetCell(nRow, nCell);
    const int n = s.Find(u'\\');
    if (n >= 0) s = s.Left(n);
    s.MakeUpper();
    return s;
}

// Only the first backslash divides: "ab\c\1" has the head "AB" and the tail "C\1".
CString CSchLinkData::GetCellTail(int nRow, int nCell) const
{
    CString s = GetCell(nRow, nCell);
    const int n = s.Find(u'\\');
    if (n >= 0) s = s.Mid(n + 1);
    s.MakeUpper();
    return s;
}
