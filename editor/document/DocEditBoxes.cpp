/*
 * Asks for the amounts of placement commands and supplies the guarded dialog call that other box
 * functions use as well. Each function fills a local dialog, runs it through RunEditDialog and
 * writes to the caller's variables only after IDOK.
 */
#include "editor/document/DocEditBoxes.h"

#include "editor/controls/InputBoxes.h"
#include "editor/app/CptDrawAppMain.h"
#include "platform/MessageBox.h"

int RunEditDialog(const std::function<int()>& fnDoModal)
{
    CCptDrawAppMain* pApp = GetCptDrawAppMain();
    // Without an application object there is nothing to guard, so the dialog runs directly.
    if (pApp == nullptr) return fnDoModal();
    CModalGuard guard(*pApp);
    return fnDoModal();
}

int AskDistributeGap(int& nGap)
{
    CNumberInput dlg;
    dlg.m_strComment = u"オブジェクトの間隔を入力してください。";
    dlg.m_strUnit = u"px";
    dlg.m_dValue = 0;
    dlg.m_dMax = 9999;
    dlg.m_dMin = -9999;
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return FALSE;
    // The cast drops the fraction: 3.7 gives 3 and -3.7 gives -3.
    nGap = static_cast<int>(dlg.m_dValue);
    return TRUE;
}

int AskMoveAmounts(int& dx, int& dy)
{
    CNumber2Input dlg;
    dlg.m_strComment = u"移動量を入力してください。";
    dlg.m_strName[0] = u"X移動量";
    dlg.m_strName[1] = u"Y移動量";
    for (int i = 0; i < 2; ++i) {
        dlg.m_strUnit[i] = u"px";
        dlg.m_dValue[i] = 0;
        dlg.m_dMax[i] = 9999;
        dlg.m_dMin[i] = -9999;
    }
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return FALSE;
    dx = static_cast<int>(dlg.m_dValue[0]);
    dy = static_cast<int>(dlg.m_dValue[1]);
    return TRUE;
}
