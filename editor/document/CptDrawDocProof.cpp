/*
 * Gathers the text of a document's shown objects, runs the proofreading tool over it and presents
 * what the tool reports. CheckProof drives the run: it deletes the old result file, calls
 * RunProofreading, and repeats both while the run fails and the user answers Retry.
 * RunProofreading exchanges files with the tool through the work folder and leaves its outcome in
 * m_JustRight. CheckProof then reads that same member to decide whether to return at once or open
 * the result window.
 */
#include "editor/document/CptDrawDoc.h"

#include "editor/controls/CptDrawMsgBox.h"
#include "editor/document/CptDrawDocInternal.h"
#include "editor/frame/MainFrame.h"
#include "editor/proof/ProofDialog.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawText.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/qt/DocView.h"

namespace {

// A text's characters as the engine's running count sees them: a line
// break is one unit.
void AppendText(CCptDrawText* pText, CString& strOut)
{
    CString str = pText->GetText();
    str.Replace(u"\r\n", u"\n");
    strOut += str;
    // Without this break two texts "AB" and "CD" would run together as "ABCD" and be checked as
    // one word.
    if (!pText->IsEndNewLine()) strOut += u"\n";
}

void AppendGroup(CCptDrawGroup* pGroup, CString& strOut)
{
    if (pGroup->GetLock() == 2) return;
    for (CCptDrawObject* p : pGroup->GetGroupArray()) {
        if (p == nullptr) continue;
        if (p->GetType() == 1) AppendText(static_cast<CCptDrawText*>(p), strOut);
        else if (p->GetType() == 10) AppendGroup(static_cast<CCptDrawGroup*>(p), strOut);
    }
}

} // namespace

CString CCptDrawDoc::GetProofText()
{
    CString strText;
    CLayerCtrl* pCtrl = GetLayerCtrl();
    for (int li = 0; li < pCtrl->GetLayerCount(); ++li) {
        CLayer* pLayer = pCtrl->GetLayer(li);
        // Layer mode 0 leaves out hidden layers; in the other modes a hidden layer's text is read
        // too.
        if (pLayer == nullptr || (pCtrl->GetLayerMode() == 0 && !pLayer->GetShow())) continue;
        for (CCptDrawObject* p : pLayer->GetObjectsArray()) {
            if (p == nullptr || !p->GetVisible()) continue;
            if (p->GetType() == 1) AppendText(static_cast<CCptDrawText*>(p), strText);
            else if (p->GetType() == 10) AppendGroup(static_cast<CCptDrawGroup*>(p), strText);
        }
    }
    return strText;
}

int CCptDrawDoc::RunProofreading(const CString& strXmlPath)
{
    // Cleared before the first early return, so a run that stops there leaves no findings from an
    // earlier one.
    ClearProofResult(m_JustRight);
    const CString strText = GetProofText();
    if (strText.IsEmpty()) return 1;
    const CProofSettings& settings = ProofSettings();
    if (!settings.m_bAvailable) return 0;
    const CString strInput = settings.m_strWorkFolder + u"\\JSProof.txt";
    const CString strOption = settings.m_strWorkFolder + u"\\JSProof.ini";
    if (!WriteTextFileUtf16(strInput, strText)) return 0;
    // The option file names GetProofXmlPath() while the result is read from strXmlPath, so a
    // caller must pass that same path, as CheckProof does.
    if (!WriteProofOptionFile(strOption, strInput, GetProofXmlPath())) return 0;
    int bSkipped = 0;
    if (!RunProofTool(strOption, bSkipped)) return 0;
    if (bSkipped) {
        m_JustRight.m_bSkipped = 1;
        return 1;
    }
    return ReadProofResult(m_JustRight, strXmlPath);
}

int CCptDrawDoc::CheckProof()
{
    if (!ProofSettings().m_bAvailable) return 1;
    DocLog(0, u"CheckProof");
    const CString strXml = GetProofXmlPath();
    for (;;) {
        try {
            // A result left by an earlier try must not be read as this one's. Failure to delete,
            // as when no file exists yet, is no error here.
            CFile::Remove(strXml.GetString());
        } catch (CFileException* pError) {
            pError->Delete();
        }
        if (RunProofreading(strXml)) break;
        const int nAnswer = AfxMessageBox(u"校閲処理を失敗しました。", MB_ABORTRETRYIGNORE);
        if (nAnswer == IDABORT) {
            DocLog(0, u"CheckProof = Abort");
            return 0;
        }
        // Ignore leaves the loop without success, and the code below goes by whatever m_JustRight
        // holds then.
        if (nAnswer != IDRETRY) break;
    }
    if (m_JustRight.m_bSkipped) {
        DocLog(0, u"CheckProof = Skip");
        return 1;
    }
    if (!m_JustRight.m_arrProof.empty()) {
        auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetApp() != nullptr ? AfxGetApp()->m_pMainWnd : nullptr);
        const int nResult = pFrame != nullptr ? pFrame->ShowSubWindow(2, this, &m_JustRight)
                                              : ProofSubWindowWithoutFrame().Show(nullptr, 2, this, &m_JustRight);
        CString strMsg;
        strMsg.Format(u"CheckProof = %d", nResult);
        DocLog(0, strMsg);
        return nResult;
    }
    DocLog(0, u"CheckProof = OK");
    return 1;
}
