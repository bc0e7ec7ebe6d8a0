/*
 * Shows and edits the file and delay of 99 sound takes, with the sound object as the store and the
 * table as a view of it. RebuildTable fills the table from the object when the panel is shown;
 * after that the handlers work on the focused row and write both its cells and the object. A
 * change of row makes OnRowChanged load the delay edit, and a change in that edit runs
 * OnDelayChange in the other direction. Handlers that change the sound finish with SendChanged,
 * which messages the main dialog. Delays and lengths are held at twice the frame number shown.
 */
#include "windows3d/Lumora3DMotionEditorRUi/SoundPropDlg.h"

#include <QResizeEvent>
#include <QShowEvent>

#include <algorithm>

#include "editor/controls/CptDrawFileDialog.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/Gdi.h"
#include "scene3d/Lumora3DCommon/Vyr3DSound.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/uikit/EditorCtlColor.h"

namespace {

constexpr COLORREF kTableBack = 0x4B4B4B;
constexpr COLORREF kTableText = 0xFFFFFF;
constexpr COLORREF kGridLine = 0x808080;
constexpr COLORREF kSelectedBack = RGB(0, 120, 215);
const char16_t* const kNoFile = u"no file";

CString Number(int n)
{
    CString str;
    str.Format(u"%d", n);
    return str;
}

// The length is cut to a whole number before it is halved, so 91.7 becomes 91 and then 45 frames.
CString LengthText(CVyr3D_Sound* pSound, int nTake) { return Number(static_cast<int>(pSound->GetSoundLength(nTake)) / 2); }

} // namespace

CString SoundFileColumnText(const CString& strPath)
{
    const int nBack = strPath.ReverseFind(u'\\');
    const int nSlash = strPath.ReverseFind(u'/');
    // ReverseFind gives -1 for an absent separator, so the larger result is the last one present.
    // "C:\snd\a.wav" has it at 6 and gives "a.wav"; "C:\a.wav" has it at 2 and gives "no file", as
    // do a bare name and a path that ends in a separator.
    const int nAt = std::max(nBack, nSlash);
    const CString strName = nAt > 2 ? strPath.Mid(nAt + 1) : CString();
    return strName.IsEmpty() ? CString(kNoFile) : strName;
}

// ---------------------------------------------------------------- table

CSoundTakeListCtrl::CSoundTakeListCtrl(QWidget* pParent)
    : CListCtrl(pParent, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS)
{
    SetDlgCtrlID(6048);
}

int CSoundTakeListCtrl::GetFocusedItem() const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemState(i, LVIS_FOCUSED)) return i;
    return -1;
}

void CSoundTakeListCtrl::OnClientPaint(CDC& dc)
{
    dc.FillSolidRect(CRect(0, 0, dc.GetWidth(), dc.GetHeight()), GetBkColor());
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    const int nColumns = pHeader ? pHeader->GetItemCount() : 0;
    dc.SelectFont(font());
    dc.SetBkMode(TRANSPARENT);
    // nTop stays -1 until a row is painted; together with nBottom it then bounds the column lines.
    // nRight, the sum of the column widths, is the length of the row lines.
    int nTop = -1, nBottom = 0, nRight = 0;
    for (int c = 0; c < nColumns; ++c) nRight += GetColumnWidth(c);
    for (int i = GetTopIndex(); i < GetItemCount(); ++i) {
        RECT rc;
        GetItemRect(i, &rc);
        if (rc.top >= dc.GetHeight()) break;
        if (nTop < 0) nTop = rc.top;
        nBottom = rc.bottom;
        const bool bSelected = GetItemState(i, LVIS_SELECTED) != 0;
        dc.FillSolidRect(rc, bSelected ? kSelectedBack : kTableBack);
        dc.SetTextColor(kTableText);
        int x = rc.left;
        for (int c = 0; c < nColumns; ++c) {
            const int w = GetColumnWidth(c);
            // Only the format is asked for, so the cells follow the alignment given to
            // InsertColumn. Whatever is neither right nor centred is drawn left.
            HDITEMW hdi{HDI_FORMAT, 0, nullptr, 0, 0};
            pHeader->GetItem(c, &hdi);
            const UINT nAlign = (hdi.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT
                                : (hdi.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER : 0u;
            // A 64 pixel column starting at 36 keeps its text between 38 and 97, clear of the line
            // at 99. A column of zero width would give an inverted rectangle, so it gets no text.
            RECT rt{x + 2, rc.top, x + w - 3, rc.bottom};
            if (w > 0) dc.DrawText(GetItemText(i, c), &rt, nAlign | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            x += w;
        }
        dc.FillSolidRect(rc.left, rc.bottom - 1, nRight, 1, kGridLine);
    }
    if (nTop < 0) return;
    int x = 0;
    for (int c = 0; c < nColumns; ++c) {
        x += GetColumnWidth(c);
        dc.FillSolidRect(x - 1, nTop, 1, nBottom - nTop, kGridLine);
    }
}

// ---------------------------------------------------------------- panel

CSoundObjectPropDlg::CSoundObjectPropDlg(QWidget* pParent)
    : CPropDialog(6032, CSize(221, 279), pParent), m_list(this), m_editDelay(this, nullptr), m_stcDelay(this, nullptr), m_btnFile(this),
      m_btnDelete(this)
{
    m_btnFile.setGeometry(4, 4, 72, 22);
    m_btnFile.SetDlgCtrlID(6049);
    m_btnFile.SetWindowText(u"ﾌｧｲﾙ...");
    m_btnDelete.setGeometry(80, 4, 52, 22);
    m_btnDelete.SetDlgCtrlID(6050);
    m_btnDelete.SetWindowText(u"削除");
    m_stcDelay.setGeometry(142, 8, 40, 16);
    m_stcDelay.SetWindowText(u"delay:");
    m_editDelay.setGeometry(184, 5, 64, 20);
    m_editDelay.SetDlgCtrlID(6052);
    m_list.setGeometry(4, 32, 420, 300);
    m_btnFile.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnFile();
    });
    m_btnDelete.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnDelete();
    });
    m_list.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == LVN_ITEMCHANGED) OnRowChanged();
    });
    // Unlike WatchEditTyped, this watch also reports text set by the program, which is why
    // OnRowChanged disables the edit while filling it.
    WatchEditChange(m_editDelay, this, [this] { OnDelayChange(); });
}

CSoundObjectPropDlg::~CSoundObjectPropDlg() { m_nInitialised = 0; }

BOOL CSoundObjectPropDlg::OnInitDialog()
{
    CPropDialog::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.SetBkColor(kTableBack);
    // Column 0 has no width and gets empty text; the visible data sit in columns 1 to 4, the
    // indexes RebuildTable and the handlers write to.
    const struct { const char16_t* pszTitle; int nWidth; int nFormat; } columns[] = {
        {u"", 0, LVCFMT_RIGHT},        {u"No", 36, LVCFMT_CENTER},        {u"Delay", 64, LVCFMT_RIGHT},
        {u"Wave File", 160, LVCFMT_LEFT}, {u"time(frame)", 84, LVCFMT_RIGHT},
    };
    for (int c = 0; c < 5; ++c) m_list.InsertColumn(c, CString(columns[c].pszTitle), columns[c].nFormat, columns[c].nWidth);
    // resizeEvent uses this position as its margins, so it is saved before the flag lets that
    // handler move the list.
    m_nListX = m_list.x();
    m_nListY = m_list.y();
    m_nInitialised = 1;
    return TRUE;
}

void CSoundObjectPropDlg::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, EditorCtlColor(&dc, this, 4));
}

// The cast gives null for null or for another kind of object. The table itself is not touched
// here; it follows at the next RebuildTable.
void CSoundObjectPropDlg::SetObject(CVyr3DObject* pObject) { m_pSound = dynamic_cast<CVyr3D_Sound*>(pObject); }

void CSoundObjectPropDlg::showEvent(QShowEvent* pEvent)
{
    CPropDialog::showEvent(pEvent);
    RebuildTable();
}

void CSoundObjectPropDlg::resizeEvent(QResizeEvent* pEvent)
{
    CPropDialog::resizeEvent(pEvent);
    if (!m_nInitialised) return;
    // The left margin is repeated on the right and at the bottom: with the list at 4, 32 a panel
    // of 300 by 400 gives it 292 by 364. The lower limit of 0 keeps a very small panel from asking
    // for a negative size.
    m_list.setGeometry(m_nListX, m_nListY, std::max(0, width() - 2 * m_nListX), std::max(0, height() - m_nListY - m_nListX));
}

void CSoundObjectPropDlg::RebuildTable()
{
    m_list.DeleteAllItems();
    if (!m_pSound) return;
    for (int n = 0; n < kTakeRows; ++n) {
        m_list.InsertItem(n, CString());
        m_list.SetItemText(n, 1, Number(n + 1));
        m_list.SetItemText(n, 2, Number(static_cast<int>(m_pSound->GetSoundDelay(n) * 0.5)));
        char16_t szPath[CVyr3D_Sound::kPathUnits] = {};
        m_pSound->GetSoundPath(n, szPath, CVyr3D_Sound::kPathUnits);
        m_list.SetItemText(n, 3, SoundFileColumnText(CString(szPath)));
        m_list.SetItemText(n, 4, LengthText(m_pSound, n));
    }
    // Painting highlights the selected row but the handlers act on the focused one, so both states
    // are set together. The item change then brings the first take's delay into the edit through
    // OnRowChanged.
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CSoundObjectPropDlg::SendChanged()
{
    SendEditorMessage(this, CWndMessengerIF::kRoleMainDialog, kMEditorRefreshReread, 0);
}

void CSoundObjectPropDlg::OnFile()
{
    const int n = m_list.GetFocusedItem();
    if (!m_pSound || n < 0 || n >= kTakeRows) return;
    CCptDrawFileDialog dlg(TRUE, CString(), CString(), OFN_HIDEREADONLY, CString(u" (*.wav)|*.wav||"), this);
    dlg.SetInitialDir(CString());
    if (dlg.DoModal() != IDOK) return;
    const CString strPath = dlg.GetPathName();
    m_list.SetItemText(n, 3, SoundFileColumnText(strPath));
    m_pSound->SetSoundPath(n, strPath.GetString());
    // The new file has to be loaded before its length is read for column 4. A cancelled dialog has
    // already returned, with the take unchanged.
    m_pSound->ReloadSounds();
    m_list.SetItemText(n, 4, LengthText(m_pSound, n));
    SendChanged();
}

void CSoundObjectPropDlg::OnDelete()
{
    const int n = m_list.GetFocusedItem();
    if (!m_pSound || n < 0 || n >= kTakeRows) return;
    m_pSound->SetSoundPath(n, u"");
    m_list.SetItemText(n, 3, CString(kNoFile));
    SendChanged();
}

void CSoundObjectPropDlg::OnRowChanged()
{
    const int n = m_list.GetFocusedItem();
    if (!m_pSound || n < 0 || n >= kTakeRows) return;
    // OnDelayChange ignores a disabled edit, so showing another take's delay does not write it
    // back or report a change. Without this, a stored 25 would show as 12 and be written back as
    // 24.
    m_editDelay.EnableWindow(FALSE);
    m_editDelay.SetWindowText(Number(static_cast<int>(m_pSound->GetSoundDelay(n) * 0.5)));
    m_editDelay.EnableWindow(TRUE);
}

void CSoundObjectPropDlg::OnDelayChange()
{
    if (!m_editDelay.IsWindowEnabled()) return;
    const int n = m_list.GetFocusedItem();
    if (!m_pSound || n < 0 || n >= kTakeRows) return;
    const CString strText = m_editDelay.GetWindowText();
    m_list.SetItemText(n, 2, strText);
    // _wtoi reads the leading integer and gives 0 where there is none: "15" stores 30, an empty
    // field stores 0. The table cell keeps the text as typed.
    m_pSound->SetSoundDelay(n, static_cast<float>(_wtoi(strText.GetString())) * 2.0f);
    SendChanged();
}
