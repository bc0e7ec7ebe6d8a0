/*
 * Shows and changes the NEXT title flags of up to eight lines, four A and four B, one check box
 * each. Mode 0 reads them from the programme master QVS.MST; modes 1 and 2 read them from an
 * EventEx.dat in the line folders of one broadcast. OnInitDialog lays out the controls, then
 * InitControls resets them and LoadNextTitle fills the boxes, so the engine, mode, location,
 * programme and folder must be set before the dialog starts. OK asks first, then SaveNextTitle
 * turns the boxes back into text and writes it; the dialog closes with 1 only when that succeeds.
 */
#include "programme/editors/NextTitleDlg.h"

#include "platform/qt/Gdi.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScData.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/QvsBroadcastWriter.h"
#include "system/base/VyrLog.h"

#include <QFont>

namespace {

constexpr const char16_t* kCaption = u"NEXTタイトル表示";
// Red 0x0A, green 0x73, blue 0x0A: a dark green shared by the dialog background and the name
// label, so the label merges into it.
constexpr COLORREF kBand = 0x0A730A;
// The box positions in the order the line table lists them.
constexpr const char16_t* s_lineTable[8] = {u".T1A", u".T2A", u".T3A", u".T4A", u".T1B", u".T2B", u".T3B", u".T4B"};
// Same order as s_lineTable: index k names one line in both, 0 to 3 for A and 4 to 7 for B.
constexpr const char16_t* s_boxTexts[8] = {u"T1A", u"T2A", u"T3A", u"T4A", u"T1B", u"T2B", u"T3B", u"T4B"};
constexpr int s_boxX[4] = {35, 95, 154, 215};

// The format must hold exactly one string placeholder, since a single argument is passed.
CString Fmt(const char16_t* pszFormat, const CString& strArg)
{
    CString str;
    str.Format(pszFormat, strArg.GetString());
    return str;
}

// Keeps the trailing backslash: "D:\P\EventEx.dat" gives "D:\P\". A name without a backslash gives
// an empty string.
CString FolderOf(const CString& strFile)
{
    const int n = strFile.ReverseFind(u'\\');
    return n < 0 ? CString() : strFile.Left(n + 1);
}

// Strips every trailing backslash, not just one, and leaves an empty string empty. Callers append
// a line entry straight to the result.
CString WithoutBackslash(CString str)
{
    while (!str.IsEmpty() && str[str.GetLength() - 1] == u'\\') str = str.Left(str.GetLength() - 1);
    return str;
}

} // namespace

CNextTitleDlg::CNextTitleDlg(QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(300, 110), u"ＭＳ Ｐゴシック", 14, pParent),
      m_ok(this), m_cancel(this), m_label(this), m_edit(this, ES_AUTOHSCROLL),
      m_pMaster(std::make_unique<CQVSProgramDataEnv>()), m_pData(std::make_unique<CQvsScDataEx>())
{
    // Array elements can't be given a parent in the initialiser list. As members they are
    // destroyed before the base widget, so Qt's parent never deletes them itself.
    for (auto& b : m_checkA) b.setParent(this);
    for (auto& b : m_checkB) b.setParent(this);
    SetWindowText(CString(kCaption));
    // The template makes Cancel the default button.
    SetDefID(IDCANCEL);
}

CNextTitleDlg::~CNextTitleDlg() = default;

// The stored location always ends in a backslash, because ProgramFolder joins the programme name
// to it directly. An empty location becomes a lone backslash.
void CNextTitleDlg::SetLocation(const CString& strLocation)
{
    m_strLocation = strLocation;
    if (m_strLocation.IsEmpty() || m_strLocation[m_strLocation.GetLength() - 1] != u'\\') m_strLocation += u"\\";
}

int CNextTitleDlg::Variant() const { return m_pEngine ? m_pEngine->GetProgManagementFlag() : 0; }

void CNextTitleDlg::Log(int nLevel, const CString& strMessage) const
{
    if (m_pEngine && m_pEngine->IsLogEnabled()) CVyrLog::AddGlobalLog(nLevel, 5, u"", strMessage, 1);
}

void CNextTitleDlg::Tell(const CString& strText) const { QvsMessageBox(strText, CString(kCaption), MB_OK); }

CString CNextTitleDlg::ProgramFolder() const { return m_strLocation + m_strProgram; }

// Carries no trailing backslash, since the line entry is a suffix of the folder name: location
// "D:\P\", programme "ABC", folder "0401" and entry ".T1A" lead to "D:\P\ABC\0401.T1A\".
CString CNextTitleDlg::BroadcastBase() const { return WithoutBackslash(ProgramFolder() + u"\\" + m_strFolder); }

void CNextTitleDlg::GetLines(CStringArray& lines) const
{
    // Cleared first, so without an engine the caller gets an empty list and not leftovers.
    lines.clear();
    if (m_pEngine) m_pEngine->GetLineList(lines);
}

BOOL CNextTitleDlg::OnInitDialog()
{
    const struct {
        CWnd* pWnd;
        RECT rc;
    } places[] = {
        {&m_label, {5, 6, 38, 20}}, {&m_edit, {39, 5, 243, 19}}, {&m_ok, {250, 5, 295, 19}},
        {&m_cancel, {250, 22, 295, 36}},
    };
    for (const auto& p : places) PlaceItem(p.pWnd, p.rc);
    m_label.SetDlgCtrlID(IDC_LABEL);
    m_edit.SetDlgCtrlID(IDC_NAME);
    m_ok.SetDlgCtrlID(IDOK);
    m_cancel.SetDlgCtrlID(IDCANCEL);
    // k runs over the A row, then the B row. For k = 6 the ID is IDC_NEXT_B + 2, the text T3B and
    // the corner x 154, y 79.
    for (int k = 0; k < 8; ++k) {
        CKWButton& box = GetCheck(k);
        const int nID = (k < 4 ? IDC_NEXT_A : IDC_NEXT_B) + k % 4;
        box.SetDlgCtrlID(nID);
        box.SetWindowText(CString(s_boxTexts[k]));
        box.m_strText = s_boxTexts[k];
        const int x = s_boxX[k % 4], y = k < 4 ? 56 : 79;
        PlaceItem(&box, RECT{x, y, x + 47, y + 13});
        // nID is captured by value because it ends with the loop pass, while the handler lives on
        // with the button.
        box.SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(static_cast<UINT>(nID));
        });
    }
    for (CKWButton* p : {&m_ok, &m_cancel}) {
        const UINT nID = static_cast<UINT>(p->GetDlgCtrlID());
        p->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    for (CWnd* p : {static_cast<CWnd*>(&m_label), static_cast<CWnd*>(&m_edit), static_cast<CWnd*>(&m_ok),
                    static_cast<CWnd*>(&m_cancel)})
        p->show();
    {
        // The block bounds the life of the wait cursor. InitControls clears every check, so it has
        // to run before LoadNextTitle sets them.
        CQvsWaitCursor wait;
        InitControls();
        LoadNextTitle();
    }
    return TRUE;
}

void CNextTitleDlg::InitControls()
{
    CQvsScSelectInit* pEngine = m_pEngine;
    m_edit.ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    if (pEngine) m_edit.setFont(pEngine->GetFont(0));
    m_edit.SetReadOnly(TRUE);

    m_label.m_nFontSize = 130;
    m_label.m_crTop = m_label.m_crBottom = kBand;
    m_label.SetText(m_nMode == 0   ? CString(u"番組名")
                    : m_nMode == 1 ? CString(u"日付")
                                   : (pEngine ? pEngine->GetStaticCaption() : CString(u"使い回し")));

    const struct {
        CKWButton* p;
        const char16_t* psz;
    } pushes[] = {{&m_ok, u"ＯＫ"}, {&m_cancel, u"キャンセル"}};
    for (const auto& b : pushes) {
        b.p->m_nStyle = 0;
        b.p->SetColorType(0);
        b.p->m_strText = b.psz;
        b.p->SetWindowText(CString(b.psz));
        b.p->m_nFontSize = 150;
    }

    const CString strOff = pEngine ? pEngine->GetSkinPath(0) : CString();
    const CString strOn = pEngine ? pEngine->GetSkinPath(1) : CString();
    for (int k = 0; k < 8; ++k) {
        CKWButton& box = GetCheck(k);
        box.m_nStyle = 1;
        box.m_nFontSize = 150;
        box.m_bChecked = false;
        box.m_strImage1 = strOn;
        box.m_strImage2 = strOff;
        box.RebuildImages();
        box.m_nState = 0;
        box.EnableWindow(TRUE);
    }

    // The group box's place takes a painted caption.
    m_pCaption = std::make_unique<KWStatic>();
    m_pCaption->m_nFontSize = 150;
    const COLORREF crFace = pEngine ? pEngine->GetColor(2) : 0x555555;
    m_pCaption->m_crTop = m_pCaption->m_crBottom = crFace;
    m_pCaption->Create(CString(kCaption), WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, RECT{50, 90, 230, 130},
                       this, 0);

    // An explicit hide keeps a child hidden when its parent is shown. Below, only boxes whose line
    // is in the engine's list come back; without an engine none do.
    for (int k = 0; k < 8; ++k) GetCheck(k).hide();
    if (!pEngine) return;
    const int bEdit = pEngine->IsEditMode();
    for (int j = 0; j < pEngine->GetLineCount(); ++j) {
        const CString strEntry = pEngine->GetLineEntry(j);
        for (int k = 0; k < 8; ++k) {
            // Case is ignored, so ".t3b" also finds k = 6. An entry that matches nothing in the
            // table shows no box.
            if (strEntry.CompareNoCase(s_lineTable[k]) != 0) continue;
            CKWButton& box = GetCheck(k);
            box.m_strText = pEngine->GetListEntryCaption(j);
            box.SetWindowText(box.m_strText);
            box.show();
            box.m_nState = bEdit ? 0 : 3;
            box.EnableWindow(bEdit ? TRUE : FALSE);
            box.Invalidate();
            break;
        }
    }
}

// Each failure is logged and told to the user, then ends the load with the dialog still open and
// the boxes unchecked, as InitControls left them.
void CNextTitleDlg::LoadNextTitle()
{
    m_edit.SetWindowText(m_nMode == 0 ? m_strProgram : m_strFolder);
    const auto tell = [this](const CString& strText) {
        Log(2, strText);
        Tell(strText);
    };
    if (m_nMode == 1 || m_nMode == 2) {
        CStringArray lines;
        GetLines(lines);
        if (lines.empty()) {
            tell(u"プレイリスト拡張データがありません");
            return;
        }
        int bAvailA[4] = {}, bAvailB[4] = {};
        CString strFound;
        for (size_t i = 0; i < lines.size(); ++i) {
            const CString strLine = BroadcastBase() + lines[i] + u"\\";
            if (!PathExists(strLine + u"EventEx.dat")) continue;
            // The last line folder holding the file wins: its flags fill the boxes for all lines.
            strFound = strLine;
            // The position in the list decides the box: i = 5 sets bAvailB[1]. B lines count as
            // available only in variant 4, though their files can still supply the flags.
            if (i < 4 || Variant() == 4) {
                if (i < 4) bAvailA[i] = 1;
                else if (i < 8) bAvailB[i - 4] = 1;
            }
        }
        if (strFound.IsEmpty()) {
            tell(u"プレイリスト拡張データがありません");
            return;
        }
        m_pData->SetFolder(strFound);
        if (!m_pData->Load()) {
            tell(Fmt(u"プレイリスト拡張データの読み込みに失敗しました [%sEventEx.Dat]", strFound));
            return;
        }
        SetNextTitleChecks(m_pData->GetNextTitleFlag());
        // Must follow SetNextTitleChecks, as it clears the checks of unavailable lines; the other
        // way round those checks would return and be saved.
        EnableLineChecks(bAvailA, bAvailB);
    } else if (m_nMode == 0) {
        if (!LoadMaster()) return;
        SetNextTitleChecks(m_pMaster->GetNextTitleFlag());
        int bAvailA[4], bAvailB[4];
        for (int n = 0; n < 4; ++n) {
            bAvailA[n] = m_pMaster->m_nLineFlagA[n] != 0;
            bAvailB[n] = m_pMaster->m_nLineFlagB[n] != 0;
        }
        EnableLineChecks(bAvailA, bAvailB);
    }
}

// Returns 0 after telling the user itself, so callers just stop. The reset drops values of an
// earlier load, as the same object serves both loading and saving.
int CNextTitleDlg::LoadMaster()
{
    m_pMaster->ResetValues();
    m_pMaster->SetEngine(m_pEngine);
    m_pMaster->SetPaths(m_strLocation, ProgramFolder());
    // A programme without its master has nothing to show or to write back
    // into: it is not taken for a master of defaults.
    if (!PathExists(ProgramFolder() + u"\\QVS.MST") || !m_pMaster->Load()) {
        const CString strText = Fmt(u"番組管理マスタの読み込みに失敗しました [%s\\QVS.MST]", ProgramFolder());
        Log(2, strText);
        Tell(strText);
        return 0;
    }
    return 1;
}

void CNextTitleDlg::SetNextTitleChecks(const CString& strText)
{
    int nA[4], nB[4];
    QvsReadNextTitlePairs(strText, nA, nB);
    for (int n = 0; n < 4; ++n) {
        m_checkA[n].m_bChecked = nA[n] != 0;
        m_checkB[n].m_bChecked = nB[n] != 0;
        m_checkA[n].Invalidate();
        m_checkB[n].Invalidate();
    }
}

// Writes A and B in turn for each position, the order SetNextTitleChecks reads back. With T1A and
// T2B checked the result is "1,0,0,1,0,0,0,0"; the last comma is cut off.
CString CNextTitleDlg::GetNextTitleChecks() const
{
    CString str;
    for (int n = 0; n < 4; ++n) {
        str += m_checkA[n].m_bChecked ? u"1," : u"0,";
        str += m_checkB[n].m_bChecked ? u"1," : u"0,";
    }
    return str.Left(str.GetLength() - 1);
}

// An unavailable line loses its check as well as its button, so GetNextTitleChecks yields 0 for
// it.
void CNextTitleDlg::EnableLineChecks(const int bAvailA[4], const int bAvailB[4])
{
    for (int n = 0; n < 4; ++n) {
        for (CKWButton* p : {&m_checkA[n], &m_checkB[n]}) {
            const bool bAvail = (p == &m_checkA[n] ? bAvailA[n] : bAvailB[n]) != 0;
            if (!bAvail) p->m_bChecked = false;
            p->EnableButton(bAvail);
        }
    }
}

BOOL CNextTitleDlg::OnCommand(UINT nID)
{
    if (nID == IDOK) {
        OnBnClickedBtnOk();
        return TRUE;
    }
    if (nID == IDCANCEL) {
        OnBnClickedBtnCan();
        return TRUE;
    }
    // The boxes have flipped their own check already.
    return nID >= IDC_NEXT_A && nID < IDC_NEXT_B + 4 ? TRUE : CKwTemplateDialog::OnCommand(nID);
}

// Routed to the button's handler, so confirming by this path also asks and saves before closing.
void CNextTitleDlg::OnOK() { OnBnClickedBtnOk(); }

void CNextTitleDlg::OnCancel() { OnBnClickedBtnCan(); }

void CNextTitleDlg::OnBnClickedBtnOk()
{
    const CString strLog = u"CNextTitleDlg::OnBnClickedBtnOk() 「ＯＫ」ボタン押下";
    Log(0, strLog);
    if (QvsMessageBox(u"NEXT タイトル 表示設定を書込みますか？", CString(kCaption), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        Log(0, strLog + u" --- 「ＮＯ」を選択しました");
        return;
    }
    Log(0, strLog + u" --- 「ＹＥＳ」を選択しました");
    // After a failed save the dialog stays open with the checks as they were, so the user can try
    // again or cancel.
    if (SaveNextTitle()) EndDialog(1);
}

void CNextTitleDlg::OnBnClickedBtnCan()
{
    Log(0, u"CNextTitleDlg::OnBnClickedBtnCan() 「キャンセル」ボタン押下");
    EndDialog(0);
}

// Stops at the first file that fails and returns 0; files written before it keep the new flags.
// Line folders without the file are skipped, not treated as errors.
int CNextTitleDlg::SaveNextTitle()
{
    const CString strText = GetNextTitleChecks();
    CStringArray lines;
    GetLines(lines);
    if (m_nMode == 1 || m_nMode == 2) {
        for (const CString& strLine : lines) {
            const CString strFolder = BroadcastBase() + strLine + u"\\";
            if (PathExists(strFolder + u"EventEx.dat") && !WriteEventExNextTitle(strFolder + u"EventEx.dat", strText))
                return 0;
            // Variant 4 folders may hold three further files, which get the same flags as
            // EventEx.dat.
            if (Variant() != 4) continue;
            for (const char16_t* pszName : {u"EventEx-A.DAT", u"EventEx-B.DAT", u"EventEx-C.DAT"})
                if (PathExists(strFolder + pszName) && !WriteEventExNextTitle(strFolder + pszName, strText)) return 0;
        }
        return 1;
    }
    if (m_nMode != 0) return 1;
    // The master is read afresh, so the save changes the flag text on top of what the file holds
    // now. The boxes were turned into text beforehand and are not touched by this.
    if (!LoadMaster()) return 0;
    m_pMaster->m_strNextTitleFlag = strText;
    m_pMaster->SetPaths(m_strLocation, ProgramFolder() + u"\\");
    if (!m_pMaster->Save()) {
        const CString strFailed = Fmt(u"番組管理マスタの書込みに失敗しました [%s\\QVS.MST]", ProgramFolder());
        Log(2, strFailed);
        Tell(strFailed);
        return 0;
    }
    Log(0, Fmt(u"NEXT TITLE = [%s]", strText));
    Log(0, Fmt(u"番組管理マスタを更新しました [%s\\QVS.MST]", ProgramFolder()));
    // Outside variant 4 the flags also go to the line folders of the programme's template, if it
    // names one. By then the master is already saved, so a failure here does not undo it.
    if (Variant() == 4) return 1;
    const CString strTemplate = WithoutBackslash(m_pMaster->GetTemplate());
    if (strTemplate.IsEmpty()) return 1;
    for (const CString& strLine : lines) {
        const CString strFolder = strTemplate + strLine + u"\\";
        if (PathExists(strFolder + u"EventEx.dat") &&
            !WriteEventExNextTitle(strFolder + u"EventEx.dat", m_pMaster->GetNextTitleFlag()))
            return 0;
    }
    return 1;
}

int CNextTitleDlg::WriteEventExNextTitle(const CString& strFile, const CString& strText)
{
    // A fresh object for each file: nothing of one file is carried into
    // the next, and a file without an item maximum takes the setting's.
    CQvsScDataEx data;
    const int nDivMax = m_pEngine ? m_pEngine->GetSettings().nDivMax : 0;
    // Only 40 to 600 is accepted. Anything else, such as the 0 used without an engine, leaves the
    // object's own maximum in place.
    if (nDivMax >= 40 && nDivMax <= 600) data.m_nDefaultPageMax = data.m_nPageMax = nDivMax;
    const CString strFolder = FolderOf(strFile);
    if (!data.UpdateNextTitleFlag(strFile, strText)) {
        const CString strFailed = Fmt(u"プレイリスト拡張データの書込みに失敗しました [%sEventEx.Dat]", strFolder);
        Log(2, strFailed);
        Tell(strFailed);
        return 0;
    }
    Log(0, Fmt(u"NEXT TITLE = [%s]", strText));
    Log(0, Fmt(u"プレイリスト拡張データを更新しました [%sEventEx.Dat]", strFolder));
    return 1;
}

void CNextTitleDlg::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    const COLORREF crFace = m_pEngine ? m_pEngine->GetColor(2) : 0x555555;
    const COLORREF crFrame = m_pEngine ? m_pEngine->GetColor(1) : 0xFFFFFF;
    dc.FillSolidRect(rc, kBand);
    const auto inset = [&rc](int l, int t, int r, int b) {
        return RECT{rc.left + l, rc.top + t, rc.right - r, rc.bottom - b};
    };
    dc.FillSolidRect(inset(10, 90, 10, 10), crFace);
    dc.FillSolidRect(inset(20, 105, 20, 20), crFrame);
    dc.FillSolidRect(inset(22, 107, 22, 22), crFace);
}
