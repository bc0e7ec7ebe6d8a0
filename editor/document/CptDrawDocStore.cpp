// The document's scene-store and schedule saves. This editor writes no
// scene-store file set and sends no notices: every save answers 0 after
// one log line, so a run that reaches them stops at the first.
#include "editor/document/CptDrawDoc.h"

#include "editor/app/CptDrawApp.h"
#include "editor/document/CptDrawDocInternal.h"
#include "platform/MessageBox.h"

namespace {

CString StoreFolderWithSeparator(const CString& strFolder)
{
    if (strFolder.IsEmpty() || strFolder.Right(1) == u"\\") return strFolder;
    return strFolder + u"\\";
}

int StoreSaveRefused(const char16_t* pszWhat)
{
    CString strLine;
    strLine.Format(u"%s = 0 (no scene store in this editor)", pszWhat);
    DocLog(0, strLine);
    return 0;
}

} // namespace

CString CCptDrawDoc::GetComposedName() const
{
    CString strName = StoreFolderWithSeparator(m_strStoreRoot);
    if (m_nOpenMode != 3) return strName;
    if (!m_strScheduleLocation.IsEmpty()) strName += m_strScheduleLocation + u"\\";
    strName += m_strScheduleProgram + u"\\";
    strName += m_strScheduleBroadcast + u"\\";
    return strName;
}

int CCptDrawDoc::SaveDatQvs(int, int, int) { return StoreSaveRefused(u"SaveDatQvs"); }

int CCptDrawDoc::SaveDatSchedule(int, int, int, int) { return StoreSaveRefused(u"SaveDatSchedule"); }

int CCptDrawDoc::GetScheduleFreeAddr(int, int* pnArea, int* pnNumber)
{
    if (pnArea != nullptr) *pnArea = -1;
    if (pnNumber != nullptr) *pnNumber = -1;
    if (m_nSchedulePage < 0) {
        AfxMessageBox(u"無効なページです。", MB_OK);
        return 0;
    }
    return StoreSaveRefused(u"GetScheduleFreeAddr");
}

int CCptDrawDoc::AppendItemData(int, int, int) { return StoreSaveRefused(u"AppendItemData"); }

int CCptDrawDoc::SaveAddPlayList(int, int, int) { return StoreSaveRefused(u"SaveAddPlayList"); }

void CCptDrawDoc::SendQvsCommand(int, int, int) {}
