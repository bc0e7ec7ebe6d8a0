/*
 * Asks for an object's tag name and for a logo's edge size, leaving the caller's value untouched
 * unless the answer is IDOK.
 */
#include "editor/document/DocFileBoxes.h"

#include <algorithm>

#include "editor/controls/InputBoxes.h"
#include "editor/document/DocEditBoxes.h"
#include "platform/MessageBox.h"

int AskObjectTagName(const CStringArray& names, const CStringArray& comments, CString& strText)
{
    if (!names.empty()) {
        CTagListInput dlg;
        dlg.m_strText = strText;
        dlg.m_arrTagName = names;
        // With five names and two comments the list grows to five, the last three empty; surplus
        // comments are kept, since max never shortens the list.
        dlg.m_arrTagComment = comments;
        // The box reads a comment for every name.
        dlg.m_arrTagComment.resize(std::max(dlg.m_arrTagComment.size(), names.size()));
        if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return FALSE;
        strText = dlg.m_strText;
        return TRUE;
    }
    // With no names to pick from, the operator types freely, starting from the current text.
    CTextInput dlg;
    dlg.m_strComment = u"オブジェクト名を入力してください。";
    dlg.m_strText = strText;
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return FALSE;
    strText = dlg.m_strText;
    return TRUE;
}

int AskLogoEdgeSize(int nWidth, int nPreset, double& dValue)
{
    CNumberInput dlg;
    dlg.m_strComment = u"エッジサイズを入力して下さい";
    dlg.m_strUnit = u"Pixel";
    dlg.m_dValue = nWidth;
    dlg.m_dMax = 99;
    dlg.m_dMin = 0;
    dlg.m_bShowDefault = 1;
    dlg.m_nDefault = nPreset;
    // Called directly, not through RunEditDialog, so the modal guard is not taken here.
    if (dlg.DoModal() != IDOK) return FALSE;
    dValue = dlg.m_dValue;
    return TRUE;
}
