#include "editor/scenestore/QvsListDialog.h"

#include <QEvent>
#include <QTimer>

#include <cmath>
#include <cstring>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/styles/EffectDialog.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/DocView.h"
#include "system/base/VyrFiles.h"

namespace {

constexpr UINT IDC_QVSLIST_PICTURE = 2601;
constexpr UINT IDC_QVSLIST_LABEL = 2651;
constexpr UINT IDC_QVSLIST_PAGE = 2701;
constexpr COLORREF kQvsListDark = RGB(40, 40, 40);
constexpr COLORREF kQvsListSelected = RGB(50, 110, 180);
constexpr DWORD kQvsListShown = WS_CHILD | WS_VISIBLE;

} // namespace

CQvsListDialog::CQvsListDialog(QWidget* pParent) : CKwTemplateDialog(221, CSize(400, 300), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QStringLiteral("QVSリスト"));
}

CQvsListDialog::~CQvsListDialog() = default;

CImageStatic& CQvsListDialog::Picture(int nCell) const { return *m_pPictures[static_cast<size_t>(nCell)]; }

CCptDrawStatic& CQvsListDialog::Label(int nCell) const
{
    return DlgItemOf<CCptDrawStatic>(*this, IDC_QVSLIST_LABEL + UINT(nCell));
}

CCptDrawButton& CQvsListDialog::PageButton(int nPage) const
{
    return DlgItemOf<CCptDrawButton>(*this, IDC_QVSLIST_PAGE + UINT(nPage));
}

BOOL CQvsListDialog::OnInitDialog()
{
    std::vector<KwDlgItem> items;
    for (int k = 0; k < QVS_LIST_CELLS; ++k)
        items.push_back({IDC_QVSLIST_LABEL + UINT(k), u"STATIC", nullptr, kQvsListShown | SS_NOTIFY, 0, 0, 1, 1});
    for (int p = 0; p < QVS_LIST_PAGES; ++p)
        items.push_back({IDC_QVSLIST_PAGE + UINT(p), u"BUTTON", nullptr, kQvsListShown | BS_PUSHBUTTON, 0, 0, 1, 1});
    items.push_back({IDOK, u"BUTTON", u"OK", kQvsListShown | BS_DEFPUSHBUTTON, 0, 0, 1, 1});
    items.push_back({IDCANCEL, u"BUTTON", u"キャンセル", kQvsListShown | BS_PUSHBUTTON, 0, 0, 1, 1});
    CreateItems(items);
    // The picture cells are the preview control, which loads on its own
    // thread; the dialog owns them as children.
    for (int k = 0; k < QVS_LIST_CELLS; ++k) {
        auto* pPicture = new CImageStatic(this);
        pPicture->SetDlgCtrlID(static_cast<int>(IDC_QVSLIST_PICTURE + UINT(k)));
        m_pPictures[static_cast<size_t>(k)] = pPicture;
        pPicture->SetBackground(kQvsListDark);
        pPicture->SetHoldOption(1, 0);
        pPicture->installEventFilter(this);
        pPicture->show();
        Label(k).m_crBack = kQvsListDark;
        Label(k).SetNotifyHandler([this, k](CWnd*, UINT nCode) {
            if (nCode == STN_CLICKED) OnCell(k);
            else if (nCode == STN_DBLCLK) {
                OnCell(k);
                OnCommand(IDOK);
            }
        });
    }
    Layout();
    SetDefID(IDOK);

    for (int p = 0; p < QVS_LIST_PAGES; ++p) {
        CString strLetter;
        int nFirst = 0;
        CCptDrawButton& button = PageButton(p);
        if (PageStart(p, strLetter, nFirst)) {
            CString str;
            str.Format(u"%s - %s%03d", m_strPageLabel[size_t(p)].GetString(), strLetter.GetString(), nFirst + 49);
            button.SetWindowText(str);
            button.EnableWindow(TRUE);
        } else {
            button.SetWindowText(CString());
            button.EnableWindow(FALSE);
        }
    }
    // As clicks, so that the dialog is on screen before the page loads.
    const int nPage = m_nInitPage, nCell = m_nInitCell;
    QTimer::singleShot(0, this, [this, nPage, nCell] {
        OnCommand(IDC_QVSLIST_PAGE + UINT(nPage));
        if (nCell >= 0 && nCell < QVS_LIST_CELLS) OnCell(nCell);
    });
    return TRUE;
}

void CQvsListDialog::Layout()
{
    const int gx = g_nMarginX, gy = g_nMarginY, u = g_nRowHeight, e = g_nBorderX;
    const int lh = u - e, ph = 2 * lh;
    const int pw = static_cast<int>(std::lround(ph * 16.0 / 9.0));
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < 10; ++i) {
            const int k = r * 10 + i;
            const int x = 2 * gx + i * (gx + pw), y = 2 * gy + r * (gy + lh + ph);
            Picture(k).setGeometry(x, y, pw, ph);
            Label(k).setGeometry(x, y + ph, pw, lh);
        }
    for (int row = 0; row < 2; ++row)
        for (int j = 0; j < 10; ++j)
            PageButton(row * 10 + j).setGeometry(2 * gx + j * (pw + gx), 5 * (lh + ph) + 8 * gy + row * (u + gy), pw, u);
    const int cx = 13 * gx + 10 * pw, cy = 18 * u + 13 * gy - 15 * e;
    const int xCancel = cx - 2 * gx - pw, yButtons = cy - 2 * gy - u;
    GetDlgItem(IDCANCEL)->setGeometry(xCancel, yButtons, pw, u);
    GetDlgItem(IDOK)->setGeometry(xCancel - pw - gx, yButtons, pw, u);
    setFixedSize(cx, cy);
    resize(cx, cy);
}

bool CQvsListDialog::PageStart(int nPage, CString& strLetter, int& nFirst) const
{
    if (nPage < 0 || nPage >= QVS_LIST_PAGES) return false;
    const CString& strLabel = m_strPageLabel[size_t(nPage)];
    if (strLabel.GetLength() != 4) return false;
    strLetter = strLabel.Left(1);
    nFirst = _wtoi(strLabel.GetString() + 1);
    return true;
}

BOOL CQvsListDialog::OnCommand(UINT nID)
{
    if (nID >= IDC_QVSLIST_PAGE && nID < IDC_QVSLIST_PAGE + QVS_LIST_PAGES) {
        OnPage(static_cast<int>(nID - IDC_QVSLIST_PAGE));
        return TRUE;
    }
    return CKwTemplateDialog::OnCommand(nID);
}

void CQvsListDialog::OnPage(int nPage)
{
    CString strLetter;
    int nFirst = 0;
    if (!PageStart(nPage, strLetter, nFirst)) return;
    const char16_t* pszFolder = m_strQvsFolder.GetString();
    const char16_t* pszLetter = strLetter.GetString();
    CString strDatFormat, strTgaFormat;
    strDatFormat.Format(u"%s%s\\%%03d\\%s%%03d.dat", pszFolder, pszLetter, pszLetter);
    strTgaFormat.Format(u"%s%s\\%%03d\\%s%%03d.tga", pszFolder, pszLetter, pszLetter);
    for (int k = 0; k < QVS_LIST_CELLS; ++k) {
        const int nAddress = nFirst + k;
        CString strDat, strTga;
        strDat.Format(strDatFormat.GetString(), nAddress, nAddress);
        strTga.Format(strTgaFormat.GetString(), nAddress, nAddress);
        VYR_EVENT_INFO_W& info = m_info[size_t(k)];
        std::memset(&info, 0, sizeof(info));
        const BOOL bLoaded = CVyrFiles::FileStat(strDat.GetString()) &&
                             CVyrFiles::LoadEventInfo(strDat.GetString(), &info) != 0;
        m_bLoaded[size_t(k)] = bLoaded;
        CImageStatic& picture = Picture(k);
        CCptDrawStatic& label = Label(k);
        label.m_crBack = kQvsListDark;
        if (bLoaded) {
            picture.LoadImg(strTga, info.SizeCode != 0 ? 1 : 2);
            CString strTitle;
            strTitle.Format(u" %s%03d - %s", pszLetter, nAddress, CQvsFile::GetText(info.Title, 40).GetString());
            label.SetWindowText(strTitle);
        } else {
            picture.ClearImage();
            label.SetWindowText(CString());
        }
        if (m_bDisableEmpty) {
            picture.EnableWindow(bLoaded);
            label.EnableWindow(bLoaded);
        }
        label.update();
    }
    m_nCurrentPage = nPage;
    m_nSelectCell = -1;
    m_strSelectPath.Empty();
    m_nSelectAddress = -1;
}

void CQvsListDialog::OnCell(int nCell)
{
    CString strLetter;
    int nFirst = 0;
    if (nCell < 0 || nCell >= QVS_LIST_CELLS || !PageStart(m_nCurrentPage, strLetter, nFirst)) return;
    if (!Label(nCell).isEnabled()) return;
    if (m_nSelectCell >= 0) {
        Label(m_nSelectCell).m_crBack = kQvsListDark;
        Label(m_nSelectCell).update();
    }
    Label(nCell).m_crBack = kQvsListSelected;
    Label(nCell).update();
    m_nSelectCell = nCell;
    m_nSelectAddress = nFirst + nCell;
    m_strSelectPath.Format(u"%s%s\\%03d\\%s%03d.qvo", m_strQvsFolder.GetString(), strLetter.GetString(),
                           m_nSelectAddress, strLetter.GetString(), m_nSelectAddress);
}

bool CQvsListDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type type = pEvent->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        for (int k = 0; k < QVS_LIST_CELLS; ++k)
            if (pWatched == m_pPictures[size_t(k)]) {
                OnCell(k);
                if (type == QEvent::MouseButtonDblClick) OnCommand(IDOK);
                return true;
            }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}

void CQvsListDialog::OnOK()
{
    if (m_strSelectPath.IsEmpty()) {
        AfxMessageBox(u"テロップを選択して下さい", MB_OK);
        return;
    }
    EndDialog(IDOK);
}
