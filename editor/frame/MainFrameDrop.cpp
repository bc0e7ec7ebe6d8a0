// Files dropped on the main window become captions, pictures or movies,
// and the test of numbered caption names (package entries) the caption's
// open asks.

#include "editor/frame/MainFrame.h"

#include <QCursor>

#include "editor/app/AppUtilities.h"
#include "editor/app/PaintingWait.h"
#include "editor/app/ReelhouseInfo.h"
#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/view/CptDrawView.h"
#include "engine/primitives/KWRound.h"
#include "platform/WinPath.h"

namespace {

// Compared without regard to case.
constexpr const char16_t* s_pictureExtensions[] = {
    u".tga", u".vda", u".icb", u".vst", u".bmp", u".rle", u".dib", u".jpg", u".jpeg", u".jpe", u".pct",
    u".pict", u".psd", u".pdd", u".tif", u".tiff", u".gif", u".png", u".jpf", u".jpx", u".jp2", u".jpc",
    u".ai3", u".ai4", u".ai5", u".ai6", u".ai7", u".ai8", u".ps", u".eps", u".ai", u".epsf", u".epsp",
};

// The entries carry their dot, so ".PNG" matches the table while "png" without a dot does not, and
// an empty extension matches nothing.
bool IsPictureExtension(const CString& strExt)
{
    for (const char16_t* psz : s_pictureExtensions)
        if (strExt.CompareNoCase(psz) == 0) return true;
    return false;
}

CString ExtensionOf(const CString& strPath)
{
    CString strExt;
    kw::SplitPath(strPath, nullptr, nullptr, nullptr, &strExt);
    return strExt;
}

}  // namespace

// Gives the canvas point for dropped objects, taken from the cursor at the time of the call. With
// no active caption view it is (0, 0); with the cursor outside the view, or inside it but off the
// canvas, it is the view centre. bOnView tells whether the cursor is inside the view, so it can be
// TRUE while the point is the centre.
CPoint CMainFrame::GetDropPoint(BOOL& bOnView) const
{
    bOnView = FALSE;
    CMDIChildWndEx* pChild = MDIGetActive();
    const auto* pView = pChild != nullptr ? dynamic_cast<const CCptDrawView*>(pChild->GetActiveView()) : nullptr;
    if (pView == nullptr) return CPoint(0, 0);
    const QPoint cursor = pView->mapFromGlobal(QCursor::pos());
    tagDBLPOINT pt = pView->GetViewCentre();
    if (pView->rect().contains(cursor)) {
        bOnView = TRUE;
        int bOnCanvas = 0;
        const tagDBLPOINT onCanvas = pView->ClientToCanvasPoint(CPoint(cursor.x(), cursor.y()), FALSE, &bOnCanvas);
        if (bOnCanvas) pt = onCanvas;
    }
    return CPoint(RoundHalfAway(pt.x), RoundHalfAway(pt.y));
}

void CMainFrame::OnDropFiles(const std::vector<CString>& files)
{
    BOOL bOnView = FALSE;
    // Read before a message box can open, because answering one moves the cursor away from the
    // drop.
    const CPoint pt = GetDropPoint(bOnView);
    // Whole paths: one cut to a fixed buffer would name another file.
    CStringArray paths(files.begin(), files.end());
    if (paths.empty()) return;
    SortStringArray(paths);

    CCptDrawApp* pApp = GetCptDrawApp();
    CCptDrawDoc* pDoc = GetActiveCaption();
    const CReelhouseInfo reelhouse;
    // A movie drop is handled whole and returns: just the first path in sorted order is used, and
    // the limit and the loop below are not reached. With movie support off, the paths go on as
    // ordinary files.
    if (reelhouse.IsMovieDrop(paths) && pApp != nullptr && pApp->m_CptDrawIni.GetSupportEnableMovie() != 0) {
        if (reelhouse.IsReelhouseMovie(paths)) {
            if (pDoc != nullptr) pDoc->AddMovieObject(pt.x, pt.y, paths.front().GetString());
        } else if (ShellExe(CCptDrawIni::GetProgramDirectory() + u"Reelhouse", {paths.front()}, FALSE, CString(),
                            nullptr)) {
            PaintingWait(nullptr, 100);
        }
        return;
    }

    const int nLimit = pApp != nullptr ? pApp->m_CptDrawIni.GetDragLimit() : 0;
    // A limit of 0 or less means none, and testing it first keeps a negative value from turning
    // into a huge size_t. With a limit of 20, 20 files pass and 21 ask; Cancel, the default
    // button, adds none of them.
    if (nLimit > 0 && static_cast<size_t>(nLimit) < paths.size()) {
        CString strQuestion;
        strQuestion.Format(u"投げ込まれたファイルが制限数(%d)をオーバーしています。\nそのまま登録しますか？", nLimit);
        if (AfxMessageBox(strQuestion.GetString(), MB_OKCANCEL | MB_DEFBUTTON2) != IDOK) return;
    }
    for (const CString& strPath : paths) {
        const CString strExt = ExtensionOf(strPath);
        if (strExt.CompareNoCase(u".qvo") == 0) {
            // Over the view a .qvo is appended to the active caption; elsewhere, or with no
            // caption, it is opened as a document of its own.
            if (bOnView && pDoc != nullptr) {
                pDoc->AppendQvoFile(strPath.GetString());
            } else if (CWinAppEx* pWinApp = AfxGetApp(); pWinApp != nullptr && pWinApp->m_pDocManager != nullptr) {
                pWinApp->m_pDocManager->OpenDocumentFile(strPath.GetString(), TRUE);
                // The caption just opened is the one later pictures go to.
                pDoc = GetActiveCaption();
            }
        } else if (IsPictureExtension(strExt)) {
            if (pDoc != nullptr) pDoc->AddPictureObject(pt.x, pt.y, strPath.GetString());
        }
    }
}

BOOL CMainFrame::IsSequenceDrawFileName(const CString& strPath) const
{
    // Either separator ends a folder here, so a root given in local form
    // ("/") matches paths of either form.
    auto isSeparator = [](char16_t ch) { return ch == u'\\' || ch == u'/'; };
    CString strRoot = GetPackagePane()->GetRootFolder();
    // The closing separator keeps the root C:\pkg from matching C:\pkg2\a001.qvo. An empty root
    // stays empty, and the prefix loop below then passes whatever the path is.
    if (!strRoot.IsEmpty() && !isSeparator(strRoot[strRoot.GetLength() - 1])) strRoot += u"\\";
    const int n = strPath.GetLength();
    if (n < strRoot.GetLength()) return FALSE;
    for (int i = 0; i < strRoot.GetLength(); ++i) {
        const char16_t a = strRoot[i], b = strPath[i];
        if (isSeparator(a) && isSeparator(b)) continue;
        if (CString(a).CompareNoCase(CString(b)) != 0) return FALSE;
    }
    // Longer than three characters, and three digits before the extension.
    if (n < 7 || strPath.Right(4).CompareNoCase(u".qvo") != 0) return FALSE;
    // The test for 7 characters keeps n - 7 from going negative. For "a012.qvo" n is 8, so indices
    // 1 to 3 are read and hold 0, 1 and 2.
    for (int i = n - 7; i < n - 4; ++i)
        if (strPath[i] < u'0' || strPath[i] > u'9') return FALSE;
    return TRUE;
}

// Hands the question to the main frame, which knows the package root. With no main window of that
// type the answer is 0, not a sequence name.
int CCptDrawDoc::IsSequenceDrawFileName(const CString& strPath)
{
    CWinAppEx* pApp = AfxGetApp();
    const auto* pFrame = pApp != nullptr ? dynamic_cast<const CMainFrame*>(pApp->m_pMainWnd) : nullptr;
    return pFrame != nullptr ? pFrame->IsSequenceDrawFileName(strPath) : 0;
}
