/*
 * Runs the font replacer's main dialog and the application start around it. The user picks a
 * programme or a folder, extraction fills m_pWork->table with one entry per font found, and each
 * entry gets a numbered tab on which a replacement is chosen. Tab index and table index are the
 * same number, and the handlers rely on that. Replacement hands the table, the target folders and
 * the mode to RunReplacement. Log lines reach the dialog's list through a target object that also
 * accepts lines from another thread. InitInstance sets up fonts, message boxes and log before the
 * dialog, and takes them down in a fixed order.
 */
#include "tools/QvoFontChanger/QvoFontChangerDlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QThread>

#include <filesystem>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawListBox.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/CptDrawTabCtrl.h"
#include "platform/FontSetup.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtTranslations.h"
#include "programme/data/QvsScSelectMain.h"
#include "system/base/VyrLog.h"
#include "tools/QvoFontChanger/FontReplaceRun.h"
#include "tools/QvoFontChanger/WaitForOutputToFinishDialog.h"

namespace OVRIN::QvoFontChanger {

namespace {

// Tab notifications are negative numbers, but the handler receives an unsigned code; the cast
// gives both sides of the comparison the same form.
constexpr UINT kTcnSelChange = static_cast<UINT>(-551);
// OnSysCommand masks off the low four bits before comparing, so this value must have them zero, as
// 16 (0x10) does.
constexpr UINT kAboutCommand = 16;

// The mirrored list. Lines logged by a run's thread are handed to the GUI
// thread whole (added, scrolled to and trimmed there), so that thread
// never touches the list box; it sees an empty list and trims nothing.
class CListBoxTarget : public ILogListBox {
public:
    explicit CListBoxTarget(CCptDrawListBox& list) : m_list(&list) {}
    void AddString(const CString& strLine) override
    {
        if (OnGuiThread()) {
            m_list->AddString(strLine);
            return;
        }
        // The queued call may run after the list box has been destroyed. The lambda holds this
        // guarded pointer, which turns null in that case, and tests it before use.
        QPointer<CCptDrawListBox> pList = m_list.data();
        QMetaObject::invokeMethod(
            pList.data(),
            [pList, strLine] {
                if (!pList) return;
                pList->AddString(strLine);
                // Scrolls to the newest line first, then the loop below drops lines from the top
                // until the limit is met.
                pList->SetTopIndex(pList->GetCount() - 1);
                while (pList->GetCount() > LoggerImpl::kMaxLines) pList->DeleteString(0);
            },
            Qt::QueuedConnection);
    }
    int GetCount() const override { return OnGuiThread() ? m_list->GetCount() : 0; }
    void DeleteString(int nIndex) override
    {
        if (OnGuiThread()) m_list->DeleteString(UINT(nIndex));
    }
    void SetTopIndex(int nIndex) override
    {
        if (OnGuiThread()) m_list->SetTopIndex(nIndex);
    }

private:
    bool OnGuiThread() const { return QThread::currentThread() == m_list->thread(); }
    QPointer<CCptDrawListBox> m_list;
};

// Shorthand for lines with an empty third argument; ExtractFonts calls the logger directly where
// it needs "FONT" there.
void Log(int nLevel, int nType, const CString& strMessage, int nDisplay, int nFlush)
{
    GetLogger().Write(nLevel, nType, CString(), strMessage, nDisplay, nFlush);
}

// "QvoFontChanger について" (dialog 100).
class CAboutDlg : public CKwTemplateDialog {
public:
    explicit CAboutDlg(QWidget* pParent) : CKwTemplateDialog(100, CSize(170, 62), u"メイリオ", 9, pParent)
    {
        setWindowTitle(QString::fromUtf16(u"QvoFontChanger について"));
        SetCtlColorHandler(&OnDialogStaticCtlColor);
    }

protected:
    BOOL OnInitDialog() override
    {
        CKwTemplateDialog::OnInitDialog();
        CreateItems({
            {0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_ICON, 14, 14, 21, 20},
            {0, u"STATIC", u"フォント置換ツール　バージョン 1.0", WS_CHILD | WS_VISIBLE | SS_LEFT, 42, 14, 120, 8},
            {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 113, 41, 50, 14},
        });
        if (auto* pButton = dynamic_cast<CCptDrawButton*>(GetDlgItem(IDOK))) pButton->m_nToolProfile = 1;
        SetDefID(IDOK);
        return TRUE;
    }
};

// The system's message boxes, shown as the editor kit's own.
class CBoxHost : public IKwMessageBoxHost {
public:
    // KwMessageBox calls made while this host is registered end up here, and the button chosen is
    // passed back as the return value.
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        return ShowCptDrawMsgBox(strText, strCaption, nType);
    }
};

// The wait cursor while an extraction runs.
struct CWaitCursor {
    // Qt keeps override cursors on a stack, so the push here needs the pop in the destructor.
    // Tying both to a scope keeps them paired however the scope is left.
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Takes ownership of pDefaultFolder, which must not be null: later methods call it without a test.
// The controls do not exist until OnInitDialog has run.
CQvoFontChangerDlg::CQvoFontChangerDlg(DefaultFolder* pDefaultFolder, const CString& strExeFolder, QWidget* pParent)
    : CKwTemplateDialog(102, CSize(365, 337), u"メイリオ", 9, pParent), m_strExeFolder(strExeFolder),
      m_pWork(std::make_unique<FontReplaceWork>())
{
    m_pWork->pDefaultFolder.reset(pDefaultFolder);
    setWindowTitle(QString::fromUtf16(u"フォント置換ツール"));
    // Grey background with white text for the dialog and its statics.
    SetCtlColorHandler(&OnDialogStaticCtlColor);
    m_bResizableHost = true;
}

// InitInstance still writes a closing line after the dialog is gone, so the logger must not be
// left pointing at m_pLogTarget.
CQvoFontChangerDlg::~CQvoFontChangerDlg()
{
    // The list goes with the dialog; the logger keeps only the global log.
    GetLogger().SetListBox(nullptr);
}

// Builds the controls first, then connects the log, loads the fonts and sets the starting state.
// Later steps look items up by number and use them without a null test, so they must follow
// CreateItems.
BOOL CQvoFontChangerDlg::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    const DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    const DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
    // The tab strip lies under the controls drawn on it.
    m_pTabs = new CCptDrawTabCtrl(this);
    m_pTabs->SetDlgCtrlID(IDC_TABS);
    m_pTabs->setFont(font());
    PlaceItem(m_pTabs, RECT {7, 90, 358, 213});
    m_pTabs->show();
    m_pTabs->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == kTcnSelChange) OnTabChange();
    });
    CreateItems({
        {0, u"STATIC", u"変換対象", kLabel, 7, 3, 28, 8},
        {IDC_PROGRAM_RADIO, u"BUTTON", u"日付・スタティック", kChild | BS_AUTORADIOBUTTON, 12, 14, 78, 10},
        {IDC_PROGRAM_EDIT, u"EDIT", u"", kChild | ES_AUTOHSCROLL, 96, 13, 238, 12},
        {IDC_PROGRAM_PICK, u"BUTTON", u". . .", kChild | BS_PUSHBUTTON, 334, 12, 24, 14},
        {IDC_FOLDER_RADIO, u"BUTTON", u"フォルダ選択", kChild | BS_AUTORADIOBUTTON, 12, 33, 57, 10},
        {IDC_FOLDER_EDIT, u"EDIT", u"", kChild | ES_AUTOHSCROLL, 96, 32, 238, 12},
        {IDC_FOLDER_PICK, u"BUTTON", u". . .", kChild | BS_PUSHBUTTON, 334, 31, 24, 14},
        {IDC_EXTRACT, u"BUTTON", u"抽　　出", kChild | BS_PUSHBUTTON, 78, 56, 77, 23},
        {IDC_REPLACE, u"BUTTON", u"変　　換", kChild | BS_PUSHBUTTON, 210, 56, 77, 23},
        {0, u"STATIC", u"変換前のフォント", kLabel, 18, 115, 56, 8},
        {IDC_FROM_FONT, u"EDIT", u"", kChild | ES_AUTOHSCROLL | ES_READONLY, 81, 113, 213, 12},
        {IDC_FROM_SAMPLE, u"STATIC", u"漢字ひらがなカタカナＡｈｉｊ０１２３Ahij0124", WS_CHILD | SS_CENTER, 10, 131, 340, 16},
        {0, u"STATIC", u"変換後のフォント", kLabel, 18, 157, 56, 8},
        {IDC_TO_FONT, u"COMBOBOX", u"", kChild | CBS_DROPDOWNLIST | WS_VSCROLL, 81, 155, 213, 155},
        {IDC_TO_SAMPLE, u"STATIC", u"漢字ひらがなカタカナＡｈｉｊ０１２３Ahij0124", WS_CHILD | SS_CENTER, 10, 173, 340, 16},
        {IDC_RATIO, u"EDIT", u"", kChild | ES_AUTOHSCROLL | ES_READONLY, 33, 194, 299, 12},
    });
    for (int nID : {IDC_PROGRAM_RADIO, IDC_PROGRAM_PICK, IDC_FOLDER_RADIO, IDC_FOLDER_PICK, IDC_EXTRACT, IDC_REPLACE})
        if (auto* pButton = dynamic_cast<CCptDrawButton*>(Item(nID))) pButton->m_nToolProfile = 1;
    m_pCombo = dynamic_cast<CComboBox*>(Item(IDC_TO_FONT));
    m_pCombo->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnReplaceFontChange();
    });
    // textChanged also fires when code sets the text, unlike textEdited, so a path filled in by a
    // picker goes through OnEditChange like a typed one.
    for (int nID : {IDC_PROGRAM_EDIT, IDC_FOLDER_EDIT})
        if (auto* pLine = qobject_cast<QLineEdit*>(static_cast<CEdit*>(Item(nID))->GetField()))
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this, nID] { OnEditChange(nID); });
    m_pLog = new CCptDrawListBox(this);
    m_pLog->SetDlgCtrlID(IDC_LOG);
    m_pLog->setFont(font());
    PlaceItem(m_pLog, RECT {7, 219, 358, 332});
    m_pLog->show();

    // 4. to 11.
    m_pLogTarget = std::make_unique<CListBoxTarget>(*m_pLog);
    // Attached before the providers are made, because MakeCWC2Folder logs the setting it reads.
    GetLogger().SetListBox(m_pLogTarget.get());
    // The index is the mode passed on as nSection: 0 for programme, 1 for folder.
    for (int i = 0; i < 2; ++i) m_pWork->providers[i].reset(MakeCWC2Folder(i, m_strExeFolder));
    BuildInstalledFontList(m_pWork->fontList, GetSafeHwnd(), m_pWork->pDefaultFolder->IsByCommandLine(),
                           m_strExeFolder);
    // Item 0 means no replacement, which shifts the fonts by one: combo item n is fontList.names[n
    // - 1]. OnReplaceFontChange counts on this order.
    m_pCombo->AddString(kNoReplacement);
    for (const CString& strName : m_pWork->fontList.names) m_pCombo->AddString(strName);
    static_cast<CButton*>(Item(IDC_PROGRAM_RADIO))->SetCheck(0);
    static_cast<CButton*>(Item(IDC_FOLDER_RADIO))->SetCheck(1);
    EnableButton(IDC_EXTRACT, false);
    EnableButton(IDC_REPLACE, false);
    Item(IDC_FROM_SAMPLE)->hide();
    Item(IDC_TO_SAMPLE)->hide();
    // Set before ApplyToDialog, since OnEditChange ignores text changes until then. Text the
    // strategy puts into the active edit box can thus enable the extract button.
    m_bInitDone = true;
    m_pWork->pDefaultFolder->ApplyToDialog(*this);
    return TRUE;
}

void CQvoFontChangerDlg::PrepareHost(QWidget& host)
{
    // A minimise box and no maximise box; the frame still resizes.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    // Started by the editor on one folder: kept above the editor's windows.
    if (m_pWork->pDefaultFolder->IsByCommandLine()) flags |= Qt::WindowStaysOnTopHint;
    host.setWindowFlags(flags);
}

void CQvoFontChangerDlg::HideItem(int nId)
{
    // A number with no control behind it is ignored, so a strategy may name items without checking
    // for them.
    if (CWnd* pItem = Item(nId)) pItem->hide();
}

void CQvoFontChangerDlg::SetItemText(int nId, const CString& strText)
{
    if (CWnd* pItem = Item(nId)) pItem->SetWindowText(strText);
}

void CQvoFontChangerDlg::BringToForeground()
{
    if (QWidget* pTop = window()) {
        pTop->raise();
        pTop->activateWindow();
    }
}

// Unlike HideItem, this expects the control to exist.
void CQvoFontChangerDlg::EnableButton(int nID, bool bEnable)
{
    CWnd* pItem = Item(nID);
    pItem->EnableWindow(bEnable ? TRUE : FALSE);
    pItem->Invalidate();
}

// The radio button itself holds the mode; there is no separate variable to keep in step with it.
bool CQvoFontChangerDlg::IsProgramMode() const
{
    return static_cast<CButton*>(Item(IDC_PROGRAM_RADIO))->GetCheck() == 1;
}

std::vector<CString> CQvoFontChangerDlg::GetTargetFolders() const
{
    const bool bProgram = IsProgramMode();
    // The full qualification is needed: inside the class the plain name finds this member and
    // hides the free function.
    return OVRIN::QvoFontChanger::GetTargetFolders(Item(bProgram ? IDC_PROGRAM_EDIT : IDC_FOLDER_EDIT)->GetWindowText(),
                                                    bProgram);
}

void CQvoFontChangerDlg::UpdateExtractButton(const CString& strPath, bool bProgramMode)
{
    const bool bValid = IsValidTarget(strPath, bProgramMode);
    // Leaves when the state would not change. While a path is typed, the log gets a line when the
    // button flips, not one for each key.
    if (bValid == (Item(IDC_EXTRACT)->IsWindowEnabled() != FALSE)) return;
    CString s;
    s.Format(u"[抽出] ボタンを %s に変更.", bValid ? u"enabled" : u"disabled");
    Log(0, 1, s, 2, 1);
    EnableButton(IDC_EXTRACT, bValid);
}

BOOL CQvoFontChangerDlg::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_PROGRAM_RADIO:
    case IDC_FOLDER_RADIO: OnModeChange(int(nID)); return TRUE;
    case IDC_PROGRAM_PICK: OnPickProgramme(); return TRUE;
    case IDC_FOLDER_PICK: OnPickFolder(); return TRUE;
    case IDC_EXTRACT: ExtractFonts(); return TRUE;
    case IDC_REPLACE: OnReplace(); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CQvoFontChangerDlg::OnModeChange(int nID)
{
    auto* pRadio = static_cast<CButton*>(Item(nID));
    // Acts just for the button that has become checked, then clears its partner by hand so that
    // one mode remains.
    if (pRadio->GetCheck() != 1) return;
    const bool bProgram = nID == IDC_PROGRAM_RADIO;
    static_cast<CButton*>(Item(bProgram ? IDC_FOLDER_RADIO : IDC_PROGRAM_RADIO))->SetCheck(0);
    Log(0, 1, bProgram ? u"Radio Button: Program Folder selected" : u"Radio Button: Specified Folder selected", 2, 1);
    // Each mode has its own edit box, so the button must be judged again by the text of the box
    // now in force.
    UpdateExtractButton(Item(bProgram ? IDC_PROGRAM_EDIT : IDC_FOLDER_EDIT)->GetWindowText(), bProgram);
}

void CQvoFontChangerDlg::OnEditChange(int nID)
{
    if (!m_bInitDone) return;
    const bool bProgram = nID == IDC_PROGRAM_EDIT;
    // Text in the other mode's box must not affect the extract button; OnModeChange looks at it
    // once that mode is chosen.
    if (IsProgramMode() != bProgram) return;
    UpdateExtractButton(Item(nID)->GetWindowText(), bProgram);
}

void CQvoFontChangerDlg::OnPickProgramme()
{
    Log(0, 1, u"Open QvsScSelect Dialog ...", 2, 1);
    // Without a callback the path stays empty, which is treated like a cancelled selection: the
    // edit box keeps its text.
    CString strPath = m_fnScSelectOpen ? m_fnScSelectOpen(u"QvoFontChanger", this) : CString();
    const int nDot = strPath.ReverseFind(u'.');
    // Cuts from the last dot on, so "Main.abc" is entered as "Main".
    if (nDot >= 0) strPath = strPath.Left(nDot);
    CString s;
    s.Format(u"Selected Program Path: \"%s\"", strPath.GetString());
    Log(0, 1, s, 2, 1);
    if (!strPath.IsEmpty()) Item(IDC_PROGRAM_EDIT)->SetWindowText(strPath);
}

void CQvoFontChangerDlg::OnPickFolder()
{
    Log(0, 1, u"Open Folder Picker Dialog ...", 2, 1);
    const CString strStart = m_pWork->pDefaultFolder->GetDefaultFolder();
    CString strFolder;
    // A callback, when set, takes the place of Qt's own folder dialog. Either way an empty result
    // means cancelled and leaves the edit box as it was.
    if (m_fnPickFolder) strFolder = m_fnPickFolder(this, strStart);
    else
        strFolder = CString(
            QFileDialog::getExistingDirectory(this, QString(), QString::fromStdU16String(strStart.str())).toStdU16String());
    if (strFolder.IsEmpty()) return;
    Item(IDC_FOLDER_EDIT)->SetWindowText(strFolder);
    CString s;
    s.Format(u"Selected Folder Path: \"%s\"", strFolder.GetString());
    Log(0, 1, s, 2, 1);
}

// Rebuilds the table and the tabs from the fonts found in the current targets. Replacements chosen
// earlier are lost, hence the question first.
void CQvoFontChangerDlg::ExtractFonts()
{
    Log(0, 1, u"[抽出] ボタンクリック", 2, 1);
    // The question appears when there is a replacement to lose; otherwise the second operand is
    // not evaluated and extraction starts at once.
    if (m_pWork->HasReplacement() &&
        KwMessageBox(u"変換後のフォント指定がクリアされます。\n　よろしいですか？", u"確認",
                     MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        Log(0, 1, u"  --- キャンセル", 2, 1);
        return;
    }
    CWaitCursor wait;
    const std::vector<CString> names = ExtractFontNames(GetTargetFolders(), IsProgramMode());
    Log(0, 0, u"Fonts found :", 0, 0);
    // The font lines are written with nFlush 0 and followed by one flush, which avoids a flush for
    // each font in a long list.
    for (const CString& strName : names) GetLogger().Write(0, 0, u"FONT", CString(u"  ") + strName, 1, 0);
    CVyrLog::FlushGlobalLog();
    m_pWork->table.clear();
    // Table entries and tabs are added in the order of names, so tab i, labelled i + 1, stands for
    // table[i]. The empty second field means no replacement chosen yet.
    for (const CString& strName : names) m_pWork->table.push_back({strName, CString(), 1.0});
    m_pTabs->DeleteAllItems();
    for (size_t i = 0; i < names.size(); ++i) {
        CString s;
        s.Format(u"%d", int(i + 1));
        m_pTabs->InsertItem(int(i), s);
    }
    if (!names.empty()) {
        m_pTabs->SetCurSel(0);
        ShowEntry(0);
    } else {
        Item(IDC_FROM_FONT)->SetWindowText(CString());
        m_pCombo->SetCurSel(-1);
        Item(IDC_FROM_SAMPLE)->hide();
    }
    // The new table has no replacements, so there is nothing to run until OnReplaceFontChange
    // enables the button again.
    EnableButton(IDC_REPLACE, false);
}

// Shows one table entry in the controls. The index is not checked here; callers make sure it lies
// within the table.
void CQvoFontChangerDlg::ShowEntry(int nIndex)
{
    const FontReplaceEntry& entry = m_pWork->table[size_t(nIndex)];
    Item(IDC_FROM_FONT)->SetWindowText(entry.from);
    SelectReplaceFont(entry.to);
    CString s;
    // A ratio of 1.25 is shown as 125.00%. Without a replacement the string stays empty, which
    // clears the field.
    if (!entry.to.IsEmpty()) s.Format(u"変換比率　高さ: %.2f%%", entry.heightRatio * 100.0);
    Item(IDC_RATIO)->SetWindowText(s);
    ShowFontSample(entry.from, IDC_FROM_SAMPLE);
    if (!entry.to.IsEmpty()) ShowFontSample(entry.to, IDC_TO_SAMPLE);
    else Item(IDC_TO_SAMPLE)->hide();
}

// Matches without regard to case. An empty or unknown font selects item 0, the entry for no
// replacement.
void CQvoFontChangerDlg::SelectReplaceFont(const CString& strFont)
{
    // CB_FINDSTRINGEXACT after item 1: from item 2 on, then round from the top.
    int nFound = 0;
    const int nCount = m_pCombo->GetCount();
    for (int k = 0; !strFont.IsEmpty() && k < nCount; ++k) {
        // With 5 items the order is 2, 3, 4, 0, 1. The remainder keeps the index in range even
        // when the list has fewer than three items.
        const int i = (2 + k) % nCount;
        CString strItem;
        m_pCombo->GetLBText(i, strItem);
        if (strItem.CompareNoCase(strFont) == 0) {
            nFound = i;
            break;
        }
    }
    m_pCombo->SetCurSel(nFound);
    m_pCombo->Invalidate();
}

void CQvoFontChangerDlg::ShowFontSample(const CString& strFace, int nID)
{
    auto* pStatic = static_cast<CCptDrawStatic*>(Item(nID));
    const FontSample sample = MakeFontSample(pStatic->GetSafeHwnd(), strFace);
    if (strFace.IsEmpty()) {
        pStatic->hide();
        return;
    }
    (nID == IDC_FROM_SAMPLE ? m_lfFrom : m_lfTo) = sample.lf;
    // The height is passed to Qt as pixels, with no conversion to points, so the sample is drawn
    // at the size MakeFontSample settled on.
    QFont qfont(QString::fromStdU16String(CString(sample.lf.lfFaceName).str()));
    qfont.setPixelSize(int(sample.lf.lfHeight));
    pStatic->setFont(qfont);
    pStatic->SetWindowText(sample.strText);
    pStatic->show();
    pStatic->Invalidate();
}

// Stores the combo's choice in the entry of the current tab and brings ratio, sample, tab label
// and button into line with it. Without a valid tab the choice is dropped.
void CQvoFontChangerDlg::OnReplaceFontChange()
{
    const int nTab = m_pTabs->GetCurSel();
    if (nTab < 0 || size_t(nTab) >= m_pWork->table.size()) {
        m_pCombo->SetCurSel(-1);
        m_pCombo->Invalidate();
        return;
    }
    FontReplaceEntry& entry = m_pWork->table[size_t(nTab)];
    const int nSel = m_pCombo->GetCurSel();
    CString strNew;
    bool bChange = true;
    // Selection 3 means names[2]. For item 0 this block is skipped: strNew stays empty while
    // bChange stays true, and that clears the replacement.
    if (nSel >= 1 && size_t(nSel - 1) < m_pWork->fontList.names.size()) {
        const CString strName = m_pWork->fontList.names[size_t(nSel - 1)];
        // Replacing a font by itself counts as no replacement, so the combo goes back to item 0
        // and any earlier choice is cleared below.
        if (strName == entry.from) {
            m_pCombo->SetCurSel(0);
            m_pCombo->Invalidate();
        } else if (strName.Left(3) == u"---" || strName.Left(3) == u"===") {
            // Names beginning with "---" or "===" cannot be chosen; the combo returns to the
            // replacement stored before and the entry is left alone.
            SelectReplaceFont(entry.to);
            bChange = false;
        } else if (strName == entry.to) {
            bChange = false;
        } else {
            strNew = strName;
        }
    }
    if (!bChange) return;
    entry.to = strNew;
    // Must follow the assignment above, because the ratio is worked out from the entry with its
    // new replacement.
    entry.heightRatio = ComputeHeightRatio(entry, Item(IDC_TO_SAMPLE)->GetSafeHwnd());
    if (strNew.IsEmpty()) Item(IDC_TO_SAMPLE)->hide();
    else ShowFontSample(strNew, IDC_TO_SAMPLE);
    CString s;
    if (!entry.to.IsEmpty()) s.Format(u"変換比率　高さ: %.2f%%", entry.heightRatio * 100.0);
    Item(IDC_RATIO)->SetWindowText(s);
    CString strLabel;
    // The star marks a tab with a replacement: tab index 2 reads "3*" with one and "3" without.
    strLabel.Format(u"%d%s", nTab + 1, entry.to.IsEmpty() ? u"" : u"*");
    m_pTabs->SetItemText(nTab, strLabel);
    // Asks about the whole table, since clearing this tab's choice can leave replacements on other
    // tabs.
    EnableButton(IDC_REPLACE, m_pWork->HasReplacement());
}

void CQvoFontChangerDlg::OnTabChange()
{
    const int nTab = m_pTabs->GetCurSel();
    if (nTab < 0 || size_t(nTab) >= m_pWork->table.size()) return;
    FontReplaceEntry& entry = m_pWork->table[size_t(nTab)];
    // ShowEntry prints the stored ratio without working it out, so it has to be renewed before
    // that call.
    entry.heightRatio = ComputeHeightRatio(entry, Item(IDC_TO_SAMPLE)->GetSafeHwnd());
    ShowEntry(nTab);
}

void CQvoFontChangerDlg::OnReplace()
{
    // The sender window exists before the run's thread hands it on.
    const HWND hWnd = GetSafeHwnd();
    CRunWaitDialogHost wait(m_pWork->lock, this);
    // Folders and mode are read from the controls here, before the run begins, so it gets the
    // values as they stood when the button was pressed.
    RunReplacement(*m_pWork, GetTargetFolders(), IsProgramMode(), hWnd, wait);
}

void CQvoFontChangerDlg::ShowSelectedSamples()
{
    const int nTab = m_pTabs->GetCurSel();
    if (nTab < 0 || size_t(nTab) >= m_pWork->table.size()) return;
    const FontReplaceEntry& entry = m_pWork->table[size_t(nTab)];
    ShowFontSample(entry.from, IDC_FROM_SAMPLE);
    if (!entry.to.IsEmpty()) ShowFontSample(entry.to, IDC_TO_SAMPLE);
    else Item(IDC_TO_SAMPLE)->hide();
}

// Stretches or moves the controls by the difference from the first client size. Working from
// stored rectangles, not from the current positions, keeps errors from adding up over many
// resizes.
void CQvoFontChangerDlg::resizeEvent(QResizeEvent* pEvent)
{
    CKwTemplateDialog::resizeEvent(pEvent);
    FontReplaceLayout& l = m_pWork->layout;
    // A zero size marks the first call, which records the sizes that later calls measure against.
    if (l.firstClient.cx == 0 && l.firstClient.cy == 0) {
        QWidget* pTop = window();
        l.minTrack = SIZE {pTop->width(), pTop->height()};
        l.firstClient = SIZE {width(), height()};
        // The dialog can only grow from its first size.
        pTop->setMinimumSize(pTop->size());
    }
    // The sizes above can be recorded before the controls exist, but the code below needs the
    // controls.
    if (!m_bInitDone) return;
    auto Rect = [](QWidget* p) { return RECT {p->x(), p->y(), p->x() + p->width(), p->y() + p->height()}; };
    // Taken once, on the first resize after initialisation, before anything is moved here.
    if (!l.bControls) {
        l.log = Rect(m_pLog);
        l.programPick = Rect(Item(IDC_PROGRAM_PICK));
        l.folderPick = Rect(Item(IDC_FOLDER_PICK));
        l.programEdit = Rect(Item(IDC_PROGRAM_EDIT));
        l.folderEdit = Rect(Item(IDC_FOLDER_EDIT));
        l.tab = Rect(m_pTabs);
        l.fromSample = Rect(Item(IDC_FROM_SAMPLE));
        l.toSample = Rect(Item(IDC_TO_SAMPLE));
        l.bControls = true;
    }
    const int dx = width() - l.firstClient.cx;
    const int dy = height() - l.firstClient.cy;
    // The top left corner stays put and the other edges shift: left 10, right 110 and nRight 50
    // give a width of 150.
    auto Place = [](QWidget* p, const RECT& rc, int nRight, int nBottom) {
        p->setGeometry(rc.left, rc.top, rc.right + nRight - rc.left, rc.bottom + nBottom - rc.top);
    };
    // If the client area grows from 600 x 500 to 650 x 540, dx is 50 and dy is 40. The log takes
    // both, the edit boxes, tabs and samples widen by 50, and the pick buttons move right by 50 at
    // their old size.
    Place(m_pLog, l.log, dx, dy);
    Place(Item(IDC_PROGRAM_EDIT), l.programEdit, dx, 0);
    Place(Item(IDC_FOLDER_EDIT), l.folderEdit, dx, 0);
    Place(m_pTabs, l.tab, dx, 0);
    Place(Item(IDC_FROM_SAMPLE), l.fromSample, dx, 0);
    Place(Item(IDC_TO_SAMPLE), l.toSample, dx, 0);
    for (const auto& [nID, rc] : {std::pair {int(IDC_PROGRAM_PICK), l.programPick}, {int(IDC_FOLDER_PICK), l.folderPick}})
        Item(nID)->move(rc.left + dx, rc.top);
    // Comes last so that the samples are made for controls already at their new size.
    ShowSelectedSamples();
}

void CQvoFontChangerDlg::keyPressEvent(QKeyEvent* pEvent)
{
    switch (pEvent->key()) {
    case Qt::Key_Escape:
        // Accepted without reaching the base class, so Escape does nothing here and cannot close
        // the dialog.
        pEvent->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pEvent->accept();
        for (int nID : {IDC_PROGRAM_PICK, IDC_FOLDER_PICK, IDC_EXTRACT, IDC_REPLACE}) {
            CWnd* pButton = Item(nID);
            // Enter presses a button that has the focus and can be used. With the focus elsewhere,
            // in an edit box for example, the key is swallowed and no default button is triggered.
            if (pButton->hasFocus() && pButton->isVisible() && pButton->isEnabled()) {
                OnCommand(UINT(nID));
                return;
            }
        }
        return;
    default: CKwTemplateDialog::keyPressEvent(pEvent);
    }
}

void CQvoFontChangerDlg::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // The window manager's menu cannot take items of ours: the About item
    // of the system menu is offered on the dialog's own background.
    QMenu menu(this);
    QAction* pAbout = menu.addAction(QString::fromUtf16(u"QvoFontChangerについて(&A)..."));
    // A menu closed without a choice returns null, which does not equal pAbout, so nothing
    // happens.
    if (menu.exec(pEvent->globalPos()) == pAbout) OnSysCommand(kAboutCommand);
}

void CQvoFontChangerDlg::OnSysCommand(UINT nID)
{
    // Windows uses the low four bits of a system command for itself, so they are masked off: 0x10
    // to 0x1F all count as the About command.
    if ((nID & 0xFFF0) != kAboutCommand) return;
    CAboutDlg about(this);
    about.DoModal();
}

CString OpenProgrammeSelection(const CString& strLogName, QWidget* pHost)
{
    // A new library object per opening, so each opening reads the site's
    // settings as they now stand.
    CQvsScSelectMain select;
    select.SetLogString(strLogName.GetString());
    select.m_nSelectMode = 0;
    select.m_nMode = 0;
    // A host that is null or not a CWnd fails the cast, and m_hWnd then keeps the value the
    // library object gave it.
    if (auto* pWnd = dynamic_cast<CWnd*>(pHost)) select.m_hWnd = pWnd->GetSafeHwnd();
    return select.ScSelectOpen();
}

// Returns 0 after a failed log start as well as after a normal run, so the exit code does not tell
// them apart.
int CQvoFontChangerApp::InitInstance(int argc, char** argv)
{
    QApplication app(argc, argv);
    KwInstallQtTranslations();
    // The dialogs' face (メイリオ) resolves as in the editor: their
    // controls are laid out for its metrics.
    KwFontSetup();
    // Lives on this function's stack, so both ways out below unregister it before it is destroyed.
    // It is registered ahead of InitLog because a failure there is reported in a message box.
    CBoxHost boxes;
    KwSetMessageBoxHost(&boxes);
    // The framework's first plain parameter: an option starts with "-"
    // here, since a folder starts with "/".
    CString strFolder;
    for (int i = 1; i < argc; ++i) {
        // For the arguments "-x /data/p1 /data/p2" the folder is "/data/p1": the option is skipped
        // and the search ends at the first plain one.
        if (argv[i][0] == '-') continue;
        strFolder = CString(argv[i]);
        break;
    }
    const CString strExeFolder = GetExeFolder();
    // The program's file name without folder and extension becomes the first part of the log
    // file's name.
    const CString strName(std::filesystem::path(argc > 0 ? argv[0] : "QvoFontChanger").stem().string().c_str());
    const InitLogResult log = InitLog(strExeFolder, strName);
    if (log.strLogPath.IsEmpty()) {
        KwMessageBox(log.strError, CString(), MB_OK | MB_ICONERROR);
        DeleteLogger();
        KwSetMessageBoxHost(nullptr);
        return 0;
    }
    CString s;
    s.Format(u"QvoFontChanger 起動. [Version %s]", GetFileVersionText().GetString());
    GetLogger().Write(0, 7, CString(), s, 2, 1);
    // The cast gives both branches a common type, which the conditional operator needs. The dialog
    // takes over the object, so it is not deleted here.
    DefaultFolder* pStrategy = strFolder.IsEmpty() ? static_cast<DefaultFolder*>(new DefaultFolderByEnvFile(strExeFolder))
                                                   : new DefaultFolderByCmdLine(strFolder);
    {
        // The inner scope destroys the dialog before the closing log line and DeleteLogger,
        // because its destructor still calls the logger.
        CQvoFontChangerDlg dialog(pStrategy, strExeFolder);
        dialog.SetScSelectOpen(&OpenProgrammeSelection);
        dialog.DoModal();
    }
    GetLogger().Write(0, 8, CString(), u"メインダイアログを閉じました。", 2, 1);
    DeleteLogger();
    KwSetMessageBoxHost(nullptr);
    return 0;
}

} // namespace OVRIN::QvoFontChanger
