/*
 * Trims a picture and fades its edges by eight pixel counts, with a live preview. Changes to the
 * controls update the members, set m_bDirty and invalidate; the next OnPaint then runs BuildResult
 * and BuildPreview, in that order, and draws. ShowValues goes the other way, from members to
 * controls, and holds m_bGuard meanwhile so that its own text changes do not come back through
 * OnValueEdit. OnOK builds the result once more and puts it in place of m_fbImage.
 */
#include "editor/tools/ImageProcDialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/DCDibPainter.h"
#include "editor/styles/StyleSizeField.h"
#include "editor/tools/FadeEdges.h"
#include "platform/CrtNumbers.h"
#include "platform/KeyState.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Gdi.h"
#include "raster/Dib.h"

namespace {

constexpr UINT IDC_IP_PREVIEW = 8501;
constexpr UINT IDC_IP_KEEP_SOURCE = 8502;
constexpr UINT IDC_IP_CROP_TO_AREA = 8534;
// The fade buttons have consecutive ids, and the id minus this one is the fade kind: 8518 is kind
// 0, 8519 kind 1 and 8520 kind 2.
constexpr UINT IDC_IP_FADE_NORMAL = 8518;
constexpr UINT IDC_IP_FADE_DIAMOND = 8521;
constexpr int s_nIpFadeKinds = 3;
constexpr DWORD s_dwIpGrey = 0xFF808080u;
// The preview keeps this many pixels free round the picture.
constexpr int s_nIpPreviewMargin = 20;
constexpr DWORD kIpShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// One row per number: its label, edit and spin ids and its label text;
// the row's place in dialog units.
const struct {
    // The rows stand in the order of the members in Value(), the four trims before the four fades.
    // IsColumnRow relies on columns and lines taking turns.
    UINT nLabelID, nEditID, nSpinID;
    const char16_t* pszLabel;
    int y;
} s_imageProcRows[CImageProcDialog::ValueCount] = {
    {8504, 8505, 8506, u" LEFT", 49},    {8507, 8508, 8509, u" TOP", 63},
    {8510, 8511, 8512, u" RIGHT", 77},   {8513, 8514, 8516, u" BOTTOM", 91},
    {8522, 8523, 8524, u" LEFT", 133},   {8525, 8526, 8527, u" TOP", 147},
    {8528, 8529, 8530, u" RIGHT", 161},  {8531, 8532, 8533, u" BOTTOM", 175},
};

// LEFT and RIGHT rows count columns, TOP and BOTTOM rows count lines.
bool IsColumnRow(int nValue) { return nValue % 2 == 0; }

} // namespace

CImageProcDialog::CImageProcDialog(QWidget* pParent)
    : CKwTemplateDialog(291, CSize(398, 218), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QStringLiteral("画像加工"));
}

// The guard turns late text changes away from OnValueEdit, and the fields stop sending their
// events to eventFilter. The null tests cover a dialog destroyed before OnInitDialog created its
// items.
CImageProcDialog::~CImageProcDialog()
{
    m_bGuard = 1;
    for (int v = 0; v < ValueCount; ++v)
        if (CWnd* p = GetDlgItem(static_cast<int>(s_imageProcRows[v].nEditID)); p != nullptr)
            if (QWidget* pField = static_cast<CCptDrawEdit*>(p)->GetField()) pField->removeEventFilter(this);
}

// Returns a reference, so that loops over the rows can both read and store the members. The index
// is not checked and must lie from 0 to ValueCount - 1.
int& CImageProcDialog::Value(int nValue)
{
    int* values[ValueCount] = {&m_nTrimLeft, &m_nTrimTop, &m_nTrimRight, &m_nTrimBottom,
                               &m_nFadeLeft, &m_nFadeTop, &m_nFadeRight, &m_nFadeBottom};
    return *values[nValue];
}

// The result is dereferenced unchecked, so this may be called only once CreateItems has run.
CCptDrawEdit& CImageProcDialog::ValueEdit(int nValue) const
{
    return *static_cast<CCptDrawEdit*>(GetDlgItem(static_cast<int>(s_imageProcRows[nValue].nEditID)));
}

CStyleSpin& CImageProcDialog::ValueSpin(int nValue) const { return *m_pSpins[nValue]; }

CCptDrawButton& CImageProcDialog::Button(UINT nID) const
{
    return *static_cast<CCptDrawButton*>(GetDlgItem(static_cast<int>(nID)));
}

CCptDrawStatic& CImageProcDialog::PreviewArea() const
{
    return *static_cast<CCptDrawStatic*>(GetDlgItem(static_cast<int>(IDC_IP_PREVIEW)));
}

BOOL CImageProcDialog::OnInitDialog()
{
    // OnValueEdit reads all eight edits at once and would take those still empty as 0, so it stays
    // shut out during the set-up.
    m_bGuard = 1;
    m_nSourceWidth = static_cast<int>(m_fbImage.GetWidth());
    m_nSourceHeight = static_cast<int>(m_fbImage.GetHeight());
    // The OR is non-zero as soon as one trim is: 0, 0, 12, 0 gives 12. The dialog then starts with
    // the source kept and the fade controls disabled.
    m_bKeepSource = (m_nTrimLeft | m_nTrimTop | m_nTrimRight | m_nTrimBottom) != 0 ? 1 : 0;

    // The preview item is created without WS_VISIBLE: it only marks the rectangle that OnPaint
    // draws into.
    std::vector<KwDlgItem> items = {
        {IDC_IP_PREVIEW, u"STATIC", nullptr, WS_CHILD, 7, 7, 247, 204},
        {IDC_IP_CROP_TO_AREA, u"BUTTON", u"描画エリア外をトリミング", kIpShown | BS_PUSHBUTTON, 261, 7, 130, 14},
        {IDC_IP_KEEP_SOURCE, u"BUTTON", u"オリジナルを保持する", kIpShown | BS_AUTOCHECKBOX, 261, 25, 130, 10},
        {8503, u"BUTTON", u"トリミング", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 261, 37, 130, 66},
        {8517, u"BUTTON", u"フェード", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 261, 107, 130, 84},
        {IDC_IP_FADE_NORMAL, u"BUTTON", u"通常", kIpShown | BS_AUTORADIOBUTTON, 267, 119, 28, 10},
        {IDC_IP_FADE_NORMAL + 1, u"BUTTON", u"四角", kIpShown | BS_AUTORADIOBUTTON, 297, 119, 28, 10},
        {IDC_IP_FADE_NORMAL + 2, u"BUTTON", u"円", kIpShown | BS_AUTORADIOBUTTON, 327, 119, 28, 10},
        {IDC_IP_FADE_DIAMOND, u"BUTTON", u"菱形", WS_CHILD | BS_AUTORADIOBUTTON, 357, 119, 28, 10},
    };
    for (const auto& row : s_imageProcRows) {
        items.push_back({row.nLabelID, u"STATIC", row.pszLabel, WS_CHILD | WS_VISIBLE | SS_LEFT, 267, row.y + 2, 40, 10});
        items.push_back({row.nEditID, u"EDIT", nullptr, kIpShown | ES_AUTOHSCROLL, 309, row.y, 60, 12});
    }
    items.push_back({IDOK, u"BUTTON", u"OK", kIpShown | BS_DEFPUSHBUTTON, 287, 197, 50, 14});
    items.push_back({IDCANCEL, u"BUTTON", u"キャンセル", kIpShown | BS_PUSHBUTTON, 341, 197, 50, 14});
    CreateItems(items);
    Button(IDC_IP_FADE_DIAMOND).EnableWindow(FALSE);

    for (int v = 0; v < ValueCount; ++v) {
        const auto& row = s_imageProcRows[v];
        CCptDrawEdit& ed = ValueEdit(v);
        auto& pSpin = m_pSpins[v];
        pSpin = std::make_unique<CStyleSpin>(this, &ed);
        pSpin->SetDlgCtrlID(static_cast<int>(row.nSpinID));
        PlaceItem(pSpin.get(), RECT{369, row.y, 379, row.y + 12});
        const int nSize = IsColumnRow(v) ? m_nSourceWidth : m_nSourceHeight;
        // A picture 640 wide gives 0 to 639, so one side's trim leaves at least one column. The
        // max keeps the range valid for an empty picture.
        pSpin->SetBuddyRange(0, std::max(nSize - 1, 0));
        pSpin->show();
        if (auto* pLine = qobject_cast<QLineEdit*>(ed.GetField())) {
            pLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // textChanged also fires when the program sets the text, which is why OnValueEdit
            // tests the guard.
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this] { OnValueEdit(); });
            pLine->installEventFilter(this);
        }
    }
    SetDefID(IDOK);
    ShowValues();
    m_bDirty = 1;
    Invalidate();
    m_bGuard = 0;
    return TRUE;
}

BOOL CImageProcDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_IP_CROP_TO_AREA:
        OnCropToArea();
        return TRUE;
    case IDC_IP_KEEP_SOURCE:
        OnKeepSource();
        return TRUE;
    default:
        break;
    }
    if (nID >= IDC_IP_FADE_NORMAL && nID <= IDC_IP_FADE_DIAMOND) {
        // An automatic radio button of a group clears the others.
        for (UINT n = IDC_IP_FADE_NORMAL; n <= IDC_IP_FADE_DIAMOND; ++n)
            if (n != nID) Button(n).SetCheck(BST_UNCHECKED);
        OnFadeKind();
        return TRUE;
    }
    return CKwTemplateDialog::OnCommand(nID);
}

void CImageProcDialog::ShowValues()
{
    // Without the guard, the first edit written would make OnValueEdit read the old texts of the
    // later rows back over their new values. The guard is a flag, not a counter: it is down after
    // this call even if the caller had raised it.
    m_bGuard = 1;
    Button(IDC_IP_KEEP_SOURCE).SetCheck(m_bKeepSource != 0 ? BST_CHECKED : BST_UNCHECKED);
    for (int v = 0; v < ValueCount; ++v) {
        ValueSpin(v).SetPos32(Value(v));
        CCptDrawEdit& ed = ValueEdit(v);
        SetEditTextFormat(&ed, u"%dpx", Value(v));
        ed.SetSel(0, -1);
        ed.ScrollCaret();
    }
    for (int k = 0; k < s_nIpFadeKinds; ++k)
        Button(IDC_IP_FADE_NORMAL + static_cast<UINT>(k)).SetCheck(k == m_nFadeKind ? BST_CHECKED : BST_UNCHECKED);
    Button(IDC_IP_FADE_DIAMOND).SetCheck(BST_UNCHECKED);
    // BuildResult applies no fade while the source is kept, so the fade controls are disabled with
    // it.
    const BOOL bFade = m_bKeepSource == 0 ? TRUE : FALSE;
    for (int k = 0; k < s_nIpFadeKinds; ++k) Button(IDC_IP_FADE_NORMAL + static_cast<UINT>(k)).EnableWindow(bFade);
    for (int v = FadeLeft; v <= FadeBottom; ++v) {
        ValueEdit(v).EnableWindow(bFade);
        ValueSpin(v).EnableWindow(bFade);
    }
    m_bGuard = 0;
}

void CImageProcDialog::OnValueEdit()
{
    if (m_bGuard != 0) return;
    const int nLastColumn = std::max(m_nSourceWidth - 1, 0), nLastLine = std::max(m_nSourceHeight - 1, 0);
    for (int v = 0; v < ValueCount; ++v) {
        // _wtoi stops at the first character that is no digit, so 12px reads as 12 and an empty
        // edit as 0.
        const int n = _wtoi(ValueEdit(v).GetWindowText().GetString());
        // Trims are limited but the text is left as typed: with a width of 640, 700 counts as 639
        // while the edit still shows 700. Fades pass unlimited, as the fade functions accept
        // widths beyond the picture.
        Value(v) = v > CropBottom ? n : std::clamp(n, 0, IsColumnRow(v) ? nLastColumn : nLastLine);
    }
    m_bDirty = 1;
    Invalidate();
}

void CImageProcDialog::OnFadeKind()
{
    // Kind 0 stands when none of the three buttons is checked.
    m_nFadeKind = 0;
    for (int k = 0; k < s_nIpFadeKinds; ++k)
        if (Button(IDC_IP_FADE_NORMAL + static_cast<UINT>(k)).GetCheck() == BST_CHECKED) {
            m_nFadeKind = k;
            break;
        }
    ShowValues();
    m_bDirty = 1;
    Invalidate();
}

void CImageProcDialog::OnKeepSource()
{
    // The fade widths stay in their members, so they apply again once the box is cleared.
    m_bKeepSource = Button(IDC_IP_KEEP_SOURCE).GetCheck() == BST_CHECKED ? 1 : 0;
    ShowValues();
    m_bDirty = 1;
    Invalidate();
}

void CImageProcDialog::OnCropToArea()
{
    // The amounts are taken over as they are. The limits of OnValueEdit do not apply here, because
    // ShowValues writes the edits under the guard.
    m_nTrimLeft = m_nOutLeft;
    m_nTrimTop = m_nOutTop;
    m_nTrimRight = m_nOutRight;
    m_nTrimBottom = m_nOutBottom;
    ShowValues();
    m_bDirty = 1;
    Invalidate();
}

BOOL CImageProcDialog::PreTranslateMessage(MSG* pMsg)
{
    // Enter shows the numbers as they were limited and never ends the
    // dialog.
    if (pMsg != nullptr && pMsg->message == WM_KEYDOWN && pMsg->wParam == static_cast<WPARAM>(KW_VK_RETURN)) {
        ShowValues();
        // TRUE marks the key as used, so it does not go on to the default OK button.
        return TRUE;
    }
    return FALSE;
}

bool CImageProcDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress) {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter) {
            // The frame's key hook offers keys to PreTranslateMessage first;
            // a dialog shown without a frame takes them here.
            MSG msg{};
            msg.message = WM_KEYDOWN;
            msg.wParam = KW_VK_RETURN;
            if (PreTranslateMessage(&msg)) return true;
        }
        // The edits take digits only; editing keys pass.
        const QString text = pKey->text();
        // Backspace carries an unprintable text and the arrow keys none, so both pass, while a
        // minus sign is swallowed. The px that ShowValues writes does not come through here.
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit()) return true;
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}

void CImageProcDialog::OnOK()
{
    // The last change may not have been painted yet, and m_fbResult would then still be the older
    // one.
    BuildResult();
    m_fbImage = m_fbResult;
    // The kept part starts at the left and top trims, so these are its position within the source.
    m_nPosX = m_nTrimLeft;
    m_nPosY = m_nTrimTop;
    EndDialog(IDOK);
}

void CImageProcDialog::OnPaint()
{
    if (m_bDirty != 0) {
        // BuildPreview draws from m_fbResult, so the result has to be built first.
        BuildResult();
        BuildPreview();
        // BuildPreview invalidates the window again; with the flag cleared, that next paint only
        // draws.
        m_bDirty = 0;
    }
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, OnDarkCtlColor(&dc));
    // IsBuffer is true for an empty buffer, here after the preview could not be created.
    if (m_fbPreview.IsBuffer()) return;
    const CSize size(static_cast<LONG>(m_fbPreview.GetWidth()), static_cast<LONG>(m_fbPreview.GetHeight()));
    CDib dib(m_fbPreview.GetBufferByte(), size, 32, 1);
    CDCDibPainter painter(dc);
    const CCptDrawStatic& area = PreviewArea();
    dib.DrawVfw(&painter, CPoint(area.x(), area.y()), size);
}

void CImageProcDialog::BuildResult()
{
    // Emptied first, so that each early return below leaves an empty result and not the previous
    // one.
    m_fbResult.DeleteFrameBuffer();
    // A 640 × 480 source with trims 10, 20, 30 and 40 leaves 600 × 420. Opposite trims are limited
    // singly and can together exceed the size: 400 and 300 of 640 give -60, and the result stays
    // empty.
    const int w = m_nSourceWidth - m_nTrimLeft - m_nTrimRight, h = m_nSourceHeight - m_nTrimTop - m_nTrimBottom;
    if (w <= 0 || h <= 0 || m_fbImage.IsBuffer()) return;
    if (m_fbResult.CreateFrameBuffer(w, h, 1) != 0) return;
    m_fbResult.FbCopy(&m_fbImage, m_nTrimLeft, m_nTrimTop, w, h, 0, 0, 0);
    if (m_bKeepSource != 0) return;
    // The fade runs on the trimmed copy, so its bands start at the new edges and m_fbImage stays
    // unchanged for the next build.
    switch (m_nFadeKind) {
    case 1: FadeEdgesSquare(&m_fbResult, m_nFadeLeft, m_nFadeTop, m_nFadeRight, m_nFadeBottom); break;
    case 2: FadeEdgesCircle(&m_fbResult, m_nFadeLeft, m_nFadeTop, m_nFadeRight, m_nFadeBottom); break;
    default: FadeEdgesNormal(&m_fbResult, m_nFadeLeft, m_nFadeTop, m_nFadeRight, m_nFadeBottom); break;
    }
}

void CImageProcDialog::BuildPreview()
{
    const CCptDrawStatic& area = PreviewArea();
    const int cx = area.width(), cy = area.height();
    m_fbPreview.DeleteFrameBuffer();
    if (m_fbPreview.CreateFrameBuffer(cx, cy, 0) != 0) return;
    // Filled before the tests below, so that an empty result still shows a plain grey area.
    m_fbPreview.ClearCol(s_dwIpGrey);
    Invalidate();
    if (m_fbResult.IsBuffer() || m_nSourceWidth <= 0 || m_nSourceHeight <= 0) return;
    // The result where it lies in the source, so that what was cut away
    // shows grey and the faded edges fade into grey.
    CKWFrameBuffer fbWhole(m_nSourceWidth, m_nSourceHeight, 0);
    if (fbWhole.ClearCol(s_dwIpGrey) != 0) return;
    fbWhole.FbCopy(&m_fbResult, 0, 0, static_cast<LONG>(m_fbResult.GetWidth()),
                   static_cast<LONG>(m_fbResult.GetHeight()), m_nTrimLeft, m_nTrimTop, 1);
    // The margin is the total for both sides, 10 pixels each. In a 400 × 300 area a 640 × 480
    // picture first gets 380 × 285; 285 is over 280, so the height becomes 280 and the width 373.
    int64_t w = cx - s_nIpPreviewMargin;
    int64_t h = w * m_nSourceHeight / m_nSourceWidth;
    if (h > cy - s_nIpPreviewMargin) {
        h = cy - s_nIpPreviewMargin;
        w = int64_t(m_nSourceWidth) * h / m_nSourceHeight;
    }
    // A very flat picture can round down to nothing: 10000 × 1 at a width of 380 has height 0, and
    // the area stays grey.
    if (w <= 0 || h <= 0) return;
    CKWFrameBuffer fbFitted;
    if (fbWhole.SizeChange(&fbFitted, static_cast<LONG>(w), static_cast<LONG>(h)) != 0) return;
    // Half of the space left over goes before the picture: 373 × 280 in 400 × 300 starts at 13,
    // 10.
    m_fbPreview.FbCopy(&fbFitted, 0, 0, static_cast<LONG>(w), static_cast<LONG>(h), static_cast<LONG>((cx - w) / 2),
                       static_cast<LONG>((cy - h) / 2), 0);
}
