/*
 * Edits one filter stage held in m_filterData, with value fields that point straight into it and a
 * sample redrawn from it. Typing goes through OnValueTyped and leaves the text alone; the wheel
 * and a lost focus arrive in eventFilter and rewrite the texts through UpdateControls. The
 * m_bUpdating flag keeps those rewrites from coming back as typing. The preview button copies the
 * stage into the filter editor, and a later cancel puts m_backupData there instead. A derived
 * dialog registers its fields before it calls WatchWheel, UpdateControls and UpdatePreview.
 */
#include "editor/styles/FilterStageDialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/styles/FilterCtrl.h"
#include "engine/objects/DrawInfo.h"
#include "engine/primitives/KWDrawFilter.h"
#include "platform/CrtNumbers.h"
#include "raster/KWGrayBitmap.h"

namespace {

constexpr UINT s_nFilterSample = 4816;
constexpr UINT s_nFilterLine = 4817;
constexpr UINT s_nFilterPreview = 4818;
constexpr DWORD s_dwFilterGrey = 0xFF808080u;

} // namespace

// Sizes and amounts stop at their ends, while an angle jumps to the other end: a step up from 360
// makes 361 and gives 0, a step down from 0 gives 360. This is no modulo, so a typed 725 also
// gives 0, not 5.
int LimitFilterValue(int nValue, EFilterLimit eLimit)
{
    switch (eLimit) {
    case EFilterLimit::Size:
        return nValue <= 0 ? 1 : (nValue >= 1000 ? 999 : nValue);
    case EFilterLimit::Amount:
        return nValue <= 0 ? 0 : (nValue >= 1000 ? 999 : nValue);
    case EFilterLimit::Angle:
        return nValue < 0 ? 360 : (nValue > 360 ? 0 : nValue);
    }
    return nValue;
}

DWORD GetFilterStageColor(const BYTE* pColor)
{
    // The casts come before the shifts because a BYTE widens to a signed int, which a top byte of
    // 128 or more would overflow. Bytes FF 80 40 20 give 0xFF804020.
    return (DWORD(pColor[0]) << 24) | (DWORD(pColor[1]) << 16) | (DWORD(pColor[2]) << 8) | pColor[3];
}

void SetFilterStageColor(BYTE* pColor, DWORD dwColor)
{
    for (int i = 0; i < 4; ++i) pColor[i] = static_cast<BYTE>(dwColor >> (24 - 8 * i));
}

CKWFrameBuffer MakeFilterSample(const _KWK_FILTER_DATA& stage, int cx, int cy, BOOL bOutside)
{
    CKWFrameBuffer sample;
    if (cx < 1 || cy < 1 || sample.CreateFrameBuffer(cx, cy, 0) != 0) return sample;
    sample.ClearCol(bOutside ? 0xFFFFFFFFu : s_dwFilterGrey);
    // The smaller side decides: a 40 × 60 control gets min(30, 45) = 30.
    const int s = std::min(cx * 3 / 4, cy * 3 / 4);
    CKWGrayBitmap gb;
    CKWFrameBuffer fb;
    // When the square is too small or a buffer can't be made, the caller gets the plain
    // background.
    if (s < 1 || gb.Create(s, s) != 0 || fb.CreateFrameBuffer(s, s, 0) != 0) return sample;
    // The shape is the whole square, fully opaque, so what shows at its edges comes from the
    // filter alone.
    std::memset(gb.m_pData, 255, gb.m_dwSize);
    fb.ClearCol(bOutside ? 0xFF000000u : s_dwFilterGrey);

    _KWK_FILTER record;
    CDrawInfo::InitFilter(&record);
    // The stage goes into the first slot of a fresh record, so the other stages of the set do not
    // show in the sample.
    record.data[0] = stage;
    CKWDrawFilter filter;
    CDrawInfo::SetDrawFilter(&filter, &record, 0);
    // Room for the margins has to be made before the filter runs.
    if (bOutside) filter.ResizeBuffer(&gb, &fb);
    filter.Do(&gb, &fb);

    // The size is read back after the filter because an outside buffer may have grown. With cx 80
    // and fw 100 the left edge is (80 - 100) / 2 = -10, which cuts 10 pixels from each side.
    const LONG fw = static_cast<LONG>(fb.GetWidth()), fh = static_cast<LONG>(fb.GetHeight());
    // A result larger than the sample starts left of or above it, which
    // crops it to its middle.
    if (bOutside)
        sample.FbCopy(&fb, 0, 0, fw, fh, (cx - fw) / 2, (cy - fh) / 2, 1);
    else
        sample.FbCopy(&fb, 0, 0, fw, fh, (cx - s) / 2, (cy - s) / 2, 0);
    return sample;
}

CFilterStageDialog::CFilterStageDialog(UINT nIDTemplate, CSize sizeDlu, const char16_t* pszTitle, BOOL bOutside,
                                       QWidget* pParent)
    : CKwTemplateDialog(nIDTemplate, sizeDlu, u"Meiryo UI", 9, pParent),
      m_stSample(this),
      m_stLine(this, SS_LEFT),
      m_btPreview(this, BS_PUSHBUTTON),
      m_btOK(this, BS_DEFPUSHBUTTON),
      m_btCancel(this, BS_PUSHBUTTON),
      m_bOutside(bOutside)
{
    CDrawInfo::InitFilterData(&m_filterData);
    CDrawInfo::InitFilterData(&m_backupData);
    setWindowTitle(QString::fromUtf16(pszTitle));
    const struct { CWnd* pWnd; UINT nID; const char16_t* pszText; } items[] = {
        {&m_stSample, s_nFilterSample, nullptr},
        {&m_stLine, s_nFilterLine, nullptr},
        {&m_btPreview, s_nFilterPreview, u"プレビュー"},
        {&m_btOK, IDOK, u"OK"},
        {&m_btCancel, IDCANCEL, u"キャンセル"},
    };
    for (const auto& item : items) {
        item.pWnd->SetDlgCtrlID(static_cast<int>(item.nID));
        if (item.pszText != nullptr) item.pWnd->SetWindowText(item.pszText);
        item.pWnd->setFont(font());
    }
    m_stLine.m_nDrawFrame = 1;
    m_stLine.m_crFrame = RGB(20, 20, 20);
    for (CCptDrawButton* pButton : {&m_btPreview, &m_btOK, &m_btCancel}) {
        const UINT nID = static_cast<UINT>(pButton->GetDlgCtrlID());
        // The id is captured by value, since pButton and nID are gone when the click comes. Going
        // through the virtual OnCommand lets a derived dialog take the click first.
        pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    SetDefID(IDOK);
}

// After a derived destructor has already stopped the watching, the list is empty and this second
// call does nothing more.
CFilterStageDialog::~CFilterStageDialog() { StopWatching(); }

// The line and the cancel button both end at 131 (7 + 124 and 91 + 40), so a change to one width
// shifts the shared right edge.
void CFilterStageDialog::PlaceCommonItems(const RECT& rcSample, int yLine, int yButtons)
{
    PlaceItem(&m_stSample, rcSample);
    PlaceItem(&m_stLine, RECT{7, yLine, 7 + 124, yLine + 1});
    PlaceItem(&m_btPreview, RECT{7, yButtons, 7 + 42, yButtons + 14});
    PlaceItem(&m_btOK, RECT{55, yButtons, 55 + 34, yButtons + 14});
    PlaceItem(&m_btCancel, RECT{91, yButtons, 91 + 40, yButtons + 14});
}

void CFilterStageDialog::AddValueField(CWnd* pWnd, int32_t* pValue, const char16_t* pszUnit, EFilterLimit eLimit,
                                       bool bCombo)
{
    // The handlers keep the index, not a reference, because a later push_back may move the
    // elements of m_fields.
    const size_t nField = m_fields.size();
    m_fields.push_back({pWnd, pValue, pszUnit, eLimit, bCombo});
    QLineEdit* pLine = nullptr;
    if (bCombo) {
        // CBN_EDITCHANGE comes from the operator's typing only.
        pLine = static_cast<CComboBox*>(pWnd)->GetEditField();
        if (pLine != nullptr)
            QObject::connect(pLine, &QLineEdit::textEdited, this, [this, nField] { OnValueTyped(nField); });
    } else {
        // EN_CHANGE comes from every change of the text, the dialog's own
        // included; the updating flag tells them apart.
        pLine = qobject_cast<QLineEdit*>(static_cast<CEdit*>(pWnd)->GetField());
        if (pLine != nullptr)
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this, nField] { OnValueTyped(nField); });
    }
    if (pLine != nullptr) {
        pLine->installEventFilter(this);
        m_watched.push_back(pLine);
    }
}

void CFilterStageDialog::WatchWheel()
{
    // The search goes down through all levels, so edits inside combo boxes are found too. Those
    // already watched by AddValueField are skipped and stay in the list once.
    for (QWidget* p : findChildren<QWidget*>()) {
        if (std::find(m_watched.begin(), m_watched.end(), p) != m_watched.end()) continue;
        p->installEventFilter(this);
        m_watched.push_back(p);
    }
}

void CFilterStageDialog::StopWatching()
{
    // The flag stays set from here on, so a text change while the controls are being destroyed is
    // ignored by OnValueTyped.
    m_bUpdating = 1;
    for (QObject* p : m_watched) p->removeEventFilter(this);
    m_watched.clear();
}

void CFilterStageDialog::SetEditText(CWnd* pWnd, const CString& str)
{
    pWnd->SetWindowText(str);
    // A control that is no edit only gets its text.
    if (auto* pEdit = dynamic_cast<CEdit*>(pWnd)) {
        pEdit->SetSel(0, -1);
        pEdit->ScrollCaret();
        pEdit->DetachInputMethod();
    }
}

void CFilterStageDialog::UpdateControls()
{
    // The old flag is put back at the end rather than cleared, so a call made while updating is
    // already on does not end it early.
    const int bUpdating = m_bUpdating;
    m_bUpdating = 1;
    for (const CValueField& f : m_fields) {
        CString str;
        if (f.bCombo) {
            str.Format(u"%d°", *f.pValue);
            f.pWnd->SetWindowText(str);
        } else {
            str.Format(u"%d%s", *f.pValue, f.pszUnit);
            SetEditText(f.pWnd, str);
        }
    }
    m_bUpdating = bUpdating;
}

void CFilterStageDialog::UpdatePreview()
{
    CRect rc;
    m_stSample.GetClientRect(&rc);
    CKWFrameBuffer sample = MakeFilterSample(m_filterData, rc.Width(), rc.Height(), m_bOutside);
    m_stSample.SetBackground(RGB(128, 128, 128));
    m_stSample.ClearImage();
    if (!sample.IsBuffer()) m_stSample.SetFrameBuffer(&sample, 0);
}

// An empty text counts as 0, which a Size field stores as 1. A typed 1200 is stored as 999 while
// the box still reads 1200, until the lost focus writes the stored value back with its unit.
void CFilterStageDialog::OnValueTyped(size_t nField)
{
    if (m_bUpdating || nField >= m_fields.size()) return;
    const CValueField& f = m_fields[nField];
    // The combo box's own text follows its edit only after this notice.
    CString str;
    if (!f.bCombo)
        str = static_cast<CCptDrawEdit*>(f.pWnd)->GetText();
    else if (QLineEdit* pLine = static_cast<CComboBox*>(f.pWnd)->GetEditField())
        str = CString(reinterpret_cast<const char16_t*>(pLine->text().utf16()));
    *f.pValue = LimitFilterValue(_wtoi(str.GetString()), f.eLimit);
    UpdatePreview();
}

void CFilterStageDialog::OnPreview()
{
    if (m_pFilterCtrl == nullptr || !m_pFilterCtrl->IsCreated() || m_nIndex < 0 || m_nIndex >= 5) return;
    m_pFilterCtrl->m_filter.data[m_nIndex] = m_filterData;
    m_pFilterCtrl->ApplyFilter();
    // Tells OnCancel that the filter editor now holds something to undo.
    m_bPreviewed = 1;
}

void CFilterStageDialog::OnCancel()
{
    // One restore is enough after several previews, as the backup is never overwritten here.
    // ApplyFilter has to run again because the preview already reached the selection.
    if (m_bPreviewed && m_pFilterCtrl != nullptr && m_pFilterCtrl->IsCreated() && m_nIndex >= 0 && m_nIndex < 5) {
        m_pFilterCtrl->m_filter.data[m_nIndex] = m_backupData;
        m_pFilterCtrl->ApplyFilter();
    }
    CKwTemplateDialog::OnCancel();
}

BOOL CFilterStageDialog::OnCommand(UINT nID)
{
    if (nID == s_nFilterPreview) {
        OnPreview();
        return TRUE;
    }
    return CKwTemplateDialog::OnCommand(nID);
}

int CFilterStageDialog::FocusedField() const
{
    // The angle's inner edit (1001) has no id of its own here: the walk up
    // reaches its combo box, as the wheel takes the parent's id for it.
    for (QWidget* p = QApplication::focusWidget(); p != nullptr && p != this; p = p->parentWidget()) {
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].pWnd == p) return static_cast<int>(i);
    }
    return -1;
}

// Matches the inner edit itself, with no walk up through the parents as in FocusedField.
int CFilterStageDialog::FieldOfWidget(const QObject* pObject) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const CValueField& f = m_fields[i];
        const QObject* pInner = f.bCombo ? static_cast<QObject*>(static_cast<CComboBox*>(f.pWnd)->GetEditField())
                                         : static_cast<QObject*>(static_cast<CEdit*>(f.pWnd)->GetField());
        if (pInner == pObject) return static_cast<int>(i);
    }
    return -1;
}

BOOL CFilterStageDialog::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // A wheel without a vertical turn (a sideways scroll) steps nothing; a
    // part of a notch steps by its direction, so that a fine-scrolling
    // wheel going down never steps up.
    if (zDelta == 0) return TRUE;
    if (const int i = FocusedField(); i >= 0) *m_fields[static_cast<size_t>(i)].pValue += zDelta < 0 ? -1 : 1;
    // The limit comes after the step and covers all fields: an Amount of 999 goes to 1000 and back
    // to 999. The step is 1 however large zDelta is.
    for (const CValueField& f : m_fields) *f.pValue = LimitFilterValue(*f.pValue, f.eLimit);
    UpdateControls();
    UpdatePreview();
    return TRUE;
}

bool CFilterStageDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // EN_KILLFOCUS, CBN_KILLFOCUS: the focus went to another window; the
    // combo box's own list leaves it where it is.
    if (pEvent->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(pEvent)->reason() != Qt::PopupFocusReason &&
        FieldOfWidget(pWatched) >= 0)
        UpdateControls();
    // The wheel goes to the focused field wherever the pointer is over the
    // dialog, as the window system sends it to the focus; over the angle's
    // edit it is the dialog's alone, so the list never moves under it.
    if (pEvent->type() == QEvent::Wheel) {
        auto* pWheel = static_cast<QWheelEvent*>(pEvent);
        const QPoint q = pWheel->position().toPoint();
        // Clamping keeps the direction: 40000 cast straight to a short would become -25536 and
        // step down instead of up.
        OnMouseWheel(0, static_cast<short>(std::clamp(pWheel->angleDelta().y(), -32768, 32767)), CPoint(q.x(), q.y()));
        pWheel->accept();
        // Ends the event here, so the control under the pointer never sees the wheel; a lost focus
        // is still passed on below.
        return true;
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}
