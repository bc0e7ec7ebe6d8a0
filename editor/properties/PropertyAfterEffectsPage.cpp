#include "editor/properties/PropertyAfterEffectsPage.h"

#include <algorithm>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/LayoutUnits.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "platform/PlainFile.h"
#include "platform/Process.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "system/base/VyrLog.h"

namespace {

constexpr UINT IDS_UNDO_AE_PROPERTY = 20022;
constexpr UINT IDC_AE_ASPECT = 6867;
constexpr UINT IDC_AE_EDIT = 6875;

// Width and height go out as ids 5 and 6 while the aspect is kept.
const CPropertyField s_aeFields[] = {
    {6854, EPropertyReading::Real, 1, 3}, {6861, EPropertyReading::Real, 2, 3}, {6858, EPropertyReading::Real, 3, 3},
    {6865, EPropertyReading::Real, 4, 3}, {6873, EPropertyReading::Int, 7, 2},
};

int StartProjectProgram(const CString& strProgram, const std::vector<CString>& args)
{
    CKwProcess process;
    return process.CreateProcess(strProgram, args) ? 1 : 0;
}

CString s_strProjectEditor;
CPropertyAfterEffectsPage::ProjectLaunchFn s_pfnProjectLaunch = &StartProjectProgram;

// The desktop's handler, by its full path: no search along PATH.
constexpr const char16_t* s_pszDesktopOpener = u"/usr/bin/xdg-open";

void LogProjectLine(const CString& strMessage)
{
    CVyrLog::AddGlobalLog(1, 0, u"CPropertyAfterEffectsPage", strMessage.GetString(), 1);
}

void OpenProjectFile(const CString& strPath)
{
    const std::string strLocal = kw::LocalPath(strPath);
    const CString strFile(strLocal.c_str());
    CString strExt;
    kw::SplitPath(strFile, nullptr, nullptr, nullptr, &strExt);
    CString strProgram = s_strProjectEditor;
    if (strExt.CompareNoCase(u".aep") != 0 || (strProgram.IsEmpty() && !kw::IsPlainFile(strLocal))) {
        CString strMessage;
        strMessage.Format(u"OnEditButton: %s is not a project file to open", kw::LoggableText(strFile).GetString());
        LogProjectLine(strMessage);
        return;
    }
    if (strProgram.IsEmpty()) strProgram = s_pszDesktopOpener;
    if (!s_pfnProjectLaunch(strProgram, {strProgram, strFile})) {
        CString strMessage;
        strMessage.Format(u"OnEditButton: %s could not be started for %s", kw::LoggableText(strProgram).GetString(),
                          kw::LoggableText(strFile).GetString());
        LogProjectLine(strMessage);
    }
}

}  // namespace

void CPropertyAfterEffectsPage::SetProjectEditor(const CString& strProgram) { s_strProjectEditor = strProgram; }

void CPropertyAfterEffectsPage::SetProjectLauncher(ProjectLaunchFn fn)
{
    s_pfnProjectLaunch = fn != nullptr ? fn : &StartProjectProgram;
}

CPropertyAfterEffectsPage::CPropertyAfterEffectsPage() : CPropertyMediaPage(310, CSize(399, 147)) {}

std::span<const CPropertyField> CPropertyAfterEffectsPage::GetFields() const { return s_aeFields; }

BOOL CPropertyAfterEffectsPage::OnInitDialog()
{
    CPropertyMediaPage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, READ = EDIT | ES_READONLY;
    CreateItems({
        {6851, u"STATIC", u"ファイル名 : ", V, 0, 0, 0, 0},
        {6852, u"EDIT", nullptr, READ, 0, 0, 0, 0},
        {6853, u"STATIC", u"X座標 : ", V, 0, 0, 0, 0},
        {6854, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6860, u"STATIC", u"Y座標 : ", V, 0, 0, 0, 0},
        {6861, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6856, u"STATIC", u"幅 : ", V, 0, 0, 0, 0},
        {6857, u"STATIC", u"0000 ", V, 0, 0, 0, 0},
        {6858, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6863, u"STATIC", u"高さ : ", V, 0, 0, 0, 0},
        {6864, u"STATIC", u"0000 ", V, 0, 0, 0, 0},
        {6865, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {IDC_AE_ASPECT, u"BUTTON", u"", BS_AUTOCHECKBOX | V, 0, 0, 0, 0},
        {6868, u"STATIC", u"フレーム数 : ", V, 0, 0, 0, 0},
        {6869, u"EDIT", nullptr, READ, 0, 0, 0, 0},
        {6870, u"STATIC", u"フレームレート : ", V, 0, 0, 0, 0},
        {6871, u"EDIT", nullptr, READ, 0, 0, 0, 0},
        {6872, u"STATIC", u"表示フレーム : ", V, 0, 0, 0, 0},
        {6873, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {IDC_AE_EDIT, u"BUTTON", u"編集...", BS_PUSHBUTTON | V, 0, 0, 0, 0},
    });
    MakeValueBoxes({6857, 6864});
    MakeAspectBox(IDC_AE_ASPECT);
    MakeSpin(6855, 6854, -9999, 9999);
    MakeSpin(6862, 6861, -9999, 9999);
    MakeSpin(6859, 6858, 1, 9999);
    MakeSpin(6866, 6865, 1, 9999);
    MakeShownRangeSpin(6874, 6873, &m_nFirstFrame, &m_nLastFrame);

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, B = g_nBorderX;
    const int HL = H - B, P = H + T;
    MoveItem(6851, L, T, 3 * U, HL);
    MoveItem(6852, L + 3 * U, T, 15 * U, H);
    const CGeometryRow rows[2] = {{6853, 6854, 6855, 6856, 6857, 6858, 6859}, {6860, 6861, 6862, 6863, 6864, 6865, 6866}};
    int y = MoveGeometryRows(rows, IDC_AE_ASPECT, 2 * T + H, 3);
    for (UINT nLabel : {6868u, 6870u, 6872u}) {
        MoveItem(nLabel, L, y, 6 * U, HL);
        MoveItem(nLabel + 1, L + 6 * U, y, 2 * U, H);
        y += P;
    }
    y -= P;
    MoveItem(6874, L + 8 * U, y, U, H);
    MoveItem(IDC_AE_EDIT, 7 * L + 9 * U, y, 4 * U, H);

    RouteToApply({6854, 6861, 6858, 6865, 6873});
    GetDlgItem(IDC_AE_EDIT)->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnEditButton();
    });
    return TRUE;
}

void CPropertyAfterEffectsPage::ShowProperty(int, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pClip = dynamic_cast<CCptDrawAfterEffects*>(pObject);
    if (pClip == nullptr) return;
    GetDlgItem(6852)->SetWindowText(pClip->GetAeAepPath());
    ShowPixels(6854, 6855, pClip->GetAeX());
    ShowPixels(6861, 6862, pClip->GetAeY());
    ShowPixels(6858, 6859, pClip->GetAeWidth());
    ShowPixels(6865, 6866, pClip->GetAeHeight());
    SetEditTextFormat(GetDlgItem(6857), u"%d ", pClip->GetAeOrgWidth());
    SetEditTextFormat(GetDlgItem(6864), u"%d ", pClip->GetAeOrgHeight());
    SetEditTextFormat(GetDlgItem(6869), u"%d", pClip->GetAeFrame());
    PageEdit(*this, 6871)->SetDouble(pClip->GetAeFrameRate(), 2, CString(), nullptr);
    // The range before the position, which it would otherwise hold.
    m_nLastFrame = std::max(0, pClip->GetAeFrame() - 1);
    PageSpin(*this, 6874)->SetRange32(0, m_nLastFrame);
    SetSpinEditValue(PageEdit(*this, 6873), pClip->GetAeDispFrame(), PageSpin(*this, 6874));
}

void CPropertyAfterEffectsPage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    ApplyFields(
        [this](CCptDrawCommand& command, int nID, int nKind, void* pValue) {
            if ((nID == 3 || nID == 4) && IsItemChecked(IDC_AE_ASPECT)) nID += 2;
            return command.SetActivePropertyAfterEffects(nID, nKind, pValue);
        },
        IDS_UNDO_AE_PROPERTY);
}

void CPropertyAfterEffectsPage::OnEditButton()
{
    const auto* pClip = dynamic_cast<const CCptDrawAfterEffects*>(m_pObject);
    if (pClip == nullptr) return;
    const CString strPath = pClip->GetAeAepPath();
    if (!kw::FileExists(strPath)) {
        // Only OK, and no icon.
        ShowCptDrawMsgBox(u"オリジナルファイルがありません", CString(CCptDrawApp::m_pszAppName), MB_OK);
        return;
    }
    OpenProjectFile(strPath);
}
