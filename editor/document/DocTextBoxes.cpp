/*
 * Puts the questions of the text and layer commands to the operator. Input and output share the
 * caller's variables: the dialog opens on their values, and they are overwritten only after IDOK,
 * so a cancelled command still holds what it started with. RunEditDialog wraps each call in the
 * modal guard.
 */
#include "editor/document/DocTextBoxes.h"

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawFontDialog.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/InputBoxes.h"
#include "editor/document/DocEditBoxes.h"
#include "platform/MessageBox.h"
#include "platform/qt/DocView.h"

int AskNumberBox(CDocNumberAsk& ask)
{
    CNumberInput dlg;
    dlg.m_strComment = ask.strComment;
    dlg.m_strUnit = ask.strUnit[0];
    dlg.m_dValue = ask.dValue[0];
    dlg.m_dMax = ask.dMax[0];
    dlg.m_dMin = ask.dMin[0];
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return FALSE;
    // Only the value comes back; prompt, unit and limits in ask stay as given, so the same record
    // can be used again.
    ask.dValue[0] = dlg.m_dValue;
    return TRUE;
}

int AskNumber2Box(CDocNumberAsk& ask)
{
    CNumber2Input dlg;
    dlg.m_strComment = ask.strComment;
    for (int i = 0; i < 2; ++i) {
        dlg.m_strName[i] = ask.strName[i];
        dlg.m_strUnit[i] = ask.strUnit[i];
        dlg.m_dValue[i] = ask.dValue[i];
        dlg.m_dMax[i] = ask.dMax[i];
        dlg.m_dMin[i] = ask.dMin[i];
    }
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return FALSE;
    ask.dValue[0] = dlg.m_dValue[0];
    ask.dValue[1] = dlg.m_dValue[1];
    return TRUE;
}

int AskTextBox(const CString& strPrompt, CString& strText)
{
    CTextInput dlg;
    dlg.m_strComment = strPrompt;
    dlg.m_strText = strText;
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return FALSE;
    strText = dlg.m_strText;
    return TRUE;
}

// Give the items positive values: 0 stands for Cancel, and a negative result is turned into 0 too,
// so such a choice could not be told from a cancelled box.
int AskChoiceBox(const CString& strTitle, const CString& strPrompt, const std::pair<int, CString>* pItems,
                 int nItems)
{
    CRadioInput dlg;
    dlg.m_strCaption = strTitle;
    dlg.m_strComment = strPrompt;
    // Items past the fourth are ignored, as the loop stops at four.
    for (int i = 0; i < nItems && i < 4; ++i) {
        dlg.m_nValue[i] = pItems[i].first;
        dlg.m_strItem[i] = pItems[i].second;
    }
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return 0;
    return dlg.m_nResult > 0 ? dlg.m_nResult : 0;
}

int AskFontBox(CString& strFace, const CString& strSample)
{
    CCptDrawFontDialog dlg;
    dlg.m_strFontName = strFace;
    dlg.m_strSampleText = strSample;
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return FALSE;
    strFace = dlg.m_strFontName;
    return TRUE;
}

int AskMovieFile(CString& strPath)
{
    // The file dialog answers yes or no, so its result is mapped to IDOK or IDCANCEL to pass
    // through RunEditDialog.
    return RunEditDialog([&] { return OpenAviFileDialog(strPath) ? IDOK : IDCANCEL; }) == IDOK;
}

int AskOkCancel(const CString& strQuestion)
{
    return RunEditDialog([&] { return AfxMessageBox(strQuestion.GetString(), MB_OKCANCEL | MB_DEFBUTTON2); }) == IDOK;
}
