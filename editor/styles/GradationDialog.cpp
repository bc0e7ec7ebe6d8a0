/*
 * Runs the gradient editor: a modal dialog that changes a working copy of a brush, m_brWork, and
 * keeps one earlier copy in m_brUndo. Buttons arrive in OnCommand, which calls a Grad function on
 * the dialog and hands the returned EGradRefresh to RefreshFor, so that the affected controls are
 * redrawn. Typed, stepped and wheeled numbers pass through OnEditChanged, which clamps and stores
 * them while the text is still being edited. m_nEdited chooses between colour entries and key
 * entries, m_nCurrent is the entry shown, and nKind 0 means each colour entry carries its own key.
 * Controls are rewritten with m_bUpdating set, because their change signals would otherwise store
 * the shown text back into the brush.
 */
#include "editor/styles/GradationDialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <optional>
#include <cstring>

#include "editor/app/CptDrawApp.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawColorDialog.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/InputBoxes.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/PngResource.h"
#include "editor/controls/ScrollCodes.h"
#include "editor/styles/DecorateCtrl.h"
#include "editor/styles/FaceCtrl.h"
#include "engine/objects/DrawInfo.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Gdi.h"

namespace {

// The eleven kind buttons have consecutive ids, so a kind is its id minus the first: 5009 is kind
// 3. OnInitDialog and OnCommand both depend on this order.
constexpr UINT s_nGradKindFirst = 5006;
constexpr UINT s_nGradKindLast = 5016;
constexpr UINT s_nGradPercentUnit = 19841;
constexpr COLORREF s_crGradMark = RGB(255, 0, 0);
constexpr COLORREF s_crGradCounter = RGB(0x28, 0x28, 0x28);
// The Win32 virtual key codes of the up and down arrows, as they arrive in a message's wParam.
constexpr int s_nGradVkUp = 0x26;
constexpr int s_nGradVkDown = 0x28;
// Bounds the slot index when a preset is saved or deleted, and gives the preset scroll bar its
// number of rows.
constexpr int s_nGradPresets = 100;

// The numeric edits by their order in the stepping: centre X, centre Y,
// key, key row position, colour row position.
enum { EdCenterX, EdCenterY, EdKey, EdKeyPos, EdColorPos, EdCount };

// Tells whether keys are shown as percentages. Without an application object the answer is 0, and
// keys are shown as raw values from 0 to 255.
int GradSettingsKeyPercent()
{
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    return pApp != nullptr ? pApp->m_CptDrawIni.GetKeyDispPercent() : 0;
}

// The kit paints a picture-only button empty when its picture is missing;
// such a button keeps its caption.
template <class T>
bool SetPicturesIfPresent(T& wnd, UINT nFirst, UINT nSecond)
{
    // The picture is loaded once only to learn whether it exists. Only nFirst is tried; nSecond is
    // passed on unchecked.
    CImage probe;
    if (!LoadPngResource(nFirst, &probe)) return false;
    wnd.SetImages(nFirst, nSecond);
    return true;
}

// Reads the number at the start of a text and stops at the first character that is no digit, so
// "50%" gives 50. An empty box gives 0, which the callers then clamp to their own range.
int LeadingInt(const CString& str) { return _wtoi(str.GetString()); }

// Sizes are differences of layout units and could fall below zero at small scales, so they stop at
// 0.
void Place(QWidget* p, int x, int y, int cx, int cy) { p->setGeometry(x, y, std::max(cx, 0), std::max(cy, 0)); }

} // namespace

// Takes the centre in percent and the two display scales. Invalidating only on a change spares a
// repaint when a drag step ends on the same percentage.
void CGradationPreview::SetCenterMark(int nX, int nY, double sx, double sy)
{
    if (nX == m_nX && nY == m_nY && sx == m_sx && sy == m_sy) return;
    m_nX = nX;
    m_nY = nY;
    m_sx = sx;
    m_sy = sy;
    Invalidate(FALSE);
}

CPoint CGradationPreview::GetCenterMarkPoint() const
{
    // Maps 0 to 100 percent onto the pixels inside a one-pixel border. With a width of 103, 0
    // gives x = 1, 50 gives 51 and 100 gives 101, the last pixel before the border.
    // CGradationDialog::OnCenterMove does the reverse and must use the same inner range.
    return CPoint(1 + (width() - 3) * m_nX / 100, 1 + (height() - 3) * m_nY / 100);
}

// The base class paints the swatch first, since the cross has to lie on top of it. A disabled
// preview shows no cross.
void CGradationPreview::OnPaint()
{
    CBrushPreviewStatic::OnPaint();
    if (!isEnabled()) return;
    // Drawn over the painted swatch, as the mark was drawn over the
    // preview from the dialog; it is no part of the swatch's own image.
    CPaintDC dc(this);
    const int w = width(), h = height();
    const CPoint c = GetCenterMarkPoint();
    // Each arm is 5 units long before scaling. At scale 1 with the centre well inside, a line runs
    // from c.x - 5 to c.x + 5, 11 pixels, because x1 and y1 are exclusive ends.
    const int ax = static_cast<int>(5 * m_sx), ay = static_cast<int>(5 * m_sy);
    const int x0 = std::max(c.x - ax, 1), x1 = std::min(c.x + ax + 1, w - 2);
    const int y0 = std::max(c.y - ay, 1), y1 = std::min(c.y + ay + 1, h - 2);
    // Near an edge or in a very small control the clamped ends can meet or cross, and then that
    // line is left out.
    if (x1 > x0) dc.FillSolidRect(x0, c.y, x1 - x0, 1, s_crGradMark);
    if (y1 > y0) dc.FillSolidRect(c.x, y0, 1, y1 - y0, s_crGradMark);
}

// The mouse handlers add the control's own position, because the dialog compares the point with
// m_pvPreview.geometry(), which is in dialog coordinates. Under a parent of another type they do
// nothing.
void CGradationPreview::OnLButtonDown(UINT, CPoint point)
{
    if (auto* pDlg = dynamic_cast<CGradationDialog*>(parentWidget()))
        pDlg->OnCenterPress(CPoint(point.x + x(), point.y + y()));
}

void CGradationPreview::OnMouseMove(UINT, CPoint point)
{
    if (auto* pDlg = dynamic_cast<CGradationDialog*>(parentWidget()))
        pDlg->OnCenterMove(CPoint(point.x + x(), point.y + y()));
}

void CGradationPreview::OnLButtonUp(UINT, CPoint)
{
    if (auto* pDlg = dynamic_cast<CGradationDialog*>(parentWidget())) pDlg->OnCenterRelease();
}

CGradationDialog::CGradationDialog(const _KWK_BRUSH* pBrush, QWidget* pParent)
    : CKwTemplateDialog(247, CSize(345, 249), u"Meiryo UI", 9, pParent),
      m_stPreview(this, SS_LEFT),
      m_btShowColor(this, BS_AUTOCHECKBOX | BS_PUSHLIKE),
      m_btShowKey(this, BS_AUTOCHECKBOX | BS_PUSHLIKE),
      m_pvPreview(this),
      m_stKind(this, SS_LEFT),
      m_stCenter(this, SS_LEFT),
      m_btCenterReset(this, BS_PUSHBUTTON),
      m_stCenterX(this, SS_LEFT),
      m_edCenterX(this, ES_AUTOHSCROLL),
      m_stCenterY(this, SS_LEFT),
      m_edCenterY(this, ES_AUTOHSCROLL),
      m_stPresets(this, SS_LEFT),
      m_btPresetSave(this, BS_PUSHBUTTON),
      m_btPresetDelete(this, BS_PUSHBUTTON),
      m_gbPresets(this, BS_GROUPBOX),
      m_sbPresets(this, SBS_VERT),
      m_wndPresetGrid(this),
      m_stSetting(this, SS_LEFT),
      m_gbSetting(this, BS_GROUPBOX),
      m_stKeyLineMark(this, SS_LEFT),
      m_wndKeyLine(this),
      m_pvBar(this),
      m_wndColorLine(this),
      m_stColorLineMark(this, SS_LEFT),
      m_stKeyRowMark(this, SS_LEFT),
      m_edKey(this, ES_AUTOHSCROLL),
      m_stKeyPos(this, SS_LEFT),
      m_edKeyPos(this, ES_AUTOHSCROLL),
      m_stColorRowMark(this, SS_LEFT),
      m_pvColor(this),
      m_stColorPos(this, SS_LEFT),
      m_edColorPos(this, ES_AUTOHSCROLL),
      m_gbEntries(this, BS_GROUPBOX),
      m_btPrev(this, BS_PUSHBUTTON),
      m_stCounter(this, SS_CENTER),
      m_btNext(this, BS_PUSHBUTTON),
      m_btDelete(this, BS_PUSHBUTTON),
      m_btAdd(this, BS_PUSHBUTTON),
      m_btRemove(this, BS_PUSHBUTTON),
      m_btClear(this, BS_PUSHBUTTON),
      m_btSpread(this, BS_PUSHBUTTON),
      m_btReverse(this, BS_PUSHBUTTON),
      m_btKeyCommon(this, BS_RADIOBUTTON),
      m_btKeySeparate(this, BS_RADIOBUTTON),
      m_btConvert(this, BS_PUSHBUTTON),
      m_stSeparator(this, SS_LEFT),
      m_btApply(this, BS_PUSHBUTTON),
      m_btUndo(this, BS_PUSHBUTTON),
      m_btReset(this, BS_PUSHBUTTON),
      m_btOK(this, BS_DEFPUSHBUTTON),
      m_btCancel(this, BS_PUSHBUTTON)
{
    // The kind buttons are an array and cannot get their parent and style in the initialiser list.
    // The low four bits hold the button type, so they are cleared before the radio type is set.
    // This type does not check itself on a click; the dialog sets the checks.
    for (CCptDrawButton& bt : m_btKind) {
        bt.setParent(this);
        bt.ModifyStyle(0xF, BS_RADIOBUTTON);
    }
    // The caller's brush is copied, so editing never writes to it directly. With no brush given,
    // the dialog starts from an initialised default one.
    _KWK_BRUSH brush;
    if (pBrush != nullptr)
        std::memcpy(&brush, pBrush, sizeof brush);
    else
        CDrawInfo::InitBrush(&brush, 0);
    GradInitState(*this, brush);
    // Read once here, so the unit of the key box stays the same for as long as the dialog lives.
    m_bKeyPercent = GradSettingsKeyPercent();
    // The colour swatch is a static control and needs SS_NOTIFY to report the click that opens the
    // colour dialog.
    m_pvColor.ModifyStyle(0, SS_NOTIFY);
    m_wndKeyLine.m_nLine = 1;
    setWindowTitle(QStringLiteral("グラデーションエディター"));
}

// The controls are members and are destroyed after this body, while the dialog is already partly
// gone. Setting the flag and removing the filters first keeps a late text change or focus event
// from reaching handlers that use destroyed members.
CGradationDialog::~CGradationDialog()
{
    m_bUpdating = 1;
    for (QWidget* p : findChildren<QWidget*>()) p->removeEventFilter(this);
}

BOOL CGradationDialog::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    // The ids here are the ones OnCommand switches on, so a changed id must be changed in both
    // places. A null text leaves the control's text alone.
    const struct { CWnd* pWnd; UINT nID; const char16_t* pszText; } items[] = {
        {&m_stPreview, 5001, u"プレビュー"},   {&m_btShowColor, 5002, u"F"},       {&m_btShowKey, 5003, u"K"},
        {&m_pvPreview, 5004, nullptr},         {&m_stKind, 5005, u"種類"},         {&m_stCenter, 5017, u"中心点"},
        {&m_btCenterReset, 5018, u"+"},        {&m_stCenterX, 5019, u"X座標 :"},   {&m_edCenterX, 5020, nullptr},
        {&m_stCenterY, 5021, u"Y座標 :"},      {&m_edCenterY, 5022, nullptr},      {&m_stPresets, 5023, u"プリセット"},
        {&m_btPresetSave, 5024, u"保存"},      {&m_btPresetDelete, 5025, u"削除"}, {&m_gbPresets, 5026, nullptr},
        {&m_sbPresets, 5027, nullptr},         {&m_stSetting, 5028, u"グラデーション設置"},
        {&m_gbSetting, 5029, nullptr},         {&m_stKeyLineMark, 5030, u"K"},     {&m_wndKeyLine, 5031, nullptr},
        {&m_pvBar, 5032, nullptr},             {&m_wndColorLine, 5033, nullptr},   {&m_stColorLineMark, 5034, u"F"},
        {&m_stKeyRowMark, 5035, u"K"},         {&m_edKey, 5036, nullptr},          {&m_stKeyPos, 5037, u"位置 :"},
        {&m_edKeyPos, 5038, nullptr},          {&m_stColorRowMark, 5039, u"F"},    {&m_pvColor, 5040, nullptr},
        {&m_stColorPos, 5041, u"位置 :"},      {&m_edColorPos, 5042, nullptr},     {&m_gbEntries, 5043, nullptr},
        {&m_btPrev, 5044, u"<"},               {&m_stCounter, 5045, u"0/0"},       {&m_btNext, 5046, u">"},
        {&m_btDelete, 5047, u"D"},             {&m_btAdd, 5048, u"+"},             {&m_btRemove, 5049, u"-"},
        {&m_btClear, 5050, u"C"},              {&m_btSpread, 5051, u"均"},         {&m_btReverse, 5052, u"逆"},
        {&m_btKeyCommon, 5053, u"色・キー共通"}, {&m_btConvert, 5055, u"<=>"},    {&m_btKeySeparate, 5054, u"色・キー別々"},
        {&m_stSeparator, 5056, nullptr},       {&m_btApply, 5057, u"適用"},        {&m_btUndo, 5058, u"元に戻す"},
        {&m_btReset, 5059, u"初期化"},         {&m_btOK, IDOK, u"OK"},             {&m_btCancel, IDCANCEL, u"キャンセル"},
    };
    for (const auto& item : items) {
        item.pWnd->SetDlgCtrlID(static_cast<int>(item.nID));
        if (item.pszText != nullptr) item.pWnd->SetWindowText(item.pszText);
        item.pWnd->setFont(font());
        item.pWnd->show();
    }
    for (int k = 0; k < 11; ++k) {
        CCptDrawButton& bt = m_btKind[k];
        bt.SetDlgCtrlID(static_cast<int>(s_nGradKindFirst) + k);
        CString str;
        // The number is the caption that stays visible when the kind's picture is missing.
        str.Format(u"%d", k);
        bt.SetWindowText(str);
        bt.setFont(font());
        // Without its picture a kind is a push-like button with its number,
        // so the chosen one still shows pressed.
        if (!SetPicturesIfPresent(bt, 21483 + k, 21483 + k)) bt.ModifyStyle(0, BS_PUSHLIKE);
        bt.show();
    }
    // Created before the child searches below, so that any child widgets it makes are found by
    // them too.
    m_wndPresetGrid.CreateDlg(this);
    m_wndPresetGrid.show();

    // 1. Pictures and the counter's background.
    const struct { CCptDrawButton* pButton; UINT nFirst, nSecond; } pictures[] = {
        {&m_btShowColor, 21481, 21482}, {&m_btShowKey, 21479, 21480},    {&m_btCenterReset, 21500, 21500},
        {&m_btPresetSave, 21455, 21456}, {&m_btPresetDelete, 21413, 21414}, {&m_btPrev, 21417, 21418},
        {&m_btNext, 21419, 21420},      {&m_btDelete, 21413, 21414},      {&m_btAdd, 21421, 21422},
        {&m_btRemove, 21423, 21424},    {&m_btClear, 21494, 21495},       {&m_btSpread, 21496, 21497},
        {&m_btReverse, 21498, 21499},
    };
    for (const auto& p : pictures) SetPicturesIfPresent(*p.pButton, p.nFirst, p.nSecond);
    for (CCptDrawStatic* pMark : {&m_stKeyLineMark, &m_stKeyRowMark}) SetPicturesIfPresent(*pMark, 21479, 21480);
    for (CCptDrawStatic* pMark : {&m_stColorLineMark, &m_stColorRowMark}) SetPicturesIfPresent(*pMark, 21481, 21482);
    m_stCounter.m_crBack = s_crGradCounter;
    // Drawn as a frame only: the separator is a static control two border widths high.
    m_stSeparator.m_nDrawFrame = 1;
    m_stSeparator.m_crFrame = RGB(20, 20, 20);

    // A typed child search would take every widget for a CWnd (it has no
    // meta-object of its own): the buttons are picked by their type.
    for (QWidget* pWidget : findChildren<QWidget*>()) {
        if (auto* pButton = dynamic_cast<CButton*>(pWidget)) {
            // The id is captured by value when the handler is set, so the ids must already have
            // been given above.
            const UINT nID = static_cast<UINT>(pButton->GetDlgCtrlID());
            pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
                if (nCode == BN_CLICKED) OnCommand(nID);
            });
        }
    }
    m_pvColor.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) EditCurrentColor();
    });
    m_sbPresets.SetNotifyHandler([this](CWnd*, UINT nCode) { OnPresetScroll(nCode); });
    // The signal comes from the Qt line edit inside each numeric box. The index e, captured by
    // value, tells OnEditChanged which box changed.
    for (int e = 0; e < EdCount; ++e) {
        if (auto* pLine = qobject_cast<QLineEdit*>(NumericEditAt(e)->GetField()))
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this, e] { OnEditChanged(e); });
    }
    // The filter goes on every child widget, the inner line edits included, since the focus sits
    // there and key and focus events arrive there.
    for (QWidget* p : findChildren<QWidget*>()) p->installEventFilter(this);
    SetDefID(IDOK);

    // 2.-5. Layout, preset scrolling, Apply, the window's size.
    PlaceControls();
    // Owner kind 0 means nobody can take an applied brush. The kind has to be set before the
    // dialog opens, as it is read for this button only here.
    if (m_nOwnerKind == 0) {
        m_btApply.EnableWindow(FALSE);
        m_btApply.repaint();
    }

    // 6.-7. Both halves of the preview shown; the colour gradient first.
    m_btShowColor.SetCheck(BST_CHECKED);
    // The checks are set before the first Refresh, and editing starts at the first colour entry.
    m_btShowKey.SetCheck(BST_CHECKED);
    m_nEdited = m_nCurrent = 0;
    Refresh();
    return TRUE;
}

// Computes every position from the shared layout units, so the window follows the display scale.
// In the short names, H and W are a row's height and a cell's width, and mx, my, gx and gy are
// margins and gaps. Call it before anything that relies on the preset scroll range, which is set
// at the end.
void CGradationDialog::PlaceControls()
{
    const int H = g_nRowHeight, W = g_nCellWidth, mx = g_nMarginX, my = g_nMarginY, gx = g_nGapX, gy = g_nGapY;
    const int S = g_nVScrollWidth, B = g_nBorderX;
    const int k = GradRound(5 * g_dScaleX);
    // C is the top of the first content row, and PW and PH are the size of the preview. The preset
    // box takes the same height.
    const int C = 2 * my + H, PW = 5 * W + 2 * mx + gx, PH = 5 * W + 2 * my + gy;
    // A, N and L are left edges: the kind buttons, the presets and the gradient lines. Q is the
    // width of those lines.
    const int A = 5 * W + 5 * mx + gx, N = 11 * W + 6 * mx + gx, Q = 19 * W + 6 * gx + 5 * mx;
    // G is what is left for the preset grid, so that N + G meets the scroll bar at R - 2 * mx - S.
    // The right edge of that bar lines up with the preset delete button.
    const int R = 20 * W + 6 * gx + 13 * mx, G = R - 2 * mx - N - S, L = W + 3 * mx;
    // Each row's top is built from the one above, so a change to y0 moves everything below it.
    const int y0 = 3 * my + PH + H, y1 = y0 + (H - B) + my, y2 = y1 + 3 * (H - B) + my, y3 = y2 + H + my;
    const int y5 = y3 + H + 2 * my - 1, y6 = y5 + H + 3 * my;

    Place(&m_stPreview, 2 * mx, 2 * my, 3 * W + 2 * mx, H - B);
    Place(&m_btShowColor, 3 * W + 4 * mx, 2 * my, W, H);
    Place(&m_btShowKey, 4 * W + 4 * mx + gx, 2 * my, W, H);
    Place(&m_stKind, A, 2 * my, 2 * W, H - B);
    Place(&m_stPresets, N, 2 * my, 7 * W + 3 * mx + 5 * gx, H);
    Place(&m_btPresetSave, 18 * W + 10 * mx + 6 * gx, 2 * my, W, H);
    Place(&m_btPresetDelete, 19 * W + 11 * mx + 6 * gx, 2 * my, W, H);
    Place(&m_pvPreview, 2 * mx, C, PW, PH);
    // Kinds 0, 2, 4, 6, 7, 9 on the first row, 1, 3, 5, 8, 10 below.
    const int nTop[] = {0, 2, 4, 6, 7, 9}, nBottom[] = {1, 3, 5, 8, 10}, nBottomAt[] = {0, 1, 2, 4, 5};
    for (int i = 0; i < 6; ++i) Place(&m_btKind[nTop[i]], A + i * W, C, W, H);
    for (int i = 0; i < 5; ++i) Place(&m_btKind[nBottom[i]], A + nBottomAt[i] * W, 2 * my + 2 * H, W, H);
    Place(&m_stCenter, A, 3 * my + 3 * H, 2 * W, H);
    Place(&m_btCenterReset, A + 2 * W + mx, 3 * my + 3 * H, W, H);
    Place(&m_stCenterX, A, 3 * my + 4 * H, 2 * W, H);
    Place(&m_edCenterX, A + 2 * W, 3 * my + 4 * H, 2 * W, H);
    Place(&m_stCenterY, A, 3 * my + 5 * H, 2 * W, H);
    Place(&m_edCenterY, A + 2 * W, 3 * my + 5 * H, 2 * W, H);
    Place(&m_gbPresets, N, C + my, G, PH);
    Place(&m_sbPresets, R - 2 * mx - S, C + my, S, PH);
    // One pixel in from the group box on each side, so that the box's frame stays visible around
    // the grid.
    Place(&m_wndPresetGrid, N + 1, C + my + 1, G - 2, PH - 2);
    Place(&m_stSetting, 2 * mx, y0, PW, H - B);
    Place(&m_gbSetting, 2 * mx, y0 + (H - B), Q + W + 2 * mx, 3 * (H - B) + 2 * C);
    Place(&m_stKeyLineMark, 3 * mx, y1, W, H - B);
    Place(&m_wndKeyLine, L, y1, Q, H - B);
    // The bar is k narrower than the two lines at either end, so position 0 and 100 on it lie k
    // inside the line controls.
    Place(&m_pvBar, L + k, y1 + (H - B), Q - 2 * k, H - B);
    Place(&m_stColorLineMark, 3 * mx, y1 + 2 * (H - B), W, H - B);
    Place(&m_wndColorLine, L, y1 + 2 * (H - B), Q, H - B);
    Place(&m_stKeyRowMark, 3 * mx, y2, W, H);
    Place(&m_edKey, L, y2, 2 * W, H);
    Place(&m_stKeyPos, 3 * W + 4 * mx, y2, 2 * W, H);
    Place(&m_edKeyPos, 5 * W + 5 * mx, y2, 2 * W, H);
    Place(&m_stColorRowMark, 3 * mx, y3, W, H);
    Place(&m_pvColor, L, y3, 2 * W, H);
    Place(&m_stColorPos, 3 * W + 4 * mx, y3, 2 * W, H);
    Place(&m_edColorPos, 5 * W + 5 * mx, y3, 2 * W, H);
    Place(&m_gbEntries, 2 * mx, y5 - my, Q + W + 3 * mx, H + 2 * mx);
    Place(&m_btPrev, 3 * mx, y5, W, H);
    Place(&m_stCounter, L, y5, 2 * W, H - B);
    Place(&m_btNext, 3 * W + 3 * mx, y5, W, H);
    Place(&m_btDelete, 4 * W + 4 * mx, y5, W, H);
    Place(&m_btAdd, 5 * W + 4 * mx + gx, y5, W, H);
    Place(&m_btRemove, 6 * W + 4 * mx + 2 * gx, y5, W, H);
    Place(&m_btClear, 7 * W + 6 * mx + 2 * gx, y5, W, H);
    Place(&m_btSpread, 8 * W + 6 * mx + 3 * gx, y5, W, H);
    Place(&m_btReverse, 9 * W + 6 * mx + 4 * gx, y5, W, H);
    Place(&m_btKeyCommon, 10 * W + 8 * mx + 4 * gx, y5, 4 * W, H);
    Place(&m_btConvert, 14 * W + 8 * mx + 5 * gx, y5, 2 * W, H);
    Place(&m_btKeySeparate, 16 * W + 8 * mx + 6 * gx, y5, 4 * W, H);
    Place(&m_stSeparator, 2 * mx, y5 + H + 2 * my, Q + W + 3 * mx, 2 * B);
    Place(&m_btApply, 2 * mx, y6, 3 * W, H);
    Place(&m_btUndo, 3 * W + 3 * mx, y6, 3 * W, H);
    Place(&m_btReset, 6 * W + 4 * mx, y6, 3 * W, H);
    Place(&m_btOK, R - 8 * W - 3 * mx, y6, 4 * W, H);
    Place(&m_btCancel, R - 4 * W - 2 * mx, y6, 4 * W, H);

    // The cell pitch may exceed the grid: one column at least, so that the
    // range below never divides by zero.
    const int nCellX = std::max(GradRound(40 * g_dScaleX) - 1, 1), nCellY = std::max(GradRound(40 * g_dScaleY) - 1, 1);
    const int c = std::max((G - 2) / nCellX, 1), p = (PH - 2) / nCellY;
    // The range counts rows, not slots. With 7 columns the maximum is 99 / 7 = 14, giving rows 0
    // to 14 for the 100 slots. The page is the number of whole rows that fit.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, (s_nGradPresets - 1) / c, static_cast<UINT>(std::max(p, 0)), 0, 0};
    m_sbPresets.SetScrollInfo(&si);

    // The height leaves my + B + 1 pixels under the row of OK and Cancel.
    resize(R, 3 * (H - B) + 6 * C + PH);
}

// Brings every control in line with m_brWork, m_nEdited and m_nCurrent. Use it when the whole
// brush was replaced, as undo and reset do.
void CGradationDialog::Refresh()
{
    UpdatePreview();
    UpdateCenterControls();
    RepaintLines();
    UpdateColorControls();
    UpdateKeyControls();
    UpdateEntryButtons();
}

// Redraws only what a change can have touched, which matters during a drag on a line, where each
// step ends here or in a similar update. A change that alters the number of entries needs Entry or
// more, as the lesser cases leave the counter and the buttons as they were.
void CGradationDialog::RefreshFor(EGradRefresh eRefresh)
{
    switch (eRefresh) {
    case EGradRefresh::None:
        return;
    case EGradRefresh::Preview:
        UpdatePreview();
        return;
    case EGradRefresh::PreviewCentre:
        UpdatePreview();
        UpdateCenterControls();
        return;
    case EGradRefresh::MoveColor:
        UpdatePreview();
        RepaintLines();
        UpdateColorControls();
        UpdateKeyControls();
        return;
    case EGradRefresh::MoveKey:
        UpdatePreview();
        m_wndKeyLine.repaint();
        // Moving a key leaves the colour row alone, so its boxes are not rewritten.
        UpdateKeyControls();
        return;
    case EGradRefresh::Entry:
        UpdatePreview();
        RepaintLines();
        UpdateColorControls();
        UpdateKeyControls();
        UpdateEntryButtons();
        return;
    case EGradRefresh::Full:
    case EGradRefresh::FullLine:
        Refresh();
        return;
    }
}

void CGradationDialog::RepaintLines()
{
    m_wndKeyLine.repaint();
    m_wndColorLine.repaint();
}

// Shows the working brush in the large preview and, laid out flat, in the bar between the two
// lines. It also repaints the lines, so callers that change only values need no further call for
// them.
void CGradationDialog::UpdatePreview()
{
    m_pvPreview.SetBrush(&m_brWork);
    m_pvPreview.repaint();
    DrawCenterMark();
    // The bar always shows the entries from the left (0) to the right
    // (100), whatever the shape and centre.
    _KWK_BRUSH bar = m_brWork;
    bar.nGradPattern = bar.nKeyPattern = 0;
    bar.nGradMode = bar.nKeyMode = 0;
    m_pvBar.SetBrush(&bar);
    RepaintLines();
}

// Takes the centre from the key gradient or the colour gradient, whichever is being edited. Mode 0
// means centred: the stored percentages are then ignored and 50 is shown.
void CGradationDialog::DrawCenterMark()
{
    const bool bKey = m_nEdited != 0;
    const int nMode = bKey ? m_brWork.nKeyMode : m_brWork.nGradMode;
    const int nX = nMode != 0 ? (bKey ? m_brWork.nKeyXper : m_brWork.nGradXper) : 50;
    const int nY = nMode != 0 ? (bKey ? m_brWork.nKeyYper : m_brWork.nGradYper) : 50;
    m_pvPreview.SetCenterMark(nX, nY, g_dScaleX, g_dScaleY);
    m_pvPreview.repaint();
}

// Writes a value with its suffix and selects it, so that the next typed digit replaces the old
// number. Setting the text can raise textChanged, so callers hold m_bUpdating while they refresh.
void CGradationDialog::SetEditNumber(CCptDrawEdit& ed, int nValue, const char16_t* pszSuffix)
{
    CString str;
    str.Format(u"%d%s", nValue, pszSuffix);
    ed.SetPrefixedText(str, CString());
    ed.SetSel(0, -1);
    ed.ScrollCaret();
    ed.DetachInputMethod();
}

void CGradationDialog::ClearEdit(CCptDrawEdit& ed)
{
    ed.SetPrefixedText(CString(), CString());
    ed.DetachInputMethod();
}

void CGradationDialog::UpdateCenterControls()
{
    // The old value is put back at the end instead of 0, so that this can run inside another
    // update without ending it early.
    const int bUpdating = m_bUpdating;
    m_bUpdating = 1;
    const bool bKey = m_nEdited != 0;
    const int nKind = bKey ? m_brWork.nKeyPattern : m_brWork.nGradPattern;
    // The kind buttons are plain radio buttons, so exactly the one for the current gradient is
    // checked here by hand.
    for (int k = 0; k < 11; ++k) m_btKind[k].SetCheck(k == nKind ? BST_CHECKED : BST_UNCHECKED);
    const int nMode = bKey ? m_brWork.nKeyMode : m_brWork.nGradMode;
    SetEditNumber(m_edCenterX, nMode != 0 ? (bKey ? m_brWork.nKeyXper : m_brWork.nGradXper) : 50, u"%");
    SetEditNumber(m_edCenterY, nMode != 0 ? (bKey ? m_brWork.nKeyYper : m_brWork.nGradYper) : 50, u"%");
    for (CWnd* pWnd : std::initializer_list<CWnd*>{&m_btCenterReset, &m_edCenterX, &m_edCenterY})
        pWnd->EnableWindow(TRUE);
    m_btKeyCommon.SetCheck(m_brWork.nKind == 0 ? BST_CHECKED : BST_UNCHECKED);
    m_btKeySeparate.SetCheck(m_brWork.nKind == 0 ? BST_UNCHECKED : BST_CHECKED);
    m_bUpdating = bUpdating;
}

void CGradationDialog::UpdateColorControls()
{
    const int bUpdating = m_bUpdating;
    m_bUpdating = 1;
    // Counts are clamped to 1 to 16 before any entry is touched. This keeps the index inside the
    // arrays even if the brush holds a count of 0, and i always names a real element.
    const int n = std::clamp<int>(m_brWork.nColorCnt, 1, 16);
    const int i = std::clamp(m_nCurrent, 0, n - 1);
    if (m_nEdited == 0) {
        const _KWK_COLOR_STOP& e = m_brWork.color[i];
        // The top byte is forced to 255 so the swatch shows the plain colour, without the entry's
        // key.
        SetSwatch(0xFF000000u | (DWORD(e.r) << 16) | (DWORD(e.g) << 8) | e.b);
        m_pvColor.EnableWindow(TRUE);
        // The first and last entries are fixed in place, so only those between them have a
        // position to edit. With 4 entries these are indexes 1 and 2.
        const bool bInner = i > 0 && i < n - 1;
        if (bInner)
            SetEditNumber(m_edColorPos, e.nPos, u"");
        else
            ClearEdit(m_edColorPos);
        m_edColorPos.EnableWindow(bInner ? TRUE : FALSE);
    } else {
        // While keys are edited there is no current colour, so the swatch takes the counter's dark
        // grey and is disabled.
        SetSwatch(0xFF282828u);
        m_pvColor.EnableWindow(FALSE);
        ClearEdit(m_edColorPos);
        m_edColorPos.EnableWindow(FALSE);
    }
    m_bUpdating = bUpdating;
}

void CGradationDialog::SetSwatch(DWORD dwColor)
{
    // Through the record comparison, so that a drag step that leaves the
    // colour alone renders no swatch.
    _KWK_BRUSH solid;
    CDrawInfo::InitBrush(&solid, 0);
    CDrawInfo::SetBrushMonochrome(&solid, dwColor);
    m_pvColor.SetBrush(&solid);
}

// The key row has three states. With keys being edited it shows the key entry; with common keys it
// shows the a value and position of the colour entry; with separate keys and colours being edited
// it is empty and disabled.
void CGradationDialog::UpdateKeyControls()
{
    const int bUpdating = m_bUpdating;
    m_bUpdating = 1;
    const bool bShow = m_nEdited != 0 || m_brWork.nKind == 0;
    if (bShow) {
        const bool bKeys = m_nEdited != 0;
        const int n = std::clamp<int>(bKeys ? m_brWork.nKeyCnt : m_brWork.nColorCnt, 1, 16);
        const int i = std::clamp(m_nCurrent, 0, n - 1);
        const int nKey = bKeys ? m_brWork.key[i].nKey : m_brWork.color[i].a;
        const int nPos = bKeys ? m_brWork.key[i].nPos : m_brWork.color[i].nPos;
        // The percentage is only a rounded view of the stored byte: both 127 and 128 show as 50%.
        // The byte itself is not changed by showing it.
        if (m_bKeyPercent)
            SetEditNumber(m_edKey, GradRound(nKey * 100.0 / 255.0), u"%");
        else
            SetEditNumber(m_edKey, nKey, u"");
        m_edKey.EnableWindow(TRUE);
        const bool bInner = i > 0 && i < n - 1;
        if (bInner)
            SetEditNumber(m_edKeyPos, nPos, u"");
        else
            ClearEdit(m_edKeyPos);
        m_edKeyPos.EnableWindow(bInner ? TRUE : FALSE);
    } else {
        ClearEdit(m_edKey);
        ClearEdit(m_edKeyPos);
        m_edKey.EnableWindow(FALSE);
        m_edKeyPos.EnableWindow(FALSE);
    }
    m_bUpdating = bUpdating;
}

void CGradationDialog::UpdateEntryButtons()
{
    // The counter counts from 1, the index from 0: index 2 of 5 entries reads "3 / 5".
    const int n = GradEditedCount(*this), i = m_nCurrent;
    CString str;
    str.Format(u"%d / %d", i + 1, n);
    m_stCounter.SetWindowText(str);
    // Adding stops at 16, the limit used for both arrays. Spreading needs at least three entries,
    // because with two there is none between the ends.
    const struct { CCptDrawButton* pButton; bool bEnable; } rules[] = {
        {&m_btPrev, i != 0},   {&m_btNext, i < n - 1}, {&m_btDelete, n > 1},  {&m_btRemove, n > 1},
        {&m_btAdd, n < 16},    {&m_btSpread, n > 2},   {&m_btReverse, n > 1},
    };
    for (const auto& r : rules) {
        r.pButton->EnableWindow(r.bEnable ? TRUE : FALSE);
        r.pButton->repaint();
    }
    m_stCounter.repaint();
}

// The order must match the Ed enum, here and in NumericEdit, since the index decides which field
// OnEditChanged stores.
CCptDrawEdit* CGradationDialog::NumericEditAt(int nEdit)
{
    CCptDrawEdit* const edits[EdCount] = {&m_edCenterX, &m_edCenterY, &m_edKey, &m_edKeyPos, &m_edColorPos};
    return nEdit >= 0 && nEdit < EdCount ? edits[nEdit] : nullptr;
}

// Accepts either the box or the line edit inside it, because events can come from both. It returns
// -1 for any other object.
int CGradationDialog::NumericEdit(const QObject* pObject) const
{
    const CCptDrawEdit* const edits[EdCount] = {&m_edCenterX, &m_edCenterY, &m_edKey, &m_edKeyPos, &m_edColorPos};
    for (int e = 0; e < EdCount; ++e)
        if (pObject == edits[e] || pObject == edits[e]->GetField()) return e;
    return -1;
}

// Stores a box's number in the working brush at each change of its text. The text itself is left
// as typed, since rewriting it would disturb the typing; OnEditLeft shows the stored value later.
void CGradationDialog::OnEditChanged(int nEdit)
{
    if (m_bUpdating) return;
    CCptDrawEdit* pEdit = NumericEditAt(nEdit);
    if (pEdit == nullptr) return;
    const int nValue = LeadingInt(pEdit->GetText());
    _KWK_BRUSH& w = m_brWork;
    const bool bKey = m_nEdited != 0;
    switch (nEdit) {
    case EdCenterX:
    case EdCenterY: {
        const int v = std::clamp(nValue, 0, 100);
        BYTE& x = bKey ? w.nKeyXper : w.nGradXper;
        BYTE& y = bKey ? w.nKeyYper : w.nGradYper;
        BYTE& c = nEdit == EdCenterX ? x : y;
        // An unchanged value returns before the undo copy is made, so it does not overwrite the
        // last undo point.
        if (c == v) return;
        m_brUndo = w;
        c = static_cast<BYTE>(v);
        (bKey ? w.nKeyMode : w.nGradMode) = x == 50 && y == 50 ? 0 : 1;
        UpdatePreview();
        return;
    }
    case EdColorPos:
    case EdKeyPos: {
        if (nEdit == EdKeyPos && m_nCurrent == 0) return;
        // With common keys the key row's position belongs to the colour entry, so both position
        // boxes write the same field.
        const bool bKeys = nEdit == EdKeyPos && w.nKind != 0;
        const int n = std::clamp<int>(bKeys ? w.nKeyCnt : w.nColorCnt, 1, 16);
        const int i = m_nCurrent;
        if (i <= 0 || i >= n - 1) return;
        BYTE& pos = bKeys ? w.key[i].nPos : w.color[i].nPos;
        const int nPrev = bKeys ? w.key[i - 1].nPos : w.color[i - 1].nPos;
        const int nNext = bKeys ? w.key[i + 1].nPos : w.color[i + 1].nPos;
        // A position may meet its neighbours but not pass them, which keeps the entries in order.
        // Between 20 and 60, a typed 75 stores 60, and the first digit of 45 stores 20 until the
        // second is typed.
        if (StoreTyped(pos, std::min(std::max(nValue, nPrev), nNext))) ShowTyped(bKeys, nEdit == EdColorPos);
        return;
    }
    case EdKey: {
        const int v0 = std::max(nValue, 0);
        // Percentages are limited to 100 before conversion, so 20% stores 51 and 300% stores 255.
        // Raw values are limited to 255 directly, which keeps the later cast to BYTE exact.
        const int v = m_bKeyPercent ? GradRound(std::min(v0, 100) * 255 / 100.0) : std::min(v0, 255);
        const bool bKeys = w.nKind != 0;
        const int n = std::clamp<int>(bKeys ? w.nKeyCnt : w.nColorCnt, 1, 16);
        const int i = std::clamp(m_nCurrent, 0, n - 1);
        if (StoreTyped(bKeys ? w.key[i].nKey : w.color[i].a, v)) ShowTyped(bKeys, false);
        return;
    }
    default:
        return;
    }
}

// Stores an already clamped value with the previous brush as undo point. It returns false if
// nothing changed, and the caller then skips the redraw.
bool CGradationDialog::StoreTyped(BYTE& nField, int nValue)
{
    if (nField == nValue) return false;
    m_brUndo = m_brWork;
    nField = static_cast<BYTE>(nValue);
    UpdatePreview();
    return true;
}

// Refreshes the row that was not typed in, because with common keys the same entry is shown in
// both. The typed row is left alone, or its text and selection would be reset under the user.
// Separate keys touch only the key line.
void CGradationDialog::ShowTyped(bool bKeys, bool bKeyRow)
{
    if (bKeys) {
        m_wndKeyLine.repaint();
        return;
    }
    RepaintLines();
    if (bKeyRow)
        UpdateKeyControls();
    else
        UpdateColorControls();
}

// Replaces what was typed by the value that was stored. A centre typed as 250 was stored as 100
// and now reads "100%"; an emptied box gets its number back.
void CGradationDialog::OnEditLeft(int nEdit)
{
    switch (nEdit) {
    case EdCenterX:
    case EdCenterY: UpdateCenterControls(); break;
    case EdKey:
    case EdKeyPos: UpdateKeyControls(); break;
    case EdColorPos: UpdateColorControls(); break;
    default: break;
    }
}

void CGradationDialog::StepEdit(int nEdit, int nStep)
{
    CCptDrawEdit* pEdit = NumericEditAt(nEdit);
    if (pEdit == nullptr || !pEdit->isEnabled()) return;
    CString str;
    // The step starts from the number shown, so with percentages one step is one percent. At a
    // limit the clamp in OnEditChanged holds the value, and OnEditLeft then puts the right text
    // back.
    str.Format(u"%d", LeadingInt(pEdit->GetText()) + nStep);
    // Written outside the updating flag, so that its change stores the
    // value exactly as typing does, clamp included.
    pEdit->SetPrefixedText(str, CString());
    pEdit->SetSel(0, -1);
    pEdit->DetachInputMethod();
    OnEditLeft(nEdit);
}

// Only starts a drag; the centre stays where it is until the mouse moves. A press on the one-pixel
// border is ignored.
void CGradationDialog::OnCenterPress(CPoint point)
{
    const QRect r = m_pvPreview.geometry();
    const CRect rcInner(r.left() + 1, r.top() + 1, r.left() + r.width() - 1, r.top() + r.height() - 1);
    if (!rcInner.PtInRect(point)) return;
    m_bCenterDrag = 1;
}

void CGradationDialog::OnCenterMove(CPoint point)
{
    if (!m_bCenterDrag) return;
    const QRect r = m_pvPreview.geometry();
    // Points outside the preview are clamped to its inner edges, so dragging beyond it gives 0 or
    // 100.
    const int L = r.left() + 1, T = r.top() + 1, R = r.left() + r.width() - 2, B = r.top() + r.height() - 2;
    // A preview too small to have an inner range would make the divisions below divide by zero.
    if (R <= L || B <= T) return;
    // With L = 11 and R = 111, a point at x = 36 gives (36 - 11) * 100 / 100 = 25 percent.
    const int X = (std::min(std::max(point.x, L), R) - L) * 100 / (R - L);
    const int Y = (std::min(std::max(point.y, T), B) - T) * 100 / (B - T);
    // A drag sets mode 1 in any case; otherwise the two stored percentages would be ignored.
    const bool bKey = m_nEdited != 0;
    (bKey ? m_brWork.nKeyMode : m_brWork.nGradMode) = 1;
    (bKey ? m_brWork.nKeyXper : m_brWork.nGradXper) = static_cast<BYTE>(X);
    (bKey ? m_brWork.nKeyYper : m_brWork.nGradYper) = static_cast<BYTE>(Y);
    UpdatePreview();
    UpdateCenterControls();
}

void CGradationDialog::OnCenterRelease()
{
    if (!m_bCenterDrag) return;
    m_bCenterDrag = 0;
    // The drag's end is its own undo point: "元に戻す" does not take it back.
    m_brUndo = m_brWork;
}

// Edits the current colour entry in the colour dialog and returns with nothing changed on cancel.
// bAlwaysKey refreshes the key row even with separate keys.
void CGradationDialog::EditCurrentColor(BOOL bAlwaysKey)
{
    const int n = std::clamp<int>(m_brWork.nColorCnt, 1, 16);
    const int i = std::clamp(m_nCurrent, 0, n - 1);
    _KWK_COLOR_STOP& e = m_brWork.color[i];
    // Mode 0 lets the dialog's top byte become the entry's key; mode 1 is used when keys are kept
    // apart.
    const int nMode = m_brWork.nKind == 0 ? 0 : 1;
    const DWORD dwColor = (DWORD(e.a) << 24) | (DWORD(e.r) << 16) | (DWORD(e.g) << 8) | e.b;
    CCptDrawColorDialog dlg(dwColor, nMode, this);
    if (dlg.DoModal() != IDOK) return;
    // Taken only after OK, so a cancelled dialog leaves the undo point as it was.
    m_brUndo = m_brWork;
    const DWORD dw = dlg.GetColor();
    const BYTE nOldKey = e.a;
    e.a = nMode != 0 ? 255 : static_cast<BYTE>(dw >> 24);
    e.r = static_cast<BYTE>(dw >> 16);
    e.g = static_cast<BYTE>(dw >> 8);
    e.b = static_cast<BYTE>(dw);
    // With separate keys the colour entry's own a value stays as it was, whatever was chosen.
    if (m_brWork.nKind != 0) e.a = nOldKey;
    UpdatePreview();
    UpdateColorControls();
    if (m_brWork.nKind == 0 || bAlwaysKey) UpdateKeyControls();
}

void CGradationDialog::EditCurrentKey()
{
    const int n = std::clamp<int>(m_brWork.nKeyCnt, 1, 16);
    _KWK_KEY_STOP& e = m_brWork.key[std::clamp(m_nCurrent, 0, n - 1)];
    CNumberInput dlg(this);
    dlg.m_strComment = u"キーの値を入力してください。";
    if (m_bKeyPercent) {
        dlg.m_strUnit = KwLoadString(s_nGradPercentUnit);
        // The number box works in the unit the user sees, and the result is converted back after
        // OK: 51 opens as 20, and 20 is stored as 51 again.
        dlg.m_dValue = GradRound(e.nKey * 100.0 / 255.0);
        dlg.m_dMin = 0;
        dlg.m_dMax = 100;
    } else {
        dlg.m_dValue = e.nKey;
        dlg.m_dMin = 0;
        dlg.m_dMax = 255;
    }
    if (dlg.DoModal() != IDOK) return;
    const int v = GradRound(dlg.m_dValue);
    e.nKey = static_cast<BYTE>(m_bKeyPercent ? std::clamp(GradRound(v * 255 / 100.0), 0, 255) : std::clamp(v, 0, 255));
    UpdatePreview();
    UpdateColorControls();
    UpdateKeyControls();
}

// With common keys the colour dialog covers the key as well. Only an entry on the key line with
// separate keys gets the number box.
void CGradationDialog::EditCurrentEntry()
{
    if (m_nEdited == 0 || m_brWork.nKind == 0)
        EditCurrentColor(TRUE);
    else
        EditCurrentKey();
}

// Copies the working brush to the owner and lets the owner apply it, while the dialog stays open.
// Kind 1 is a face control, whose m_nGradationTarget picks the fill; any other kind but 0 is taken
// as a decoration control. An owner of an unexpected type is left alone.
void CGradationDialog::OnApply()
{
    if (m_nOwnerKind == 0 || m_pOwner == nullptr) return;
    if (m_nOwnerKind == 1) {
        if (auto* pFace = dynamic_cast<CFaceCtrl*>(m_pOwner)) {
            pFace->GetFill(pFace->m_nGradationTarget) = m_brWork;
            pFace->ApplyFace();
        }
    } else if (auto* pDecorate = dynamic_cast<CDecorateCtrl*>(m_pOwner)) {
        pDecorate->m_decorate.brush = m_brWork;
        pDecorate->ApplyDecorate();
    }
}

void CGradationDialog::OnUndo()
{
    // A swap, so a second undo brings back what the first one took away.
    std::swap(m_brWork, m_brUndo);
    // The other brush may have fewer entries or another key mode, so the selection returns to the
    // first colour entry, which exists in either.
    m_nEdited = m_nCurrent = 0;
    Refresh();
}

void CGradationDialog::OnReset()
{
    // Kept before the opening brush is restored, so that a reset can itself be undone.
    m_brUndo = m_brWork;
    m_brWork = m_brOpen;
    m_nEdited = m_nCurrent = 0;
    Refresh();
}

void CGradationDialog::OnPresetSave()
{
    const int j = GetSelectedPreset();
    CCptDrawApp* pApp = GetCptDrawApp();
    if (j < 0 || j >= s_nGradPresets || pApp == nullptr) return;
    auto& slot = pApp->m_pCustomBrush[j];
    // Only an occupied slot asks first, with No as the default button. An empty one is filled at
    // once.
    if (slot != nullptr && AfxMessageBox(u"上書きしますか？", MB_YESNO | MB_DEFBUTTON2) != IDYES) return;
    // The slot owns its own copy, so later edits in the dialog do not reach the saved preset.
    slot = std::make_unique<_KWK_BRUSH>(m_brWork);
    m_wndPresetGrid.ShowSlot(j);
}

void CGradationDialog::OnPresetDelete()
{
    const int j = GetSelectedPreset();
    CCptDrawApp* pApp = GetCptDrawApp();
    // The slot is tested for a record before the question, so deleting an empty one does nothing
    // and asks nothing.
    if (j < 0 || j >= s_nGradPresets || pApp == nullptr || pApp->m_pCustomBrush[j] == nullptr) return;
    if (AfxMessageBox(u"削除しますか？", MB_YESNO | MB_DEFBUTTON2) != IDYES) return;
    // A free slot is a missing record in the store; the cell shows the
    // transparent black an emptied slot holds.
    pApp->m_pCustomBrush[j].reset();
    m_wndPresetGrid.ShowSlot(j);
}

void CGradationDialog::OnPresetLoad(const _KWK_BRUSH& preset) { RefreshFor(GradLoadPreset(*this, preset)); }

void CGradationDialog::OnPresetScroll(UINT nCode, int nTrackPos)
{
    SCROLLINFO si{};
    m_sbPresets.GetScrollInfo(&si);
    // Without a resulting position the grid stays where it is. The range is checked afterwards in
    // ScrollPresetsTo.
    if (const std::optional<int> nPos = ScrollCodePosition(si, nCode, nTrackPos)) ScrollPresetsTo(*nPos);
}

// The scroll bar and the wheel both end here, so the bar's position and the grid's contents move
// together. Positions outside the range are clamped, and an unchanged one moves nothing.
void CGradationDialog::ScrollPresetsTo(int nPos)
{
    SCROLLINFO si{};
    m_sbPresets.GetScrollInfo(&si);
    const int nOld = si.nPos;
    const int nNew = std::clamp(nPos, si.nMin, si.nMax);
    if (nNew == nOld) return;
    m_sbPresets.SetScrollPos(nNew);
    m_wndPresetGrid.update();
    // Moving down has to shift the contents up, hence the negative pitch. At scale 1, going from
    // row 2 to row 4 scrolls by (1 - 40) * 2 = -78 pixels.
    m_wndPresetGrid.scroll(0, (1 - GradRound(40 * g_dScaleY)) * (nNew - nOld));
}

BOOL CGradationDialog::OnCommand(UINT nID)
{
    if (nID >= s_nGradKindFirst && nID <= s_nGradKindLast) {
        RefreshFor(GradSetKind(*this, static_cast<int>(nID - s_nGradKindFirst)));
        // Checked again whatever the refresh was, because a refresh of None or Preview does not
        // touch the kind buttons.
        const int nKind = m_nEdited != 0 ? m_brWork.nKeyPattern : m_brWork.nGradPattern;
        for (int k = 0; k < 11; ++k) m_btKind[k].SetCheck(k == nKind ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    switch (nID) {
    case 5002:
    case 5003:
        // Both checks are read on either click, so the preview always matches the two buttons.
        m_pvPreview.m_bShowColor = m_btShowColor.GetCheck() == BST_CHECKED ? 1 : 0;
        m_pvPreview.m_bShowKey = m_btShowKey.GetCheck() == BST_CHECKED ? 1 : 0;
        m_pvPreview.Invalidate(FALSE);
        m_pvPreview.repaint();
        return TRUE;
    case 5018: RefreshFor(GradResetCentre(*this)); return TRUE;
    case 5024: OnPresetSave(); return TRUE;
    case 5025: OnPresetDelete(); return TRUE;
    case 5044:
    case 5046:
        // Stepping changes only which entry is shown. The brush stays the same, so the preview is
        // not rendered again and no undo point is made.
        if (nID == 5044 && m_nCurrent > 0) --m_nCurrent;
        if (nID == 5046 && m_nCurrent < GradEditedCount(*this) - 1) ++m_nCurrent;
        RepaintLines();
        UpdateColorControls();
        UpdateKeyControls();
        UpdateEntryButtons();
        return TRUE;
    case 5047: RefreshFor(GradDeleteCurrent(*this)); return TRUE;
    case 5048: RefreshFor(GradAddEntry(*this)); return TRUE;
    case 5049: RefreshFor(GradRemoveLast(*this)); return TRUE;
    case 5050: RefreshFor(GradClear(*this)); return TRUE;
    case 5051: RefreshFor(GradSpread(*this)); return TRUE;
    case 5052: RefreshFor(GradReverse(*this)); return TRUE;
    // The common and separate buttons do not check themselves, and not each refresh updates them.
    // The extra call shows the mode that is really in force.
    case 5053: RefreshFor(GradKeyModeCommon(*this)); UpdateCenterControls(); return TRUE;
    case 5054: RefreshFor(GradKeyModeSeparate(*this)); UpdateCenterControls(); return TRUE;
    case 5055: RefreshFor(GradConvertKeyMode(*this)); return TRUE;
    case 5057: OnApply(); return TRUE;
    case 5058: OnUndo(); return TRUE;
    case 5059: OnReset(); return TRUE;
    default: break;
    }
    return CKwTemplateDialog::OnCommand(nID);
}

BOOL CGradationDialog::PreTranslateMessage(MSG* pMsg)
{
    // Up and down go to the control, whose watch steps the numeric edits
    // and swallows them everywhere else.
    if (pMsg != nullptr && pMsg->message == WM_KEYDOWN &&
        (pMsg->wParam == static_cast<WPARAM>(s_nGradVkUp) || pMsg->wParam == static_cast<WPARAM>(s_nGradVkDown)))
        return KW_KEY_TO_CONTROL;
    return FALSE;
}

BOOL CGradationDialog::OnMouseWheel(UINT, short zDelta, CPoint point)
{
    // Over the preset grid the wheel scrolls by one row per full notch of 120, upwards for a
    // positive delta, wherever the focus is.
    const QPoint at = m_wndPresetGrid.mapFromGlobal(QPoint(point.x, point.y));
    if (m_wndPresetGrid.rect().contains(at)) {
        SCROLLINFO si{};
        m_sbPresets.GetScrollInfo(&si);
        ScrollPresetsTo(si.nPos - zDelta / 120);
        return TRUE;
    }
    const int nSteps = zDelta / 120;
    if (nSteps == 0) return TRUE;
    // Elsewhere the wheel steps the numeric box that has the focus, not the one under the pointer.
    // The search climbs from the focused inner field towards the dialog and ends at the first
    // numeric box.
    for (QWidget* p = QApplication::focusWidget(); p != nullptr && p != this; p = p->parentWidget()) {
        if (const int e = NumericEdit(p); e >= 0) {
            StepEdit(e, nSteps);
            break;
        }
    }
    return TRUE;
}

bool CGradationDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::KeyPress: {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pKey->key() != Qt::Key_Up && pKey->key() != Qt::Key_Down) break;
        // Up and down are swallowed even where no number is stepped, so they never move the focus
        // or a selection in the other children.
        if (const int e = NumericEdit(pWatched); e >= 0) StepEdit(e, pKey->key() == Qt::Key_Up ? 1 : -1);
        return true;
    }
    case QEvent::FocusOut:
        // Handled for the inner field only, so that leaving a box rewrites it once even if the box
        // itself also gets the event.
        if (const int e = NumericEdit(pWatched); e >= 0 && pWatched != NumericEditAt(e)) OnEditLeft(e);
        break;
    case QEvent::Wheel: {
        auto* pWheel = static_cast<QWheelEvent*>(pEvent);
        const QPoint q = pWheel->globalPosition().toPoint();
        // The delta is limited to what a short can hold before the cast. The point stays in global
        // coordinates, as OnMouseWheel maps it into the grid itself.
        OnMouseWheel(0, static_cast<short>(std::clamp(pWheel->angleDelta().y(), -32768, 32767)), CPoint(q.x(), q.y()));
        return true;
    }
    default:
        break;
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}
