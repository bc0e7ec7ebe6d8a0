#include "editor/tools/TextureDialog.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "editor/app/AppStatics.h"
#include "editor/controls/BrushPreviewStatic.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawSliderCtl.h"
#include "editor/styles/StyleFill.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT IDC_TEX_PREVIEW = 5101;
constexpr UINT IDC_TEX_SOURCE = 5103;
constexpr UINT IDC_TEX_CHOOSE = 5104;
constexpr UINT IDC_TEX_PLACEMENT = 5118;
constexpr int s_nTexVkUp = 0x26;
constexpr int s_nTexVkDown = 0x28;
constexpr DWORD kTexShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// One row per shift: label, slider and edit ids follow each other.
const struct {
    UINT nLabelID;
    const char16_t* pszLabel;
    int nLow, nHigh, nPage, nTic;
} s_textureRows[CTextureDialog::ValueCount] = {
    {5105, u"色相 : ", -180, 180, 18, 36},
    {5108, u"彩度 : ", -100, 100, 10, 20},
    {5111, u"明度 : ", -100, 100, 10, 20},
    {5114, u"キー : ", -100, 100, 10, 20},
};

const char16_t* const s_pszPlacements[] = {
    u"センター", u"タイル", u"フィット", u"3D横フィット", u"3D縦フィット",
    u"3D横上フィット", u"3D縦左フィット", u"3D横下フィット", u"3D縦右フィット",
};
constexpr int s_nPlacements2D = 3;

} // namespace

CTextureDialog::CTextureDialog(const _KWK_BRUSH* pBrush, QWidget* pParent)
    : CKwTemplateDialog(249, CSize(252, 120), u"Meiryo UI", 9, pParent)
{
    SetCtlColorHandler(OnDialogStaticCtlColor);
    if (pBrush != nullptr)
        std::memcpy(&m_brWork, pBrush, sizeof m_brWork);
    else
        CDrawInfo::InitBrush(&m_brWork, 0);
    m_brWork.nKind = 1;
    setWindowTitle(QStringLiteral("テクスチャ"));
}

CTextureDialog::~CTextureDialog()
{
    m_bUpdating = 1;
    for (QWidget* p : findChildren<QWidget*>()) p->removeEventFilter(this);
}

int32_t& CTextureDialog::Value(int nValue)
{
    int32_t* fields[ValueCount] = {&m_brWork.nTextureHsbH, &m_brWork.nTextureHsbS, &m_brWork.nTextureHsbB,
                                   &m_brWork.nTextureKey};
    return *fields[nValue];
}

int CTextureDialog::ValueLow(int nValue) { return s_textureRows[nValue].nLow; }
int CTextureDialog::ValueHigh(int nValue) { return s_textureRows[nValue].nHigh; }

CBrushPreviewStatic& CTextureDialog::Preview() const { return *m_pPreview; }
CCptDrawEdit& CTextureDialog::PictureEdit() const
{
    return *static_cast<CCptDrawEdit*>(GetDlgItem(static_cast<int>(IDC_TEX_SOURCE)));
}
CCptDrawSliderCtl& CTextureDialog::Slider(int nValue) const { return *m_pSliders[nValue]; }
CCptDrawEdit& CTextureDialog::ValueEdit(int nValue) const
{
    return *static_cast<CCptDrawEdit*>(GetDlgItem(static_cast<int>(s_textureRows[nValue].nLabelID + 2)));
}
CCptDrawComboBox& CTextureDialog::PlacementList() const
{
    return *static_cast<CCptDrawComboBox*>(GetDlgItem(static_cast<int>(IDC_TEX_PLACEMENT)));
}

BOOL CTextureDialog::OnInitDialog()
{
    m_bUpdating = 1;
    std::vector<KwDlgItem> items = {
        {5102, u"STATIC", u"画像 : ", WS_CHILD | WS_VISIBLE | SS_RIGHT, 72, 9, 32, 10},
        {IDC_TEX_SOURCE, u"EDIT", nullptr, kTexShown | ES_AUTOHSCROLL | ES_READONLY, 106, 7, 120, 12},
        {IDC_TEX_CHOOSE, u"BUTTON", u"...", kTexShown | BS_PUSHBUTTON, 229, 7, 16, 12},
    };
    for (int v = 0; v < ValueCount; ++v) {
        const int y = 23 + 14 * v;
        const UINT nID = s_textureRows[v].nLabelID;
        items.push_back({nID, u"STATIC", s_textureRows[v].pszLabel, WS_CHILD | WS_VISIBLE | SS_RIGHT, 72, y + 2, 32, 10});
        items.push_back({nID + 2, u"EDIT", nullptr, kTexShown | ES_AUTOHSCROLL, 209, y, 36, 12});
    }
    items.push_back({5117, u"STATIC", u"モード : ", WS_CHILD | WS_VISIBLE | SS_RIGHT, 72, 81, 32, 10});
    items.push_back({IDC_TEX_PLACEMENT, u"COMBOBOX", nullptr, kTexShown | CBS_DROPDOWNLIST, 106, 79, 139, 120});
    items.push_back({IDOK, u"BUTTON", u"OK", kTexShown | BS_DEFPUSHBUTTON, 141, 99, 50, 14});
    items.push_back({IDCANCEL, u"BUTTON", u"キャンセル", kTexShown | BS_PUSHBUTTON, 195, 99, 50, 14});
    CreateItems(items);

    m_pPreview = std::make_unique<CBrushPreviewStatic>(this);
    m_pPreview->SetDlgCtrlID(static_cast<int>(IDC_TEX_PREVIEW));
    PlaceItem(m_pPreview.get(), RECT{7, 7, 67, 91});
    m_pPreview->show();

    for (int v = 0; v < ValueCount; ++v) {
        const auto& row = s_textureRows[v];
        auto& pSlider = m_pSliders[v];
        pSlider = std::make_unique<CCptDrawSliderCtl>(this);
        pSlider->SetDlgCtrlID(static_cast<int>(row.nLabelID + 1));
        PlaceItem(pSlider.get(), RECT{106, 22 + 14 * v, 206, 36 + 14 * v});
        pSlider->SetRange(row.nLow, row.nHigh);
        pSlider->SetPageSize(row.nPage);
        pSlider->SetTicFreq(row.nTic);
        pSlider->SetPos(Value(v));
        pSlider->SetNotifyHandler([this, p = pSlider.get()](CWnd*, UINT nCode) { OnHScroll(nCode, p); });
        pSlider->show();

        CCptDrawEdit& ed = ValueEdit(v);
        if (auto* pLine = qobject_cast<QLineEdit*>(ed.GetField())) {
            pLine->setMaxLength(4);
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this, v] { OnValueEdit(v); });
        }
        ed.SetInt(Value(v));
    }

    CCptDrawComboBox& list = PlacementList();
    const int nPlacements = g_nEnable3DSupport != 0 ? static_cast<int>(std::size(s_pszPlacements)) : s_nPlacements2D;
    for (int i = 0; i < nPlacements; ++i) list.AddString(s_pszPlacements[i]);
    // A placement the list does not offer shows no selection and is kept.
    list.SetCurSel(m_brWork.nTextureType >= 0 && m_brWork.nTextureType < nPlacements ? m_brWork.nTextureType : -1);
    list.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnPlacement();
    });

    ShowPictureSource();
    for (QWidget* p : findChildren<QWidget*>()) p->installEventFilter(this);
    SetDefID(IDOK);
    m_bUpdating = 0;
    ShowPreview();
    return TRUE;
}

BOOL CTextureDialog::OnCommand(UINT nID)
{
    if (nID == IDC_TEX_CHOOSE) {
        OnChoosePicture();
        return TRUE;
    }
    return CKwTemplateDialog::OnCommand(nID);
}

void CTextureDialog::OnValueEdit(int nValue)
{
    if (m_bUpdating != 0) return;
    const int n = std::clamp(_wtoi(ValueEdit(nValue).GetWindowText().GetString()), ValueLow(nValue), ValueHigh(nValue));
    if (n == Value(nValue)) return;
    Value(nValue) = n;
    ShowPreview();
    if (Slider(nValue).GetPos() != n) Slider(nValue).SetPos(n);
}

void CTextureDialog::OnHScroll(UINT, CCptDrawSliderCtl* pSlider)
{
    for (int v = 0; v < ValueCount; ++v)
        if (pSlider == m_pSliders[v].get()) ValueEdit(v).SetInt(pSlider->GetPos());
}

void CTextureDialog::OnPlacement()
{
    const int nSel = PlacementList().GetCurSel();
    if (nSel < 0) return;
    m_brWork.nTextureType = nSel;
    ShowPreview();
}

void CTextureDialog::OnChoosePicture()
{
    CString strPath(m_brWork.szTextureFile);
    const bool bHadPath = m_brWork.szTextureFile[0] != u'\0';
    const bool bHadCash = m_brWork.szCashName[0] != u'\0';
    if (!OpenTextureFileDialog(strPath, m_b3DLayer)) return;
    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    CString strCash;
    // The forced copy's id is kept: with the cache's own mode off, a second
    // plain request would answer empty and leave the picture linked.
    if ((bHadPath && bHadCash) || (!bHadPath && g_nPictureCashMode != 0)) strCash = pCash->AppendFileCompel(strPath);
    if (strCash.IsEmpty()) strCash = pCash->AppendFile(strPath);
    CopyBrushField(m_brWork.szTextureFile, strPath);
    CopyBrushField(m_brWork.szCashName, strCash);
    ShowPictureSource();
    ShowPreview();
}

BOOL CTextureDialog::PreTranslateMessage(MSG* pMsg)
{
    // Up and Down in the four edits belong to the edits' own watch, never
    // to the frame's accelerators.
    if (pMsg != nullptr && pMsg->message == WM_KEYDOWN && FocusedValue() >= 0 &&
        (pMsg->wParam == static_cast<WPARAM>(s_nTexVkUp) || pMsg->wParam == static_cast<WPARAM>(s_nTexVkDown)))
        return KW_KEY_TO_CONTROL;
    return FALSE;
}

BOOL CTextureDialog::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (const int v = FocusedValue(); v >= 0 && zDelta != 0) StepValue(v, zDelta > 0 ? 1 : -1);
    return FALSE;
}

bool CTextureDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (m_bUpdating == 0) {
        if (pEvent->type() == QEvent::KeyPress) {
            auto* pKey = static_cast<QKeyEvent*>(pEvent);
            const int v = FocusedValue();
            if (v >= 0 && pWatched == ValueEdit(v).GetField() && (pKey->key() == Qt::Key_Up || pKey->key() == Qt::Key_Down)) {
                StepValue(v, pKey->key() == Qt::Key_Up ? 1 : -1);
                pKey->accept();
                return true;
            }
        } else if (pEvent->type() == QEvent::Wheel && FocusedValue() >= 0) {
            // Taken where it first arrives, so that its way up through the
            // parents does not step the value again.
            auto* pWheel = static_cast<QWheelEvent*>(pEvent);
            const QPoint q = pWheel->globalPosition().toPoint();
            OnMouseWheel(0, static_cast<short>(std::clamp(pWheel->angleDelta().y(), -32768, 32767)), CPoint(q.x(), q.y()));
            return true;
        }
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}

int CTextureDialog::FocusedValue() const
{
    const QWidget* pFocus = QApplication::focusWidget();
    if (pFocus == nullptr) return -1;
    for (int v = 0; v < ValueCount; ++v)
        if (pFocus == ValueEdit(v).GetField() || pFocus == &ValueEdit(v)) return v;
    return -1;
}

void CTextureDialog::StepValue(int nValue, int nStep)
{
    const int n = Value(nValue) + nStep;
    if (n < ValueLow(nValue) || n > ValueHigh(nValue)) return;
    ValueEdit(nValue).SetInt(n);
}

void CTextureDialog::ShowPictureSource()
{
    // The source only shows: a linked path is not edited here either.
    PictureEdit().SetPictureSource(CString(m_brWork.szTextureFile), CString(m_brWork.szCashName));
    PictureEdit().SetReadOnly(TRUE);
}

void CTextureDialog::ShowPreview()
{
    if (m_pPreview != nullptr) m_pPreview->SetBrush(&m_brWork);
}
