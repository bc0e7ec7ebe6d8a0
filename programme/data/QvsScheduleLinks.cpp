// The engine's lists of broadcasts named by schedule-link files.

#include "programme/data/QvsScSelectInit.h"

#include <string>
#include <unordered_set>

#include "programme/data/QvsFiles.h"
#include "programme/data/SchLinkData.h"

namespace {

// Key for the duplicate check: paths that differ only in case fold to the same text.
std::u16string Folded(const CString& s)
{
    CString strUpper(s);
    strUpper.MakeUpper();
    return strUpper.str();
}

// The length test refuses a bare ".DAT", which would leave an empty name once the extension is cut
// off.
bool HasDatExtension(const CString& strName)
{
    return strName.GetLength() > 4 && strName.Right(4).CompareNoCase(u".DAT") == 0;
}

} // namespace

// Rebuilds both lists from nothing, so it can be called again after the link files change.
void CQvsScSelectInit::LoadScheduleLinks()
{
    m_arrScheduleLinks.clear();
    m_arrMarkedScheduleLinks.clear();
    // One set per list: a broadcast appears once in each list at most, but may stand in both.
    std::unordered_set<std::u16string> listed[2];
    for (const CString& strFolder : m_arrScFolder) {
        CStringArray files;
        ListFolderFiles(strFolder, files);
        // The first entry is the folder itself.
        for (size_t i = 1; i < files.size(); ++i) {
            const CString strName = GetFileNamePart(files[i]);
            if (!HasDatExtension(strName)) continue;
            CSchLinkData data;
            data.m_strFolder = strFolder;
            data.m_strName = strName.Left(strName.GetLength() - 4);
            // Load answers 0 here only for an empty folder text. A file that cannot be read gives
            // an empty grid and adds nothing.
            if (!data.Load()) continue;
            const int nList = data.GetFileTitle().CompareNoCase(m_settings.strUxlDivColorChange) == 0 ? 1 : 0;
            CStringArray& list = nList == 1 ? m_arrMarkedScheduleLinks : m_arrScheduleLinks;
            for (int nRow = 0; nRow < CSchLinkData::kRows; ++nRow) {
                for (int nCell = 0; nCell < CSchLinkData::kCells; ++nCell) {
                    if (data.GetCell(nRow, nCell).IsEmpty()) continue;
                    const CString strHead = data.GetCellHead(nRow, nCell), strTail = data.GetCellTail(nRow, nCell);
                    // A cell such as "\12" has no head and "AB\" no tail; neither names a
                    // broadcast.
                    if (strHead.IsEmpty() || strTail.IsEmpty()) continue;
                    CString strPath;
                    // strFolder must end in a backslash. Cell "ab\12" in "D:\SC\" becomes
                    // "D:\SC\AB\12".
                    strPath.Format(u"%s%s\\%s", strFolder.GetString(), strHead.GetString(), strTail.GetString());
                    if (listed[nList].insert(Folded(strPath)).second) list.push_back(strPath);
                }
            }
        }
    }
}

// Answers 1 for a link in the ordinary list, 2 for one only in the marked list, and 0 for neither
// or for variant 4.
int CQvsScSelectInit::GetScheduleLinkState(const CString& strPath) const
{
    if (m_settings.nProgManagementFlag == 4) return 0;
    CString s(strPath);
    // The links are built without a closing backslash, so one is removed from the path before
    // comparing.
    if (!s.IsEmpty() && s[s.GetLength() - 1] == u'\\') s = s.Left(s.GetLength() - 1);
    const auto holds = [&](const CStringArray& list) {
        for (const CString& strLink : list)
            if (strLink.CompareNoCase(s) == 0) return true;
        return false;
    };
    if (holds(m_arrScheduleLinks)) return 1;
    return holds(m_arrMarkedScheduleLinks) ? 2 : 0;
}
