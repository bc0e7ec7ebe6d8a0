// The six commands that convert the open caption to another video format,
// and the question of how its picture is to be fitted.
#include "editor/document/CptDrawDoc.h"

#include <mutex>
#include <optional>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/InputBoxes.h"
#include "editor/document/CptDrawDocInternal.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawIni.h"

namespace {

// Offers six conversions of the caption's video format, driven by one table. AddFormatCommands
// binds each row to OnFileFormat, which asks through AskFormatConversion how to fit the picture,
// has the command engine convert it, then records the undo step and updates the views.
constexpr UINT IDS_UNDO_FORMAT = 19975;

// Indexed by video type, so the order is fixed: 2 is HD 1080 and 3 is HD 720, although the command
// table lists 720 first.
const char16_t* const s_pszFormatNames[6] = {u"SD 4:3", u"SD 16:9", u"HD 1080", u"HD 720", u"4K", u"8K"};

const char16_t* FormatName(int nVideoType)
{
    return nVideoType >= 0 && nVideoType <= 5 ? s_pszFormatNames[nVideoType] : u"";
}

// The commands in menu order, with the video type each converts to and the
// engine setting that takes it off.
struct CFormatCommand {
    UINT nID;
    const char16_t* pszHandler;
    int nTarget;
    int (CCptDrawIni::*pfnDisabled)() const;
};
const CFormatCommand s_formatCommands[] = {
    {32788, u"OnFileFormatSD", 0, &CCptDrawIni::GetDisableMenuFileFormatSD},
    {32789, u"OnFileFormatSDWide", 1, &CCptDrawIni::GetDisableMenuFileFormatSDWide},
    {32790, u"OnFileFormatHD720", 3, &CCptDrawIni::GetDisableMenuFileFormatHD720},
    {32791, u"OnFileFormatHD1080", 2, &CCptDrawIni::GetDisableMenuFileFormatHD1080},
    {32801, u"OnFileFormat4K", 4, &CCptDrawIni::GetDisableMenuFileFormat4K},
    {32802, u"OnFileFormat8K", 5, &CCptDrawIni::GetDisableMenuFileFormat8K},
};

} // namespace

int CCptDrawDoc::AskFormatConversion(int nTarget)
{
    const int nCurrent = m_CptDrawCommand.GetVideoType();
    CRadioInput dlg;
    dlg.m_strCaption = u"フォーマット変換";
    dlg.m_strComment.Format(u"%s から %s に変換します。", FormatName(nCurrent), FormatName(nTarget));
    struct CAnswer {
        int nValue;
        const char16_t* pszText;
    };
    // The same number is worded by direction: 2 is side panels when leaving SD 4:3 but a side cut
    // when going to it.
    static const CAnswer fromSD43[] = {{2, u" サイドパネル"}, {3, u" 上下カット"}, {0, u" そのまま"}};
    static const CAnswer toSD43[] = {{2, u" サイドカット"}, {3, u" レターボックス"}, {0, u" そのまま"}};
    static const CAnswer fit[] = {{4, u" フィット"}, {0, u" そのまま"}};
    const CAnswer* pAnswers = fit;
    int nAnswers = 2;
    // The source is tested before the target: 0 to 2 takes fromSD43, 1 to 0 takes toSD43, 2 to 4
    // takes fit, and 0 to 0 still takes fromSD43.
    if (nCurrent == 0) pAnswers = fromSD43, nAnswers = 3;
    else if (nTarget == 0) pAnswers = toSD43, nAnswers = 3;
    for (int i = 0; i < nAnswers; ++i) {
        dlg.m_nValue[i] = pAnswers[i].nValue;
        dlg.m_strItem[i] = pAnswers[i].pszText;
    }
    // Empty when no application runs; otherwise the guard lives until the return and so spans the
    // whole dialog.
    std::optional<CModalGuard> guard;
    if (CCptDrawAppMain* pApp = GetCptDrawAppMain()) guard.emplace(*pApp);
    if (dlg.DoModal() != IDOK) return -1;
    return dlg.m_nResult;
}

int CCptDrawDoc::AddFormatCommands()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] { KwAddStrings({{IDS_UNDO_FORMAT, u"フォーマット変更"}}); });
    for (const CFormatCommand& c : s_formatCommands) {
        // Capturing c by reference holds after the loop because the table has static storage.
        OnCommand(c.nID, [this, &c] { OnFileFormat(c.pszHandler, c.nTarget); });
        OnUpdateCommandUI(c.nID, [this, &c](CCmdUI* pCmdUI) {
            pCmdUI->Enable((DocDrawIni().*c.pfnDisabled)() == 0);
            pCmdUI->SetCheck(m_CptDrawCommand.GetVideoType() == c.nTarget ? 1 : 0);
        });
    }
    return 1;
}

void CCptDrawDoc::OnFileFormat(const char16_t* pszHandler, int nTarget)
{
    DocLog(1, pszHandler);
    CWaitCursor wait;
    const int nKind = AskFormatConversion(nTarget);
    // Only -1 means cancelled; 0 is the "as it is" choice and must go on to the conversion.
    if (nKind == -1) return;
    if (m_CptDrawCommand.ChangeCaptoFormat(nTarget, nKind) == 0) return;
    ApplyBaseZoom();
    SetModifiedFlag(TRUE);
    AddUndo(IDS_UNDO_FORMAT);
    UpdateAllViews(nullptr, HINT_DRAWING_REPLACED);
}
