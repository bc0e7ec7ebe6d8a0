/*
 * Runs a font picker in which the name edit is the hub. A pick in the list or tree writes the name
 * into the edit, whose change handler stores it in m_strFontName and rebuilds the sample font.
 * OnInitDialog fills both the list and, in tree display, the tree from the same engine font list,
 * then leaves one of them visible and enabled. The display choice is process-wide and is read as
 * the dialog initialises.
 */
#include "editor/controls/CptDrawFontDialog.h"

#include "editor/controls/InputBoxes.h"
#include "editor/controls/PngResource.h"
#include "platform/qt/Gdi.h"

#include <QImage>

#include <algorithm>

namespace {

// 1 selects the tree and any other value the list. A change takes effect at the next OnInitDialog.
int s_nFontListDisplay = 0;

constexpr COLORREF kMask = RGB(65, 65, 65);
// The character set of a logical font that takes whatever the face has.
constexpr BYTE kDefaultCharset = 1;

// Cuts a bitmap resource into 20-pixel images, the mask colour clear.
void AddBitmapImages(CKwImageList& list, UINT nID)
{
    // A resource that fails to load leaves the list as it was.
    CImage image;
    if (LoadPngResource(nID, &image) == 0 || image.IsNull())
        return;
    const int cx = 20;
    const int cy = image.GetHeight();
    list.nWidth = cx;
    list.nHeight = cy;
    // Only whole 20-pixel cells are cut: a strip 50 pixels wide gives two images and its last 10
    // columns are ignored.
    for (int x0 = 0; x0 + cx <= image.GetWidth(); x0 += cx) {
        QImage part(cx, cy, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < cy; ++y) {
            for (int x = 0; x < cx; ++x) {
                const DWORD px = *image.GetPixelAddress(x0 + x, y);
                const COLORREF cr = RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
                // The comparison ignores alpha, so a pixel of the mask colour becomes fully
                // transparent whatever alpha it had.
                part.setPixel(x, y, cr == kMask ? 0u : static_cast<QRgb>(px));
            }
        }
        list.images.push_back(part);
    }
}

CStringArray* EngineFontList() { return KwEngineFontList(); }

} // namespace

void KwSetFontListDisplay(int nDisplay) { s_nFontListDisplay = nDisplay; }
int KwGetFontListDisplay() { return s_nFontListDisplay; }

void CCptDrawFontDialog::CNameEdit::OnSetText()
{
    CCptDrawEdit::OnSetText();
    // The handler is empty until OnInitDialog assigns it, so text set earlier goes unreported.
    if (m_fnChanged)
        m_fnChanged();
}

CCptDrawFontDialog::CCptDrawFontDialog(QWidget* pParent)
    : CKwTemplateDialog(209, CSize(315, 138), u"Meiryo UI", 9, pParent), m_edit(this), m_list(this, LBS_NOTIFY),
      m_tree(this), m_stCaption(this), m_stSample(this), m_btnOK(this), m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("フォント"));
    // The list compares names with the platform's case folding and the
    // font lists sort with its collation, so the process's C locale (and
    // with it every number the program formats) stays as it is.
}

CCptDrawFontDialog::~CCptDrawFontDialog() = default;

// This can differ from m_strFontName: the face is cut to the LOGFONTW limit, and selecting a tree
// group previews a child font without changing the name.
CString CCptDrawFontDialog::GetSampleFace() const { return CString(m_lfSample.lfFaceName); }

BOOL CCptDrawFontDialog::OnInitDialog()
{
    auto place = [this](CWnd& wnd, int nID, const char16_t* pszText, int x, int y, int cx, int cy) {
        wnd.SetDlgCtrlID(nID);
        if (pszText != nullptr)
            wnd.SetWindowText(CString(pszText));
        wnd.setFont(font());
        PlaceItem(&wnd, RECT{x, y, x + cx, y + cy});
        wnd.show();
    };
    place(m_edit, 1401, nullptr, 6, 6, 120, 12);
    place(m_list, 1402, nullptr, 6, 18, 120, 93);
    place(m_tree, 1405, nullptr, 7, 18, 119, 93);
    m_tree.hide();
    m_tree.EnableWindow(FALSE);
    place(m_stCaption, 1403, u" プレビュー", 132, 6, 177, 12);
    place(m_stSample, 1404, u"AaBbCcYyZz\n0123456789\nあいうえお漢字", 132, 18, 177, 93);
    place(m_btnOK, IDOK, u"OK", 204, 117, 51, 15);
    place(m_btnCancel, IDCANCEL, u"キャンセル", 258, 117, 51, 15);
    m_btnOK.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED)
            OnCommand(IDOK);
    });
    m_btnCancel.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED)
            OnCommand(IDCANCEL);
    });
    SetDefID(IDOK);

    // 1: colours and frames.
    m_stCaption.m_crBack = RGB(40, 40, 40);
    m_stCaption.m_nDrawFrame = 1;
    m_stSample.m_crBack = RGB(255, 255, 255);
    m_stSample.m_crText = RGB(0, 0, 0);
    m_stSample.m_nDrawFrame = 1;

    // 2, 3: the name, the whole list and the line the name begins.
    m_edit.m_fnChanged = [this] { OnEditChange(); };
    m_edit.SetWindowText(m_strFontName);
    CStringArray* pList = EngineFontList();
    // Lines go in unsorted and none is skipped, because OnListSelChange uses the list index
    // directly as an index into the engine list.
    for (const CString& str : *pList)
        m_list.AddString(str.GetString());
    if (!m_strFontName.IsEmpty() && m_list.GetCount() > 0)
        ListBoxSelectPrefix(m_list, 0, m_strFontName);
    // Attached after the prefix selection above, so the opening selection cannot replace the
    // caller's name with the line it matched.
    m_list.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == LBN_SELCHANGE)
            OnListSelChange();
    });

    // 4, 5.
    m_bBusy = 0;
    CString strSample(u"AaBbCcYyZz\n0123456789\nあいうえお漢字");
    strSample += u"\n";
    strSample += m_strSampleText;
    m_stSample.SetWindowText(strSample);

    // 6: tree or list.
    if (KwGetFontListDisplay() == 1) {
        // Images are appended, so those of the second strip are numbered after those of the first.
        // Swapping the calls would change the image indexes.
        AddBitmapImages(m_images, 20513);
        AddBitmapImages(m_images, 20514);
        m_tree.SetImageList(&m_images);
        m_tree.InsertFontItems(pList);
        m_tree.SetBkColor(RGB(65, 65, 65));
        m_tree.SetTextColor(RGB(255, 255, 255));
        m_tree.show();
        m_tree.EnableWindow(TRUE);
        m_list.hide();
        m_list.EnableWindow(FALSE);
        m_tree.SelectFontName(m_strFontName);
        // As with the list, the handler comes after the initial selection, so opening the dialog
        // does not rewrite the edit.
        m_tree.SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == TVN_SELCHANGEDW)
                OnTreeSelChange();
        });
        m_edit.m_pTree = &m_tree;
    } else {
        m_tree.hide();
        m_tree.EnableWindow(FALSE);
        m_edit.m_pListBox = &m_list;
    }

    // 7.
    BuildSampleFont(m_strFontName);
    SetInitialFocus(&m_edit);
    return TRUE;
}

void CCptDrawFontDialog::BuildSampleFont(const CString& strName)
{
    m_lfSample = LOGFONTW{};
    m_lfSample.lfHeight = 40;
    m_lfSample.lfCharSet = kDefaultCharset;
    // LF_FACESIZE counts the terminating zero, so at most 31 characters are copied. The QFont
    // below is built from the same shortened name, which keeps the sample in step with m_lfSample.
    const int nLen = std::min(strName.GetLength(), LF_FACESIZE - 1);
    std::copy_n(strName.GetString(), nLen, m_lfSample.lfFaceName);
    m_lfSample.lfFaceName[nLen] = 0;
    QFont sample(QString::fromUtf16(m_lfSample.lfFaceName, nLen));
    sample.setPixelSize(40);
    m_stSample.setFont(sample);
    m_stSample.Invalidate();
}

void CCptDrawFontDialog::OnEditChange()
{
    if (m_bBusy != 0)
        return;
    // The flag keeps a text change raised during the update from entering this method again.
    m_bBusy = 1;
    m_strFontName = m_edit.GetWindowText();
    BuildSampleFont(m_strFontName);
    m_bBusy = 0;
}

void CCptDrawFontDialog::OnListSelChange()
{
    const int nSel = m_list.GetCurSel();
    CStringArray* pList = EngineFontList();
    // A selection of -1, meaning none, stops here, as does an index past the end of the engine
    // list.
    if (nSel < 0 || nSel >= static_cast<int>(pList->size()))
        return;
    const CString strLine = (*pList)[static_cast<size_t>(nSel)];
    // Lines that begin with "---" are not font names; picking one leaves the name and sample
    // unchanged.
    if (strLine.Left(3) == u"---")
        return;
    m_edit.SetWindowText(strLine);
}

void CCptDrawFontDialog::OnTreeSelChange()
{
    HTREEITEM hItem = m_tree.GetSelectedItem();
    if (hItem == nullptr)
        return;
    // A group is not a font itself, so its first child is previewed if that child is a leaf, and
    // the edit keeps its name. A leaf goes through the edit, which updates both name and sample.
    if (m_tree.ItemHasChildren(hItem)) {
        HTREEITEM hChild = m_tree.GetChildItem(hItem);
        if (hChild != nullptr && !m_tree.ItemHasChildren(hChild))
            BuildSampleFont(m_tree.GetFontName(hChild));
        return;
    }
    m_edit.SetWindowText(m_tree.GetFontName(hItem));
}
