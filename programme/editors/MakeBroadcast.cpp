/*
 * Runs the dialog that creates, renames, edits or copies a broadcast, and carries out the folder
 * work behind it. SetParams stores the target and loads the settings, OnInitDialog shows them on
 * page 4 or page 6, and OnOK checks the name and starts the write. The line variant goes through
 * WriteData_TX and its set of line folders, the other through WriteData and a single folder. Both
 * fill the shared m_writer with PrepareWriter first. The difference between m_strName and
 * m_strOldName tells a new broadcast from a rename or a plain edit.
 */
#include "programme/editors/MakeBroadcast.h"

#include "platform/qt/Gdi.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsProgramJobs.h"
#include "programme/data/QvsScData.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/ProgramTabPage4.h"
#include "programme/editors/ProgramTabPages56.h"
#include "programme/windows/ProgressDialog.h"
#include "system/base/VyrLog.h"

namespace {

// The characters no broadcast name may hold, as the message lists them.
constexpr const char16_t* kForbidden = u"\\/:.,;*?\"<>|";

CString Fmt(const char16_t* pszFormat, const CString& strArg)
{
    CString str;
    str.Format(pszFormat, strArg.GetString());
    return str;
}

CString Fmt(const char16_t* pszFormat, const CString& strArg1, const CString& strArg2)
{
    CString str;
    str.Format(pszFormat, strArg1.GetString(), strArg2.GetString());
    return str;
}

// Strips every trailing backslash, not just one, so a text of backslashes alone becomes empty.
CString WithoutBackslash(CString str)
{
    while (!str.IsEmpty() && str[str.GetLength() - 1] == u'\\') str = str.Left(str.GetLength() - 1);
    return str;
}

CString WithBackslash(const CString& str)
{
    // Adds a backslash only where none is present; an empty text becomes a lone backslash.
    return !str.IsEmpty() && str[str.GetLength() - 1] == u'\\' ? str : str + u"\\";
}

// Accepts exactly eight half-width digits, such as "12345678"; full-width digits do not count.
bool IsEightDigits(const CString& str)
{
    if (str.GetLength() != 8) return false;
    for (int i = 0; i < 8; ++i)
        if (str[i] < u'0' || str[i] > u'9') return false;
    return true;
}

// Reports the last error at the moment of the call, so ask for it directly after the step that
// failed.
CString SystemError() { return GetSystemErrorText(QvsGetLastError()); }

} // namespace

CMakeBroadcast::CMakeBroadcast(QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(404, 40), u"ＭＳ Ｐゴシック", 10, pParent),
      m_pPage4(std::make_unique<CProgramTabPage4>()), m_pPage6(std::make_unique<CProgramTabPage6>()), m_ok(this),
      m_cancel(this), m_label(this), m_edit(this, ES_AUTOHSCROLL), m_pMaster(std::make_unique<CQVSProgramDataEnv>()),
      m_writer(u"CMakeBroadcast")
{
    SetWindowText(CString(u"放送作成"));
    SetDefID(IDOK);
    LoadProgramSettings();
}

CMakeBroadcast::~CMakeBroadcast() = default;

int CMakeBroadcast::Variant() const { return m_pEngine ? m_pEngine->GetProgManagementFlag() : 0; }

// Without an engine both pages are off. Where both are enabled, OnInitDialog tests page 4 first
// and shows that one.
bool CMakeBroadcast::IsPage4Enabled() const { return m_pEngine && m_pEngine->GetSettings().nSystemShowFlag == 1; }

bool CMakeBroadcast::IsPage6Enabled() const { return m_pEngine && m_pEngine->GetSettings().nDataCtrlShowFlag == 1; }

CString CMakeBroadcast::StaticCaption() const
{
    return m_pEngine ? m_pEngine->GetStaticCaption() : CString(u"使い回し");
}

void CMakeBroadcast::Log(int nLevel, int nType, const CString& strMessage) const
{
    if (m_pEngine && m_pEngine->IsLogEnabled()) CVyrLog::AddGlobalLog(nLevel, nType, u"", strMessage, 1);
}

void CMakeBroadcast::Fail(const CString& strText) const { ShowMessageBox(strText, m_strCaption, MB_OK | MB_ICONERROR); }

void CMakeBroadcast::FocusName()
{
    // The name field is locked for an eight-digit name when page 4 is shown, and a disabled field
    // is not given the focus.
    if (m_edit.IsWindowEnabled()) m_edit.setFocus(Qt::OtherFocusReason);
}

// Set m_pEngine and m_nCreate before this call: the caption depends on both, and the settings are
// loaded at its end.
void CMakeBroadcast::SetParams(const CString& strLocation, const CString& strProgram, const CString& strName,
                               int nCopyMode)
{
    m_strLocation = strLocation;
    m_strProgram = strProgram;
    // Both names start out equal. OnOK later replaces only m_strName, and the old name stays as
    // the reference for every rename test, also after a failed attempt.
    m_strName = m_strOldName = strName;
    m_nCopyMode = nCopyMode;
    m_nEightDigit = IsEightDigits(strName) ? 1 : 0;
    m_strCaption = IsLineVariant() ? StaticCaption() : CString(u"放送");
    // An eight-digit name counts as creation only while m_nCreate is 1. Outside the line variant,
    // "12345678" then gives the caption "放送作成"; with m_nCreate 0 and no copy mode it gives "放送編集".
    if (strName.IsEmpty() || (m_nEightDigit == 1 && m_nCreate == 1)) m_strCaption += u"作成";
    else if (m_nCopyMode) m_strCaption += u"別名コピー";
    else m_strCaption += u"編集";
    LoadProgramSettings();
}

CString CMakeBroadcast::GetFolderText() const { return m_strProgram + u"\\" + m_strName; }

// Fills the page objects before their windows exist. The programme's master settings come first as
// defaults, then values found in the broadcast's own folders replace some of them.
void CMakeBroadcast::LoadProgramSettings()
{
    if (!m_pEngine) return;
    CProgramTabPage4& page4 = *m_pPage4;
    CProgramTabPage6& page6 = *m_pPage6;
    page4.m_pEngine = page6.m_pEngine = m_pEngine;
    CQVSProgramDataEnv& master = *m_pMaster;
    // The master object is reused between loads, so old values are cleared before the new paths
    // are set.
    master.ResetValues();
    master.SetEngine(m_pEngine);
    master.SetPaths(m_strLocation, m_strLocation + m_strProgram);
    master.Load();

    page4.m_nPageMaxFlag = master.m_nPageMaxFlag;
    page4.m_nItemMax = master.m_nPageMax;
    page4.m_strTemplatePath = master.GetTemplate();
    page4.m_nHideAfterEnd = master.m_nProgramVisible;
    page4.SetNextTitleFlag(master.GetNextTitleFlag());

    const CString strBroadcast = ProgramPath() + m_strName;
    // An existing broadcast takes its line flags from the folders on disk. While one is being
    // created, the flags loaded from the programme stay in force.
    if (IsPage4Enabled() && m_nCreate == 0) {
        m_writer.m_pEngine = m_pEngine;
        // The list belongs to the writer and is used again by the write, so it is emptied both
        // before and after this borrowing.
        m_writer.m_arrLineFolders.clear();
        m_writer.CollectLineFolders(strBroadcast);
        CStringArray lines;
        m_writer.GetLines(lines);
        // One flag for each line by position: the first four go to group A, the rest to group B. A
        // match at index 5 ends up in m_nLineFlagB[1]. strLast keeps the last line matched, and
        // its folder supplies the NEXT flags.
        int nFlags[8] = {};
        CString strLast;
        for (size_t j = 0; j < lines.size() && j < 8; ++j) {
            for (const CString& strFound : m_writer.m_arrLineFolders) {
                if (strFound == lines[j]) {
                    nFlags[j] = 1;
                    strLast = lines[j];
                    break;
                }
            }
        }
        for (int n = 0; n < 4; ++n) {
            master.m_nLineFlagA[n] = nFlags[n];
            master.m_nLineFlagB[n] = nFlags[4 + n];
        }
        m_writer.m_arrLineFolders.clear();
        // Without a matched line the folder is the broadcast path itself,
        // which holds no extension file: every NEXT flag goes off.
        CQvsScDataEx extension;
        extension.SetFolder(strBroadcast + strLast + u"\\");
        extension.Load();
        page4.SetNextTitleFlag(extension.GetNextTitleFlag());
    } else if (IsPage6Enabled()) {
        page6.m_strBackImagePath = master.GetBackImagePath();
        page6.m_strForwardImagePath = master.GetForwardImagePath();
        if (m_nCreate == 1) {
            page6.m_nPageMaxFlag = master.m_nPageMaxFlag;
            page6.m_nItemMax = master.m_nPageMax;
            // A new broadcast takes only the first character of the programme's flags: "1010"
            // gives "1", and an empty text gives "0".
            const CString strNext = master.GetNextTitleFlag();
            page6.SetNextTitleFlag(strNext.IsEmpty() ? CString(u"0") : strNext.Left(1));
        } else {
            CQvsScDataEx extension;
            extension.SetFolder(strBroadcast + u"\\");
            extension.Load();
            page6.SetNextTitleFlag(extension.GetNextTitleFlag());
            const QVS_SYSTEM_SETTINGS& s = m_pEngine->GetSettings();
            // A negative value in the extension means that the engine's setting is used instead;
            // zero is kept as a real value.
            page6.m_nPageMaxFlag = extension.m_nPageMaxFlag >= 0 ? extension.m_nPageMaxFlag : s.nScPageMaxFlag;
            page6.m_nItemMax = extension.m_nPageMax >= 0 ? extension.m_nPageMax : s.nDivMax;
        }
    }
    // Runs after both cases above, so page 4 gets either the flags found on disk or the
    // programme's own.
    if (IsPage4Enabled()) {
        for (int n = 0; n < 4; ++n) {
            page4.m_nLineA[n] = master.m_nLineFlagA[n];
            page4.m_nLineB[n] = master.m_nLineFlagB[n];
        }
    }
}

// Places the four fixed controls with plain captions first, which is all that happens without an
// engine. With one, the page is created, the dialog grows to hold it, and the buttons and label
// get their final texts and colours.
BOOL CMakeBroadcast::OnInitDialog()
{
    const struct {
        CWnd* pWnd;
        RECT rc;
    } places[] = {
        {&m_label, {5, 9, 70, 21}}, {&m_edit, {72, 8, 260, 21}}, {&m_ok, {290, 7, 342, 22}},
        {&m_cancel, {346, 7, 398, 22}},
    };
    for (const auto& p : places) PlaceItem(p.pWnd, p.rc);
    m_label.SetDlgCtrlID(IDC_LABEL);
    m_edit.SetDlgCtrlID(IDC_NAME);
    m_ok.SetDlgCtrlID(IDOK);
    m_cancel.SetDlgCtrlID(IDCANCEL);
    for (CKWButton* p : {&m_ok, &m_cancel}) {
        const UINT nID = static_cast<UINT>(p->GetDlgCtrlID());
        // The ID is captured by value, because the handler runs after the loop variable is gone.
        p->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    for (CWnd* p : {static_cast<CWnd*>(&m_label), static_cast<CWnd*>(&m_edit), static_cast<CWnd*>(&m_ok),
                    static_cast<CWnd*>(&m_cancel)})
        p->show();
    m_label.SetText(u"放送名(&N):");
    m_ok.m_strText = u"OK";
    m_cancel.m_strText = u"Cancel";

    SetWindowText(m_strCaption);
    setWindowTitle(QString::fromUtf16(m_strCaption.GetString()));
    m_edit.SetWindowText(m_strName);
    // Cleared on each run, since the write reads a page's controls only after that page was
    // created in this run.
    m_bPage4Made = m_bPage6Made = false;
    if (!m_pEngine) return TRUE;

    Log(2, 5, u"CMakeBroadcast::OnInitDialog");
    m_edit.setFont(m_pEngine->GetFont(0));
    // The page sits under the name row, shown without the part its owner
    // leaves out of sight; the dialog ends with it (the window's frame is
    // not part of its height here).
    const auto place = [this](CWnd& page, int nCut) {
        // The height is read before setGeometry shortens the page. A page 200 high with a cut of
        // 20 gives a dialog 240 high, with 180 of the page visible from 60 down.
        const int h = page.height();
        resize(width(), 60 + h - nCut);
        page.setGeometry(0, 60, page.width(), h - nCut);
        page.show();
    };
    if (IsPage4Enabled()) {
        m_edit.EnableWindow(m_nEightDigit == 1 ? FALSE : TRUE);
        CProgramTabPage4& page = *m_pPage4;
        page.m_pEngine = m_pEngine;
        page.m_nCreate = m_nCreate;
        page.m_nProgramLevel = 0;
        page.m_nLayout = 2;
        // If the page cannot be created the dialog still opens. The flag stays false, and the
        // values loaded earlier are the ones handed to the writer.
        if (page.Create(this)) {
            m_bPage4Made = true;
            place(page, m_pPage4->HiddenBottom());
        }
    } else if (IsPage6Enabled()) {
        CProgramTabPage6& page = *m_pPage6;
        page.m_pEngine = m_pEngine;
        page.m_nCreate = m_nCreate;
        page.m_nProgramLevel = 0;
        page.m_nLayout = 2;
        page.m_nNextLock = m_nCopyMode;
        if (page.Create(this)) {
            m_bPage6Made = true;
            place(page, 0);
        }
    }

    const struct {
        CKWButton* p;
        const char16_t* psz;
    } pushes[] = {{&m_ok, u"ＯＫ"}, {&m_cancel, u"キャンセル"}};
    for (const auto& b : pushes) {
        b.p->m_nStyle = 0;
        b.p->SetColorType(0);
        b.p->m_strText = b.psz;
        b.p->SetWindowText(CString(b.psz));
    }
    // Replaces the plain label set above; variant 4 leaves out the word "放送".
    m_label.SetText(Fmt(Variant() == 4 ? u"%s名(&N)" : u"%s放送名(&N)", StaticCaption()));
    m_label.m_crTop = m_label.m_crBottom = m_pEngine->GetColor(2);
    return TRUE;
}

void CMakeBroadcast::OnPaint()
{
    if (!m_pEngine) {
        CKwTemplateDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, m_pEngine->GetColor(2));
}

BOOL CMakeBroadcast::OnCommand(UINT nID)
{
    // Routes OK to the checks in OnOK, so the dialog closes only after a successful write.
    if (nID == IDOK) {
        OnOK();
        return TRUE;
    }
    return CKwTemplateDialog::OnCommand(nID);
}

// Validates the name, then writes while a progress window is shown. Any failure leaves the dialog
// open with the text still in the field, so the operator can correct it and press OK again.
void CMakeBroadcast::OnOK()
{
    Log(0, 0, u"「ＯＫ」ボタン押下");
    const CString strLabel = IsLineVariant() ? Fmt(u"%s名", StaticCaption()) : CString(u"放送名");
    CString strName = m_edit.GetWindowText();
    // Trailing half-width spaces are removed before the checks, so a name made only of them counts
    // as empty.
    strName.TrimRight(u' ');
    m_strName = strName;

    CString strError;
    // Only the first failing test is reported. In copy mode a name that differs from the old one
    // in letter case alone still counts as the same name.
    if (strName.IsEmpty()) {
        strError = strLabel + u"を入力してください";
    } else if (!CQvsScSelectInit::IsAnsiConvertible(strName)) {
        strError = u"使用できない文字が含まれています。";
    } else if (strName.FindOneOf(kForbidden) >= 0) {
        strError = strLabel + u"には次の文字は使えません。\n  \\ / : . , ; * ? \" < > |";
    } else if (m_nCopyMode && strName.CompareNoCase(m_strOldName.GetString()) == 0) {
        strError = u"新しい" + strLabel + u"を入力してください";
    }
    if (!strError.IsEmpty()) {
        Fail(strError);
        FocusName();
        return;
    }

    // Created before either write and destroyed on success and failure alike, ahead of EndDialog.
    CProgressDialog progress(0);
    progress.TitleText = u"環境構築";
    progress.RangeUpper = 1;
    progress.Step = 1;
    progress.Create(this);
    if (CWnd* p = progress.GetDlgItem(CProgressDialog::kText1Id)) p->SetWindowText(Fmt(u"[%s]フォルダ作成中。。。", strName));
    if (CWnd* p = progress.GetDlgItem(CProgressDialog::kText2Id)) p->SetWindowText(CString());
    CQvsProgressOfDialog bar(progress);
    int nResult = 0;
    if (IsLineVariant()) {
        bar.PumpMessages();
        bar.SetBarPos(1);
        nResult = WriteData_TX(bar);
    } else {
        nResult = WriteData();
    }
    progress.DestroyWindow();
    if (nResult == 1) EndDialog(IDOK);
}

// Copies the pages' current values into the writer. Call it after the pages have read their
// controls with GetScrData, or the writer gets what was there before the operator's input.
void CMakeBroadcast::PrepareWriter()
{
    CQvsBroadcastWriter& w = m_writer;
    w.m_pEngine = m_pEngine;
    w.m_strLocation = m_strLocation;
    w.m_strProgram = m_strProgram;
    w.m_strCaption = m_strCaption;
    w.m_nCreate = m_nCreate;
    const CProgramTabPage4& p4 = *m_pPage4;
    for (int n = 0; n < 4; ++n) {
        // The reverse of the split made on loading: entries 0 to 3 are group A, entries 4 to 7 are
        // group B.
        w.m_line.nLineFlags[n] = p4.m_nLineA[n];
        w.m_line.nLineFlags[4 + n] = p4.m_nLineB[n];
    }
    w.m_line.nPageMaxFlag = p4.m_nPageMaxFlag;
    w.m_line.nItemMax = p4.m_nItemMax;
    w.m_line.strTemplatePath = p4.m_strTemplatePath;
    w.m_line.strNextTitleFlag = m_pPage4->GetNextTitleFlag();
    w.m_folder.nPageMaxFlag = m_pPage6->m_nPageMaxFlag;
    w.m_folder.nItemMax = m_pPage6->m_nItemMax;
    w.m_folder.strNextTitleFlag = m_pPage6->GetNextTitleFlag();
}

int CMakeBroadcast::GetUsingTerminals(const CString& strFolder, CString& strText) const
{
    // The editor's own engine names the terminals: a lock check asked
    // before any write finds the writer without one.
    CString strEntry, strTerminals;
    // The folder is passed with a trailing backslash whether or not the caller gave one. strText
    // is changed only when terminals were found.
    if (!QvsGetUsingTerminals(m_pEngine, WithBackslash(strFolder), strEntry, strTerminals)) return 0;
    strText = strTerminals;
    return 1;
}

// Writes a broadcast that is one folder. It returns 1 when the dialog may close, and 0 after a
// failure.
int CMakeBroadcast::WriteData()
{
    if (IsPage6Enabled()) {
        Log(0, 5, u"CMakeBroadcast::WriteData << データ管理タブが表示されている >>");
        // Has to come before PrepareWriter, which reads the page's members and not its controls.
        if (m_bPage6Made) m_pPage6->GetScrData();
    } else {
        Log(2, 5, u"CMakeBroadcast::WriteData << データ管理タブが表示されていない >>");
    }
    PrepareWriter();
    const CString strPath = ProgramPath() + m_strName;
    const bool bChanged = m_strName != m_strOldName;
    // A change of letter case alone finds the broadcast's own folder on a
    // store that ignores case: that is no other broadcast.
    const bool bOtherName = m_strName.CompareNoCase(m_strOldName.GetString()) != 0;
    if (bChanged && bOtherName && PathExists(strPath)) {
        Fail(Fmt(u"'%s' は既に存在しています。", m_strName));
        return 0;
    }
    // An empty old name means a new broadcast; everything below deals with an existing one.
    if (m_strOldName.IsEmpty()) return m_writer.MakeSingleFolder(strPath);
    if (bChanged) {
        // Copy mode creates no folder here. It only accepts the new name, which stays in
        // m_strName.
        if (m_nCopyMode) return 1;
        const CString strOld = ProgramPath() + m_strOldName;
        CString strTerminals;
        // Asked before the rename, so a broadcast that is open on a terminal keeps its folder
        // name.
        if (GetUsingTerminals(strOld, strTerminals)) {
            Fail(Fmt(u"放送名を変更できません。\n\n%s で使用中です。", strTerminals));
            return 0;
        }
        if (bOtherName && !RenameWithRetry(strOld, strPath)) {
            Fail(Fmt(u"放送名を変更できません。\n\n%s", SystemError()));
            return 0;
        }
    }
    return m_writer.UpdateSingleFolder(strPath);
}

// Checks everything the line variant needs before any folder is touched. On refusal strError holds
// the text, which the caller logs and shows.
int CMakeBroadcast::IsTagPage4DataOK(const CString& strPath, CString& strError)
{
    strError.Empty();
    // Brings the operator's input into the page's members first, since the range tests below read
    // those.
    if (IsPage4Enabled() && m_bPage4Made) m_pPage4->GetScrData();
    if (m_nEightDigitCheck == 1) {
        if (!IsPage4Enabled()) {
            strError = u"CMakeBroadcast::IsTagPage4DataOK << 系統設定タブが表示されていない >>";
            Log(2, 5, strError);
            return 0;
        }
        if (IsLineVariant() && IsEightDigits(m_strName)) {
            strError = Fmt(u"%s名は、数字８桁以外で作成して下さい", StaticCaption());
            FocusName();
            return 0;
        }
    }
    m_writer.m_pEngine = m_pEngine;
    // An edit under the same name would find its own line folders, so the existence test is made
    // only when the name differs by more than letter case.
    if (m_strName.CompareNoCase(m_strOldName.GetString()) != 0 && m_writer.ExistsLineFolder(strPath)) {
        strError = Fmt(u"'%s' は既に存在しています。", m_strName);
        return 0;
    }
    const CProgramTabPage4& page = *m_pPage4;
    // Both limits are allowed values: 40 and 600 pass, 39 and 601 do not.
    if (page.m_nItemMax < 40 || page.m_nItemMax > 600) {
        strError.Format(u"項目MAX値は、%d以上、%d以下を指定して下さい", 40, 600);
        return 0;
    }
    // Page flag 2 lowers the upper limit to 300, so 301 passes the test above and is refused here.
    if (page.m_nPageMaxFlag == 2 && page.m_nItemMax > 300) {
        strError.Format(u"1項目%dの場合は、最大%d項目しか作成できません", 200, 300);
        return 0;
    }
    return 1;
}

// Writes a broadcast made of line folders: check, prepare the writer, then create, or ask, rename
// and update. The order matters, because the edit branch works on the new path and needs the
// folders renamed by then.
int CMakeBroadcast::WriteData_TX(IQvsBroadcastProgress& progress)
{
    const CString strPath = ProgramPath() + m_strName;
    progress.SetStepText(u"系統設定の内容をチェック");
    CString strError;
    if (!IsTagPage4DataOK(strPath, strError)) {
        Log(2, 5, Fmt(u"CMakeBroadcast::WriteData_TX [%s]", strError));
        Fail(strError);
        return 0;
    }
    PrepareWriter();
    // The writer outlives a failed attempt, so lists filled by an earlier OK are emptied before
    // they are collected again.
    m_writer.m_arrLineFolders.clear();
    m_writer.m_arrTemplates.clear();
    if (m_pPage4->m_nTemplateLoad == 1) m_writer.CollectLineFolders(m_pPage4->m_strTemplatePath);
    if (m_strOldName.IsEmpty()) {
        if (!m_writer.RunCreateBranch(progress, strPath)) return 0;
    } else {
        const CString strOld = ProgramPath() + m_strOldName;
        CString strText;
        // A Yes here helps only an edit that keeps the name. With a new name, RenameLineFolders
        // asks again and refuses a folder that is still in use.
        if (!CheckLinesInUse(strOld, strText) &&
            ShowMessageBox(strText, m_strCaption, MB_YESNO | MB_ICONINFORMATION) != IDYES)
            return 0;
        progress.SetStepText(u"放送名の変更チェック。。。");
        if (m_strOldName.CompareNoCase(m_strName.GetString()) != 0 &&
            !RenameLineFolders(ProgramPath(), m_strOldName, m_strName, strError)) {
            Fail(strError);
            return 0;
        }
        if (!m_writer.RunEditBranch(progress, strPath)) return 0;
    }
    m_writer.LogClosingLines();
    return 1;
}

// Returns 0 at the first existing line folder that is in use, with a question naming that folder's
// terminals only; 1 means none was found in use.
int CMakeBroadcast::CheckLinesInUse(const CString& strPath, CString& strText) const
{
    CStringArray lines;
    m_writer.GetLines(lines);
    for (const CString& strLine : lines) {
        CString strTerminals;
        if (PathExists(strPath + strLine) && GetUsingTerminals(strPath + strLine, strTerminals)) {
            strText = Fmt(u"%s で使用中です。継続しますか？", strTerminals);
            return 0;
        }
    }
    return 1;
}

// Renames the folders of every line from the old name to the new one. It returns 0 with a text at
// the first folder that is in use or cannot be renamed.
int CMakeBroadcast::RenameLineFolders(const CString& strBase, const CString& strOld, const CString& strNew,
                                      CString& strError)
{
    CStringArray lines;
    m_writer.GetLines(lines);
    // Names that differ only in letter case need no move and count as done.
    if (strOld.CompareNoCase(strNew.GetString()) == 0) return 1;
    for (const CString& strLine : lines) {
        // A line can have two folders, one with a trailing underscore. For the old name OLD and a
        // line text LINE these are OLDLINE and OLDLINE_, and one that does not exist is skipped.
        for (const char16_t* pszTail : {u"", u"_"}) {
            const CString strFrom = strBase + strOld + strLine + pszTail;
            if (!PathExists(strFrom)) continue;
            // A folder another terminal holds open stays where it is: that
            // terminal keeps working in it.
            CString strTerminals;
            if (GetUsingTerminals(strFrom, strTerminals)) {
                strError = Fmt(u"%s名を変更できません。[%s]", StaticCaption(), strTerminals);
                return 0;
            }
            if (!RenameWithRetry(strFrom, strBase + strNew + strLine + pszTail)) {
                strError = Fmt(u"%s名を変更できません。[%s]", StaticCaption(), SystemError());
                return 0;
            }
            DirectoryReName(strLine);
        }
    }
    return 1;
}

// Carries a rename over to the matching folders in two work areas of the engine. It works on
// m_strOldName and m_strName, so both must still hold the names of the current rename. A missing
// folder or a failed rename is only logged, and the result is 1 in every case.
int CMakeBroadcast::DirectoryReName(const CString& strSuffix)
{
    if (!m_pEngine) return 1;
    const CString strLocation = WithoutBackslash(m_strLocation);
    CString strDrawing = strLocation;
    // The first area uses the whole location path as one folder name: "D:\DATA\LOC" becomes
    // "D__DATA_LOC".
    strDrawing.Replace(u"\\", u"_");
    strDrawing.Replace(u":", u"_");
    // The second area uses only the last part of the location, "LOC" in the same example. Without
    // a backslash the result is -1, and Mid(0) then takes the whole text.
    const int nLast = strLocation.ReverseFind(u'\\');
    const struct {
        const char16_t* pszArea;
        CString strRoot;
        CString strPart;
    } areas[] = {
        {u"作画", m_pEngine->GetQvsBackupFolder(), strDrawing},
        {u"電子発注", m_pEngine->GetScTempSaveDir(), strLocation.Mid(nLast + 1)},
    };
    for (const auto& a : areas) {
        // An empty programme name would leave a backslash at the end of the joined part; it is
        // stripped so that exactly one follows.
        const CString strFolder = WithBackslash(a.strRoot) + WithoutBackslash(a.strPart + u"\\" + m_strProgram) + u"\\";
        const CString strOld = strFolder + m_strOldName + strSuffix;
        const CString strNew = strFolder + m_strName + strSuffix;
        CString strText;
        if (PathExists(strOld)) {
            if (RenameWithRetry(strOld, strNew)) continue;
            strText.Format(u"CMakeBroadcast::DirectoryReName %s ---> %sから%sのリネームに失敗しました", a.pszArea,
                           strOld.GetString(), strNew.GetString());
        } else {
            strText.Format(u"CMakeBroadcast::DirectoryReName %s ---> %sが無い為、%sに変更できませんでした", a.pszArea,
                           strOld.GetString(), strNew.GetString());
        }
        Log(0, 0, strText);
    }
    return 1;
}
