// The engine's selection windows and its notices of changed programme
// data: window messages to the host and ZIV update notices to the other
// workstations.

#include "programme/data/QvsScSelectInit.h"

#include "platform/WinPath.h"
#include "programme/data/QvsSelectWindow.h"
#include "system/base/VyrLog.h"
#include "system/net/CptTCPIP.h"

#include <filesystem>

namespace {

// The static lives inside the function, so it is constructed at the first call and is ready even
// if a factory is registered while other static objects are still being initialised.
QVSSELECTWINDOWFACTORY& Factory()
{
    static QVSSELECTWINDOWFACTORY s_factory;
    return s_factory;
}

// Window slot and dialog template of a variant.
struct WINDOW_DEF { int nSlot; int nTemplate; };
// Variants other than 3, 4 and 5 share slot 0, so variants 1 and 2, for example, get the same
// basic window. The slot indexes m_pWindows, and OpenWindow and ScSelectOpen branch on it instead
// of on the variant.
WINDOW_DEF WindowOf(int nVariant)
{
    switch (nVariant) {
    case 3: return {1, IDD_QVS_FILESELECT_DATE};
    case 4: return {2, IDD_QVS_FILESELECT_TX};
    case 5: return {3, IDD_QVS_FILESELECT_ABC};
    default: return {0, IDD_QVS_FILESELECT};
    }
}

constexpr int kNoticeNumber = 3027;
constexpr int kNoticeKind = 7170;

bool IsFolder(const CString& strPath)
{
    // The error_code overload keeps is_directory from throwing; a missing or unreadable path
    // simply counts as no folder.
    std::error_code ec;
    return std::filesystem::is_directory(kw::LocalPath(strPath), ec);
}

CString Joined(const CString& strFolder, const CString& strName)
{
    // Emptiness is tested first because the last character of an empty text must not be indexed.
    // "D:\SC" and "D:\SC\" joined with "P1" both give "D:\SC\P1".
    if (strFolder.IsEmpty() || strFolder[strFolder.GetLength() - 1] != u'\\') return strFolder + u"\\" + strName;
    return strFolder + strName;
}

} // namespace

void QvsSetSelectWindowFactory(QVSSELECTWINDOWFACTORY fnFactory) { Factory() = std::move(fnFactory); }

// An empty rights list offers nothing, and a first entry of -1 offers every location. Otherwise a
// location with number 7 needs a non-zero m_arrRights[7]; a number past the end of the list is
// refused. A position without a number is judged as number 0.
bool CQvsScSelectInit::IsOffered(size_t nPosition) const
{
    if (m_arrRights.empty()) return false;
    if (m_arrRights[0] == static_cast<UINT>(-1)) return true;
    // Rights are indexed by location number, in every variant.
    const UINT nNumber = nPosition < m_arrNumber.size() ? m_arrNumber[nPosition] : 0;
    return nNumber < m_arrRights.size() && m_arrRights[nNumber] != 0;
}

// Never creates a window: the answer is null until OpenWindow has filled the slot. The engine
// keeps ownership of what is returned.
IQvsSelectWindow* CQvsScSelectInit::GetOpenWindow(int nVariant) const
{
    return m_pWindows[WindowOf(nVariant).nSlot].get();
}

// Creates the window of a slot once and returns the same object afterwards. The locations are
// handed over only at creation, so later changes to the location lists or rights do not reach a
// window that already exists.
IQvsSelectWindow* CQvsScSelectInit::OpenWindow(int nVariant)
{
    const WINDOW_DEF def = WindowOf(nVariant);
    std::unique_ptr<IQvsSelectWindow>& pWindow = m_pWindows[def.nSlot];
    if (pWindow) return pWindow.get();
    // Calling an empty std::function would throw, so a missing factory is answered with null. The
    // slot stays empty then, as it does when the factory returns null, and the next opening tries
    // again.
    if (!Factory()) return nullptr;
    pWindow.reset(Factory()(def.nTemplate, this));
    if (!pWindow) return nullptr;
    // nOffered counts the locations passed on, which differs from i once one is hidden. With
    // positions 0, 2 and 3 offered and m_nDefaultDbPos 3, nDefaultPosition becomes 2.
    int nDefaultPosition = -1, nOffered = 0;
    for (size_t i = 0; i < m_arrFolder.size(); ++i) {
        if (!IsOffered(i)) continue;
        // The folder list sets the number of locations; the parallel lists may be shorter, and
        // their missing entries become empty texts or 0.
        const CString strSc = i < m_arrScFolder.size() ? m_arrScFolder[i] : CString();
        const CString strName = i < m_arrName.size() ? m_arrName[i] : CString();
        UINT nNumber = 0;
        if (def.nSlot == 3)
            nNumber = i < m_arrNumber2.size() ? m_arrNumber2[i] : 0;
        else if (def.nSlot != 1)
            nNumber = i < m_arrNumber.size() ? m_arrNumber[i] : 0;
        pWindow->AddLocation(m_arrFolder[i], strSc, strName, nNumber);
        if (static_cast<int>(i) == m_nDefaultDbPos) nDefaultPosition = nOffered;
        ++nOffered;
    }
    if (def.nSlot == 1) {
        // The date window knows only the offered locations, so the initial
        // one is found among them; hidden, the first stands in.
        pWindow->SetDefaultPath(nDefaultPosition < 0 ? 0 : nDefaultPosition);
    } else if (def.nSlot != 3) {
        // Slots 0 and 2 take a location number here, not a list position. Slot 3 gets no start-up
        // call.
        pWindow->SetDefaultPath(m_nUserLocation);
    }
    return pWindow.get();
}

CString CQvsScSelectInit::ScSelectOpen()
{
    CString strMsg;
    strMsg.Format(u"CQvsScSelectInit::ScSelectOpen モード設定(0:送出、1:スケジュール登録)[%d] デフォルトの系統[%s]", m_nMode,
                  m_strDefaultLine.GetString());
    LogLine(0, 5, u"", strMsg);
    // After a failed set-up the caller gets the same empty path as after a cancelled selection;
    // only the log tells the two apart.
    if (m_nInitFailed) {
        LogLine(2, 5, u"", u"CQvsScSelectInit::ScSelectOpen : 環境ファイルの読み込み失敗の為、処理継続不可");
        return CString();
    }
    const int nVariant = m_settings.nProgManagementFlag;
    const int nSlot = WindowOf(nVariant).nSlot;
    if (nSlot == 0) {
        strMsg.Format(u"CQvsScSelectInit::ScSelectOpen InitDbPos:%d DefaultProg:%s", m_nDefaultDbPos,
                      m_settings.strDefaultProgram.GetString());
        LogLine(0, 5, u"", strMsg);
    }
    IQvsSelectWindow* pWindow = OpenWindow(nVariant);
    if (!pWindow) {
        strMsg.Format(u"CQvsScSelectInit::ScSelectOpen : 選択画面[%d]を作成できません", WindowOf(nVariant).nTemplate);
        LogLine(2, 5, u"", strMsg);
        return CString();
    }
    // Set at every opening, not just at creation, because the window is reused and m_nSelectMode
    // may have changed since.
    if (nSlot == 1) pWindow->SetSelectMode(m_nSelectMode);
    // Kept so that slots 2 and 3 can put the flag back when no path was chosen. A value changed
    // while the window runs survives there only if DoModal returns 1; slots 0 and 1 leave the flag
    // as it is.
    const int nKeptScPageMaxFlag = m_nWorkScPageMaxFlag;
    CString strPath;
    if (pWindow->DoModal() == 1)
        strPath = pWindow->GetSelectPath();
    else if (nSlot == 2 || nSlot == 3)
        m_nWorkScPageMaxFlag = nKeptScPageMaxFlag;
    strMsg.Format(u"CQvsScSelectInit::ScSelectOpen 戻り値のパス:%s", strPath.GetString());
    LogLine(0, 5, u"", strMsg);
    return strPath;
}

// Asks the existing window and opens none, so the answer is empty before the first ScSelectOpen.
// Variant 4 also needs nOpenSelectSystem to be 1.
CString CQvsScSelectInit::ScSelectOpenSystem()
{
    const int nVariant = m_settings.nProgManagementFlag;
    if (nVariant == 5 && m_pWindows[3]) return m_pWindows[3]->GetSelectSystem();
    if (nVariant == 4 && m_settings.nOpenSelectSystem == 1 && m_pWindows[2]) return m_pWindows[2]->GetSelectSystem();
    return CString();
}

void CQvsScSelectInit::ScSelectOpenSystemClear()
{
    if (m_settings.nProgManagementFlag == 5 && m_pWindows[3]) m_pWindows[3]->ClearSelectSystem();
}

void CQvsScSelectInit::QvsMstUpdateData(const CString& strPath)
{
    LogLine(0, 5, u"", u"CQvsScSelectInit::QvsMstUpdateData");
    m_strQvsMstUpdatePath = strPath;
}

// The paths are stored before the message is posted, because the message carries only zeros and
// the paths are held in the member. A message number of 0 turns off the posting, but the list is
// still replaced.
void CQvsScSelectInit::NoticeUpdateEventEx(const CStringArray& arrPaths)
{
    LogLine(0, 5, u"", u"CQvsScSelectInit::NoticeUpdateEventEx");
    m_arrEventExDatUpdatePath = arrPaths;
    if (m_uEventExUpdateMsg != 0) PostMessage(m_hWnd, m_uEventExUpdateMsg, 0, 0);
}

void CQvsScSelectInit::NoticeNewProgBroadCast(const CStringArray& arrPaths)
{
    LogLine(0, 5, u"", u"CQvsScSelectInit::NoticeNewProgBroadCast");
    m_arrNewProgBroadCastPath = arrPaths;
    if (m_uNewProgBroadCastMsg != 0) PostMessage(m_hWnd, m_uNewProgBroadCastMsg, 0, 0);
}

// Keeps the folders that exist, in the order of m_arrUsedLines. Location "D:\SC", programme "P1",
// broadcast "0001" and line "T1A" give "D:\SC\P1\0001.T1A\"; the dot is added here, so the used
// lines must be held without it.
void CQvsScSelectInit::CollectLineFolders(const CString& strLocation, const CString& strProgram,
                                          const CString& strBroadcast, CStringArray& list) const
{
    const CString strFolder = Joined(Joined(strLocation, strProgram), strBroadcast);
    for (const CString& strLine : m_arrUsedLines) {
        const CString strCandidate = strFolder + u"." + strLine + u"\\";
        if (IsFolder(strCandidate)) list.push_back(strCandidate);
    }
}

void CQvsScSelectInit::NoticeUpdateEventEx(const CString& strLocation, const CString& strProgram,
                                           const CString& strBroadcast)
{
    CStringArray list;
    CollectLineFolders(strLocation, strProgram, strBroadcast, list);
    LogLine(0, 5, u"", u"CQvsScSelectInit::NoticeUpdateEventEx");
    // When no line folder exists, the list becomes empty and the message is posted all the same.
    m_arrEventExDatUpdatePath = std::move(list);
    if (m_uEventExUpdateMsg != 0) PostMessage(m_hWnd, m_uEventExUpdateMsg, 0, 0);
}

// Fills a list of its own and posts a message of its own, so it leaves the paths of
// NoticeUpdateEventEx untouched.
void CQvsScSelectInit::NoticeNewProgBroadCast(const CString& strLocation, const CString& strProgram,
                                              const CString& strBroadcast)
{
    CStringArray list;
    CollectLineFolders(strLocation, strProgram, strBroadcast, list);
    LogLine(0, 5, u"", u"CQvsScSelectInit::NoticeNewProgBroadCast");
    m_arrNewProgBroadCastPath = std::move(list);
    if (m_uNewProgBroadCastMsg != 0) PostMessage(m_hWnd, m_uNewProgBroadCastMsg, 0, 0);
}

// The sub-code decides how much of the path the text names: down to the code folder for 0, 2 and
// 3, only the date folder for 1 and 4. A backslash is always added to strLocation, so it is
// expected without one.
void CQvsScSelectInit::SendUpdateNotice(int nSubCode, const CString& strLocation, int nDate, int nCode, int nNewCode)
{
    const CString strFolder = strLocation + u"\\";
    CString strText;
    switch (nSubCode) {
    case 0: case 2: case 3:
        strText.Format(u"%s%08d\\%04d\\", strFolder.GetString(), nDate, nCode);
        break;
    case 1: case 4:
        strText.Format(u"%s%08d\\", strFolder.GetString(), nDate);
        break;
    case 5:
        // The new code follows the path after a comma: nCode 12 and nNewCode 34 end the text with
        // "\0012\,0034".
        strText.Format(u"%s%08d\\%04d\\,%04d", strFolder.GetString(), nDate, nCode, nNewCode);
        break;
    default:
        // An unknown sub-code sends nothing and logs nothing; a missing notifier below ends the
        // call just as quietly.
        return;
    }
    if (!m_pNotifier) return;
    m_pNotifier->TcpipQvsCommSend(strFolder, m_dwIP, kNoticeNumber, kNoticeKind, 0, 0, nSubCode, 0, 0, 0, strText);
    CString strMsg;
    strMsg.Format(u"->更新通知送信[%s] [%s][%d][%d][%d][%d][%d][%d][%s]", strFolder.GetString(), u"Mail_Sche_Prog_Update", 0,
                  0, nSubCode, 0, 0, 0, strText.GetString());
    LogLine(0, 2, u"", strMsg);
}
