/*
 * Runs the modal dialog in which the operator picks genre, programme and name for a copied
 * broadcast. OnInitDialog builds the controls, fills both combos from the caller's lists and the
 * disk, and sets m_nInitialized, which layout, combo notices and the event filter all wait for.
 * Opening or closing a combo's list comes back through WindowProc to OnComboNotice, which swaps
 * the combo between its closed and open rectangles and locks other controls meanwhile. The OK
 * button leads to OnBnClickedOk, which checks the input, fills the m_strDest results and, for a
 * programme without a folder, calls MakeProgramFolder before the dialog ends.
 */
#include "programme/windows/BroadcastCopyDlg.h"

#include "platform/Clock.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "platform/qt/Gdi.h"
#include "programme/controls/KWComboCtrl.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/data/SortStringArray.h"
#include "system/base/VyrLog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char16_t* kCaption = u"放送複写";
constexpr const char16_t* kCopyCaption = u"番組複写";
// Folder names cannot hold these; the message lists them in this order.
constexpr const char16_t* kForbidden = u"\\/:.,;*?\"<>|";
constexpr COLORREF kDefaultBack = 0x535353;
constexpr UINT kWmSize = 0x0005;
// Five tries with a pause before each but the first sleep at most 400 ms, on the thread that runs
// the dialog.
constexpr int kMasterAttempts = 5;
constexpr DWORD kMasterRetryMs = 100;
const char16_t* const s_suffixes[8] = {u".T1A", u".T2A", u".T3A", u".T4A", u".T1B", u".T2B", u".T3B", u".T4B"};

// Walks up the parents, so the ancestor itself counts as inside. An object that is no widget casts
// to null and gives false.
bool IsInside(const QWidget* pAncestor, const QObject* pObject)
{
    for (const QWidget* p = qobject_cast<const QWidget*>(pObject); p != nullptr; p = p->parentWidget())
        if (p == pAncestor) return true;
    return false;
}

// A second path the genre list offers: a folder below a drive or share.
bool HasUsableSecondPath(const CString& strPath) { return strPath.Find(u'\\', 2) >= 2; }

bool IsFolderPath(const CString& strPath)
{
    std::error_code ec;
    return std::filesystem::is_directory(kw::LocalPath(strPath), ec);
}

} // namespace

CCpyBroadCast::CCpyBroadCast(QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(380, 190), u"ＭＳ Ｐゴシック", 9, pParent), m_ok(this), m_cancel(this),
      m_restore(this), m_edit(this, ES_AUTOHSCROLL), m_placeGenre(this), m_placeProgram(this)
{
    for (KWStatic& label : m_labels) label.setParent(this);
    SetWindowText(CString(kCaption));
    setWindowTitle(QString::fromUtf16(kCaption));
    // Enter runs nothing: only the OK button submits.
    SetDefID(0);
}

// The application-wide filter goes first, so no event reaches a half-destroyed dialog. With
// m_nInitialized at 0, a notice sent while a combo is being deleted returns at once from
// OnComboNotice.
CCpyBroadCast::~CCpyBroadCast()
{
    if (m_bFilterInstalled) qApp->removeEventFilter(this);
    m_nInitialized = 0;
    delete m_pGenreCombo;
    m_pGenreCombo = nullptr;
    delete m_pProgramCombo;
    m_pProgramCombo = nullptr;
}

COLORREF CCpyBroadCast::BackColor() const { return m_pEngine != nullptr ? m_pEngine->GetColor(2) : kDefaultBack; }

void CCpyBroadCast::Log(int nLevel, int nType, const CString& strText) const
{
    if (m_pEngine != nullptr && m_pEngine->IsLogEnabled()) CVyrLog::AddGlobalLog(nLevel, nType, u"", strText, 1);
}

// The static only marks a place: it is hidden and the combo takes its geometry, so PlaceItem must
// have run on it first.
CKWComboCtrl* CCpyBroadCast::MakeCombo(CStatic& place, UINT nMessage)
{
    place.hide();
    const QRect rc = place.geometry();
    auto* pCombo = new CKWComboCtrl(this);
    pCombo->m_bListOnly = true;
    pCombo->CreateDlg(this);
    pCombo->setGeometry(rc);
    pCombo->SetFontSize(1);
    pCombo->m_nListHeight = 200;
    pCombo->m_nNotifyMessage = nMessage;
    const RECT rcImage{2, 0, 20, 20};
    if (m_pEngine != nullptr)
        pCombo->SetButtonTexts(m_pEngine->GetDropDownSkinPath(0), m_pEngine->GetDropDownSkinPath(1), &rcImage);
    pCombo->show();
    return pCombo;
}

BOOL CCpyBroadCast::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    m_nInitialized = 0;
    // The template's places; the layout moves them once the start is over.
    const struct {
        CWnd* pWnd;
        int nID;
        RECT rc;
    } places[] = {
        {&m_labels[0], IDC_SOURCE_LABEL, {5, 5, 372, 43}},   {&m_labels[1], IDC_DEST_LABEL, {5, 54, 372, 71}},
        {&m_labels[2], IDC_GENRE_LABEL, {5, 77, 81, 94}},    {&m_labels[3], IDC_PROGRAM_LABEL, {5, 106, 81, 123}},
        {&m_labels[4], IDC_NAME_LABEL, {5, 133, 81, 150}},   {&m_placeGenre, IDC_GENRE_COMBO, {85, 79, 372, 96}},
        {&m_placeProgram, IDC_PROGRAM_COMBO, {85, 107, 372, 124}}, {&m_edit, IDC_NAME, {84, 135, 304, 152}},
        {&m_restore, IDC_RESTORE, {308, 135, 374, 154}},     {&m_ok, IDOK, {234, 166, 300, 185}},
        {&m_cancel, IDCANCEL, {308, 166, 374, 185}},
    };
    for (const auto& p : places) {
        PlaceItem(p.pWnd, p.rc);
        p.pWnd->SetDlgCtrlID(p.nID);
        p.pWnd->show();
    }
    for (CKWButton* p : {&m_ok, &m_cancel, &m_restore}) {
        const UINT nID = static_cast<UINT>(p->GetDlgCtrlID());
        p->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }

    const COLORREF crBack = BackColor();
    const CString strGenreCaption = m_pEngine != nullptr ? m_pEngine->GetGenreCaption() : CString();
    const CString strKind =
        m_nStaticSource != 0 && m_pEngine != nullptr ? m_pEngine->GetStaticCaption() : CString(u"日付");
    CString strSource, strGenreLabel;
    strSource.Format(u"<<< 複写元情報 >>>\n%s [%s] 番組 [%s] %s放送 [%s]", strGenreCaption.GetString(),
                     m_strSourceLocationName.GetString(), m_strSourceProgram.GetString(), strKind.GetString(),
                     m_strSourceBroadcast.GetString());
    strGenreLabel.Format(u"%s : ", strGenreCaption.GetString());
    const CString texts[5] = {strSource, u"<<< 複写先情報 >>>", strGenreLabel, u"番組 : ", u"放送名 : "};
    for (int i = 0; i < 5; ++i) {
        KWStatic& label = m_labels[i];
        label.m_nFontSize = 110;
        label.m_crTop = label.m_crBottom = crBack;
        label.m_crFrame = crBack;
        label.SetWindowText(texts[i]);
        label.SetText(texts[i]);
    }
    // The source's two lines.
    m_labels[0].m_nMultiLine = 1;

    if (m_pGenreCombo != nullptr) m_pGenreCombo->ResetContent();
    else m_pGenreCombo = MakeCombo(m_placeGenre, WM_GENRE_NOTICE);
    if (m_pProgramCombo != nullptr) m_pProgramCombo->ResetContent();
    else m_pProgramCombo = MakeCombo(m_placeProgram, WM_PROGRAM_NOTICE);

    if (m_pEngine != nullptr) m_edit.setFont(m_pEngine->GetFont(0));
    // The name is typed here: the face stays white without the focus too.
    m_edit.m_bLightLook = true;
    m_edit.Invalidate();

    const struct {
        CKWButton* p;
        int nScheme;
        const char16_t* psz;
    } pushes[] = {{&m_ok, 1, u"複写"}, {&m_cancel, 0, u"キャンセル"}, {&m_restore, 0, u"初期値に戻す"}};
    for (const auto& b : pushes) {
        b.p->m_nStyle = 0;
        b.p->SetColorType(b.nScheme);
        b.p->m_strText = b.psz;
        b.p->SetWindowText(CString(b.psz));
        b.p->m_nFontSize = 110;
    }

    // The host centres the dialog over its owner; the layout runs once the
    // start has ended.
    PostMessage(GetSafeHwnd(), kWmSize, 0,
                static_cast<LPARAM>((static_cast<uint32_t>(height()) << 16) | (static_cast<uint32_t>(width()) & 0xFFFF)));

    // The shorter array sets the limit, so an entry without its partner is dropped. A path is
    // offered if a backslash stands at index 2 or later: "D:\S\" has one at 2, "\\srv\share" at 5,
    // while "D:" and "\\srv" have none and are left out.
    const size_t nCount = std::min(m_arrName.size(), m_arrScFolder.size());
    for (size_t i = 0; i < nCount; ++i)
        if (HasUsableSecondPath(m_arrScFolder[i])) m_pGenreCombo->AddString(m_arrName[i]);
    if (!m_strSourceLocationPath.IsEmpty()) {
        // Without an equal entry the last one stays shown.
        for (int i = 0; i < m_pGenreCombo->GetItemCount(); ++i) {
            m_pGenreCombo->SetCurSel(i);
            if (m_pGenreCombo->GetText().CompareNoCase(m_strSourceLocationName) == 0) break;
        }
    } else {
        m_pGenreCombo->SetCurSel(m_pGenreCombo->GetItemCount() > 0 ? 0 : -1);
    }
    if (!m_arrScFolder.empty()) FillProgramCombo(m_pGenreCombo->GetText(), m_strSourceProgram);
    m_edit.SetWindowText(m_strSourceBroadcast);

    // From here on layout, notices and the filter act. Resizes during the start were ignored, so
    // the size message posted above gives OnSize its dimensions once this flag is set.
    m_nInitialized = 1;
    if (!m_bFilterInstalled) {
        qApp->installEventFilter(this);
        m_bFilterInstalled = true;
    }
    return TRUE;
}

// Ignores case and takes the first match when names repeat; an unknown genre gives an empty
// string. Callers append the programme name directly, so the stored paths have to end in a
// backslash.
CString CCpyBroadCast::SecondPathOf(const CString& strGenre) const
{
    const size_t nCount = std::min(m_arrName.size(), m_arrScFolder.size());
    for (size_t i = 0; i < nCount; ++i)
        if (m_arrName[i].CompareNoCase(strGenre) == 0) return m_arrScFolder[i];
    return CString();
}

// Only subfolders that hold a QVS.MST count as programmes: with "D:\S\" as the genre's path,
// folder "News" is listed if "D:\S\News\QVS.MST" exists. The disk is read on each call, so a
// programme added meanwhile appears when its genre is chosen again.
void CCpyBroadCast::FillProgramCombo(const CString& strGenre, const CString& strShow)
{
    const CString strSecond = SecondPathOf(strGenre);
    // An unknown genre leaves the combo as it was, old entries included.
    if (strSecond.IsEmpty() || m_pProgramCombo == nullptr) return;
    m_pProgramCombo->ResetContent();
    CStringArray folders;
    ListSubFolderNames(folders, strSecond);
    CSortStringArray programmes;
    for (const CString& strName : folders)
        if (PathExists(strSecond + strName + u"\\QVS.MST")) programmes.push_back(strName);
    programmes.Sort();
    for (const CString& strName : programmes) m_pProgramCombo->AddString(strName);
    if (strShow.IsEmpty()) {
        m_pProgramCombo->SetCurSel(m_pProgramCombo->GetItemCount() > 0 ? 0 : -1);
        return;
    }
    // Row i of the combo is programmes[i], because the rows were added in the sorted order;
    // sorting later or skipping a name would break this match.
    for (int i = 0; i < m_pProgramCombo->GetItemCount(); ++i)
        if (programmes[static_cast<size_t>(i)].CompareNoCase(strShow) == 0) {
            m_pProgramCombo->SetCurSel(i);
            return;
        }
    // The source programme is offered even where it does not exist yet:
    // choosing it makes it.
    m_pProgramCombo->AddString(strShow);
    m_pProgramCombo->SetCurSel(m_pProgramCombo->GetItemCount() - 1);
}

// Splits the width into fifths: labels take one, inputs most of the other four. For cx = 570, a is
// 114: the name field runs from 126 to 457 and the restore button starts at 458, while the combos
// run from 127 to 559.
void CCpyBroadCast::OnSize(int cx, int cy)
{
    if (m_nInitialized != 1) return;
    const int a = cx / 5;
    const struct {
        QWidget* p;
        int x, y, w, h;
    } places[] = {
        {&m_labels[0], 8, 7, cx - 21, 57},       {&m_labels[1], 8, 81, cx - 21, 26},
        {&m_labels[2], 8, 115, a, 26},           {&m_labels[3], 8, 159, a, 26},
        {&m_labels[4], 8, 200, a, 26},           {&m_edit, a + 12, 202, 4 * a - 125, 26},
        {&m_restore, cx - 112, 202, 100, 29},    {&m_ok, cx - 223, cy - 37, 100, 29},
        {&m_cancel, cx - 112, cy - 37, 100, 29},
    };
    // Clamped at 0 because the differences turn negative in a very small window.
    for (const auto& p : places) p.p->setGeometry(p.x, p.y, std::max(0, p.w), std::max(0, p.h));
    m_rcGenreBase = CRect(a + 13, 118, a + 13 + std::max(0, 4 * a - 24), 118 + 26);
    m_rcProgramBase = CRect(a + 13, 161, a + 13 + std::max(0, 4 * a - 24), 161 + 26);
    // Same corner and width as the closed rectangles, but these arrays hold width and height where
    // CRect holds right and bottom. Open, the genre combo is 244 high instead of 26 and so reaches
    // down to 362.
    const int genreOpen[4] = {a + 13, 118, std::max(0, 4 * a - 24), 244};
    const int programOpen[4] = {a + 13, 161, std::max(0, 4 * a - 24), 227};
    std::copy(std::begin(genreOpen), std::end(genreOpen), m_rcGenreOpen);
    std::copy(std::begin(programOpen), std::end(programOpen), m_rcProgramOpen);
    for (CKWComboCtrl* pCombo : {m_pGenreCombo, m_pProgramCombo}) {
        if (pCombo == nullptr) continue;
        // A resize while a list is open must keep the tall rectangle, or the list would be cut
        // off.
        if (pCombo->IsListOpen()) {
            const int* rc = pCombo == m_pGenreCombo ? m_rcGenreOpen : m_rcProgramOpen;
            pCombo->setGeometry(rc[0], rc[1], rc[2], rc[3]);
        } else {
            PlaceClosed(pCombo);
        }
    }
    Invalidate(TRUE);
}

void CCpyBroadCast::resizeEvent(QResizeEvent* pEvent)
{
    CKwTemplateDialog::resizeEvent(pEvent);
    OnSize(width(), height());
}

void CCpyBroadCast::PlaceClosed(CKWComboCtrl* pCombo)
{
    if (pCombo == nullptr) return;
    const CRect& rc = pCombo == m_pGenreCombo ? m_rcGenreBase : m_rcProgramBase;
    // Until OnSize has run the stored rectangle is empty, and the hidden placeholder's geometry
    // stands in for it.
    if (rc.IsRectEmpty()) {
        const QRect place = (pCombo == m_pGenreCombo ? m_placeGenre : m_placeProgram).geometry();
        pCombo->setGeometry(place);
        return;
    }
    pCombo->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
}

LRESULT CCpyBroadCast::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kWmSize:
        // Low word width, high word height, as OnInitDialog packed them: 0x0172023A means 570 by
        // 370.
        OnSize(static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF));
        return 0;
    case WM_GENRE_NOTICE: OnComboNotice(m_pGenreCombo, lParam); return 0;
    case WM_PROGRAM_NOTICE: OnComboNotice(m_pProgramCombo, lParam); return 0;
    case WM_COMBO_CLOSED: OnComboClosed(static_cast<int>(lParam)); return 0;
    default: return CKwTemplateDialog::WindowProc(message, wParam, lParam);
    }
}

// While a list is open the other combo is disabled, the name field hidden and the restore button
// off; a closing notice undoes this. A choice and a closing without one part ways at the end: only
// a chosen genre refills the programmes.
void CCpyBroadCast::OnComboNotice(CKWComboCtrl* pCombo, LPARAM lParam)
{
    if (pCombo == nullptr || m_nInitialized != 1) return;
    CKWComboCtrl* pOther = pCombo == m_pGenreCombo ? m_pProgramCombo : m_pGenreCombo;
    if (lParam == 0) {
        if (pOther != nullptr && pOther->IsListOpen()) {
            // CloseList brings the other combo's closing notice while this flag is set, and that
            // notice returns early. Without the flag it would show the name field and enable the
            // restore button while the new list is opening. The early return also skips
            // PlaceClosed, hence the call after it.
            m_bSwitchingLists = true;
            pOther->CloseList();
            m_bSwitchingLists = false;
            PlaceClosed(pOther);
        }
        const int* rc = pCombo == m_pGenreCombo ? m_rcGenreOpen : m_rcProgramOpen;
        pCombo->setGeometry(rc[0], rc[1], rc[2], rc[3]);
        // The combo opened its list for the height it had: the list takes
        // what the open rectangle leaves below the row.
        if (pCombo->m_pList != nullptr) {
            // With a row of 26 and an open height of 244 the list gets the lower 218 pixels; its
            // width is also one row height short of the combo's.
            const int a = pCombo->RowHeight();
            pCombo->m_pList->setGeometry(0, a, std::max(0, rc[2] - a), std::max(0, rc[3] - a));
            pCombo->m_pList->raise();
        }
        pCombo->raise();
        if (pOther != nullptr) pOther->EnableWindow(FALSE);
        // The name field at y = 202 lies under either open list: the genre combo covers 118 to
        // 362, the programme combo 161 to 388.
        m_edit.hide();
        m_restore.EnableButton(false);
        return;
    }
    if (m_bSwitchingLists) return;
    PlaceClosed(pCombo);
    m_edit.show();
    m_restore.EnableButton(true);
    if (lParam == 1) {
        if (pOther != nullptr) pOther->EnableWindow(TRUE);
        if (pCombo == m_pGenreCombo) FillProgramCombo(m_pGenreCombo->GetText(), CString());
        return;
    }
    // SendMessage returns only after OnComboClosed has run, so the other combo is usable again
    // when this notice ends.
    SendMessage(GetSafeHwnd(), WM_COMBO_CLOSED, 0, pCombo == m_pGenreCombo ? IDC_GENRE_COMBO : IDC_PROGRAM_COMBO);
}

void CCpyBroadCast::OnComboClosed(int nPlaceholder)
{
    m_edit.EnableWindow(TRUE);
    m_restore.EnableButton(true);
    CKWComboCtrl* pOther = nPlaceholder == IDC_GENRE_COMBO ? m_pProgramCombo : m_pGenreCombo;
    if (pOther == nullptr) return;
    pOther->EnableWindow(TRUE);
    if (pOther->IsListOpen()) pOther->CloseList();
}

void CCpyBroadCast::CloseOpenLists()
{
    for (CKWComboCtrl* pCombo : {m_pGenreCombo, m_pProgramCombo})
        if (pCombo != nullptr && pCombo->IsListOpen()) {
            pCombo->CloseList();
            Invalidate(TRUE);
            return;
        }
}

// Returning true swallows Enter and Escape before the focused child sees them. A left press is
// never swallowed: one outside the open combo closes its list and still goes on to the widget it
// hit.
bool CCpyBroadCast::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (m_nInitialized != 1 || !isVisible() || !IsInside(this, pWatched)) return false;
    if (pEvent->type() == QEvent::KeyPress) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        return nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape;
    }
    if (pEvent->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton) {
        // A press on the open combo itself is its own: a row chosen, or
        // its button closing the list.
        for (CKWComboCtrl* pCombo : {m_pGenreCombo, m_pProgramCombo})
            if (pCombo != nullptr && pCombo->IsListOpen()) {
                if (!IsInside(pCombo, pWatched)) CloseOpenLists();
                break;
            }
    }
    return false;
}

// Covers keys that reach the dialog while the filter is inactive, such as before m_nInitialized is
// set; accepting the event keeps it from going on to the parent.
void CCpyBroadCast::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape) {
        pEvent->accept();
        return;
    }
    CKwTemplateDialog::keyPressEvent(pEvent);
}

void CCpyBroadCast::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, BackColor());
}

BOOL CCpyBroadCast::OnCommand(UINT nID)
{
    switch (nID) {
    case IDOK: OnBnClickedOk(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    case IDC_RESTORE: OnBnClickedRestore(); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CCpyBroadCast::OnCancel() { EndDialog(-1); }

void CCpyBroadCast::OnBnClickedRestore() { m_edit.SetWindowText(m_strSourceBroadcast); }

void CCpyBroadCast::FocusName()
{
    if (m_edit.IsWindowEnabled() && m_edit.isVisible()) {
        if (QWidget* pField = m_edit.GetField()) pField->setFocus(Qt::OtherFocusReason);
        else m_edit.setFocus(Qt::OtherFocusReason);
    }
}

void CCpyBroadCast::Refuse(const CString& strText, const CString& strCaption)
{
    ShowMessageBox(strText, strCaption, MB_OK | MB_ICONERROR);
}

// Each refusal shows its box and returns with the dialog still open. The results are cleared first
// but filled before the last checks, so after a refusal they may hold the rejected choice; they
// count only with end code 0 or 1.
void CCpyBroadCast::OnBnClickedOk()
{
    m_strDestScFolder.Empty();
    m_strDestLocationName.Empty();
    m_strDestProgram.Empty();
    m_strDestBroadcast.Empty();
    const CString strGenre = m_pGenreCombo != nullptr ? m_pGenreCombo->GetText() : CString();
    const CString strProgram = m_pProgramCombo != nullptr ? m_pProgramCombo->GetText() : CString();
    const CString strName = m_edit.GetWindowText();
    if (strGenre.IsEmpty()) {
        CString str;
        str.Format(u"複写先%s名を選択して下さい", m_pEngine != nullptr ? m_pEngine->GetGenreCaption().GetString() : u"");
        Refuse(str, kCaption);
        return;
    }
    if (strProgram.IsEmpty()) {
        Refuse(u"複写先番組を選択して下さい", kCaption);
        return;
    }
    if (strName.IsEmpty()) {
        Refuse(u"放送名を入力して下さい", kCaption);
        FocusName();
        return;
    }
    if (strName.FindOneOf(kForbidden) >= 0) {
        Refuse(u"放送名には次の文字は使えません。\n  \\ / : . , ; * ? \" < > |", kCopyCaption);
        FocusName();
        return;
    }
    CString strChars;
    if (!CollectNonAnsiChars(strName, strChars)) {
        FocusName();
        Refuse(CString(u"放送名には次の文字は使えません。\n  ") + strChars, u"放送の複写");
        return;
    }

    m_strDestScFolder = SecondPathOf(strGenre);
    m_strDestLocationName = strGenre;
    m_strDestProgram = strProgram;
    m_strDestBroadcast = strName;
    CString strBroadcastPath;
    strBroadcastPath.Format(u"%s%s\\%s", m_strDestScFolder.GetString(), strProgram.GetString(), strName.GetString());

    // Has to come before the search for existing folders: a copy onto itself would find the
    // source's own folders there and offer to delete them. Genre, programme and name must all
    // match, without regard to case, so a new name within the same programme is allowed.
    if (m_strSourceLocationName.CompareNoCase(m_strDestLocationName) == 0 &&
        m_strSourceProgram.CompareNoCase(m_strDestProgram) == 0 &&
        m_strSourceBroadcast.CompareNoCase(m_strDestBroadcast) == 0) {
        Refuse(u"複写元と先が同じです。複写できません。", kCaption);
        return;
    }

    // The first suffix found decides: the operator is asked once, and declining keeps the dialog
    // open with the focus on the name.
    for (const char16_t* pszSuffix : s_suffixes) {
        if (!PathExists(strBroadcastPath + pszSuffix)) continue;
        CString strAsk;
        strAsk.Format(u"放送名 [%s]は、既に作成済みです。削除してから複写しますか？", strName.GetString());
        if (ShowMessageBox(strAsk, kCopyCaption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
            EndDialog(1);
            return;
        }
        FocusName();
        return;
    }

    // An existing programme keeps its own master.
    const CString strProgramFolder = m_strDestScFolder + strProgram;
    // A failure has already shown its box, so this only returns and leaves the dialog open.
    if (!IsFolderPath(strProgramFolder) && !MakeProgramFolder(strProgramFolder)) return;
    m_nSameLocation = m_strDestScFolder.CompareNoCase(m_strSourceLocationPath) == 0 ? 1 : 0;
    EndDialog(0);
}

// Copies the source programme's master first and then loads, changes and saves the copy, so
// settings not touched here come from the source.
bool CCpyBroadCast::MakeProgramFolder(const CString& strProgramFolder)
{
    // A folder that cannot be made shows as the copy's failure below.
    CreateFolderTree(strProgramFolder);
    const CString strFrom = m_strSourceLocationPath + m_strSourceProgram + u"\\QVS.MST";
    const CString strTo = strProgramFolder + u"\\QVS.MST";
    bool bCopied = false;
    for (int i = 0; i < kMasterAttempts && !bCopied; ++i) {
        if (i > 0) Sleep(kMasterRetryMs);
        bCopied = kw::ShellCopyFile(strFrom, strTo);
    }
    // Logs, shows the box and returns false in one place, so a failing step can leave with a
    // single return. Both formats take the source path first and the destination second.
    const auto fail = [&](const char16_t* pszFormat) {
        CString str;
        str.Format(pszFormat, strFrom.GetString(), strTo.GetString());
        Log(2, 5, u"CCpyBroadCast::OnBnClickedOk " + str);
        ShowMessageBox(str, kCopyCaption, MB_OK | MB_ICONERROR);
        return false;
    };
    if (!bCopied) return fail(u"番組マスタの複写に失敗しました\n元:[%s]\n先:[%s]");
    CQVSProgramDataEnv master;
    master.SetEngine(m_pEngine);
    master.SetPaths(m_strDestScFolder, strProgramFolder + u"\\");
    bool bSaved = master.Load() != 0;
    // Nothing is saved if the load fails; both failures end in the same message.
    if (bSaved) {
        master.m_strProgramTitle = m_strDestProgram;
        master.SetTemplate(CString());
        bSaved = master.Save() != 0;
    }
    if (!bSaved) return fail(u"番組マスタの更新に失敗しました\n元:[%s]\n先:[%s]");
    return true;
}
