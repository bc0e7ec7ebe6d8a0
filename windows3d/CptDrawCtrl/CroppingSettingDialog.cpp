/*
 * Runs the modal dialog that edits the cut-out points and timing of a 3D scene record.
 * OnInitDialog creates the controls, has the scene make its renderer, loads the record into the
 * edit state and draws it. After that a handler changes the edit state, calls RebuildMotion when
 * the points changed, and refreshes the views through the Update methods. These methods write into
 * the same controls that report input, so m_bUpdating marks the times when a notification is the
 * dialog's own doing. OnOK stores the edit state back into the record, and OnDestroy gives up the
 * preview, the renderer and the temporary folder once.
 */
#include "windows3d/CptDrawCtrl/CroppingSettingDialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/InputBoxes.h"
#include "platform/CrtNumbers.h"
#include "platform/DebugOutput.h"
#include "platform/WinPath.h"
#include "windows3d/CptDrawCtrl/CptDrawCtrlApp.h"
#include "windows3d/CptDrawCtrl/CroppingScene.h"

namespace {

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// Pairs of shown text and pattern, each part ended by a bar and the whole list by a second one, as
// the file dialog expects.
constexpr const char16_t* kEx3DFilter = u"CG-PLUMO Ex3D Files(*.ex3D)|*.ex3D|All Files (*.*)|*.*||";
// The edits that take Enter, Escape and the wheel through eventFilter. An edit added here also
// needs its own branch in StepFocusedEdit and eventFilter, because the last branch of both treats
// whatever is left as IDC_SPEED.
constexpr UINT kTimingEdits[] = {CCroppingSettingDialog::IDC_CURRENT, CCroppingSettingDialog::IDC_START_WAIT,
                                 CCroppingSettingDialog::IDC_MOTION, CCroppingSettingDialog::IDC_SPEED};

// One column of the list; nWidth is unscaled and is multiplied by the horizontal screen scale when
// the column is inserted.
struct CColumn {
    const char16_t* pszName;
    int nWidth;
    int nFormat;
};
// The position in this table is the column number that UpdateList fills and OnListDoubleClick
// tests (3 position, 4 width, 5 height, 6 angle, 7 tag), so reordering it means changing both.
constexpr CColumn kColumns[] = {
    {u"No.", 30, LVCFMT_CENTER}, {u"Frame", 40, LVCFMT_CENTER}, {u"停止", 50, LVCFMT_CENTER},
    {u"座標", 100, LVCFMT_CENTER}, {u"幅", 50, LVCFMT_CENTER},  {u"高さ", 50, LVCFMT_CENTER},
    {u"回転", 50, LVCFMT_CENTER}, {u"タグ", 150, LVCFMT_LEFT},
};

CString Formatted(const char16_t* pszFormat, int n)
{
    CString str;
    str.Format(pszFormat, n);
    return str;
}

} // namespace

// ---- The list -------------------------------------------------------------

CCroppingList::CCroppingList(QWidget* pParent)
    : CCptDrawListCtrl(pParent, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_SHOWSELALWAYS)
{
}

// Adds up the current column widths until the sum passes x. With widths 30, 40 and 50, x = 75
// passes 30 and 70 but not 120 and gives column 2; x = 70 is also column 2, since a right edge
// belongs to the next column. Right of the last column the result is -1.
int CCroppingList::ColumnAt(int x) const
{
    int nRight = 0;
    for (int nCol = 0; nCol < static_cast<int>(std::size(kColumns)); ++nCol) {
        nRight += GetColumnWidth(nCol);
        if (x < nRight) return nCol;
    }
    return -1;
}

void CCroppingList::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The second press is handled as a plain press first, so the row gets its usual click
    // treatment before the callback opens an input box.
    CCptDrawListCtrl::OnLButtonDown(nFlags, point);
    const int nRow = HitTest(point);
    if (nRow >= 0 && m_fnDoubleClick) m_fnDoubleClick(nRow, ColumnAt(point.x));
}

// ---- The dialog -----------------------------------------------------------

CCroppingSettingDialog::CCroppingSettingDialog(QWidget* pParent)
    : CKwTemplateDialog(7000, CSize(600, 280), u"Meiryo UI", 9, pParent), m_area(this), m_timeline(this), m_list(this)
{
    setWindowTitle(QStringLiteral("切り出し設定"));
    m_strTemplateFolder = CCptDrawCtrlApp::ReadTemplateFolder();
}

// Covers a dialog destroyed without DoModal having cleaned up; after DoModal the call finds
// m_bDestroyed set and returns.
CCroppingSettingDialog::~CCroppingSettingDialog() { OnDestroy(); }

int CCroppingSettingDialog::DoModal()
{
    const int nResult = CKwTemplateDialog::DoModal();
    // The scene is released as soon as the modal loop ends, not when the caller drops the object,
    // which may be later.
    OnDestroy();
    return nResult;
}

// The cast result is dereferenced unchecked, so nID must name an edit that CreateItems has already
// made. Button below has the same precondition for buttons.
CCptDrawEdit& CCroppingSettingDialog::Edit(UINT nID) const
{
    return *dynamic_cast<CCptDrawEdit*>(GetDlgItem(static_cast<int>(nID)));
}

CCptDrawButton& CCroppingSettingDialog::Button(UINT nID) const
{
    return *dynamic_cast<CCptDrawButton*>(GetDlgItem(static_cast<int>(nID)));
}

BOOL CCroppingSettingDialog::OnInitDialog()
{
    constexpr DWORD kCheck = kShown | BS_AUTOCHECKBOX;
    // The items start as 1 x 1 at the origin; LayoutControls gives them their real places. Every
    // id that Edit or Button is called with has to appear here with the matching class.
    CreateItems({
        {IDC_PREVIEW_WND, u"STATIC", nullptr, WS_CHILD, 0, 0, 1, 1},
        {IDC_PREVIEW, u"BUTTON", u"プレビュー再生", kShown | BS_PUSHBUTTON, 0, 0, 1, 1},
        {IDC_TAKE, u"BUTTON", u"TAKE", kShown | BS_PUSHBUTTON, 0, 0, 1, 1},
        {IDC_RESTORE, u"BUTTON", u"復元", kShown | BS_PUSHBUTTON, 0, 0, 1, 1},
        {IDC_CLEAR, u"BUTTON", u"全クリア", kShown | BS_PUSHBUTTON, 0, 0, 1, 1},
        {IDC_IMPORT, u"BUTTON", u"インポート", kShown | BS_PUSHBUTTON, 0, 0, 1, 1},
        {IDC_EXPORT, u"BUTTON", u"エクスポート", kShown | BS_PUSHBUTTON, 0, 0, 1, 1},
        {IDC_CURRENT_LABEL, u"STATIC", u"現在フレーム :", kShown | SS_RIGHT, 0, 0, 1, 1},
        {IDC_CURRENT, u"EDIT", nullptr, kShown | ES_AUTOHSCROLL, 0, 0, 1, 1},
        {IDC_STOP, u"BUTTON", u"停止", kCheck, 0, 0, 1, 1},
        {IDC_SKIP, u"BUTTON", u"スキップ", kCheck, 0, 0, 1, 1},
        {IDC_ADD, u"BUTTON", u"編集点追加", kShown | BS_PUSHBUTTON, 0, 0, 1, 1},
        {IDC_DELETE, u"BUTTON", u"削除", kShown | BS_PUSHBUTTON, 0, 0, 1, 1},
        {IDC_TOTAL_LABEL, u"STATIC", u"総フレーム :", kShown | SS_RIGHT, 0, 0, 1, 1},
        {IDC_TOTAL, u"EDIT", nullptr, kShown | ES_AUTOHSCROLL | ES_READONLY, 0, 0, 1, 1},
        {IDC_START_WAIT_LABEL, u"STATIC", u"開始ウェイト :", kShown | SS_RIGHT, 0, 0, 1, 1},
        {IDC_START_WAIT, u"EDIT", nullptr, kShown | ES_AUTOHSCROLL, 0, 0, 1, 1},
        {IDC_TOP_FRAME, u"BUTTON", u"先頭フレーム表示", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 1, 1},
        {IDC_MOTION_LABEL, u"STATIC", u"動作フレーム :", kShown | SS_RIGHT, 0, 0, 1, 1},
        {IDC_MOTION, u"EDIT", nullptr, kShown | ES_AUTOHSCROLL, 0, 0, 1, 1},
        {IDC_SPEED_LABEL, u"STATIC", u"再生フレーム :", kShown | SS_RIGHT, 0, 0, 1, 1},
        {IDC_SPEED, u"EDIT", nullptr, kShown | ES_AUTOHSCROLL, 0, 0, 1, 1},
        {IDC_SPEED_MODE, u"BUTTON", u"再生速度変更", kCheck, 0, 0, 1, 1},
        {IDC_MATERIAL, u"STATIC", nullptr, kShown | SS_LEFT, 0, 0, 1, 1},
        {IDC_LOCK, u"BUTTON", u"編集点ロック", kCheck, 0, 0, 1, 1},
        {IDC_SEPARATOR, u"STATIC", nullptr, kShown | SS_BLACKFRAME, 0, 0, 1, 1},
        {IDC_PRERENDER, u"BUTTON", u"プリレンダー素材の座標設定モード", kCheck, 0, 0, 1, 1},
        {IDOK, u"BUTTON", u"OK", kShown | BS_PUSHBUTTON, 0, 0, 1, 1},
        {IDCANCEL, u"BUTTON", u"キャンセル", kShown | BS_PUSHBUTTON, 0, 0, 1, 1},
    });
    // From here on OnDestroy has something to undo; before this it returns at once.
    m_bCreated = true;
    m_area.SetDlgCtrlID(IDC_AREA);
    m_timeline.SetDlgCtrlID(IDC_TIMELINE);
    m_timeline.SetDialog(this);
    m_list.Create(LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_SHOWSELALWAYS | kShown, RECT{0, 0, 1, 1}, this,
                  IDC_LIST);
    m_list.setFont(font());
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    const CCptDrawMetrics& metrics = CCptDrawCtrlApp::Metrics();
    for (int nCol = 0; nCol < static_cast<int>(std::size(kColumns)); ++nCol)
        m_list.InsertColumn(nCol, kColumns[nCol].pszName, kColumns[nCol].nFormat,
                            static_cast<int>(kColumns[nCol].nWidth * metrics.dScaleX));
    // Only a row going from unselected to selected counts, so the deselection of the old row and
    // mere focus changes are ignored. While UpdateList refills the list, m_bUpdating keeps the
    // changes it causes from moving the current frame.
    m_list.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode != LVN_ITEMCHANGED || m_bUpdating) return;
        const NMLISTVIEW& change = m_list.GetItemChange();
        if ((change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED)) OnListSelected(change.iItem);
    });
    m_list.m_fnDoubleClick = [this](int nRow, int nColumn) { OnListDoubleClick(nRow, nColumn); };
    Button(IDC_ADD).SetImages(21409, 21410);
    Button(IDC_DELETE).SetImages(21413, 21414);
    if (auto* pMaterial = dynamic_cast<CCptDrawStatic*>(GetDlgItem(IDC_MATERIAL))) {
        pMaterial->m_crBack = 0x3C3C3C;
        pMaterial->m_nDrawFrame = 1;
    }
    // The filter sits on the inner field of each edit, since that is the widget which receives the
    // keys, the focus and the wheel.
    for (UINT nID : kTimingEdits) Edit(nID).GetField()->installEventFilter(this);
    m_area.show();
    m_timeline.show();
    m_list.show();
    GetDlgItem(IDC_TOP_FRAME)->hide();
    GetDlgItem(IDC_PREVIEW_WND)->hide();

    // The pre-render mode is offered only when a pre-render path was given. It then starts
    // switched on; otherwise its check box is hidden.
    if (!m_strPrerenderPath.IsEmpty()) {
        m_bPrerenderMode = true;
        Button(IDC_PRERENDER).SetCheck(BST_CHECKED);
        // A folder that cannot be made is not used.
        m_tempFolder.Prepare(CCptDrawCtrlApp::ReadTempLocalFolder());
    } else {
        GetDlgItem(IDC_PRERENDER)->hide();
    }
    LayoutControls();
    if (m_pScene != nullptr) {
        m_pScene->CreateRenderer(*this);
        // Remembered separately from m_pScene, so that OnDestroy releases a renderer only when
        // CreateRenderer was called, and only once.
        m_bRendererCreated = true;
    }
    // The cancel is queued for the event loop because the dialog is still being set up here. The
    // rest of this method therefore still runs after a failed load and must cope with an edit
    // state that was not filled.
    if (!LoadFromRecord(0)) QTimer::singleShot(0, this, [this] { OnCommand(IDCANCEL); });
    // Has to follow the load, because LoadFromRecord finds m_nTargetID.
    m_area.SetScene(this, m_pScene, m_nTargetID, m_nTargetWidth, m_nTargetHeight);
    RebuildMotion(false);
    RefreshAll();
    SetInitialFocus(&m_timeline);
    return TRUE;
}

void CCroppingSettingDialog::LayoutControls()
{
    const CCptDrawMetrics& m = CCptDrawCtrlApp::Metrics();
    // Positions and sizes are written unscaled and each is rounded on its own: at a scale of 1.25
    // a row height of 25 becomes 31.25 and then 31.
    const auto sx = [&](int n) { return static_cast<int>(std::lround(n * m.dScaleX)); };
    const auto sy = [&](int n) { return static_cast<int>(std::lround(n * m.dScaleY)); };
    const auto place = [&](QWidget* p, int x, int y, int w, int h) {
        if (p != nullptr) p->setGeometry(sx(x), sy(y), sx(w), sy(h));
    };
    const auto item = [&](UINT nID) { return GetDlgItem(static_cast<int>(nID)); };
    // At 96 dots per inch: a small gap of 4, the margin twice that.
    constexpr int kGap = 4, kMargin = 8, kRow = 25, kStep = kRow + kGap;
    constexpr int kAreaW = 640, kAreaH = 360, kTimelineH = 48, kListW = 550;
    place(&m_area, kMargin, kMargin, kAreaW, kAreaH);
    // The preview window takes exactly the rectangle of the area, as one is shown in place of the
    // other.
    place(item(IDC_PREVIEW_WND), kMargin, kMargin, kAreaW, kAreaH);
    const int yTimeline = kMargin + kAreaH + kGap;
    place(&m_timeline, kMargin, yTimeline, kAreaW, kTimelineH);
    const int yButtons = yTimeline + kTimelineH + kGap;
    place(item(IDC_PREVIEW), kMargin, yButtons, 120, kRow);
    place(item(IDC_TAKE), kMargin, yButtons + kStep, 120, kRow);
    place(item(IDC_MATERIAL), kMargin + 120 + kGap, yButtons, 236, 54);
    place(item(IDC_LOCK), kMargin + 120 + kGap + 236 + kGap, yButtons, 120, kRow);

    const int xRight = kMargin + kAreaW + kMargin;
    const UINT fileButtons[] = {IDC_RESTORE, IDC_CLEAR, IDC_IMPORT, IDC_EXPORT};
    for (int i = 0; i < 4; ++i) place(item(fileButtons[i]), xRight + i * (72 + kGap), kMargin, 72, kRow);
    const int yList = kMargin + kRow + kGap;
    // The height is what remains down to the lower edge of the area: the list starts at 8 + 25 + 4
    // = 37 and gets 368 - 37 = 331.
    place(&m_list, xRight, yList, kListW, kMargin + kAreaH - yList);

    int y = kMargin + kAreaH + kGap;
    // Places one label and edit pair at the current y; the caller moves y on. The label is set 4
    // lower and made 4 shorter, so both end on the same line.
    const auto row = [&](UINT nLabel, UINT nEdit) {
        place(item(nLabel), xRight, y + 4, 96, kRow - 4);
        place(item(nEdit), xRight + 96 + kGap, y, 72, kRow);
    };
    row(IDC_CURRENT_LABEL, IDC_CURRENT);
    const int xChecks = xRight + 96 + kGap + 72 + kGap;
    place(item(IDC_STOP), xChecks, y, 72, kRow);
    place(item(IDC_SKIP), xChecks + 72 + kGap, y, 72, kRow);
    place(item(IDC_ADD), xChecks + 2 * (72 + kGap), y, 24, 24);
    place(item(IDC_DELETE), xChecks + 2 * (72 + kGap) + 24 + kGap, y, 24, 24);
    y += kStep;
    row(IDC_TOTAL_LABEL, IDC_TOTAL);
    y += kStep;
    row(IDC_START_WAIT_LABEL, IDC_START_WAIT);
    y += kStep;
    row(IDC_MOTION_LABEL, IDC_MOTION);
    place(item(IDC_TOP_FRAME), xChecks, y, 120, kRow);
    y += kStep + 2 * kGap;
    row(IDC_SPEED_LABEL, IDC_SPEED);
    place(item(IDC_SPEED_MODE), xChecks, y, 120, kRow);
    y += kRow + kMargin;

    // Everything below is placed back from the right edge. At scale 1, xRight is 8 + 640 + 8 = 656
    // and the width 656 + 550 + 8 = 1214, which puts Cancel at 1126 and OK at 1042.
    const int nWidth = xRight + kListW + kMargin;
    place(item(IDC_SEPARATOR), kMargin, y, nWidth - 2 * kMargin, 2);
    y += 2 + kMargin;
    const int xCancel = nWidth - kMargin - 80;
    const int xOk = xCancel - kGap - 80;
    place(item(IDCANCEL), xCancel, y, 80, kRow);
    place(item(IDOK), xOk, y, 80, kRow);
    place(item(IDC_PRERENDER), kMargin, y, xOk - kGap - kMargin, kRow);
    const int nHeight = y + kRow + kMargin;
    // The window size follows from the rows above, 1214 x 572 at scale 1, so a new row needs only
    // its own step in y.
    setFixedSize(sx(nWidth), sy(nHeight));
}

// With nReload 0 the scene first loads the record, and a missing scene or a failed load returns 0.
// Any other value skips the scene and fills the edit state again from the m_pInfo already held,
// which is what OnRestore needs. The target is looked up again either way and is 0 without a
// scene.
int CCroppingSettingDialog::LoadFromRecord(int nReload)
{
    if (nReload == 0 && (m_pScene == nullptr || !m_pScene->LoadScene(*this))) return 0;
    if (m_pInfo == nullptr) return 0;
    FillFromRecord(*m_pInfo);
    m_nTargetID = m_pScene != nullptr ? m_pScene->FindTarget(Ex3DTargetName(*m_pInfo)) : 0;
    return 1;
}

void CCroppingSettingDialog::SetEditPoint(int nStop, int nSkip, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                                          float fAngle)
{
    // SetPoint reports what changed as a set of bits, and the branches below refresh only what
    // those bits touch.
    const int nChanged = SetPoint(nStop, nSkip, CCroppingRect{x, y, nWidth, nHeight, fAngle});
    // No slot was free for another point, so there is nothing to rebuild or redraw.
    if (nChanged & kPointFull) return;
    RebuildMotion(false);
    // A new point changes the marks, the rows and which buttons are enabled. The area is left
    // alone on this path and below, because UpdateArea would end a drag that is going on in it.
    if (nChanged & kPointAdded) {
        UpdateTimeline();
        UpdateList();
        UpdateControls();
        return;
    }
    // A change of position, size or angle shows only in the list; a stop or skip flag also shows
    // in the check boxes and on the timeline.
    if (nChanged & (kPointGeometry | kPointFlag)) UpdateList();
    if (nChanged & kPointFlag) {
        UpdateControls();
        UpdateTimeline();
    }
}

void CCroppingSettingDialog::RebuildMotion(bool bTakes)
{
    if (m_pScene != nullptr) m_pScene->RebuildMotion(*this, bTakes);
}

void CCroppingSettingDialog::StopPreview()
{
    // Handlers may call this at any time: without a running preview it does nothing.
    if (m_bPreviewing && m_pScene != nullptr) m_pScene->StopPreview(*this);
}

void CCroppingSettingDialog::UpdateControls()
{
    // Disabling the speed edit while it has the focus makes it lose the focus, and eventFilter
    // would then take the half-updated text as input. The flag blocks that. It is a plain flag,
    // not a counter, so UpdateControls and UpdateList must not be nested in each other.
    m_bUpdating = true;
    const int32_t nEnd = EndFrame();
    Edit(IDC_CURRENT).SetInt(ClampFrame(m_nCurrentFrame, nEnd));
    Edit(IDC_TOTAL).SetInt(m_nTotalFrame);
    Edit(IDC_START_WAIT).SetInt(m_nStartWait);
    Edit(IDC_MOTION).SetInt(nEnd);
    const int nAt = FindPoint(m_nCurrentFrame);
    Button(IDC_STOP).SetCheck(nAt >= 0 && m_points[nAt].stop ? BST_CHECKED : BST_UNCHECKED);
    Button(IDC_SKIP).SetCheck(nAt >= 0 && m_points[nAt].skip ? BST_CHECKED : BST_UNCHECKED);
    bool bStop, bSkip, bAdd, bDelete;
    // On a frame other than 0, an existing point can be flagged or deleted, and only a frame
    // without a point can get one. Frame 0 never allows deletion and is judged by slot 0 alone.
    if (m_nCurrentFrame != 0) {
        bStop = bSkip = bDelete = nAt >= 0;
        bAdd = nAt < 0;
    } else {
        bDelete = false;
        const bool bFirst = m_points[0].used && m_points[0].frame == m_nCurrentFrame;
        bAdd = !bFirst;
        bStop = bSkip = bFirst;
    }
    // The lock blocks adding, deleting and skipping but leaves the stop box usable on an existing
    // point.
    if (m_nLock) bDelete = bAdd = bSkip = false;
    Button(IDC_STOP).EnableWindow(bStop);
    Button(IDC_SKIP).EnableWindow(bSkip);
    Button(IDC_ADD).EnableWindow(bAdd);
    Button(IDC_DELETE).EnableWindow(bDelete);
    // With the speed mode off the edit is disabled and simply mirrors the total frame count,
    // whatever m_nSpeed holds.
    Edit(IDC_SPEED).SetInt(m_nSpeedMode ? m_nSpeed : m_nTotalFrame);
    Edit(IDC_SPEED).EnableWindow(m_nSpeedMode ? TRUE : FALSE);
    Button(IDC_SPEED_MODE).SetCheck(m_nSpeedMode ? BST_CHECKED : BST_UNCHECKED);
    Button(IDC_LOCK).SetCheck(m_nLock ? BST_CHECKED : BST_UNCHECKED);
    m_bUpdating = false;
}

void CCroppingSettingDialog::UpdateTimeline()
{
    m_timeline.SetTiming(m_nCurrentFrame, m_nMotionFrame, m_nStartWait, m_nStopWait, m_nLock);
    // Three parallel lists: the same index in each belongs to the same point, so all of them skip
    // unused slots together.
    std::vector<unsigned> frames, stops, skips;
    for (const CROPPING_POINT& p : m_points) {
        if (!p.used) continue;
        frames.push_back(static_cast<unsigned>(p.frame));
        stops.push_back(static_cast<unsigned>(p.stop));
        skips.push_back(static_cast<unsigned>(p.skip));
    }
    m_timeline.SetPoints(std::move(frames), std::move(stops), std::move(skips));
    m_timeline.Invalidate();
}

void CCroppingSettingDialog::UpdateList()
{
    m_bUpdating = true;
    m_list.DeleteAllItems();
    // Maps a row to its slot in m_points, because unused slots get no row. With slots 0, 1 and 3
    // used, rows 0, 1 and 2 map to 0, 1 and 3. It must grow in step with InsertItem, as the
    // selection and double-click handlers look up the slot here.
    m_rowEntries.clear();
    for (int n = 0; n < kCroppingPointCount; ++n) {
        const CROPPING_POINT& p = m_points[n];
        if (!p.used) continue;
        const int nRow = m_list.InsertItem(m_list.GetItemCount(), Formatted(u"%d", n));
        m_rowEntries.push_back(n);
        m_list.SetItemText(nRow, 1, Formatted(u"%3d", p.frame));
        m_list.SetItemText(nRow, 2, p.stop ? CString(u"停止") : CString());
        // A skipped point shows dashes for its geometry, and OnListDoubleClick refuses to edit
        // those columns for it.
        if (p.skip) {
            m_list.SetItemText(nRow, 3, u"---,---");
            for (int nCol = 4; nCol <= 6; ++nCol) m_list.SetItemText(nRow, nCol, u"---");
        } else {
            CString strXY;
            strXY.Format(u"%d,%d", p.x, p.y);
            CString strAngle;
            strAngle.Format(u"%.3f", static_cast<double>(p.angle));
            m_list.SetItemText(nRow, 3, strXY);
            m_list.SetItemText(nRow, 4, Formatted(u"%d", p.width));
            m_list.SetItemText(nRow, 5, Formatted(u"%d", p.height));
            m_list.SetItemText(nRow, 6, strAngle);
        }
        m_list.SetItemText(nRow, 7, p.tag);
    }
    m_bUpdating = false;
}

void CCroppingSettingDialog::UpdateArea()
{
    // The current frame may lie beyond the end after the timing was shortened, so the area shows
    // the last valid frame instead.
    const int32_t f = ClampFrame(m_nCurrentFrame, EndFrame());
    // A drag started on the old rectangle must not go on once SetFrame puts another one in its
    // place.
    m_area.EndDrag();
    m_area.SetFrame(f, RectAt(f), m_nLock);
    m_area.Invalidate();
    CString strMaterial;
    // The text stays empty while a preview runs, which blanks the material field.
    if (!m_bPreviewing && m_pScene != nullptr) strMaterial = m_pScene->MaterialText(m_nCurrentFrame);
    GetDlgItem(IDC_MATERIAL)->SetWindowText(strMaterial);
}

void CCroppingSettingDialog::RefreshAll()
{
    UpdateControls();
    UpdateTimeline();
    UpdateList();
    UpdateArea();
}

BOOL CCroppingSettingDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_DELETE: OnDelete(); return TRUE;
    case IDC_STOP:
    case IDC_SKIP: {
        const int nCheck = Button(nID).GetCheck() == BST_CHECKED ? 1 : 0;
        const CCroppingRect r = m_area.GetRect();
        // Only the clicked flag is passed on; -1 stands for the other one. The rectangle comes
        // from the area, so what is on screen there goes into the point with the flag.
        SetEditPoint(nID == IDC_STOP ? nCheck : -1, nID == IDC_SKIP ? nCheck : -1, r.x, r.y, r.width, r.height, r.angle);
        return TRUE;
    }
    case IDC_LOCK:
        m_nLock = Button(IDC_LOCK).GetCheck() == BST_CHECKED ? 1 : 0;
        UpdateTimeline();
        UpdateArea();
        UpdateControls();
        return TRUE;
    case IDC_SPEED_MODE:
        m_nSpeedMode = Button(IDC_SPEED_MODE).GetCheck() == BST_CHECKED ? 1 : 0;
        // Both switching on and switching off start again from the total frame count; a speed
        // entered earlier is not kept.
        m_nSpeed = m_nTotalFrame;
        UpdateControls();
        return TRUE;
    case IDC_RESTORE: OnRestore(); return TRUE;
    case IDC_CLEAR: OnClear(); return TRUE;
    case IDC_IMPORT: OnImport(); return TRUE;
    case IDC_EXPORT: OnExport(); return TRUE;
    case IDC_PREVIEW:
        if (m_pScene != nullptr) m_pScene->OnPreview(*this);
        return TRUE;
    case IDC_TAKE:
        // A take counts only while the preview is running.
        if (m_bPreviewing && m_pScene != nullptr) m_pScene->OnTake(*this);
        return TRUE;
    case IDC_PRERENDER:
        if (m_pScene != nullptr) m_pScene->OnPrerenderMode(*this, Button(IDC_PRERENDER).GetCheck() == BST_CHECKED);
        // The scene decides whether the mode really changes, so the box is set back to
        // m_bPrerenderMode and a refused switch does not stay checked.
        Button(IDC_PRERENDER).SetCheck(m_bPrerenderMode ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CCroppingSettingDialog::OnAdd()
{
    // Tested here as well as in UpdateControls, so the lock holds even when the command arrives
    // without the button.
    if (m_nLock) return;
    const CCroppingRect r = m_area.GetRect();
    SetEditPoint(0, 0, r.x, r.y, r.width, r.height, r.angle);
}

void CCroppingSettingDialog::OnDelete()
{
    // The point on frame 0 cannot be deleted, in line with the disabled button.
    if (m_nLock || m_nCurrentFrame <= 0) return;
    const int n = FindPoint(m_nCurrentFrame);
    if (n < 0) return;
    m_points[n] = CROPPING_POINT{};
    // The blanked slot has to be sorted in before the motion and the views read the points again.
    SortEditPoints();
    RebuildMotion(false);
    UpdateArea();
    UpdateTimeline();
    UpdateList();
    UpdateControls();
}

void CCroppingSettingDialog::OnRestore()
{
    if (AskOkCancel(u"開いた時の状態に復元しますか？") != IDOK) return;
    // The timing is reset first and the record then filled in over it.
    ResetTiming();
    LoadFromRecord(1);
    RebuildMotion(false);
    RefreshAll();
}

void CCroppingSettingDialog::OnClear()
{
    if (AskOkCancel(u"全てクリアしますか？") != IDOK) return;
    // Only the edit state is cleared here; the record itself is written when OnOK stores into it.
    ResetTiming();
    RebuildMotion(false);
    RefreshAll();
}

void CCroppingSettingDialog::OnImport()
{
    CCptDrawFileDialog dlg(TRUE, u".ex3D", CString(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING,
                           kEx3DFilter, this);
    dlg.SetInitialDir(m_strTemplateFolder);
    if (dlg.DoModal() != IDOK) return;
    const CString strPath = dlg.GetPathName();
    // Kept even if the read below fails, so the next import or export opens in the folder chosen
    // last.
    m_strTemplateFolder = GetPathFolder(strPath);
    // 192 kB: not on the stack.
    auto pInfo = std::make_unique<VYR_EX3D_INFO>();
    // A file that cannot be read as a record leaves the present edits untouched, since the import
    // goes through a separate buffer.
    if (!IsValidEx3DRead(ReadEx3DFile(strPath, pInfo.get()))) return;
    ImportRecord(*pInfo);
    RebuildMotion(false);
    RefreshAll();
}

void CCroppingSettingDialog::OnExport()
{
    CCptDrawFileDialog dlg(FALSE, u".ex3D", CString(), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING,
                           kEx3DFilter, this);
    dlg.SetInitialDir(m_strTemplateFolder);
    if (dlg.DoModal() != IDOK) return;
    const CString strPath = dlg.GetPathName();
    m_strTemplateFolder = GetPathFolder(strPath);
    auto pInfo = std::make_unique<VYR_EX3D_INFO>();
    // Clears padding and unused fields too, so that the exported bytes depend only on what
    // StoreToRecord writes.
    std::memset(pInfo.get(), 0, sizeof(VYR_EX3D_INFO));
    StoreToRecord(*pInfo);
    WriteEx3DFile(strPath, *pInfo);
}

void CCroppingSettingDialog::OnOK()
{
    // The record in memory is filled in every mode, but files are written only for m_nMode 0 with
    // a scene. In other modes the filled record is the whole result.
    if (m_pInfo != nullptr) {
        StoreToRecord(*m_pInfo);
        // A record that could not be saved is not dropped silently: the
        // operator is told and may press OK again or cancel.
        if (m_nMode == 0 && m_pScene != nullptr && !m_pScene->SaveToFiles(*this)) {
            OutputDebugStringW((u"CptDrawCtrl: the cut-out setting was not saved: " + m_strEx3DPath.str() + u"\n").c_str());
            ShowNotice(u"切り出し設定を保存できませんでした。");
            return;
        }
    }
    EndDialog(IDOK);
}

void CCroppingSettingDialog::OnDestroy()
{
    // Reached from DoModal and from the destructor, so the work is done on the first call only,
    // and not at all for a dialog that was never created.
    if (m_bDestroyed || !m_bCreated) return;
    m_bDestroyed = true;
    StopPreview();
    // The order matters: the preview uses the renderer, and the scene may have been pointed at
    // material copied into the temporary folder, so the folder goes last.
    if (m_bRendererCreated && m_pScene != nullptr) m_pScene->ReleaseRenderer(*this);
    m_bRendererCreated = false;
    m_tempFolder.Remove();
}

// Text that is not a number reads as 0 and trailing characters are ignored, so "12a" gives 12. As
// 0 alone cannot tell an empty edit from an entered zero, pbEmpty reports that case.
int CCroppingSettingDialog::EditNumber(UINT nID, bool* pbEmpty) const
{
    CString strText = Edit(nID).GetText();
    strText.Trim();
    if (pbEmpty != nullptr) *pbEmpty = strText.IsEmpty();
    return _wtoi(strText.GetString());
}

void CCroppingSettingDialog::OnCurrentFrameEntered()
{
    const int32_t nFrame = ClampFrame(EditNumber(IDC_CURRENT), EndFrame());
    if (nFrame == m_nCurrentFrame) return;
    // Stopped before the frame is set, because a running preview moves the current frame along
    // with the scene.
    StopPreview();
    m_nCurrentFrame = nFrame;
    UpdateControls();
    UpdateTimeline();
    UpdateArea();
}

void CCroppingSettingDialog::OnStartWaitEntered()
{
    // Under the lock nothing is taken over, and UpdateControls puts the stored value back over the
    // typed one.
    if (!m_nLock) {
        m_nStartWait = std::max(0, EditNumber(IDC_START_WAIT));
        RecomputeTotal();
    }
    UpdateControls();
    UpdateTimeline();
}

void CCroppingSettingDialog::OnMotionFrameEntered()
{
    if (!m_nLock) {
        // The entered number is the end of the motion including the wait after it, so only the
        // part beyond m_nMotionFrame is stored. With a motion of 100, entering 130 gives a stop
        // wait of 30 and entering 80 gives 0. The subtraction is done in 64 bits so that extreme
        // input cannot overflow.
        m_nStopWait = static_cast<int32_t>(std::max<int64_t>(0, int64_t(EditNumber(IDC_MOTION)) - m_nMotionFrame));
        RecomputeTotal();
    }
    UpdateControls();
    UpdateTimeline();
}

void CCroppingSettingDialog::OnSpeedEntered()
{
    if (m_nSpeedMode) {
        bool bEmpty = false;
        const int n = EditNumber(IDC_SPEED, &bEmpty);
        // The speed is never below 1; an empty edit, zero or a negative number all become 1.
        m_nSpeed = bEmpty || n < 1 ? 1 : n;
    } else {
        m_nSpeed = m_nTotalFrame;
    }
    UpdateControls();
}

void CCroppingSettingDialog::StepFocusedEdit(int nNotches)
{
    for (UINT nID : kTimingEdits) {
        if (!Edit(nID).GetField()->hasFocus()) continue;
        // Added in 64 bits and then limited, since a step up from the largest int would overflow.
        // The edit's own handler then applies its narrower range.
        const int64_t n = std::clamp<int64_t>(int64_t(EditNumber(nID)) + nNotches, INT32_MIN, INT32_MAX);
        Edit(nID).SetInt(static_cast<int>(n));
        switch (nID) {
        case IDC_CURRENT: OnCurrentFrameEntered(); break;
        case IDC_START_WAIT: OnStartWaitEntered(); break;
        case IDC_MOTION: OnMotionFrameEntered(); break;
        default: OnSpeedEntered(); break;
        }
        return;
    }
}

void CCroppingSettingDialog::OnListSelected(int nRow)
{
    if (nRow < 0 || nRow >= static_cast<int>(m_rowEntries.size())) return;
    // The row gives the slot and the slot gives the frame. UpdateList is not called from here, as
    // it would delete the rows, and with them the selection just made.
    const int32_t nFrame = ClampFrame(m_points[m_rowEntries[static_cast<size_t>(nRow)]].frame, EndFrame());
    if (nFrame == m_nCurrentFrame) return;
    StopPreview();
    m_nCurrentFrame = nFrame;
    UpdateControls();
    UpdateTimeline();
    UpdateArea();
}

void CCroppingSettingDialog::OnListDoubleClick(int nRow, int nColumn)
{
    if (m_nLock || nRow < 0 || nRow >= static_cast<int>(m_rowEntries.size())) return;
    CROPPING_POINT& p = m_points[m_rowEntries[static_cast<size_t>(nRow)]];
    // These columns show dashes for a skipped point, so there is no visible value to edit.
    if (nColumn >= 3 && nColumn <= 6 && p.skip) return;
    // Drops the fraction toward zero: 12.9 becomes 12 and -12.9 becomes -12.
    const auto cut = [](double d) { return static_cast<int32_t>(std::trunc(d)); };
    bool bAccepted = false;
    if (nColumn == 3) {
        CNumber2Input box(this);
        box.m_strComment = u"座標を入力してください。";
        box.m_strName[0] = u"X座標";
        box.m_strName[1] = u"Y座標";
        box.m_strUnit[0] = u"px";
        box.m_strUnit[1] = u"Px";
        box.m_dValue[0] = p.x;
        box.m_dValue[1] = p.y;
        for (int i = 0; i < 2; ++i) {
            box.m_dMax[i] = 99999;
            box.m_dMin[i] = -99999;
        }
        // The point is written only after OK, so a cancelled box leaves it as it was.
        if ((bAccepted = RunBox(box) == IDOK)) {
            p.x = cut(box.m_dValue[0]);
            p.y = cut(box.m_dValue[1]);
        }
    } else if (nColumn >= 4 && nColumn <= 6) {
        CNumberInput box(this);
        box.m_strUnit = u"px";
        if (nColumn == 4) {
            box.m_strComment = u"幅を入力してください。";
            box.m_dValue = p.width;
        } else if (nColumn == 5) {
            box.m_strComment = u"高さを入力してください。";
            box.m_dValue = p.height;
        } else {
            box.m_strComment = u"角度を入力してください。";
            box.m_dValue = p.angle;
            box.m_dMax = 9999;
            box.m_dMin = -9999;
        }
        if ((bAccepted = RunBox(box) == IDOK)) {
            if (nColumn == 4) p.width = cut(box.m_dValue);
            else if (nColumn == 5) p.height = cut(box.m_dValue);
            else p.angle = static_cast<float>(box.m_dValue);
        }
    } else if (nColumn == 7) {
        CTextInput box(this);
        box.m_strComment = u"タグ名を入力してください。";
        box.m_strText = p.tag;
        box.m_nLimitText = kCroppingTagChars;
        // Cut to the limit again on the way out, whatever text the box hands back.
        if ((bAccepted = RunBox(box) == IDOK)) p.tag = box.m_strText.Left(kCroppingTagChars);
    }
    // Also the way out for the number, frame and stop columns, which open no box.
    if (!bAccepted) return;
    RebuildMotion(false);
    RefreshAll();
}

int CCroppingSettingDialog::RunBox(CKwTemplateDialog& box) { return box.DoModal(); }

void CCroppingSettingDialog::ShowNotice(const CString& strText) { KwFrameworkMessageBox(strText, MB_OK); }

int CCroppingSettingDialog::AskOkCancel(const CString& strText)
{
    // The second button is the default, so a stray Enter does not confirm an action that discards
    // edits.
    return KwFrameworkMessageBox(strText, MB_OKCANCEL | MB_DEFBUTTON2);
}

bool CCroppingSettingDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Stays 0 for any object other than the timing edits, and the event then goes to the base
    // class.
    UINT nEdit = 0;
    for (UINT nID : kTimingEdits)
        if (pWatched == Edit(nID).GetField()) nEdit = nID;
    if (nEdit == 0) return CKwTemplateDialog::eventFilter(pWatched, pEvent);
    switch (pEvent->type()) {
    case QEvent::KeyPress: {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) {
            if (nEdit == IDC_CURRENT) OnCurrentFrameEntered();
            else if (nEdit == IDC_START_WAIT) OnStartWaitEntered();
            else if (nEdit == IDC_MOTION) OnMotionFrameEntered();
            else OnSpeedEntered();
            // Consumed, so that Enter does not travel on to the dialog after the value was
            // applied.
            return true;
        }
        if (nKey == Qt::Key_Escape) {
            m_area.EndDrag();
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        // Leaving an edit applies its value like Enter does, except for the current frame, which
        // is not applied on leaving. The event is still passed on, because the field needs it as
        // well.
        if (m_bUpdating) break;
        if (nEdit == IDC_START_WAIT) OnStartWaitEntered();
        else if (nEdit == IDC_MOTION) OnMotionFrameEntered();
        else if (nEdit == IDC_SPEED) OnSpeedEntered();
        break;
    case QEvent::Wheel:
        if (static_cast<QWidget*>(pWatched)->hasFocus()) {
            // One wheel notch is 120 units, so a delta of 240 steps by 2 and -120 by -1; a smaller
            // delta gives 0.
            StepFocusedEdit(static_cast<QWheelEvent*>(pEvent)->angleDelta().y() / 120);
            return true;
        }
        break;
    default: break;
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}

void CCroppingSettingDialog::keyPressEvent(QKeyEvent* pEvent)
{
    switch (pEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter never presses OK: the focused timing edit takes it.
        for (UINT nID : kTimingEdits)
            if (Edit(nID).GetField()->hasFocus()) {
                // Sent through eventFilter, so that Enter is handled in one place whether the
                // field or the dialog receives it.
                QKeyEvent copy(QEvent::KeyPress, pEvent->key(), pEvent->modifiers());
                eventFilter(Edit(nID).GetField(), &copy);
            }
        return;
    case Qt::Key_Escape:
        // Escape never cancels; it ends a drag in the area.
        m_area.EndDrag();
        return;
    default: CKwTemplateDialog::keyPressEvent(pEvent);
    }
}

void CCroppingSettingDialog::wheelEvent(QWheelEvent* pEvent)
{
    // Turning the wheel over the dialog itself steps whichever timing edit has the focus; without
    // one nothing changes, but the event is still accepted and goes no further.
    StepFocusedEdit(pEvent->angleDelta().y() / 120);
    pEvent->accept();
}
