/*
 * Shows a still picture, m_fbExport, in a zoomable and scrollable preview, lets the operator
 * choose a rectangular area of it, and saves that area to an image file or leaves it in
 * m_fbPlacement. The area is held in picture pixels, whatever the zoom, and is edited through four
 * number boxes, three buttons or mouse drags. Data flows from m_fbExport to m_fbWork
 * (MakeWorkImage, redone when zoom or the key and fill views change) and on to m_pPreview
 * (DrawPreview, redone also when the area, the scroll position or the mark changes), which OnPaint
 * copies to the window. MakeWorkImage has to run before DrawPreview, because it also sets the bar
 * pages that DrawPreview reads. m_bUpdating keeps texts written by the code from coming back as
 * operator input. Saving and placing read m_fbExport directly, so zoom and view modes do not
 * affect the result.
 */
#include "editor/export/ExportPixDialog.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <optional>
#include <cmath>

#include "editor/app/AppUtilities.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/DCDibPainter.h"
#include "editor/controls/DialogItemSetup.h"
#include "editor/controls/DialogStepKeys.h"
#include "editor/controls/DrawingManager2.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/ScrollCodes.h"
#include "engine/primitives/KWRound.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Gdi.h"
#include "raster/Dib.h"
#include "raster/ImgFileLT.h"

namespace {

constexpr UINT IDC_EP_WHOLE = 2802, IDC_EP_SELECTION = 2803, IDC_EP_CLEAR = 2804;
constexpr UINT IDC_EP_KEY = 2815, IDC_EP_FILL = 2816, IDC_EP_MARK = 2817;
constexpr UINT IDC_EP_ZOOM_IN = 2818, IDC_EP_ZOOM_OUT = 2819, IDC_EP_ZOOM_100 = 2820, IDC_EP_ZOOM_FIT = 2821;
// The save buttons take six consecutive ids from 2830 to 2835, and the separator lines follow from
// 2836. OnCommand turns such an id into an index of s_epSaves by subtraction, so the run has to
// stay unbroken.
constexpr UINT IDC_EP_ZOOM = 2822, IDC_EP_FILTER = 2826, IDC_EP_PLACE = 2829, IDC_EP_SAVE_TGA = 2830;
constexpr double s_dEpZoomMin = 0.1, s_dEpZoomMax = 16.0;
constexpr DWORD s_dwEpCheckLight = 0xFF8C8C8Cu, s_dwEpCheckDark = 0xFF5A5A5Au;
// The top byte is the key, here 0x80, so the green covers the picture by about half and the
// picture stays visible under it.
constexpr DWORD s_dwEpMark = 0x8000FF00u;
constexpr COLORREF s_crEpFrame = RGB(20, 20, 20), s_crEpLine = RGB(255, 0, 0);

// One row for each save button, in button order: the row number is the button's id less 2830 and
// also the nFormat of OnSave. Rows with bKeepKey FALSE are written over opaque black instead of
// with their key. lOption goes unchanged to SaveImage.
const struct {
    const char16_t* pszText;
    const char16_t* pszExt;
    const char16_t* pszFilter;
    BOOL bKeepKey;
    LONG lOption;
} s_epSaves[6] = {
    {u"TGA保存", u".tga", u"Targa (*.TGA)|*.TGA||", TRUE, 0},
    {u"非圧縮TGA", u".tga", u"Targa (*.TGA)|*.TGA||", TRUE, 1},
    {u"TIFF保存", u".tif", u"TIFF (*.TIF)|*.TIF||", TRUE, 0},
    {u"BMP保存", u".bmp", u"BMP (*.BMP)|*.BMP||", FALSE, 0},
    {u"JPEG保存", u".jpg", u"JPEG (*.JPG)|*.JPG||", FALSE, 100},
    {u"PNG保存", u".png", u"PNG (*.PNG)|*.PNG||", TRUE, 0},
};

// Each text has to begin with a whole number, because OnZoomSelChange reads the zoom back from it
// with _wtoi, which stops at the percent sign.
const char16_t* const s_pszEpZoomItems[] = {u"30%", u"50%", u"75%", u"100%", u"200%", u"400%", u"800%"};

inline int nint(double v) { return RoundHalfAway(v); }

// A negative width or height becomes 0, so a layout with too little room gives an empty control
// instead of an invalid rectangle.
void EpPlace(QWidget* p, int x, int y, int cx, int cy) { p->setGeometry(x, y, std::max(cx, 0), std::max(cy, 0)); }

// Every pixel as its key in opaque grey.
void KeyToGrey(CKWFrameBuffer& fb)
{
    DWORD* p = fb.GetBufferDWord();
    const size_t n = size_t(fb.GetWidth()) * fb.GetHeight();
    // The top byte is moved down and the multiplication repeats it in all three colour bytes: a
    // key of 0x80 gives 0xFF808080. The colours the pixel had are lost.
    for (size_t i = 0; i < n; ++i) p[i] = 0xFF000000u | (p[i] >> 24) * 0x010101u;
}

// The source rectangle at (x, y) copied to (0, 0) of the target: unlike a
// plain copy, a rectangle that starts left of or above the source keeps its
// pixels where they belong and leaves the part outside alone.
void CopyArea(CKWFrameBuffer& target, CKWFrameBuffer& source, int x, int y, int w, int h, LONG nMode)
{
    // For x = -10 and w = 100, dx is 10: 90 columns are read from source column 0 and written from
    // target column 10. The first 10 target columns keep what they held, so the caller has to fill
    // the target beforehand.
    const int dx = std::max(0, -x), dy = std::max(0, -y);
    target.FbCopy(&source, x + dx, y + dy, w - dx, h - dy, dx, dy, nMode);
}

} // namespace

CExportPixDialog::CExportPixDialog(QWidget* pParent)
    : CKwTemplateDialog(222, CSize(500, 330), u"Meiryo UI", 9, pParent),
      m_stArea(this, SS_LEFT),
      m_btWhole(this, BS_PUSHBUTTON),
      m_btSelection(this, BS_PUSHBUTTON),
      m_btClear(this, BS_PUSHBUTTON),
      m_stStart(this, SS_LEFT),
      m_stX(this, SS_RIGHT),
      m_edX(this, ES_AUTOHSCROLL),
      m_stY(this, SS_RIGHT),
      m_edY(this, ES_AUTOHSCROLL),
      m_stRange(this, SS_LEFT),
      m_stW(this, SS_RIGHT),
      m_edW(this, ES_AUTOHSCROLL),
      m_stH(this, SS_RIGHT),
      m_edH(this, ES_AUTOHSCROLL),
      m_btKey(this, BS_AUTOCHECKBOX),
      m_btFill(this, BS_AUTOCHECKBOX),
      m_btMark(this, BS_AUTOCHECKBOX),
      m_btZoomIn(this, BS_PUSHBUTTON),
      m_btZoomOut(this, BS_PUSHBUTTON),
      m_btZoom100(this, BS_PUSHBUTTON),
      m_btZoomFit(this, BS_PUSHBUTTON),
      m_cbZoom(this, CBS_DROPDOWN),
      m_gbPreview(this, BS_GROUPBOX),
      m_sbH(this, SBS_HORZ),
      m_sbV(this, SBS_VERT),
      m_btFilter(this, BS_PUSHBUTTON),
      m_btNtsc(this, BS_AUTOCHECKBOX),
      m_btKeyGray(this, BS_AUTOCHECKBOX),
      m_btPlace(this, BS_PUSHBUTTON),
      m_btCancel(this, BS_PUSHBUTTON),
      m_pPreview(std::make_unique<QImage>())
{
    // Array elements are default constructed and so have no parent yet. They need one here, before
    // OnInitDialog looks for children to connect and filter.
    for (CCptDrawButton& bt : m_btSave) bt.setParent(this);
    m_btSave[0].ModifyStyle(0xF, BS_DEFPUSHBUTTON);
    for (CCptDrawStatic& st : m_stLine) st.setParent(this);
    setWindowTitle(QString::fromUtf16(u"静止画保存"));
    SetDefID(IDC_EP_SAVE_TGA);
}

CExportPixDialog::~CExportPixDialog()
{
    // The child controls are members and are destroyed after this body, while the QObject base
    // still exists. The flag makes the text and zoom handlers return at once, and removing the
    // filters keeps late child events from reaching eventFilter on a half-destroyed dialog.
    m_bUpdating = 1;
    for (QWidget* p : findChildren<QWidget*>()) p->removeEventFilter(this);
}

BOOL CExportPixDialog::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    const struct { CWnd* pWnd; UINT nID; const char16_t* pszText; } items[] = {
        {&m_stArea, 2801, u"保存範囲 : "},   {&m_btWhole, IDC_EP_WHOLE, u"全面"},
        {&m_btSelection, IDC_EP_SELECTION, u"選択オブジェクト"}, {&m_btClear, IDC_EP_CLEAR, u"クリア"},
        {&m_stStart, 2805, u"開始位置"},      {&m_stX, 2806, u"X : "},      {&m_edX, 2807, nullptr},
        {&m_stY, 2808, u"Y : "},             {&m_edY, 2809, nullptr},      {&m_stRange, 2810, u"範囲"},
        {&m_stW, 2811, u"W : "},             {&m_edW, 2812, nullptr},      {&m_stH, 2813, u"Y : "},
        {&m_edH, 2814, nullptr},             {&m_btKey, IDC_EP_KEY, u"K"}, {&m_btFill, IDC_EP_FILL, u"F"},
        {&m_btMark, IDC_EP_MARK, u"M"},      {&m_btZoomIn, IDC_EP_ZOOM_IN, u"+"},
        {&m_btZoomOut, IDC_EP_ZOOM_OUT, u"-"}, {&m_btZoom100, IDC_EP_ZOOM_100, u"100"},
        {&m_btZoomFit, IDC_EP_ZOOM_FIT, u"FIT"}, {&m_cbZoom, IDC_EP_ZOOM, nullptr},
        {&m_gbPreview, 2823, nullptr},       {&m_sbH, 2824, nullptr},      {&m_sbV, 2825, nullptr},
        {&m_btFilter, IDC_EP_FILTER, u"フィルタ"}, {&m_btNtsc, 2827, u"NTSCフィルタ"},
        {&m_btKeyGray, 2828, u"キーのグレースケールとして保存"}, {&m_btPlace, IDC_EP_PLACE, u"作画に配置"},
        {&m_btCancel, IDCANCEL, u"キャンセル"},
    };
    // The rectangles are empty on purpose: PlaceControls gives every control its real place
    // further down, once the picture and its zoom are set.
    for (const auto& item : items) SetUpDialogItem(*this, item.pWnd, item.nID, item.pszText, RECT{0, 0, 0, 0});
    for (int i = 0; i < 6; ++i)
        SetUpDialogItem(*this, &m_btSave[i], IDC_EP_SAVE_TGA + static_cast<UINT>(i), s_epSaves[i].pszText,
                        RECT{0, 0, 0, 0});
    for (int i = 0; i < 4; ++i) {
        SetUpDialogItem(*this, &m_stLine[i], 2836 + static_cast<UINT>(i), nullptr, RECT{0, 0, 0, 0});
        m_stLine[i].m_nDrawFrame = 1;
        m_stLine[i].m_crFrame = s_crEpFrame;
    }
    m_btFilter.hide();
    m_btNtsc.hide();
    // The frame only outlines the preview; presses reach the dialog.
    m_gbPreview.setAttribute(Qt::WA_TransparentForMouseEvents);
    for (const char16_t* psz : s_pszEpZoomItems) m_cbZoom.AddString(psz);

    // Each button's id is read once and captured by value, so this loop has to come after the
    // set-up calls above. All clicks then go through OnCommand.
    for (QWidget* pWidget : findChildren<QWidget*>()) {
        if (auto* pButton = dynamic_cast<CButton*>(pWidget)) {
            const UINT nID = static_cast<UINT>(pButton->GetDlgCtrlID());
            pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
                if (nCode == BN_CLICKED) OnCommand(nID);
            });
        }
    }
    m_sbH.SetNotifyHandler([this](CWnd*, UINT nCode) { OnHScroll(nCode); });
    m_sbV.SetNotifyHandler([this](CWnd*, UINT nCode) { OnVScroll(nCode); });
    m_cbZoom.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnZoomSelChange();
    });
    // textEdited is sent for the operator's typing only, not when the code sets the text, so
    // ShowZoom does not call this handler.
    if (QLineEdit* pZoom = m_cbZoom.GetEditField())
        QObject::connect(pZoom, &QLineEdit::textEdited, this, [this] { OnZoomEditChange(); });
    // textChanged, unlike textEdited, is also sent when the code sets the text. StepAreaBox
    // depends on this to get its new number checked, and ShowArea raises m_bUpdating to hold it
    // back.
    for (int n = 0; n < 4; ++n)
        if (auto* pLine = qobject_cast<QLineEdit*>(AreaEdit(n).GetField()))
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this, n] { OnChangeArea(n); });
    // Keys and the wheel reach the dialog from whichever child has them.
    for (QWidget* p : findChildren<QWidget*>()) p->installEventFilter(this);
    // Without tracking, Qt sends moves only while a button is down, and the cursor could not
    // change as it passes over an edge of the area.
    setMouseTracking(true);

    // 1.-3. The whole picture, the zoom of the video type, the texts.
    const int W = static_cast<int>(m_fbExport.GetWidth()), H = static_cast<int>(m_fbExport.GetHeight());
    m_nAreaX = m_nAreaY = 0;
    m_nAreaW = W;
    m_nAreaH = H;
    // A type outside 0 to 5 keeps the zoom that m_dZoom already had. The value set here takes
    // effect when MakeWorkImage runs below.
    switch (m_nVideoType) {
    case 0: case 1: m_dZoom = 1.0; break;
    case 2: case 3: m_dZoom = 0.5; break;
    case 4: m_dZoom = 0.25; break;
    case 5: m_dZoom = 0.125; break;
    default: break;
    }
    m_bUpdating = 1;
    ShowZoom();
    ShowAreaAll();
    m_bUpdating = 0;

    // 4. Pictures, and all three view modes on.
    const struct { CCptDrawButton* pButton; UINT nFirst, nSecond; } pictures[] = {
        {&m_btKey, 21479, 21480},     {&m_btFill, 21481, 21482},    {&m_btMark, 21385, 21386},
        {&m_btZoomIn, 21391, 21392},  {&m_btZoomOut, 21393, 21394}, {&m_btZoom100, 21395, 21396},
        {&m_btZoomFit, 21389, 21390},
    };
    for (const auto& p : pictures) p.pButton->SetImages(p.nFirst, p.nSecond);
    for (CCptDrawButton* p : {&m_btKey, &m_btFill, &m_btMark}) p->SetCheck(BST_CHECKED);

    // 5. Layout, then the bars over the whole picture.
    PlaceControls();
    // The range is in picture pixels, 0 to W - 1, and is set only here: SetScrollPages later
    // changes just page and position. The page given here is the one for zoom 1, and MakeWorkImage
    // replaces it with that of the actual zoom.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, std::max(W - 1, 0), static_cast<UINT>(m_rcPreview.Width()), 0, 0};
    m_sbH.SetScrollInfo(&si);
    si.nMax = std::max(H - 1, 0);
    si.nPage = static_cast<UINT>(m_rcPreview.Height());
    m_sbV.SetScrollInfo(&si);

    // 6.-7.
    if (m_nSelW == 0 || m_nSelH == 0) m_btSelection.EnableWindow(FALSE);
    // This order is required: the first call builds m_fbWork and sets the pages, the second reads
    // both and sets m_rcImage, which the mouse handlers need.
    MakeWorkImage();
    DrawPreview();
    return TRUE;
}

void CExportPixDialog::PlaceControls()
{
    const int u = g_nCellWidth, h = g_nRowHeight, mx = g_nMarginX, my = g_nMarginY, gx = g_nGapX;
    const int S = g_nVScrollWidth, SH = g_nHScrollHeight;
    // The preview is 16:9 and follows the screen scale: a g_dScaleX of 1 gives 960 by 540. R adds
    // the vertical bar and one frame pixel on each side, and the rows above and below align with
    // it.
    const int PW = nint(960 * g_dScaleX), PH = nint(PW * 9 / 16.0);
    const int L = 2 * mx, R = L + 1 + PW + S + 1;

    // 1. The top row, from the left and from the right.
    int x = L;
    const int y0 = 2 * my;
    // Places a control at x and moves x past it and its gap, so the calls below have to stand in
    // the order seen on screen. A gap of 0 joins a label to its edit box.
    const auto next = [&](CWnd& wnd, int cx, int gap) {
        EpPlace(&wnd, x, y0, cx, h);
        x += cx + gap;
    };
    next(m_stArea, 3 * u, mx);
    next(m_btWhole, 2 * u, mx);
    next(m_btSelection, 4 * u, mx);
    next(m_btClear, 2 * u, mx);
    next(m_stStart, 2 * u, mx);
    next(m_stX, u, 0);
    next(m_edX, 2 * u, mx);
    next(m_stY, u, 0);
    next(m_edY, 2 * u, mx);
    next(m_stRange, u, mx);
    next(m_stW, u, 0);
    next(m_edW, 2 * u, mx);
    next(m_stH, u, 0);
    next(m_edH, 2 * u, mx);
    int xr = R - 3 * u;
    EpPlace(&m_cbZoom, xr, y0, 3 * u, h);
    m_cbZoom.SetDroppedHeight(8 * h);
    // Placed from right to left, so the list is the reverse of what is seen: on screen it reads +,
    // -, 100, FIT and then the zoom box.
    for (CCptDrawButton* p : {&m_btZoomFit, &m_btZoom100, &m_btZoomOut, &m_btZoomIn}) {
        xr -= gx + u;
        EpPlace(p, xr, y0, u, h);
    }
    xr -= mx + 2;
    EpPlace(&m_stLine[3], xr, y0, 2, h);
    // Also from right to left: the operator sees F, K, M.
    for (CCptDrawButton* p : {&m_btMark, &m_btKey, &m_btFill}) {
        xr -= mx + u;
        EpPlace(p, xr, y0, u, h);
    }

    // 2. The preview in its frame, with the bars at its right and under it.
    const int y1 = y0 + h + my;
    EpPlace(&m_stLine[0], L, y1, R - L, 2);
    const int yg = y1 + 2 + my;
    EpPlace(&m_gbPreview, L, yg, R - L, PH + SH + 2);
    // The picture lies one pixel inside the group box, so the outline is not covered. DrawPreview,
    // OnPaint and the scroll pages all take their size from this rectangle.
    m_rcPreview = CRect(L + 1, yg + 1, L + 1 + PW, yg + 1 + PH);
    EpPlace(&m_sbV, m_rcPreview.right, m_rcPreview.top, S, PH);
    EpPlace(&m_sbH, m_rcPreview.left, m_rcPreview.bottom, PW, SH);

    // 3. The key choice between separators.
    const int y2 = yg + PH + SH + 2 + my;
    EpPlace(&m_stLine[1], L, y2, R - L, 2);
    const int y3 = y2 + 2 + my;
    EpPlace(&m_btKeyGray, L, y3, 9 * u, h);
    EpPlace(&m_btFilter, L + 9 * u + mx, y3, 3 * u, h);
    EpPlace(&m_btNtsc, L + 12 * u + 2 * mx, y3, 4 * u, h);
    const int y4 = y3 + h + my;
    EpPlace(&m_stLine[2], L, y4, R - L, 2);

    // 4. The bottom row, right to left.
    const int y5 = y4 + 2 + my;
    xr = R - 3 * u;
    EpPlace(&m_btCancel, xr, y5, 3 * u, h);
    xr -= 4 * mx;
    // Going from index 5 down to 0 puts the first save format leftmost. No gap follows index 0,
    // since the wider gap before the placement button is taken off after the loop.
    for (int i = 5; i >= 0; --i) {
        xr -= 3 * u;
        EpPlace(&m_btSave[i], xr, y5, 3 * u, h);
        if (i > 0) xr -= mx;
    }
    xr -= 4 * mx + 3 * u;
    EpPlace(&m_btPlace, xr, y5, 3 * u, h);

    resize(R + 2 * mx, y5 + h + 2 * my);
    // The image has to match m_rcPreview. DrawPreview makes a new one if the sizes differ, but
    // OnPaint draws it without a check.
    m_pPreview = std::make_unique<QImage>(PW, PH, QImage::Format_ARGB32);
    m_pPreview->fill(QColor(60, 60, 60));
}

BOOL CExportPixDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_EP_WHOLE: OnAreaWhole(); return TRUE;
    case IDC_EP_SELECTION: OnAreaSelection(); return TRUE;
    case IDC_EP_CLEAR: OnAreaClear(); return TRUE;
    case IDC_EP_KEY: case IDC_EP_FILL: OnViewKeyFill(); return TRUE;
    case IDC_EP_MARK: OnViewMark(); return TRUE;
    case IDC_EP_ZOOM_IN: OnZoomIn(); return TRUE;
    case IDC_EP_ZOOM_OUT: OnZoomOut(); return TRUE;
    case IDC_EP_ZOOM_100: OnZoom100(); return TRUE;
    case IDC_EP_ZOOM_FIT: OnZoomFit(); return TRUE;
    case IDC_EP_FILTER: OnFilter(); return TRUE;
    case IDC_EP_PLACE: OnPlaceInDrawing(); return TRUE;
    default: break;
    }
    // Covers ids 2830 to 2835 and passes 0 to 5 on, the row of s_epSaves.
    if (nID >= IDC_EP_SAVE_TGA && nID < IDC_EP_SAVE_TGA + 6) {
        OnSave(static_cast<int>(nID - IDC_EP_SAVE_TGA));
        return TRUE;
    }
    // 2827 has no handler; 2828 is read when saving.
    if (nID == 2827 || nID == 2828) return TRUE;
    // What is not handled here, such as IDCANCEL, is left to the base class.
    return CKwTemplateDialog::OnCommand(nID);
}

// ---- the work picture and the preview ----

void CExportPixDialog::MakeWorkImage()
{
    const double z = m_dZoom;
    const LONG W = static_cast<LONG>(m_fbExport.GetWidth()), H = static_cast<LONG>(m_fbExport.GetHeight());
    // Only a zoom below 1 shrinks the work picture: 1920 by 1080 at 0.5 becomes 960 by 540. From 1
    // upwards it stays at full size and DrawPreview enlarges the visible part, so a zoom of 16
    // needs no huge buffer.
    const LONG cx = z >= 1 ? W : nint(W * z), cy = z >= 1 ? H : nint(H * z);
    CKWFrameBuffer resized;
    CKWFrameBuffer* pSource = &m_fbExport;
    // IsBuffer answers true when there is no picture, as its uses here show, so the negated test
    // means that there is one. When no size change is needed, pSource stays on m_fbExport and no
    // copy is made.
    if (!m_fbExport.IsBuffer() && (cx != W || cy != H)) {
        // A very small picture could round to 0 in one direction, so each side is kept at 1 or
        // more.
        m_fbExport.SizeChange(&resized, std::max<LONG>(cx, 1), std::max<LONG>(cy, 1));
        pSource = &resized;
    }
    m_fbWork.DeleteFrameBuffer();
    if (!pSource->IsBuffer() && m_fbWork.CreateFrameBuffer(static_cast<LONG>(pSource->GetWidth()),
                                                           static_cast<LONG>(pSource->GetHeight()), 0) == 0) {
        const LONG w = static_cast<LONG>(m_fbWork.GetWidth()), hh = static_cast<LONG>(m_fbWork.GetHeight());
        const bool bKey = m_btKey.GetCheck() == BST_CHECKED, bFill = m_btFill.GetCheck() == BST_CHECKED;
        // With exactly one of the two on, the picture is copied as it is, and for the key alone it
        // is then turned to grey. With both or neither on, it is laid over a check pattern, so
        // that transparent parts can be seen.
        if (bKey != bFill) {
            m_fbWork.FbCopy(pSource, 0, 0, w, hh, 0, 0, 0);
            if (bKey) KeyToGrey(m_fbWork);
        } else {
            // The cell is measured in work pixels, which are enlarged above zoom 1. Dividing keeps
            // it near 20 pixels on screen: at zoom 4 the cell is 5, shown as 20.
            const int nCell = z < 1 ? 20 : std::max(nint(20 / z), 1);
            m_fbWork.ClearCross(POINT{nCell, nCell}, s_dwEpCheckLight, s_dwEpCheckDark);
            m_fbWork.FbCopy(pSource, 0, 0, w, hh, 0, 0, 1);
        }
    }
    // Pages are counted in picture pixels: a preview 960 wide shows 480 of them at zoom 2 and 1920
    // at zoom 0.5. They are limited to the picture's size, so the page is not larger than what
    // there is to show.
    SetScrollPages(std::min<int>(W, nint(m_rcPreview.Width() / z)), std::min<int>(H, nint(m_rcPreview.Height() / z)));
}

void CExportPixDialog::SetScrollPages(int nHPage, int nVPage)
{
    // Fits both bars to a new page without touching their range, which is read back first because
    // the position limit depends on it.
    for (auto [pBar, nPage] : {std::pair{&m_sbH, nHPage}, std::pair{&m_sbV, nVPage}}) {
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        pBar->GetScrollInfo(&si);
        si.fMask = SIF_PAGE | SIF_POS;
        si.nPage = static_cast<UINT>(std::max(nPage, 0));
        // The last position is the one that still fills a page: a width of 1920 (nMax 1919) with a
        // page of 480 gives 1440. A position beyond it, left from a higher zoom, is pulled back,
        // so the view does not run past the picture.
        si.nPos = std::clamp(si.nPos, 0, std::max(si.nMax - std::max(nPage, 1) + 1, 0));
        pBar->SetScrollInfo(&si);
        // A page as large as the picture (1920 against nMax 1919) leaves nothing to scroll, so the
        // bar is disabled.
        pBar->EnableWindow(nPage <= si.nMax ? TRUE : FALSE);
        pBar->repaint();
    }
}

void CExportPixDialog::DrawPreview()
{
    const int PW = m_rcPreview.Width(), PH = m_rcPreview.Height();
    if (m_pPreview->width() != PW || m_pPreview->height() != PH)
        *m_pPreview = QImage(std::max(PW, 1), std::max(PH, 1), QImage::Format_ARGB32);
    // The grey stays visible around a picture smaller than the preview and also wipes the lines of
    // the last drawing.
    m_pPreview->fill(QColor(60, 60, 60));
    const double z = m_dZoom;
    SCROLLINFO h{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0}, v = h;
    m_sbH.GetScrollInfo(&h);
    m_sbV.GetScrollInfo(&v);
    const int hpos = h.nPos, vpos = v.nPos, hpage = static_cast<int>(h.nPage), vpage = static_cast<int>(v.nPage);

    // 2.-3. The visible part and where it is shown.
    CRect rcPart = z > 1 ? CRect(hpos, vpos, hpos + hpage, vpos + vpage)
                         : CRect(nint(hpos * z), nint(vpos * z), nint(hpos * z) + nint(hpage * z),
                                 nint(vpos * z) + nint(vpage * z));
    // The size on screen, centred in the preview: 1920 by 1080 at zoom 0.25 in a preview of 960 by
    // 540 is shown as 480 by 270, with left 240 and top 135.
    const int dw = std::min(PW, nint(hpage * z)), dh = std::min(PH, nint(vpage * z));
    const int left = (PW - dw) / 2, top = (PH - dh) / 2;
    CDC dc(m_pPreview.get());
    if (!m_fbWork.IsBuffer() && dw > 0 && dh > 0) {
        // Start and length were rounded separately, so their sum can end a pixel past the work
        // picture. The part is cut to what exists.
        rcPart.right = std::min<LONG>(rcPart.right, static_cast<LONG>(m_fbWork.GetWidth()));
        rcPart.bottom = std::min<LONG>(rcPart.bottom, static_cast<LONG>(m_fbWork.GetHeight()));
        CKWFrameBuffer part;
        if (rcPart.Width() > 0 && rcPart.Height() > 0 && part.CreateFrameBuffer(rcPart.Width(), rcPart.Height(), 1) == 0) {
            // The mark is painted into this copy and not into m_fbWork. That is why a changed area
            // or mark needs only DrawPreview, without a new work picture.
            part.FbCopy(&m_fbWork, rcPart.left, rcPart.top, rcPart.Width(), rcPart.Height(), 0, 0, 0);
            // 4. The area marked green over the part, in work pixels.
            if (m_btMark.GetCheck() == BST_CHECKED && m_nAreaW != 0 && m_nAreaH != 0) {
                // The work picture is scaled only below zoom 1, so the area is scaled by the zoom
                // there and by 1 otherwise. An area lying outside the visible part gives an end at
                // or below its start, and the loops do nothing.
                const double e = std::min(1.0, z);
                const int x0 = std::max<int>(nint(m_nAreaX * e) - rcPart.left, 0);
                const int y0 = std::max<int>(nint(m_nAreaY * e) - rcPart.top, 0);
                const int x1 = std::min<int>(nint((m_nAreaX + m_nAreaW) * e) - rcPart.left, rcPart.Width());
                const int y1 = std::min<int>(nint((m_nAreaY + m_nAreaH) * e) - rcPart.top, rcPart.Height());
                DWORD* p = part.GetBufferDWord();
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) {
                        DWORD& px = p[size_t(y) * part.GetWidth() + x];
                        px = CKWFrameBuffer::CopyKeyPixcel(s_dwEpMark, px);
                    }
            }
            // 5.
            CDib dib(part.GetBufferByte(), part.GetWH(), 32, 1);
            CDCDibPainter painter(dc);
            // The part is stretched to dw by dh here, which is where zooms above 1 are enlarged.
            dib.DrawVfw(&painter, CPoint(left, top), CSize(dw, dh));
        }
    }
    // 6. The frame one pixel outside the picture.
    CDrawingManager2 dm(dc);
    dm.DrawLine(left - 1, top - 1, left + dw + 1, top - 1, s_crEpFrame);
    dm.DrawLine(left - 1, top + dh, left + dw + 1, top + dh, s_crEpFrame);
    dm.DrawLine(left - 1, top - 1, left - 1, top + dh + 1, s_crEpFrame);
    dm.DrawLine(left + dw, top - 1, left + dw, top + dh + 1, s_crEpFrame);
    // 7. The area's edges across the whole preview.
    if (m_nAreaW != 0 && m_nAreaH != 0) {
        // The lines stand just outside the area, so they do not cover its edge pixels: at zoom 1,
        // unscrolled and with left 0, an area from 100 with width 200 gets lines at 99 and 301.
        const int xl = left + nint((m_nAreaX - hpos) * z) - 1, xr = left + nint((m_nAreaX + m_nAreaW - hpos) * z) + 1;
        const int yt = top + nint((m_nAreaY - vpos) * z) - 1, yb = top + nint((m_nAreaY + m_nAreaH - vpos) * z) + 1;
        for (int xx : {xl, xr}) dm.DrawLine(xx, 0, xx, PH, s_crEpLine);
        for (int yy : {yt, yb}) dm.DrawLine(0, yy, PW, yy, s_crEpLine);
    }
    // 8.
    m_rcImage = CRect(m_rcPreview.left + left, m_rcPreview.top + top, m_rcPreview.left + left + dw,
                      m_rcPreview.top + top + dh);
    InvalidatePreview();
}

void CExportPixDialog::InvalidatePreview()
{
    // Only asks for a repaint of the finished image. A moving band needs no more than this, as
    // OnPaint draws it on top.
    update(QRect(m_rcPreview.left, m_rcPreview.top, m_rcPreview.Width(), m_rcPreview.Height()));
}

void CExportPixDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // The background comes first, then the image, then the band. The band is not stored in
    // m_pPreview, so the next paint without m_bBand removes it.
    dc.FillSolidRect(rc, OnDarkCtlColor(&dc));
    QPainter painter(dc.GetImage());
    painter.drawImage(QPoint(m_rcPreview.left, m_rcPreview.top), *m_pPreview);
    if (m_bBand) {
        // The XOR drag rectangle: drawn twice it would leave the preview
        // as it was.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        const CRect& b = m_rcBand;
        // QPainter draws an outline one pixel wider and higher than its rectangle with this pen,
        // so 1 is taken off each: a band 10 wide covers 10 columns. The minimum of 1 keeps a band
        // that has just begun visible.
        painter.drawRect(QRect(b.left, b.top, std::max<int>(b.Width(), 1), std::max<int>(b.Height(), 1)).adjusted(0, 0, -1, -1));
    }
}

// ---- the area ----

CCptDrawEdit& CExportPixDialog::AreaEdit(int nBox)
{
    // The order X, Y, W, H is shared with AreaValue and FocusedAreaBox. OnChangeArea relies on it
    // too: even numbers are horizontal, and a size stands two places after its origin.
    CCptDrawEdit* edits[] = {&m_edX, &m_edY, &m_edW, &m_edH};
    return *edits[std::clamp(nBox, 0, 3)];
}

int& CExportPixDialog::AreaValue(int nBox)
{
    int* values[] = {&m_nAreaX, &m_nAreaY, &m_nAreaW, &m_nAreaH};
    return *values[std::clamp(nBox, 0, 3)];
}

void CExportPixDialog::ShowArea(int nBox)
{
    // The old flag is restored rather than cleared, because OnChangeArea calls this while its own
    // guard is up and would otherwise lose it.
    const int bUpdating = m_bUpdating;
    m_bUpdating = 1;
    AreaEdit(nBox).SetInt(AreaValue(nBox));
    m_bUpdating = bUpdating;
}

void CExportPixDialog::ShowAreaAll()
{
    for (int n = 0; n < 4; ++n) ShowArea(n);
}

void CExportPixDialog::OnChangeArea(int nBox)
{
    // Texts written by ShowArea end here, so only typing and StepAreaBox go further.
    if (m_bUpdating) return;
    m_bUpdating = 1;
    const int nImage = static_cast<int>(nBox % 2 == 0 ? m_fbExport.GetWidth() : m_fbExport.GetHeight());
    const CString str = AreaEdit(nBox).GetWindowText();
    int& nValue = AreaValue(nBox);
    // An empty box counts as 0 and is not rewritten, so the operator can clear it and type a new
    // number. A negative number is put back to 0 on screen as well.
    nValue = str.IsEmpty() ? 0 : _wtoi(str.GetString());
    if (nValue < 0) {
        nValue = 0;
        ShowArea(nBox);
    }
    // X and Y move the area back inside the picture; W and H shorten it.
    // An area wider than the picture (a selection may be) starts at 0.
    const bool bOrigin = nBox < 2;
    int& nOrigin = AreaValue(bOrigin ? nBox : nBox - 2);
    int& nSize = AreaValue(bOrigin ? nBox + 2 : nBox);
    // In a picture 1920 wide, typing X = 1500 with W = 600 moves X back to 1320, while typing W =
    // 600 with X = 1500 shortens W to 420. The box being edited gives way first.
    if (nOrigin + nSize > nImage) {
        if (bOrigin) {
            nOrigin = std::max(nImage - nSize, 0);
            ShowArea(nBox);
            if (nOrigin + nSize > nImage) {
                nSize = nImage - nOrigin;
                ShowArea(nBox + 2);
            }
        } else {
            nSize = nImage - nOrigin;
            ShowArea(nBox);
        }
    }
    m_bUpdating = 0;
    DrawPreview();
}

void CExportPixDialog::ClampArea()
{
    const int W = static_cast<int>(m_fbExport.GetWidth()), H = static_cast<int>(m_fbExport.GetHeight());
    // Works on the values only, so callers follow it with ShowAreaAll and DrawPreview. Moving
    // comes before shortening: in a width of 1920, X = 1800 with W = 200 becomes X = 1720 and the
    // width is kept.
    m_nAreaX = std::max(m_nAreaX, 0);
    m_nAreaY = std::max(m_nAreaY, 0);
    m_nAreaW = std::max(m_nAreaW, 0);
    m_nAreaH = std::max(m_nAreaH, 0);
    // The origin never goes below 0, so an area larger than the picture
    // is shortened by the second pair of rules.
    if (m_nAreaX + m_nAreaW > W) m_nAreaX = std::max(W - m_nAreaW, 0);
    if (m_nAreaY + m_nAreaH > H) m_nAreaY = std::max(H - m_nAreaH, 0);
    if (m_nAreaX + m_nAreaW > W) m_nAreaW = W - m_nAreaX;
    if (m_nAreaY + m_nAreaH > H) m_nAreaH = H - m_nAreaY;
}

int CExportPixDialog::FocusedAreaBox() const
{
    const QWidget* pFocus = QApplication::focusWidget();
    if (pFocus == nullptr) return -1;
    const CCptDrawEdit* edits[] = {&m_edX, &m_edY, &m_edW, &m_edH};
    // The focus may be on the edit control or on the field inside it, and both count. The result
    // is the box number used by AreaEdit and AreaValue, or -1.
    for (int i = 0; i < 4; ++i)
        if (edits[i] == pFocus || edits[i]->GetField() == pFocus) return i;
    return -1;
}

void CExportPixDialog::StepAreaBox(int nBox, int nStep)
{
    CString str;
    str.Format(u"%d", AreaValue(nBox) + nStep);
    // Set as plain text, without raising m_bUpdating, so that OnChangeArea takes the number over,
    // limits it and redraws. Stepping down from 0 writes -1, which is turned back into 0 there.
    AreaEdit(nBox).SetWindowText(str);
}

BOOL CExportPixDialog::PreTranslateMessage(MSG* pMsg)
{
    // Only the up and down keys are taken, and only while an area box has the focus. FALSE leaves
    // every other key to its usual handling.
    if (pMsg == nullptr || pMsg->message != WM_KEYDOWN ||
        (pMsg->wParam != static_cast<WPARAM>(KW_STEP_VK_UP) && pMsg->wParam != static_cast<WPARAM>(KW_STEP_VK_DOWN)))
        return FALSE;
    const int nBox = FocusedAreaBox();
    if (nBox < 0) return FALSE;
    StepAreaBox(nBox, pMsg->wParam == static_cast<WPARAM>(KW_STEP_VK_UP) ? 1 : -1);
    return TRUE;
}

BOOL CExportPixDialog::OnMouseWheel(UINT, short zDelta, CPoint)
{
    const int nBox = FocusedAreaBox();
    // Without a focused area box the wheel is not used here, and FALSE passes it on. With one it
    // counts as handled, even for a turn of 0.
    if (nBox < 0) return FALSE;
    // The turn's direction decides, so a fine wheel or a touchpad turned
    // away from the operator counts up as a whole notch does.
    if (zDelta != 0) StepAreaBox(nBox, zDelta > 0 ? 1 : -1);
    return TRUE;
}

bool CExportPixDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (OfferStepKey(*this, pEvent)) return true;
    if (OfferStepWheel(pEvent, [this](short zDelta, CPoint pt) { return OnMouseWheel(0, zDelta, pt) != FALSE; }))
        return true;
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}

void CExportPixDialog::OnAreaWhole()
{
    m_nAreaX = m_nAreaY = 0;
    m_nAreaW = static_cast<int>(m_fbExport.GetWidth());
    m_nAreaH = static_cast<int>(m_fbExport.GetHeight());
    ShowAreaAll();
    DrawPreview();
}

void CExportPixDialog::OnAreaSelection()
{
    // The selection is taken over unclamped, so it may start left of or above the picture or reach
    // past it. CopyArea copes with a negative origin when the output is made.
    m_nAreaX = m_nSelX;
    m_nAreaY = m_nSelY;
    m_nAreaW = m_nSelW;
    m_nAreaH = m_nSelH;
    ShowAreaAll();
    DrawPreview();
}

void CExportPixDialog::OnAreaClear()
{
    // An empty area has no mark and no lines in the preview, and OnSave and OnPlaceInDrawing do
    // nothing with it.
    m_nAreaX = m_nAreaY = m_nAreaW = m_nAreaH = 0;
    ShowAreaAll();
    DrawPreview();
}

// ---- the mouse ----

int CExportPixDialog::HitTestArea(CPoint point) const
{
    // d is the size of one screen pixel in picture pixels, so the reach of an edge stays about the
    // same on screen at any zoom.
    const double z = m_dZoom, d = 1 / z;
    const double ix = (point.x - m_rcImage.left) / z + m_sbH.GetScrollPos();
    const double iy = (point.y - m_rcImage.top) / z + m_sbV.GetScrollPos();
    // At zoom 0.5, unscrolled, a point 100 pixels into the image is picture column 200 and d is 2,
    // so edges from 198 to 201 are hit. Rounding outwards leaves at least one whole column in
    // reach at high zoom: at zoom 4, point 101 gives 25.25 and the range 25 to 26.
    const double lx = std::floor(ix - d), hx = std::ceil(ix + d), ly = std::floor(iy - d), hy = std::ceil(iy + d);
    const auto isNear = [](double lo, int edge, double hi) { return lo <= edge && edge < hi; };
    const bool bLeft = isNear(lx, m_nAreaX, hx), bRight = isNear(lx, m_nAreaX + m_nAreaW, hx);
    const bool bTop = isNear(ly, m_nAreaY, hy), bBottom = isNear(ly, m_nAreaY + m_nAreaH, hy);
    // Corners are tested before sides, since a point near a corner is near two sides as well.
    // ReplaceEdges and SetCursorFor depend on these codes: 1 to 4 are corners, 5 to 8 left, right,
    // top and bottom, and 0 is no edge.
    if (bLeft && bTop) return 1;
    if (bLeft && bBottom) return 2;
    if (bRight && bTop) return 3;
    if (bRight && bBottom) return 4;
    if (bLeft) return 5;
    if (bRight) return 6;
    if (bTop) return 7;
    if (bBottom) return 8;
    return 0;
}

void CExportPixDialog::SetCursorFor(int nCode)
{
    // Indexed by the code of HitTestArea. Opposite corners share a diagonal: 1 and 4 run from top
    // left to bottom right, 2 and 3 the other way.
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,  Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor,
                                             Qt::SizeHorCursor, Qt::SizeVerCursor,  Qt::SizeVerCursor};
    // Code 0 keeps the window's own cursor, as the class cursor comes back
    // with every move on the window system.
    if (nCode <= 0 || nCode > 8)
        unsetCursor();
    else
        setCursor(shapes[nCode]);
}

CPoint CExportPixDialog::ClampToImage(CPoint point) const
{
    // The right and bottom of the rectangle lie outside it, hence the - 1. The inner max keeps the
    // upper limit from falling below the lower one for an empty image, which std::clamp does not
    // allow.
    return CPoint(std::clamp<LONG>(point.x, m_rcImage.left, std::max<LONG>(m_rcImage.right - 1, m_rcImage.left)),
                  std::clamp<LONG>(point.y, m_rcImage.top, std::max<LONG>(m_rcImage.bottom - 1, m_rcImage.top)));
}

void CExportPixDialog::ReplaceEdges(CPoint point)
{
    const double z = m_dZoom;
    // A screen distance is divided by the zoom and added to the scroll position, which is already
    // in picture pixels.
    const int nx = m_sbH.GetScrollPos() + nint((point.x - m_rcImage.left) / z);
    const int ny = m_sbV.GetScrollPos() + nint((point.y - m_rcImage.top) / z);
    int left = m_nAreaX, top = m_nAreaY, right = m_nAreaX + m_nAreaW, bottom = m_nAreaY + m_nAreaH;
    switch (m_nHitCode) {
    case 1: left = nx; top = ny; break;
    case 2: left = nx; bottom = ny; break;
    case 3: right = nx; top = ny; break;
    case 4: right = nx; bottom = ny; break;
    case 5: left = nx; break;
    case 6: right = nx; break;
    case 7: top = ny; break;
    case 8: bottom = ny; break;
    default: return;
    }
    // An edge may be dragged across the opposite one. With the right edge at 300, a left edge
    // dragged to 350 gives X = 300 and W = 50, so the size does not become negative.
    m_nAreaX = std::min(left, right);
    m_nAreaW = std::abs(right - left);
    m_nAreaY = std::min(top, bottom);
    m_nAreaH = std::abs(bottom - top);
}

void CExportPixDialog::OnLButtonDown(UINT, CPoint point)
{
    // A press beside the shown picture starts nothing, and the later move and release then see
    // m_bDragging as 0.
    if (!m_rcImage.PtInRect(point)) return;
    m_nHitCode = HitTestArea(point);
    // Away from the edges a press starts a new rectangle, which leaves the area alone until
    // release. On an edge it changes the existing area during the drag.
    if (m_nHitCode == 0) {
        m_bBand = true;
        m_rcBand = CRect(point.x, point.y, point.x, point.y);
    }
    m_bDragging = 1;
    m_ptStart = m_ptLast = point;
    // With the mouse grabbed, moves and the release arrive even outside the window. OnLButtonUp
    // has to give it back.
    grabMouse();
    InvalidatePreview();
}

void CExportPixDialog::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging) {
        SetCursorFor(m_rcImage.PtInRect(point) ? HitTestArea(point) : 0);
        return;
    }
    point = ClampToImage(point);
    if (m_nHitCode == 0) {
        // m_ptStart stays the fixed corner of the band, and normalizing allows a drag in any
        // direction.
        m_rcBand = CRect(m_ptStart.x, m_ptStart.y, point.x, point.y);
        m_rcBand.NormalizeRect();
        m_ptLast = point;
        InvalidatePreview();
        return;
    }
    SetCursorFor(m_nHitCode);
    m_ptLast = point;
    if (point.x == m_ptStart.x && point.y == m_ptStart.y) return;
    ReplaceEdges(point);
    ClampArea();
    ShowAreaAll();
    DrawPreview();
    // In an edge drag the start follows the mouse and marks the last point applied. The release
    // therefore changes the area again only if the mouse has moved since.
    m_ptStart = point;
}

void CExportPixDialog::OnLButtonUp(UINT, CPoint point)
{
    if (!m_bDragging) return;
    point = ClampToImage(point);
    // Cleared before the repaint, so that the band is gone from the next picture.
    m_bBand = false;
    m_ptLast = point;
    m_bDragging = 0;
    releaseMouse();
    // A click without movement keeps the area as it was, instead of replacing it with an empty
    // one.
    if (point.x != m_ptStart.x || point.y != m_ptStart.y) {
        if (m_nHitCode == 0) {
            CRect rc(m_ptStart.x, m_ptStart.y, point.x, point.y);
            rc.NormalizeRect();
            const double z = m_dZoom;
            // From screen to picture: at zoom 0.5, unscrolled, a band from 100 to 300 pixels into
            // the image gives X = 200 and W = 400.
            m_nAreaX = m_sbH.GetScrollPos() + nint((rc.left - m_rcImage.left) / z);
            m_nAreaY = m_sbV.GetScrollPos() + nint((rc.top - m_rcImage.top) / z);
            m_nAreaW = nint(rc.Width() / z);
            m_nAreaH = nint(rc.Height() / z);
        } else {
            ReplaceEdges(point);
        }
        ClampArea();
        ShowAreaAll();
        DrawPreview();
    }
    // Needed for a click without movement too, where DrawPreview is not called and the band would
    // stay on screen.
    InvalidatePreview();
}

// ---- scroll bars ----

void CExportPixDialog::OnHScroll(UINT nSBCode) { OnScroll(m_sbH, nSBCode); }
void CExportPixDialog::OnVScroll(UINT nSBCode) { OnScroll(m_sbV, nSBCode); }

void CExportPixDialog::OnScroll(CCptDrawScrollBar& bar, UINT nSBCode)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    bar.GetScrollInfo(&si);
    // The result may be empty, for a code that asks for no position, and the bar then stays where
    // it is.
    if (const std::optional<int> nPos = ScrollCodePosition(si, nSBCode, si.nTrackPos)) ScrollTo(bar, *nPos);
}

void CExportPixDialog::ScrollTo(CCptDrawScrollBar& bar, int nPos)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    bar.GetScrollInfo(&si);
    // The limit is the same last full page as in SetScrollPages. If the position does not change,
    // the redraw is skipped. The work picture holds the whole picture, so scrolling does not
    // rebuild it.
    const int nNew = std::clamp(nPos, si.nMin, std::max(si.nMax - std::max(static_cast<int>(si.nPage), 1) + 1, si.nMin));
    if (nNew == si.nPos) return;
    bar.SetScrollPos(nNew);
    DrawPreview();
}

// ---- zoom and view ----

void CExportPixDialog::ShowZoom()
{
    // The caller's flag is kept and restored as in ShowArea, because OnZoomEditChange calls this
    // with its guard already up.
    const int bUpdating = m_bUpdating;
    m_bUpdating = 1;
    CString str;
    str.Format(u"%02.2f%%", m_dZoom * 100);
    m_cbZoom.SetWindowText(str);
    // Shown from its start, as a narrow box shows "1600.00%".
    if (QLineEdit* pEdit = m_cbZoom.GetEditField()) pEdit->setCursorPosition(0);
    m_bUpdating = bUpdating;
}

void CExportPixDialog::SetZoom(double dZoom)
{
    // Limits the zoom to 0.1 to 16 before anything is computed from it, so the later divisions by
    // the zoom cannot meet 0.
    m_dZoom = std::clamp(dZoom, s_dEpZoomMin, s_dEpZoomMax);
    ShowZoom();
    MakeWorkImage();
    DrawPreview();
}

// Each press adds a tenth of the original size, not a tenth of the current zoom: 0.5 becomes 0.6,
// and 4.0 becomes 4.1.
void CExportPixDialog::OnZoomIn() { SetZoom(std::min(m_dZoom + 0.1, s_dEpZoomMax)); }
void CExportPixDialog::OnZoomOut() { SetZoom(std::max(m_dZoom - 0.1, s_dEpZoomMin)); }
void CExportPixDialog::OnZoom100() { SetZoom(1.0); }

void CExportPixDialog::OnZoomFit()
{
    // At least 1 for each side, so that an absent picture does not lead to a division by 0. The
    // smaller ratio lets both sides fit: 1920 by 1080 in a preview of 960 by 540 gives 0.5.
    const double W = std::max<double>(m_fbExport.GetWidth(), 1), H = std::max<double>(m_fbExport.GetHeight(), 1);
    SetZoom(std::min(m_rcPreview.Height() / H, m_rcPreview.Width() / W));
}

void CExportPixDialog::OnZoomSelChange()
{
    if (m_bUpdating) return;
    CString str;
    // No selected entry gives CB_ERR and leaves the zoom alone.
    if (m_cbZoom.GetLBText(m_cbZoom.GetCurSel(), str) == CB_ERR) return;
    m_bUpdating = 1;
    // The item "75%" is read as 75 and gives 0.75. ShowZoom is not called here, so the box keeps
    // the text of the chosen item.
    m_dZoom = std::clamp(_wtoi(str.GetString()) / 100.0, s_dEpZoomMin, s_dEpZoomMax);
    MakeWorkImage();
    DrawPreview();
    m_bUpdating = 0;
}

void CExportPixDialog::OnZoomEditChange()
{
    if (m_bUpdating) return;
    QLineEdit* pEdit = m_cbZoom.GetEditField();
    if (pEdit == nullptr) return;
    m_bUpdating = 1;
    const std::u16string str = pEdit->text().toStdU16String();
    // Only the leading whole number counts: "150.75%" is read as 150. Text without one gives 0,
    // which is raised to the lower limit of 0.1.
    m_dZoom = std::clamp(_wtoi(str.c_str()) / 100.0, s_dEpZoomMin, s_dEpZoomMax);
    ShowZoom();
    MakeWorkImage();
    DrawPreview();
    m_bUpdating = 0;
}

void CExportPixDialog::OnViewKeyFill()
{
    // Key and fill decide how m_fbWork itself is composed, so it has to be rebuilt before drawing.
    MakeWorkImage();
    DrawPreview();
}

// The mark is not part of the work picture, so drawing again is enough.
void CExportPixDialog::OnViewMark() { DrawPreview(); }

// ---- results ----

void CExportPixDialog::MakeOutputImage(CKWFrameBuffer* pTarget, BOOL bKeepKey)
{
    if (pTarget == nullptr) return;
    // Emptied first, so that after a failed create the target holds no picture, which is how
    // OnSave notices the failure.
    pTarget->DeleteFrameBuffer();
    // Cleared: where an area reaches past the picture, the file gets
    // transparent black rather than whatever the memory held.
    if (pTarget->CreateFrameBuffer(m_nAreaW, m_nAreaH, 1) != 0) return;
    if (bKeepKey) {
        CopyArea(*pTarget, m_fbExport, m_nAreaX, m_nAreaY, m_nAreaW, m_nAreaH, 0);
    } else {
        // For formats that do not keep the key: opaque black is laid down first and the picture
        // goes over it with copy mode 1, as over the check pattern in the preview. Transparent
        // parts thus come out black.
        pTarget->ClearCol(0xFF000000u);
        CopyArea(*pTarget, m_fbExport, m_nAreaX, m_nAreaY, m_nAreaW, m_nAreaH, 1);
    }
    if (m_btKeyGray.GetCheck() == BST_CHECKED) KeyToGrey(*pTarget);
}

void CExportPixDialog::OnSave(int nFormat)
{
    // An empty area is refused before the file dialog opens, so the operator is not asked for a
    // name in vain.
    if (nFormat < 0 || nFormat >= 6 || m_nAreaW == 0 || m_nAreaH == 0) return;
    const auto& save = s_epSaves[nFormat];
    CString strPath;
    // Leaving the file dialog without a path ends the save silently. The output image is built
    // only after this point.
    if (!SaveFileDialogWithPreview(strPath, save.pszExt, save.pszFilter, this)) return;
    CKWFrameBuffer fb;
    MakeOutputImage(&fb, save.bKeepKey);
    // Both a buffer that could not be made and a non-zero answer from SaveImage lead to the same
    // message. The buffer is tested first, so an absent picture is not handed to the writer.
    if (fb.IsBuffer() || CImgFileLT().SaveImage(&fb, strPath.GetString(), save.lOption) != 0)
        AfxMessageBox(u"保存に失敗しました。", MB_OK);
}

void CExportPixDialog::OnPlaceInDrawing()
{
    // With an empty area the dialog stays open. Otherwise the area is put in m_fbPlacement with
    // its key before the dialog closes with IDOK.
    if (m_nAreaW == 0 || m_nAreaH == 0) return;
    MakeOutputImage(&m_fbPlacement, TRUE);
    EndDialog(IDOK);
}

void CExportPixDialog::OnFilter()
{
    // The filter is given m_fbExport itself, not the work picture, so its result is also what is
    // saved or placed afterwards. If it returns false, nothing is redrawn.
    if (!RunPsFilterPlugin(&m_fbExport)) return;
    MakeWorkImage();
    DrawPreview();
}
