/*
 * Plays one caption file in an embedded preview with a row of picture buttons under it.
 * OnInitDialog creates the buttons and the preview, lays them out, loads the event record and
 * hands it to the preview; clicks then pass through OnCommand to the preview's own handlers. The
 * dialog keeps no playing state: OnTimer repeatedly asks the preview which buttons apply.
 * PlaceControls serves both the first layout and later resizes, with m_bSized telling them apart.
 */
#include "tools/CptOutput/PreviewDlgV2.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>

#include <cstring>

#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/PngResource.h"
#include "platform/qt/Gdi.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrFiles.h"
#include "system/playout/ui/VyrPreviewDlg.h"

namespace {

constexpr int kPreviewW = 640, kPreviewH = 360;

// A push button drawn with its four pictures: up, down, focus, disabled.
class CPictureButton : public CButton {
public:
    // The array reference makes the compiler demand exactly four picture ids, in the order OnPaint
    // indexes them. The up picture sets the button's size; if it did not load, 56 by 28 is used so
    // that the row can still be laid out.
    CPictureButton(QWidget* pParent, UINT nID, const char16_t* pszText, const UINT (&pictures)[4])
        : CButton(pParent, BS_PUSHBUTTON)
    {
        SetDlgCtrlID(static_cast<int>(nID));
        SetWindowText(pszText);
        for (int i = 0; i < 4; ++i) LoadPngResource(pictures[i], &m_images[i]);
        setFocusPolicy(Qt::StrongFocus);
        resize(m_images[0].IsNull() ? 56 : m_images[0].GetWidth(), m_images[0].IsNull() ? 28 : m_images[0].GetHeight());
    }

protected:
    void OnPaint() override
    {
        CPaintDC dc(this);
        RECT rc;
        GetClientRect(&rc);
        // The first state that holds wins: a disabled button shows picture 3 even with the focus,
        // and a pushed one shows picture 1 rather than the focus picture 2.
        const int nIndex = !IsWindowEnabled() ? 3 : (GetState() & BST_PUSHED) ? 1 : hasFocus() ? 2 : 0;
        const CImage& image = m_images[nIndex];
        if (image.IsNull()) dc.FillSolidRect(rc, RGB(72, 72, 72));
        else image.Draw(dc, 0, 0, rc.right, rc.bottom);
    }

private:
    CImage m_images[4];
};

struct CButtonDef {
    UINT nID;
    const char16_t* pszText;
    UINT pictures[4];
};
constexpr CButtonDef s_buttons[] = {
    {CPreviewDlgV2::IDC_TOP, u"TOP", {20510, 20511, 20512, 20509}},
    {CPreviewDlgV2::IDC_TAKE, u"TAKE", {20506, 20507, 20508, 20505}},
    {CPreviewDlgV2::IDC_STOP, u"STOP", {20502, 20503, 20504, 20501}},
    {CPreviewDlgV2::IDC_CLEAR, u"CLEAR", {20497, 20498, 20499, 20500}},
    {CPreviewDlgV2::IDC_PAUSE, u"PAUSE", {24001, 24002, 24003, 24004}},
    {CPreviewDlgV2::IDC_START, u"START", {24005, 24006, 24007, 24008}},
    {CPreviewDlgV2::IDC_CHANGE, u"CHANGE", {24009, 24010, 24011, 24012}},
    {CPreviewDlgV2::IDC_RESET, u"RESET", {24013, 24014, 24015, 24016}},
};

} // namespace

CPreviewDlgV2::CPreviewDlgV2(const CString& strSrc, DWORD dwColor, QWidget* pParent)
    : CKwTemplateDialog(139, CSize(20, 20), u"Meiryo UI", 9, pParent), m_strSrc(strSrc), m_dwColor(dwColor)
{
    setWindowTitle(QString::fromUtf16(u"プレビュー"));
    m_bResizableHost = true;
    // The timer is only connected here. OnInitDialog starts it, because OnTimer uses the preview
    // and the buttons created there.
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CPreviewDlgV2::~CPreviewDlgV2()
{
    // The filter sits on the application, not on this dialog, so it is taken off before the
    // dialog's members go.
    qApp->removeEventFilter(this);
    m_timer.stop();
}

BOOL CPreviewDlgV2::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    // 1.
    for (const CButtonDef& def : s_buttons) {
        auto* pButton = new CPictureButton(this, def.nID, def.pszText, def.pictures);
        const UINT nID = def.nID;
        pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    auto* pCount = new CCptDrawStatic(this, SS_LEFT);
    pCount->SetDlgCtrlID(IDC_TAKECOUNT);
    pCount->SetWindowText(u"テイク回数：");
    pCount->setFont(font());
    pCount->resize(120, 16);

    // 2.
    m_pPreview = new CVyrPreviewDlg(this);
    m_pPreview->InsCreate2(0, this, 0, POINT{0, 0}, SIZE{kPreviewW, kPreviewH}, 0, 0, 0, 0, 0, 0);
    // Colour 0 leaves the preview's background as it is. The top byte is ignored in the test and
    // set to 0xFF for the fill, so 0x00FF0000 fills with 0xFFFF0000.
    if ((m_dwColor & 0xFFFFFF) != 0) {
        CKWFrameBuffer fb(kPreviewW, kPreviewH, 0);
        fb.ClearCol(m_dwColor | 0xFF000000u);
        m_pPreview->ChangeBGImage(&fb);
    }

    // 3. One row of buttons under the preview.
    PlaceControls();
    // STOP is the rightmost control after PlaceControls, so its right edge plus 5 is the width of
    // the row. m_bSized is set only after the size is fixed, so the layout above leaves the
    // preview at the size it was created with.
    const int nWidth = std::max(m_pPreview->width(), Item(IDC_STOP)->x() + Item(IDC_STOP)->width() + 5);
    resize(nWidth, m_pPreview->height() + Item(IDC_TOP)->height() + 10);
    setMinimumSize(size());
    m_bSized = true;

    // Enter and Escape stop here, whichever control has the focus.
    qApp->installEventFilter(this);

    // 4.
    VYR_EVENT_INFO_W event;
    std::memset(&event, 0, sizeof event);
    // When the record cannot be read, the closing waits for the event loop, after this function
    // has returned, and the button timer is not started.
    if (CVyrFiles::LoadEventInfo(m_strSrc.GetString(), &event) != 1) {
        QTimer::singleShot(0, this, [this] { EndDialog(IDOK); });
        return TRUE;
    }
    CString strCount;
    strCount.Format(u"テイク回数：%d", CVyrFiles::CalcEventInfoTakeCount(&event, 1));
    pCount->SetWindowText(strCount);
    m_pPreview->ChangeOA(&event, m_strSrc.GetString());
    m_timer.start(1000);
    return TRUE;
}

void CPreviewDlgV2::PlaceControls()
{
    if (m_pPreview == nullptr) return;
    CWnd* pCount = Item(IDC_TAKECOUNT);
    const int nButtonH = Item(IDC_TOP)->height();
    if (m_bSized) {
        // The embedded preview keeps 16:9 itself; it is given the widest
        // picture the room holds.
        const int nRoomH = std::max(kPreviewH, height() - nButtonH - 10);
        // The width is the smaller of the dialog's own and what the height allows, but at least
        // 640. A dialog of 1000 by 700 with buttons 28 high leaves 662 in height, which would
        // allow a width of 1176; 1000 is less, so the preview becomes 1000 by 562.
        const int nPrvW = std::max(kPreviewW, std::min(width(), nRoomH * 16 / 9));
        m_pPreview->resize(nPrvW, nPrvW * 9 / 16);
    }
    const int y = m_pPreview->height() + 5;
    int x = 5;
    const auto place = [&](UINT nID, int nGap) {
        CWnd* p = Item(nID);
        x += nGap;
        p->move(x, y);
        x += p->width();
    };
    place(IDC_TOP, 0);
    place(IDC_TAKE, 5);
    place(IDC_CLEAR, 5);
    place(IDC_PAUSE, 5);
    // START takes PAUSE's place and adds no width to the row. Created later, it lies on top, and
    // OnTimer hides it while it does not apply, which uncovers PAUSE.
    Item(IDC_START)->move(Item(IDC_PAUSE)->pos());
    place(IDC_CHANGE, 10);
    place(IDC_RESET, 5);
    pCount->move(x + 15, y + 10);
    // STOP keeps its place of the template, beside the row's end.
    Item(IDC_STOP)->move(pCount->x() + pCount->width() + 5, y);
}

void CPreviewDlgV2::resizeEvent(QResizeEvent* pEvent)
{
    CKwTemplateDialog::resizeEvent(pEvent);
    PlaceControls();
}

void CPreviewDlgV2::OnTimer()
{
    // Stopped here and restarted at the end, so the 50 ms count from the end of the work and ticks
    // do not overlap.
    m_timer.stop();
    const struct { UINT nID; int bEnable; } states[] = {
        {IDC_TOP, m_pPreview->GetEnableButtonTop()},     {IDC_TAKE, m_pPreview->GetEnableButtonTake()},
        {IDC_STOP, m_pPreview->GetEnableButtonStop()},   {IDC_CLEAR, m_pPreview->GetEnableButtonClear()},
        // A pause can be started, or the paused caption started again.
        {IDC_PAUSE, m_pPreview->GetEnableButtonPauseStart()}, {IDC_START, m_pPreview->GetEnableButtonPauseStop()},
    };
    for (const auto& s : states) {
        CWnd* p = Item(s.nID);
        // EnableWindow is called only on a difference, so an unchanged button is left alone at
        // each tick.
        if ((p->IsWindowEnabled() != FALSE) != (s.bEnable != 0)) p->EnableWindow(s.bEnable ? TRUE : FALSE);
        if (s.nID == IDC_START) p->setVisible(s.bEnable != 0);
    }
    m_timer.start(50);
}

BOOL CPreviewDlgV2::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_TOP: m_pPreview->OnBnClickedPrvBtnTop(); return TRUE;
    case IDC_TAKE: m_pPreview->OnBnClickedPrvBtnTake(); return TRUE;
    case IDC_STOP: m_pPreview->OnBnClickedPrvBtnStop(); return TRUE;
    case IDC_CLEAR: m_pPreview->OnBnClickedPrvBtnClear(); return TRUE;
    case IDC_PAUSE:
    case IDC_START: m_pPreview->OnBnClickedPrvBtnPause(); return TRUE;
    case IDC_CHANGE: OnBnClickedChange(); return TRUE;
    // RESET sets background colour 0, not the colour the dialog was opened with.
    case IDC_RESET: m_pPreview->ChangeBGColor(0); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CPreviewDlgV2::OnBnClickedChange()
{
    QFileDialog dialog(this, QString(), QString(), QStringLiteral("Targa Files (*.tga)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("tga"));
    dialog.selectFile(QStringLiteral("*.tga"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const std::u16string strPath = dialog.selectedFiles().front().toStdU16String();
    m_pPreview->ChangeBGImage(strPath.c_str());
}

void CPreviewDlgV2::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, RGB(0x68, 0x68, 0x68));
}

bool CPreviewDlgV2::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type type = pEvent->type();
    // Both event types carry a QKeyEvent, which is what makes the cast below valid.
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
    if (nKey != Qt::Key_Return && nKey != Qt::Key_Enter && nKey != Qt::Key_Escape) return false;
    auto* pWidget = qobject_cast<QWidget*>(pWatched);
    // isAncestorOf holds only within one window, so the file dialog opened by CHANGE keeps its own
    // Enter and Escape.
    if (pWidget == nullptr || (pWidget != this && !isAncestorOf(pWidget) && pWidget != window())) return false;
    pEvent->accept();
    return true;
}
