// The template pane's file operations: storing the active caption, renaming,
// deleting and making folders and draw files, the tag lists, a draw file's
// template tag and the font-replacement tool. Names come from the text
// box's file-name and Shift_JIS checks, which refuse separators, so a name
// never reaches outside the current folder; "." and ".." pass those checks
// but name the folder itself or its parent, so they change nothing here.

#include "editor/palettes/TemplatePane.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "editor/app/AppUtilities.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/InputBoxes.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/palettes/QvoConvertEx.h"
#include "editor/palettes/TagEditDialog.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/WinPath.h"
#include "platform/qt/DocView.h"
#include "system/base/VyrFiles.h"

namespace {

namespace fs = std::filesystem;

bool IsDotFolderName(const CString& strName) { return strName == u"." || strName == u".."; }

// The local path of a new name beside an existing path: the folder found as
// the file system has it, the name exactly as given, so that a name that
// differs only in case is not taken for the old one.
fs::path LocalSibling(const CString& strPath, const CString& strName)
{
    return fs::path(kw::LocalPath(GetPathFolder(strPath))) / strName.ToUtf8();
}

// One file of a draw file's set under its new name.
struct CTemplateMove {
    fs::path from;
    fs::path to;
    CString strTo;  // as the operator knows it
};

// The renames of a set file by file, as the shell's multi-file move makes
// them: an existing target is replaced only after the operator's Yes.
void MoveTemplateFiles(const std::vector<CTemplateMove>& moves)
{
    for (const CTemplateMove& move : moves) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(move.to, ec)) && !fs::equivalent(move.from, move.to, ec)) {
            CString strQuestion;
            strQuestion.Format(u"「%s」は既に存在します。\n置き換えますか？", move.strTo.GetString());
            if (AfxMessageBox(strQuestion.GetString(), MB_YESNO | MB_DEFBUTTON2) != IDYES) continue;
        }
        fs::rename(move.from, move.to, ec);
    }
}

} // namespace

void CTemplatePane::RelistFolder(BOOL bResetScroll)
{
    ListFolder(m_strFolder);
    RefreshCells(bResetScroll);
}

// ---- rename ----

void CTemplatePane::OnRename()
{
    const int nPrevSelected = m_nSelected;
    const BOOL bFolder = IsFolderItem(nPrevSelected);
    if (!bFolder && !IsFileItem(nPrevSelected)) return;
    const CString strPath = ItemPath(nPrevSelected);
    const CString strOld = bFolder ? GetPathFileName(strPath) : GetPathTitle(strPath);

    CTextInput dlg;
    dlg.m_strCaption = bFolder ? u"フォルダ名変更" : u"テロップ名変更";
    dlg.m_strComment = bFolder ? u"新しいフォルダ名を入力してください。" : u"新しいテロップ名を入力してください。";
    dlg.m_strText = strOld;
    dlg.m_bCheckFileName = 1;
    dlg.m_bCheckShiftJIS = 1;
    if (dlg.DoModal() == IDOK && dlg.m_strText != strOld && !IsDotFolderName(dlg.m_strText)) {
        std::error_code ec;
        if (bFolder) {
            // A plain move, which never replaces a folder already there.
            const fs::path to = LocalSibling(strPath, dlg.m_strText);
            if (!fs::exists(fs::symlink_status(to, ec))) fs::rename(kw::LocalPath(strPath), to, ec);
        } else {
            // Each file of the set keeps what follows the old name in its
            // own (a resolution's picture stays that resolution's).
            CStringArray files;
            CCptDrawCommand::GetQvoFileList(strPath.GetString(), files);
            std::vector<CTemplateMove> moves;
            for (const CString& strFile : files) {
                const CString strName =
                    dlg.m_strText + GetPathTitle(strFile).Mid(strOld.GetLength()) + GetPathExtension(strFile);
                moves.push_back({fs::path(kw::LocalPath(strFile)), LocalSibling(strFile, strName),
                                 GetPathFolder(strFile) + strName});
            }
            MoveTemplateFiles(moves);
        }
    }
    if (ListFolder(m_strFolder)) {
        ScrollToItem(dlg.m_strText, bFolder, nPrevSelected);
        RefreshCells(FALSE);
    }
}

void CTemplatePane::ScrollToItem(const CString& strName, BOOL bFolder, int nPrevSelected)
{
    if (strName.IsEmpty()) return;
    const CStringArray& arr = bFolder ? m_arrFolders : m_arrFiles;
    const int nFirstItem = bFolder ? 0 : static_cast<int>(m_arrFolders.size());
    int nItem = -1;
    for (size_t i = 0; i < arr.size() && nItem < 0; ++i)
        if (GetPathTitle(arr[i]).CompareNoCase(strName) == 0) nItem = nFirstItem + static_cast<int>(i);
    if (nItem < 0 || nItem == nPrevSelected) return;
    const int nColumns = std::max(1, m_nColumns);
    const int nShown = GetScrollPos() * nColumns;
    if (nItem >= nShown && nItem <= nShown + m_nVisibleCells - 1) return;
    const int nRow = (nItem + 1 + nColumns - 1) / nColumns - 1;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    m_sbGrid.GetScrollInfo(&si, SIF_ALL);
    if (nRow >= si.nMin && nRow <= si.nMax) m_sbGrid.SetScrollPos(nRow, TRUE);
}

// ---- storing the caption ----

void CTemplatePane::SaveCaption(CCptDrawDoc* pDoc, const CString& strPath)
{
    CStringArray errors;
    if (pDoc->GetCommand()->SaveQvo(strPath.GetString(), 1, errors) == 1) return;
    CString strText = u"テロップの保存に失敗しました。\n";
    for (const CString& strError : errors) strText += u"\n" + strError;
    AfxMessageBox(strText.GetString(), MB_OK | MB_ICONERROR);
}

void CTemplatePane::OnSaveFile()
{
    CCptDrawDoc* pDoc = ActiveCaption();
    if (pDoc == nullptr || !IsFileItem(m_nSelected)) return;
    const CString strPath = ItemPath(m_nSelected);
    if (AfxMessageBox(u"上書き保存してよろしいですか？", MB_OKCANCEL | MB_DEFBUTTON2) != IDOK) return;
    SaveCaption(pDoc, strPath);
    RelistFolder(FALSE);
}

void CTemplatePane::OnSaveFileAs()
{
    CCptDrawDoc* pDoc = ActiveCaption();
    if (pDoc == nullptr) return;
    CTextInput dlg(this);
    dlg.m_strComment = u"保存するテロップ名を入力してください。";
    dlg.m_strText = MakeSafeFileName(pDoc->GetLayerCtrl()->GetTitle());
    dlg.m_bCheckFileName = 1;
    dlg.m_bCheckShiftJIS = 1;
    if (dlg.DoModal() != IDOK) return;
    CString strPath;
    strPath.Format(u"%s\\%s.qvo", m_strFolder.GetString(), dlg.m_strText.GetString());
    // The file system decides: a name differing only in case is taken.
    if (CVyrFiles::FileStat(strPath.GetString())) {
        AfxMessageBox(u"その名前は既に使用されています。", MB_OK);
        return;
    }
    SaveCaption(pDoc, strPath);
    RelistFolder(FALSE);
}

// ---- delete, new folder ----

void CTemplatePane::OnDeleteItem()
{
    const CString strPath = ItemPath(m_nSelected);
    CString strQuestion;
    if (IsFolderItem(m_nSelected)) {
        strQuestion.Format(u"フォルダ「%s」を削除しますか？", GetPathTitle(strPath).GetString());
        if (AfxMessageBox(strQuestion.GetString(), MB_OKCANCEL | MB_DEFBUTTON2) != IDOK) return;
        // The whole path: a cut one could name another folder.
        DeleteFilesShell(this, CString(), CStringArray{strPath});
    } else if (IsFileItem(m_nSelected)) {
        strQuestion.Format(u"テロップ「%s」を削除しますか？", GetPathTitle(strPath).GetString());
        if (AfxMessageBox(strQuestion.GetString(), MB_OKCANCEL | MB_DEFBUTTON2) != IDOK) return;
        CStringArray files;
        CCptDrawCommand::GetQvoFileList(strPath.GetString(), files);
        if (!files.empty()) DeleteFilesShell(this, u"定型の削除", files);
    } else {
        return;
    }
    RelistFolder(FALSE);
}

void CTemplatePane::OnNewFolder()
{
    CTextInput dlg(this);
    dlg.m_strComment = u"作成するフォルダ名を入力してください。";
    dlg.m_bCheckFileName = 1;
    dlg.m_bCheckShiftJIS = 1;
    if (dlg.DoModal() != IDOK || IsDotFolderName(dlg.m_strText)) return;
    CString strPath;
    strPath.Format(u"%s\\%s", m_strFolder.GetString(), dlg.m_strText.GetString());
    if (CVyrFiles::FileStat(strPath.GetString())) {
        AfxMessageBox(u"その名前は既に使用されています。", MB_OK);
        return;
    }
    std::error_code ec;
    fs::create_directory(kw::LocalPath(strPath), ec);
    RelistFolder(FALSE);
}

// ---- tags ----

void CTemplatePane::OnEditTags(BOOL bObject)
{
    CCptDrawAppMain* pApp = GetCptDrawAppMain();
    if (pApp == nullptr) return;
    std::vector<CTagIni::TAG>& list = bObject ? pApp->m_TagIni.m_arrObject : pApp->m_TagIni.m_arrTemplate;
    CTagEditDialog dlg(this);
    dlg.m_arrTags = list;
    if (dlg.DoModal() != IDOK) return;
    list = std::move(dlg.m_arrTags);
    pApp->m_TagIni.Write();
}

void CTemplatePane::OnTemplateTag()
{
    if (!IsFileItem(m_nSelected)) return;
    const CString strPath = ItemPath(m_nSelected);
    CQvoConvertEx convert;
    if (!convert.Load(strPath.GetString()) || convert.GetLineSize() < 1) return;
    CTagListInput dlg(this);
    const char16_t* pszTag = convert.DataGetAt(0, 17);
    dlg.m_strText = pszTag != nullptr ? convert.BufferToString(pszTag) : CString();
    if (const CCptDrawAppMain* pApp = GetCptDrawAppMain()) {
        for (const CTagIni::TAG& tag : pApp->m_TagIni.m_arrTemplate) {
            dlg.m_arrTagName.push_back(tag.m_strTag);
            dlg.m_arrTagComment.push_back(tag.m_strText);
        }
    }
    if (dlg.DoModal() != IDOK) return;
    convert.DataSetAt(0, 17, convert.StringToBuffer(dlg.m_strText.GetString()).GetString());
    if (!convert.Save(strPath.GetString())) return;
    if (ListFolder(m_strFolder)) RefreshCells(TRUE);
}

// ---- font replacement ----

void CTemplatePane::OnFontChange()
{
    if (!IsFolderItem(m_nSelected)) return;
    // The folder goes as one argument, without a shell: a quote or a blank
    // in its name stays part of it.
    if (!ShellExe(GetModuleFolder() + u"QvoFontChanger", {ItemPath(m_nSelected)}, FALSE, CString(), nullptr))
        AfxMessageBox(u"起動失敗", MB_OK);
}
