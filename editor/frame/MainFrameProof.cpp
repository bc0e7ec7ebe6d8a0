/*
 * Wires the proofreading commands into the frame's command map and answers them for the active
 * caption. A run leaves its findings in the caption's m_JustRight, and the proof window is shown
 * on that same object. The exclusion list is read from and cleared in it too, so it belongs to one
 * caption.
 */
#include "editor/frame/MainFrame.h"

#include <QMainWindow>

#include "editor/document/CptDrawDoc.h"
#include "editor/proof/ProofDialog.h"
#include "platform/MessageBox.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT ID_PROOFREAD = 32784;
constexpr UINT ID_PROOF_EXCLUSION_LIST = 32785;
constexpr UINT ID_PROOF_EXCLUSION_RESET = 32787;

} // namespace

CMainFrame::CProofInstaller::CProofInstaller(CMainFrame& frame)
{
    frame.m_pProofWindow = std::make_shared<CProofSubWindow>();
    CCmdTarget& map = frame.m_cmdTarget;
    map.OnCommand(ID_PROOFREAD, [&frame] { frame.OnProofread(); });
    map.OnCommand(ID_PROOF_EXCLUSION_LIST, [&frame] { frame.OnShowProofExclusionList(); });
    map.OnCommand(ID_PROOF_EXCLUSION_RESET, [&frame] { frame.OnResetProofExclusionList(); });
    // Enabling looks at the proof settings alone, not at whether a caption is open, so each
    // handler tests for a null caption itself.
    for (UINT nID : {ID_PROOFREAD, ID_PROOF_EXCLUSION_LIST, ID_PROOF_EXCLUSION_RESET})
        map.OnUpdateCommandUI(nID, [](CCmdUI* p) { p->Enable(ProofSettings().m_bAvailable != 0); });
}

int CMainFrame::ShowSubWindow(int nMode, CCptDrawDoc* pDoc, CJustRight* pResult)
{
    return m_pProofWindow->Show(GetMainWindow(), nMode, pDoc, pResult);
}

void CMainFrame::OnProofread()
{
    CCptDrawDoc* pDoc = GetActiveCaption();
    if (pDoc == nullptr) return;
    if (!pDoc->RunProofreading(GetProofXmlPath())) {
        AfxMessageBox(u"校閲に失敗しました。", MB_OK);
        return;
    }
    // The order matters: a skipped run is reported before the findings are looked at, otherwise an
    // empty list would pass for a clean result.
    if (pDoc->m_JustRight.m_bSkipped) {
        AfxMessageBox(u"校閲がスキップされました。", MB_OK);
        return;
    }
    if (!pDoc->m_JustRight.m_arrProof.empty()) {
        ShowSubWindow(1, pDoc, &pDoc->m_JustRight);
        return;
    }
    AfxMessageBox(u"校閲の結果、問題ありませんでした。", MB_OK);
}

void CMainFrame::OnShowProofExclusionList()
{
    CCptDrawDoc* pDoc = GetActiveCaption();
    if (pDoc == nullptr) return;
    const std::vector<CString>& words = pDoc->m_JustRight.m_arrExclusion;
    if (words.empty()) {
        AfxMessageBox(u"一時除外リストに何も登録されていません。", MB_OK);
        return;
    }
    CString strText(u"一時除外リスト");
    // Words "A" and "B" give the title, then A and B on lines of their own.
    for (const CString& strWord : words) strText += u"\n" + strWord;
    AfxMessageBox(strText.GetString(), MB_OK);
}

void CMainFrame::OnResetProofExclusionList()
{
    CCptDrawDoc* pDoc = GetActiveCaption();
    if (pDoc == nullptr) return;
    if (AfxMessageBox(u"校閲一時除外リストをリセットしますか？", MB_OKCANCEL) == IDOK)
        pDoc->m_JustRight.m_arrExclusion.clear();
}
