// The frame's links to other programs: the log-off request, the movie
// program's report, the tag block of the tag-maintenance program, the
// caption path asked for by the render library, the package pane's next
// entry, and the tag commands that drive the tag-maintenance program.
//
// What arrives from another program is read by value only: the movie
// report from a mapping no smaller than its record, the tag block as the
// bytes of one WM_COPYDATA of exactly its size from the program the editor
// started. Each text is read up to its field's width and first NUL.

#include "editor/frame/MainFrame.h"

#include <unistd.h>

#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <vector>

#include "editor/app/AppStatics.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/app/PaintingWait.h"
#include "editor/app/TagSelect.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/InputBoxes.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/FrameLinkRecords.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/SharedMemory.h"
#include "platform/WinPath.h"
#include "system/base/VyrLog.h"

namespace {

// These numbers lie in the WM_APP range, 0x8000 to 0xBFFF (33792 is 0x8400). The senders use the
// same numbers, so changing one here alone cuts the link.
constexpr UINT WM_QUERY_EDITOR_PATH = 33792;
constexpr UINT WM_QUERY_EDITOR_PATH64 = 33793;
constexpr UINT WM_PACKAGE_NEXT = 33808;

constexpr UINT ID_TAG_NAME = 38401;
constexpr UINT ID_TAG_NAME2 = 38402;
constexpr UINT ID_TAG_MAINTENANCE = 38403;
constexpr UINT ID_TAG_FOLLOW = 38404;
constexpr UINT ID_TAG_JAPANESE_NAME = 38405;
// Screen tags are counted from 1 here, since m_nTagTarget keeps 0 for the selected object; the
// edit and clear ids below give slots counted from 0.
constexpr UINT ID_SCREEN_TAG_FIRST = 38417;        // screen tag n = id - 38416
constexpr UINT ID_SCREEN_TAG_EDIT1_FIRST = 38433;  // slot id - 38433
constexpr UINT ID_SCREEN_TAG_EDIT2_FIRST = 38449;  // slot id - 38449
constexpr UINT ID_SCREEN_TAG_CLEAR_ALL = 38464;
constexpr UINT ID_SCREEN_TAG_CLEAR_FIRST = 38465;  // slot id - 38465
constexpr UINT IDS_UNDO_RENAME_OBJECT = 20001;
constexpr UINT IDS_JAPANESE_NAME_PROMPT = 19720;
// The object kind of an after-effects clip.
constexpr int kTypeAfterEffects = 22;

constexpr const char16_t* s_szTagSet = u"タグの設定";
constexpr const char16_t* s_szTagClear = u"タグのクリア";

CCptDrawAppMain* AppMain() { return GetCptDrawAppMain(); }

// The callers here use level 0 for traces and level 1 for what was refused or not read.
void Log(int nLevel, const CString& strMessage) { CVyrLog::AddGlobalLog(nLevel, 1, u"", strMessage, 1); }

// A text from another program as a log line may show it: control
// characters would forge lines.
CString Printable(const CString& str)
{
    // Works on a copy and puts one '?' for each control character, so the length is kept and a,
    // newline, b is logged as "a?b". The paths the editor works with stay as they were read.
    CString s(str);
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] < 0x20 || s[i] == 0x7F) s.SetAt(i, u'?');
    return s;
}

// Collects the open documents that are captions and leaves other kinds out. The pointers are not
// owned, so the list should not be kept after a document may have closed.
std::vector<CCptDrawDoc*> AllCaptions()
{
    std::vector<CCptDrawDoc*> docs;
    CWinAppEx* pApp = AfxGetApp();
    if (pApp == nullptr || pApp->m_pDocManager == nullptr) return docs;
    for (CDocument* pDoc : pApp->m_pDocManager->GetDocuments())
        if (auto* p = dynamic_cast<CCptDrawDoc*>(pDoc)) docs.push_back(p);
    return docs;
}

// The first selected object of the caption; null when none.
CCptDrawObject* FirstActiveObject(CCptDrawDoc* pDoc)
{
    if (pDoc == nullptr || pDoc->GetLayerCtrl()->GetActiveObjectCnt() == 0) return nullptr;
    return pDoc->GetLayerCtrl()->GetActiveObject(0);
}

}  // namespace

// Binds the messages and the menu ids to the frame's handlers. It registers on frame.m_cmdTarget,
// so that member must be constructed before this runs.
CMainFrame::CLinksInstaller::CLinksInstaller(CMainFrame& frame)
{
    // The handlers capture this pointer by value, so they are valid for as long as the frame
    // itself lives.
    CMainFrame* f = &frame;
    frame.OnMessage(WM_LUMORA_LOGOFF, [f](WPARAM w, LPARAM l) { return f->OnLumoraLogOff(w, l); });
    frame.OnMessage(WM_REELHOUSE_MESSAGE, [f](WPARAM w, LPARAM l) { return f->OnOvrinPlumoReelhouseFrom(w, l); });
    // The registered message with the block's address in wParam would have
    // the editor read another program's pointer: it is never followed.
    frame.OnMessage(WM_TAGSELECT_FROM_TAGMENT, [](WPARAM w, LPARAM) {
        CString strMsg;
        strMsg.Format(u"OnTagSelectFromTagMaintenance: an address (0x%llx) is not read; the block comes by WM_COPYDATA",
                      static_cast<unsigned long long>(w));
        Log(1, strMsg);
        return LRESULT(0);
    });
    frame.OnMessage(WM_COPYDATA, [f](WPARAM w, LPARAM l) { return f->OnCopyData(w, l); });
    frame.OnMessage(WM_QUERY_EDITOR_PATH, [f](WPARAM, LPARAM) { return f->OnQueryEditorPath(FALSE); });
    frame.OnMessage(WM_QUERY_EDITOR_PATH64, [f](WPARAM, LPARAM) { return f->OnQueryEditorPath(TRUE); });
    frame.OnMessage(WM_PACKAGE_NEXT, [f](WPARAM w, LPARAM l) { return f->OnPackageNext(w, l); });
    // The WM_CLOSE that OnLumoraLogOff posts arrives here and becomes the window's own close().
    frame.OnMessage(WM_CLOSE, [f](WPARAM, LPARAM) {
        f->close();
        return LRESULT(0);
    });

    // Both ends of a pair are included and must follow the id constants above: 38464 to 38474 is
    // the clear-all command and the ten single clears. An id left out would get neither its
    // command nor its menu state.
    const std::pair<UINT, UINT> farrow[] = {{38401, 38405}, {38417, 38426}, {38433, 38442},
                                            {38449, 38458}, {38464, 38474}};
    for (const auto& [nFirst, nLast] : farrow) {
        frame.m_cmdTarget.OnCommandRange(nFirst, nLast, [f](UINT nID) { f->OnFarrowCommand(nID); });
        for (UINT nID = nFirst; nID <= nLast; ++nID)
            frame.m_cmdTarget.OnUpdateCommandUI(nID, [f](CCmdUI* p) { f->OnUpdateFarrowCommand(p); });
    }
    // The reset, load, save and start ids of the window layouts; the last pair has eleven ids
    // because 36416 is the previous layout.
    const std::pair<UINT, UINT> layouts[] = {{36369, 36369}, {36385, 36394}, {36401, 36410}, {36416, 36426}};
    for (const auto& [nFirst, nLast] : layouts) {
        frame.m_cmdTarget.OnCommandRange(nFirst, nLast, [f](UINT nID) { f->OnWindowLayoutCommand(nID); });
        for (UINT nID = nFirst; nID <= nLast; ++nID)
            frame.m_cmdTarget.OnUpdateCommandUI(nID, [f](CCmdUI* p) { f->OnUpdateWindowLayoutCommand(p); });
    }
}

// ---- Messages ----

LRESULT CMainFrame::OnLumoraLogOff(WPARAM, LPARAM)
{
    // This handler throws unsaved work away, so a request known to come from another process is
    // refused. The editor's own comes from RestartWithWindowLayout.
    DWORD dwSender = 0;
    if (KwGetMessageSender(&dwSender, nullptr) && dwSender != static_cast<DWORD>(::getpid())) {
        CString strMsg;
        strMsg.Format(u"OnLumoraLogOff: refused from process %u", dwSender);
        Log(1, strMsg);
        return 0;
    }
    CCptDrawApp* pApp = GetCptDrawApp();
    CWinAppEx* pWinApp = AfxGetApp();
    if (pWinApp != nullptr && pWinApp->m_pDocManager != nullptr) {
        for (CDocument* pDoc : pWinApp->m_pDocManager->GetDocuments()) {
            // With the flag cleared, the closing that follows has no changes to ask about. The
            // edit lock is given up here as well, by the document's path.
            pDoc->SetModifiedFlag(FALSE);
            if (pApp != nullptr) pApp->UnLockEdit(pDoc->GetPathName().GetString(), TRUE);
        }
    }
    // Posted so that this handler returns its 1 before the window begins to close.
    PostMessage(GetFrameHwnd(), WM_CLOSE, 0, 0);
    return 1;
}

LRESULT CMainFrame::OnOvrinPlumoReelhouseFrom(WPARAM wParam, LPARAM lParam)
{
    Log(0, CString(u"OnOvrinPlumoReelhouseFrom"));
    CString strName;
    // The sender must build the same name: lParam comes first, then wParam, each as eight hex
    // digits of its low 32 bits. With lParam 2 and wParam 0x1A it is
    // "ReelhouseMsg000000020000001a".
    strName.Format(u"%s%08x%08x", u"ReelhouseMsg", static_cast<uint32_t>(lParam), static_cast<uint32_t>(wParam));
    // The movie program makes the mapping; a missing or short one is a
    // report of nothing.
    CReelhouseReport report;
    CKwSharedMemory mapping;
    // The size is tested before mapping, so the view covers a whole record. The texts are copied
    // into the report, which lets the view be unmapped before they are used.
    if (mapping.OpenFileMapping(strName.GetString()) && mapping.GetSize() >= REELHOUSE_REPORT_BYTES) {
        if (const auto* p =
                static_cast<const BYTE*>(mapping.MapViewOfFile(FILE_MAP_READ, 0, REELHOUSE_REPORT_BYTES))) {
            ReadReelhouseReport(p, REELHOUSE_REPORT_BYTES, report);
            mapping.UnmapViewOfFile(p);
        }
    }
    mapping.Close();
    const CString& strInput = report.strInput;
    // A copy, not a reference like the input, because it is emptied below to mean that there is
    // nothing to add.
    CString strOutput = report.strOutput;
    const int32_t nStatus = report.nStatus;

    CString strMsg;
    strMsg.Format(u"OnOvrinPlumoReelhouseFrom ( input=%s output=%s status=%d", Printable(strInput).GetString(),
                  Printable(strOutput).GetString(), nStatus);
    Log(0, strMsg);

    // Status 1 adds the finished movie to the active caption, unless a clip there already has the
    // input as its image path. Status 3 updates the open captions instead. Other values are logged
    // and otherwise ignored.
    if (nStatus == 1) {
        CCptDrawDoc* pDoc = GetActiveCaption();
        if (pDoc == nullptr) return 0;
        std::vector<CCptDrawObject*> clips;
        pDoc->GetLayerCtrl()->ListUpObjects(kTypeAfterEffects, 0, clips);
        for (CCptDrawObject* pObject : clips)
            if (static_cast<CCptDrawAfterEffects*>(pObject)->GetAeImagePath().CompareNoCase(strInput) == 0)
                strOutput.Empty();
        // The report gives no position: the movie goes to the caption's
        // origin.
        if (!strOutput.IsEmpty()) pDoc->AddMovieObject(0, 0, strOutput.GetString());
    } else if (nStatus == 3 && !strOutput.IsEmpty()) {
        // Two separate changes for each caption: clips made from the input take the new movie,
        // then movie objects that use the output file are reloaded. Each is reported as an edit
        // only when its call returns non-zero, so untouched captions get no entry.
        for (CCptDrawDoc* pDoc : AllCaptions()) {
            if (pDoc->GetCommand()->ReplaceAfterEffectsMovie(strInput.GetString(), strOutput.GetString()) != 0)
                pDoc->EditSucceeded(TRUE, IDS_UNDO_ACTION, u"AEオブジェクトの動画変更", HINT_PROPERTIES_CHANGED);
            if (pDoc->GetCommand()->ReloadMovieObject(strOutput.GetString()) != 0)
                pDoc->EditSucceeded(TRUE, IDS_UNDO_ACTION, u"動画オブジェクトの再読み込み", HINT_PROPERTIES_CHANGED);
        }
    }
    return 0;
}

LRESULT CMainFrame::OnCopyData(WPARAM, LPARAM lParam)
{
    const auto* pCds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // WM_COPYDATA is shared by many senders, so dwData picks out the tag block; anything else gets
    // 0 without a log line.
    if (pCds == nullptr || pCds->dwData != WM_TAGSELECT_FROM_TAGMENT) return 0;
    DWORD dwSender = 0;
    const BOOL bKnown = KwGetMessageSender(&dwSender, nullptr);
    CString strTag, strTag2;
    // The block must come from the process StartTagMaintenance recorded. An id of 0 means none was
    // started and is ruled out by itself, so that it cannot match an unset sender. ReadTagBlock
    // stands last, so the bytes are read only after the sender has passed.
    if (!bKnown || m_dwTagMentProcessId == 0 || dwSender != m_dwTagMentProcessId ||
        !ReadTagBlock(static_cast<const BYTE*>(pCds->lpData), pCds->cbData, strTag, strTag2)) {
        CString strMsg;
        strMsg.Format(u"OnTagSelectFromTagMaintenance: refused %u bytes from process %u", pCds->cbData, dwSender);
        Log(1, strMsg);
        return 0;
    }
    // The same width limits the text dialog in OnFarrowCommand. A width of 4 cuts "ABCDEF" to
    // "ABCD", and a negative width counts as 0, which leaves both texts empty.
    const int nWidth = std::max(0, m_nTagEditWidth);
    if (strTag.GetLength() > nWidth) strTag = strTag.Left(nWidth);
    if (strTag2.GetLength() > nWidth) strTag2 = strTag2.Left(nWidth);

    CCptDrawDoc* pDoc = GetActiveCaption();
    if (pDoc == nullptr) return 1;
    // The target was set when the tags were sent: 1 to 10 is a screen tag and 0 the selected
    // objects. Target 3 writes slot 2. The names go to the caption that is active when the block
    // arrives.
    if (m_nTagTarget >= 1 && m_nTagTarget <= 10) {
        pDoc->GetCommand()->SetScreenTagName1(m_nTagTarget - 1, strTag.GetString());
        pDoc->GetCommand()->SetScreenTagName2(m_nTagTarget - 1, strTag2.GetString());
        pDoc->EditSucceeded(TRUE, IDS_UNDO_ACTION, s_szTagSet, HINT_AUTOTEXT_APPLIED);
    } else if (m_nTagTarget == 0) {
        if (pDoc->GetCommand()->SetActiveObjectName(strTag.GetString(), strTag2.GetString()) != 0)
            pDoc->EditSucceeded(TRUE, IDS_UNDO_RENAME_OBJECT, nullptr, HINT_PROPERTIES_CHANGED);
    }
    return 1;
}

// The path travels through the registry value "oapath", and the result tells how that went: 0 for
// no caption, 1 for no path, 2 for a registry failure, 99 for a path written. b64 chooses the key
// the value is put under.
LRESULT CMainFrame::OnQueryEditorPath(BOOL b64)
{
    CCptDrawDoc* pDoc = GetActiveCaption();
    if (pDoc == nullptr) return 0;
    CString strPath;
    // Mode 0 takes the document's own path and mode 1 the entry selected in the package pane. Any
    // other mode leaves the path empty and so answers 1.
    if (pDoc->m_nOpenMode == 0) strPath = pDoc->GetPathName();
    else if (pDoc->m_nOpenMode == 1) strPath = GetPackagePane()->GetSelectedEntryPath();
    if (strPath.IsEmpty()) return 1;

    const char16_t* pszKey = b64 ? u"Software\\OVRIN\\VyrRender64" : u"Software\\OVRIN\\VyrRender";
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, pszKey, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, &dwDisposition) !=
        ERROR_SUCCESS)
        return 2;
    // REG_SZ data is counted in bytes with its closing NUL, so a path of 10 characters gives (10 +
    // 1) * 2 = 22.
    const DWORD cbData = static_cast<DWORD>((strPath.GetLength() + 1) * sizeof(char16_t));
    const LSTATUS nResult = RegSetValueEx(hKey, u"oapath", 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(strPath.GetString()), cbData);
    RegCloseKey(hKey);
    return nResult == ERROR_SUCCESS ? 99 : 2;
}

LRESULT CMainFrame::OnPackageNext(WPARAM, LPARAM)
{
    GetPackagePane()->OnNext();
    return 0;
}

// ---- The tag-maintenance program ----

BOOL CMainFrame::StartTagMaintenance()
{
    // A program that still has its window is used again, so repeated commands do not start a
    // second one. After it has been closed, the old id fails this test and a new process is
    // started.
    if (IsProcessWindowPresent(m_dwTagMentProcessId)) return TRUE;
    CCptDrawApp* pApp = GetCptDrawApp();
    if (pApp == nullptr) return FALSE;
    const CString strPath = pApp->m_CptDrawIni.GetFarrowTagMentPath();
    CString strGameType;
    strGameType.Format(u"%d", AppMain() != nullptr ? AppMain()->m_nGameType : 0);
    CKwProcess process;
    // The program gets its own path as the first argument and the game type as decimal text, "0"
    // when there is no application object.
    if (strPath.IsEmpty() || !process.CreateProcess(CString(kw::LocalPath(strPath).c_str()), {strPath, strGameType}))
        return FALSE;
    // Recorded before the waits, because OnCopyData refuses blocks until this id is set.
    m_dwTagMentProcessId = process.GetProcessId();
    // Callers send the tags as soon as this returns, so the waits give the new program time to get
    // ready. They are skipped when it was already running.
    PaintingWait(nullptr, m_dwTagMentStartWaitMs[0]);
    PaintingWait(nullptr, m_dwTagMentStartWaitMs[1]);
    return TRUE;
}

void CMainFrame::OnUpdateFarrowCommand(CCmdUI* pCmdUI)
{
    const UINT nID = pCmdUI->m_nID;
    CCptDrawDoc* pDoc = GetActiveCaption();
    switch (nID) {
    case ID_TAG_NAME:
    case ID_TAG_NAME2:
    case ID_TAG_JAPANESE_NAME:
        pCmdUI->Enable(FirstActiveObject(pDoc) != nullptr);
        break;
    case ID_TAG_MAINTENANCE: {
        CCptDrawApp* pApp = GetCptDrawApp();
        pCmdUI->Enable(pApp != nullptr && pApp->m_CptDrawIni.GetFarrowMode() == 1 &&
                       !pApp->m_CptDrawIni.GetFarrowTagMentPath().IsEmpty() && pDoc != nullptr);
        break;
    }
    case ID_TAG_FOLLOW:
        pCmdUI->SetCheck(m_bTagFollow ? 1 : 0);
        break;
    // The screen tag ids come here too and their state is left alone; their commands test for a
    // caption themselves.
    default:
        break;
    }
}

void CMainFrame::OnFarrowCommand(UINT nID)
{
    CCptDrawDoc* pDoc = GetActiveCaption();
    // Sets one name without reporting an edit, so the callers can change several names and call
    // EditSucceeded once at the end.
    auto setTagName = [](CCptDrawDoc* p, int nSlot, int nWhich, const CString& strName) {
        if (nWhich == 1) p->GetCommand()->SetScreenTagName1(nSlot, strName.GetString());
        else p->GetCommand()->SetScreenTagName2(nSlot, strName.GetString());
    };
    // A one-line input inside the modal guard; FALSE on Cancel.
    auto askText = [this](const CString& strPrompt, CString& strText) {
        // Released on return, whichever button was pressed. strText gives the dialog its first
        // text and is changed only on OK, so callers may pass the current name.
        std::unique_ptr<CModalGuard> pGuard(AppMain() != nullptr ? new CModalGuard(*AppMain()) : nullptr);
        CTextInput dlg(this);
        dlg.m_strComment = strPrompt;
        dlg.m_strText = strText;
        dlg.m_nLimitText = static_cast<uint32_t>(std::max(0, m_nTagEditWidth));
        if (dlg.DoModal() != IDOK) return FALSE;
        strText = dlg.m_strText;
        return TRUE;
    };

    if (nID == ID_TAG_NAME || nID == ID_TAG_NAME2) {
        if (pDoc == nullptr) return;
        // The name is read from the edit box on the tag bar. The index is negative when the bar
        // has no such button, and then nothing is renamed.
        const int nIndex = m_wndTagBar.CommandToIndex(nID);
        auto* pBox = nIndex >= 0 ? dynamic_cast<CMFCToolBarEditBoxButton*>(m_wndTagBar.GetButton(nIndex)) : nullptr;
        if (pBox == nullptr || pBox->GetEditBox() == nullptr) return;
        const QString strText = pBox->GetEditBox()->text();
        // QString holds UTF-16, so its units can be read as char16_t; the length is passed along
        // and the text copied.
        const CString strName(std::u16string(reinterpret_cast<const char16_t*>(strText.utf16()),
                                             static_cast<size_t>(strText.size())));
        if (nID == ID_TAG_NAME) pDoc->SetObjectName(strName.GetString());
        else pDoc->SetObjectName2(strName.GetString());
    } else if (nID == ID_TAG_MAINTENANCE) {
        if (!StartTagMaintenance()) return;
        // The caption is asked for again, since the active one may have changed or closed during
        // the start's waits. With nothing selected the program is started but no tags are sent.
        if (CCptDrawObject* pObject = FirstActiveObject(GetActiveCaption())) {
            // Set before sending, so that the answer in OnCopyData already finds its target.
            m_nTagTarget = 0;
            SendTagSelect(m_dwTagMentProcessId, pObject->GetTagName().GetString(), pObject->GetTagName2().GetString());
        }
    } else if (nID == ID_TAG_FOLLOW) {
        m_bTagFollow = !m_bTagFollow;
    } else if (nID == ID_TAG_JAPANESE_NAME) {
        CCptDrawObject* pObject = FirstActiveObject(pDoc);
        // Exactly one object must be selected, because the prompt opens with that object's present
        // name.
        if (pObject == nullptr || pDoc->GetLayerCtrl()->GetActiveObjectCnt() != 1) return;
        CString strName = pObject->GetTagName2();
        // The built-in prompt is used when the string resource is empty.
        if (askText(KwLoadString(IDS_JAPANESE_NAME_PROMPT).IsEmpty() ? CString(u"日本語オブジェクト名を入力してください。")
                                                                   : KwLoadString(IDS_JAPANESE_NAME_PROMPT),
                    strName))
            pDoc->SetObjectName2(strName.GetString());
    } else if (nID >= ID_SCREEN_TAG_FIRST && nID <= ID_SCREEN_TAG_FIRST + 9) {
        if (!StartTagMaintenance()) return;
        // Fetched again for the same reason as above: pDoc dates from before the start and its
        // waits.
        pDoc = GetActiveCaption();
        if (pDoc == nullptr) return;
        // Id 38419 gives n = 3, which becomes the target, while its names are read from slot 2.
        const int n = static_cast<int>(nID - (ID_SCREEN_TAG_FIRST - 1));
        m_nTagTarget = n;
        SendTagSelect(m_dwTagMentProcessId, pDoc->GetLayerCtrl()->GetScreenTagName(n - 1).GetString(),
                      pDoc->GetLayerCtrl()->GetScreenTagName2(n - 1).GetString());
    } else if ((nID >= ID_SCREEN_TAG_EDIT1_FIRST && nID <= ID_SCREEN_TAG_EDIT1_FIRST + 9) ||
               (nID >= ID_SCREEN_TAG_EDIT2_FIRST && nID <= ID_SCREEN_TAG_EDIT2_FIRST + 9)) {
        if (pDoc == nullptr) return;
        // The second range lies above the first, so one comparison tells them apart: 38451 is the
        // second name of slot 2.
        const int nWhich = nID >= ID_SCREEN_TAG_EDIT2_FIRST ? 2 : 1;
        const int nSlot = static_cast<int>(nID - (nWhich == 1 ? ID_SCREEN_TAG_EDIT1_FIRST : ID_SCREEN_TAG_EDIT2_FIRST));
        CString strName = nWhich == 1 ? pDoc->GetLayerCtrl()->GetScreenTagName(nSlot)
                                      : pDoc->GetLayerCtrl()->GetScreenTagName2(nSlot);
        if (!askText(nWhich == 1 ? CString(u"新しい画面タグを入力してください。")
                                 : CString(u"新しい日本語画面タグを入力してください。"),
                     strName))
            return;
        setTagName(pDoc, nSlot, nWhich, strName);
        pDoc->EditSucceeded(TRUE, IDS_UNDO_ACTION, s_szTagSet, HINT_AUTOTEXT_APPLIED);
    } else if (nID == ID_SCREEN_TAG_CLEAR_ALL) {
        if (pDoc == nullptr) return;
        if (AfxMessageBox(u"画面タグをすべてクリアしますか？", MB_OKCANCEL | MB_DEFBUTTON2) != IDOK) return;
        // Both names of every slot are cleared first and reported as one edit.
        for (int i = 0; i < CLayerCtrl::ScreenTagMax; ++i) {
            setTagName(pDoc, i, 1, CString());
            setTagName(pDoc, i, 2, CString());
        }
        pDoc->EditSucceeded(TRUE, IDS_UNDO_ACTION, s_szTagClear, HINT_AUTOTEXT_APPLIED);
    } else if (nID >= ID_SCREEN_TAG_CLEAR_FIRST && nID <= ID_SCREEN_TAG_CLEAR_FIRST + 9) {
        if (pDoc == nullptr) return;
        CString strQuestion;
        // The question counts tags from 1 and the slot below counts from 0: id 38467 asks about
        // tag 3 and clears slot 2.
        strQuestion.Format(u"画面タグ%dをクリアしますか？", static_cast<int>(nID - ID_SCREEN_TAG_CLEAR_ALL));
        if (AfxMessageBox(strQuestion.GetString(), MB_OKCANCEL | MB_DEFBUTTON2) != IDOK) return;
        const int nSlot = static_cast<int>(nID - ID_SCREEN_TAG_CLEAR_FIRST);
        setTagName(pDoc, nSlot, 1, CString());
        setTagName(pDoc, nSlot, 2, CString());
        pDoc->EditSucceeded(TRUE, IDS_UNDO_ACTION, s_szTagClear, HINT_AUTOTEXT_APPLIED);
    }
}
