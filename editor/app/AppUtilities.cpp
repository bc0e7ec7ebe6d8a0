/*
 * Carries out the editor's dealings with the world outside its windows: child programs, files,
 * folders, drags and filter plug-ins, with a few text helpers beside them. Paths arrive in the
 * program's own form and pass through kw::LocalPath wherever Qt, the C++ library or the loader
 * needs a local one. Failures come back as FALSE, and the functions that work through a list go on
 * after a failed item, so FALSE there does not mean that nothing was done.
 */
#include "editor/app/AppUtilities.h"

#include <dlfcn.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdarg>
#include <filesystem>
#include <string>

#include "editor/app/CptDrawApp.h"
#include "editor/app/NeighbourSeams.h"
#include "editor/app/PaintingWait.h"
#include "editor/controls/QtStrings.h"
#include "VersionInfo.h"
#include "engine/command/CptDrawFonts.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "platform/qt/Wnd.h"
#include "system/base/VyrLog.h"

namespace {

// What of a child's standard error comes back to ShellExe's caller.
constexpr size_t kChildErrorsMax = 8192;

// Copies by explicit length, so the result does not depend on the QString staying alive.
CString FromQString(const QString& str)
{
    return CString(std::u16string(reinterpret_cast<const char16_t*>(str.utf16()), size_t(str.size())));
}

// The arguments as one line for the log: joined by blanks, control
// characters shown as blanks so that an argument cannot forge log lines.
CString ArgumentsForLog(const std::vector<CString>& args)
{
    CString strLine;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i != 0) strLine += u' ';
        for (char16_t ch : args[i].str()) strLine += (ch < 0x20 || ch == 0x7F) ? u' ' : ch;
    }
    return strLine;
}

// Guards both ShellExe and the plug-in loader, since a bare name given to dlopen would be looked
// up along the library search path. An empty path counts as not absolute.
bool IsAbsoluteLocal(const std::string& strLocal) { return !strLocal.empty() && strLocal.front() == '/'; }

} // namespace

CString GetModuleFolder()
{
    return kw::ProgramFolder();
}

// Logs the request, starts the child and, with bWait, collects its results. Without bWait
// *pdwExitCode is left untouched and *pstrErrors stays empty, because both are filled only after
// the child has ended.
BOOL ShellExe(const CString& strPath, const std::vector<CString>& args, BOOL bWait, const CString& strNote,
              DWORD* pdwExitCode, CString* pstrErrors)
{
    CString strLog;
    strLog.Format(u"ShellExe( %s, %s, %d, %s )", strPath.GetString(), ArgumentsForLog(args).GetString(), bWait,
                  strNote.GetString());
    // Logged before the path is checked, so a refused start leaves an entry too.
    CVyrLog::AddGlobalLog(0, 0, u"APP", strLog, 1);

    const std::string strLocal = kw::LocalPath(strPath);
    if (!IsAbsoluteLocal(strLocal)) return FALSE;
    std::vector<CString> argv;
    argv.reserve(args.size() + 1);
    // The child sees the path as the caller wrote it as its own name, while the file started is
    // strLocal.
    argv.push_back(strPath);
    argv.insert(argv.end(), args.begin(), args.end());
    KW_STARTUPINFO startup;
    startup.strCurrentDirectory = GetModuleFolder();
    CKwChildOutputFile errors;
    if (pstrErrors != nullptr) {
        pstrErrors->Empty();
        startup.hStdError = errors.Handle();
    }
    CKwProcess process;
    if (!process.CreateProcess(CString(strLocal), argv, &startup)) return FALSE;
    if (bWait) {
        // Waits for the end itself rather than for a code other than
        // STILL_ACTIVE: a program may well exit with 259.
        DWORD dwWait;
        // Waits in slices of 1000 ms. Only a timeout repeats the loop; any other result, a failed
        // wait included, ends it.
        do {
            dwWait = PaintingWait(&process, 1000);
        } while (dwWait == WAIT_TIMEOUT);
        // Preset so that the caller gets 259 rather than an undefined number if the code cannot be
        // fetched.
        DWORD dwExitCode = STILL_ACTIVE;
        process.GetExitCodeProcess(&dwExitCode);
        if (pdwExitCode != nullptr) *pdwExitCode = dwExitCode;
        if (pstrErrors != nullptr) *pstrErrors = CString(kw::Utf8ToUtf16(errors.Read(kChildErrorsMax)).c_str());
    }
    return TRUE;
}

void GetVersionInfo(CString& strFileVersion, CString& strInternalName, CString& strLegalCopyright)
{
    strFileVersion = KW_CPTBOARD_FILE_VERSION;
    strInternalName = KW_CPTBOARD_INTERNAL_NAME;
    strLegalCopyright = KW_CPTBOARD_LEGAL_COPYRIGHT;
}

// Both choosers leave their result in strChosen, and strFolder is written only after the length
// check, so a cancelled or refused choice keeps the caller's folder. The longest path accepted has
// 259 UTF-16 units, which with a closing NUL fills a buffer of 260.
BOOL BrowseForFolder(QWidget* pOwner, const CString& strTitle, CString& strFolder)
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    // Without an application object the mode is 0, which gives the chooser with the name edit.
    const int nMode = pApp != nullptr ? pApp->m_CptDrawIni.GetBrowseForFolderMode() : 0;
    const QString strStart = QString::fromStdString(kw::LocalPath(strFolder));
    QString strChosen;
    if (nMode == 1) {
        // The plain list of folders, without a name edit.
        QDialog dlg(pOwner);
        dlg.setWindowTitle(ToQString(strTitle));
        auto* pLayout = new QVBoxLayout(&dlg);
        auto* pModel = new QFileSystemModel(&dlg);
        pModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
        pModel->setRootPath(QDir::rootPath());
        auto* pTree = new QTreeView(&dlg);
        pTree->setModel(pModel);
        // Column 0 holds the name; the model's other columns, such as size and date, are hidden.
        for (int i = 1; i < pModel->columnCount(); ++i) pTree->hideColumn(i);
        pTree->setHeaderHidden(true);
        const QModelIndex start = pModel->index(strStart);
        if (start.isValid()) {
            pTree->setCurrentIndex(start);
            pTree->scrollTo(start);
        }
        auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
        QObject::connect(pButtons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        QObject::connect(pButtons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        pLayout->addWidget(pTree);
        pLayout->addWidget(pButtons);
        if (dlg.exec() != QDialog::Accepted) return FALSE;
        // With no row selected the index is invalid and the path empty, which the check below
        // turns into FALSE.
        strChosen = pModel->filePath(pTree->currentIndex());
    } else {
        QFileDialog dlg(pOwner, ToQString(strTitle), strStart);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return FALSE;
        strChosen = dlg.selectedFiles().front();
    }
    // A longer path is refused, not cut: a cut path names another folder.
    if (strChosen.isEmpty() || strChosen.size() >= 260) return FALSE;
    strFolder = FromQString(strChosen);
    return TRUE;
}

// Builds one collation key per text up front, so that the comparisons need no further collation
// calls. With A and a collating equal, b, C, A, a becomes A, b, C, a after the first pass and A,
// a, b, C after the second.
void SortStringArray(CStringArray& arr)
{
    std::vector<std::wstring> keys;
    keys.reserve(arr.size());
    for (const CString& s : arr) keys.push_back(CCptDrawFonts::CollationKeyNoCase(s));
    // Selection sort that moves the first smallest text to the front of the
    // rest, the others shifting up behind it, so equal texts keep their order.
    for (size_t i = 0; i < arr.size(); ++i) {
        // The strict comparison below keeps the first of several equal keys, which the stable
        // order depends on.
        size_t nMin = i;
        for (size_t j = i + 1; j < arr.size(); ++j)
            if (keys[j] < keys[nMin]) nMin = j;
        if (nMin == i) continue;
        std::rotate(arr.begin() + std::ptrdiff_t(i), arr.begin() + std::ptrdiff_t(nMin),
                    arr.begin() + std::ptrdiff_t(nMin) + 1);
        // The keys must move exactly as the texts do, or keys[j] would no longer belong to arr[j]
        // in the next pass.
        std::rotate(keys.begin() + std::ptrdiff_t(i), keys.begin() + std::ptrdiff_t(nMin),
                    keys.begin() + std::ptrdiff_t(nMin) + 1);
    }
}

// Owner and title are not used: no window is shown. After a failure the remaining files are still
// moved.
BOOL DeleteFilesShell(QWidget*, const CString&, const CStringArray& paths)
{
    if (paths.empty()) return FALSE;
    BOOL bResult = TRUE;
    for (const CString& strPath : paths) {
        QString strLocal = QString::fromStdString(kw::LocalPath(strPath));
        if (!QFile::moveToTrash(strLocal)) bResult = FALSE;
    }
    return bResult;
}

BOOL CopyFilesShell(QWidget*, const CString&, const CStringArray& sources, const CStringArray& destinations)
{
    if (sources.empty() || sources.size() != destinations.size()) return FALSE;
    BOOL bResult = TRUE;
    for (size_t i = 0; i < sources.size(); ++i) {
        CString strTo = destinations[i];
        std::error_code ec;
        // Tested for each file, as an earlier copy may have created the folder. An error during
        // the test counts as "not a folder".
        if (std::filesystem::is_directory(kw::LocalPath(strTo), ec)) {
            CString strName, strExt;
            kw::SplitPath(sources[i], nullptr, nullptr, &strName, &strExt);
            if (!strTo.IsEmpty() && strTo.Right(1) != u"\\" && strTo.Right(1) != u"/") strTo += u'\\';
            // The source's name and extension are added: x.qvo copied to the folder D:\out goes to
            // D:\out\x.qvo.
            strTo += strName + strExt;
        } else {
            // The shell makes the destination's folders as it copies.
            CString strDrive, strDir;
            kw::SplitPath(strTo, &strDrive, &strDir, nullptr, nullptr);
            // The result is not looked at here; if the folder could not be made, the copy below
            // fails and reports it.
            if (!strDir.IsEmpty()) kw::ShellCreateFolder(strDrive + strDir);
        }
        if (!kw::ShellCopyFile(sources[i], strTo)) bResult = FALSE;
    }
    return bResult;
}

BOOL DragFilesOut(const CStringArray& paths)
{
    if (paths.empty()) return FALSE;
    QList<QUrl> urls;
    for (const CString& strPath : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(kw::LocalPath(strPath))));
    // The drag needs a source object: the active window, or else the main window. With neither, no
    // drag starts.
    QObject* pSource = QApplication::activeWindow();
    if (pSource == nullptr) pSource = AfxGetMainWnd();
    if (pSource == nullptr) return FALSE;
    auto* pData = new QMimeData;
    pData->setUrls(urls);
    // The drag takes ownership of the data, and Qt deletes the drag object itself once it is over,
    // so neither is deleted here.
    auto* pDrag = new QDrag(pSource);
    pDrag->setMimeData(pData);
    // Returns only when the drag has ended. Its outcome is dropped, so TRUE also covers a drag
    // that was cancelled.
    pDrag->exec(Qt::CopyAction, Qt::CopyAction);
    return TRUE;
}

// Works in two passes over the file: the first line is read as raw bytes to settle the encoding,
// then every line is read as text and searched for image paths. The file position is moved and not
// restored.
void MarkUsedImages(CCashCollection* pCollection, CFile* pFile)
{
    if (pCollection == nullptr || pFile == nullptr) return;
    // Draw files of this system are UTF-8 (with a mark or "QVO4" first);
    // older ones are code page 932.
    pFile->SeekToBegin();
    CStringA strFirst;
    int32_t nUtf8 = 0;
    if (CQvoFile::ReadLineA(strFirst, pFile)) {
        const std::string& bytes = strFirst.str();
        // A line shorter than the mark simply compares unequal. An empty file keeps 0, and the
        // loop below then finds no lines.
        nUtf8 = (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 || bytes.compare(0, 4, "QVO4") == 0) ? 1 : 0;
    }
    // Rewound so that the first line is also read as text.
    pFile->SeekToBegin();
    bool bPicture = false;
    CString strLine;
    while (CQvoFile::ReadLine(strLine, pFile, nUtf8)) {
        if (strLine.IsEmpty()) continue;
        CString strTag;
        CQvoFile::CSV_Read_Top(strLine, strTag);
        CString strPath;
        bool bPictureBase = false;
        if (strTag == u"ITEM_FILL") {
            if (CQvoFile::CnvInt(CQvoFile::CSV_Read(strLine, 1), 0) == 1) strPath = CQvoFile::CSV_Read(strLine, 4);
        } else if (strTag == u"ITEM_BASE") {
            // Kind 9 announces a picture, whose path stands in the ITEM_EX line that follows.
            bPictureBase = CQvoFile::CnvInt(CQvoFile::CSV_Read(strLine, 1), 0) == 9;
        } else if (strTag == u"ITEM_EX" && bPicture) {
            strPath = CQvoFile::CSV_Read(strLine, 16);
        }
        // Remembers only the last line that was not empty. ITEM_BASE of kind 9 followed by ITEM_EX
        // marks the image; with another tag in between, the ITEM_EX is passed over.
        bPicture = bPictureBase;
        if (!strPath.IsEmpty()) pCollection->CheckUsed(strPath);
    }
}

BOOL RunPsFilterPlugin(CKWFrameBuffer* pFrameBuffer)
{
    CPsPluginSelectDialog dlg;
    if (dlg.DoModal() != IDOK) return FALSE;
    // Loaded by the absolute path chosen, never through the current folder
    // or a search path; the host is told the plug-in's folder instead.
    const std::string strLocal = kw::LocalPath(dlg.GetPluginPath());
    // RTLD_NOW resolves the plug-in's functions at once, so a missing one fails here and not in
    // the middle of a filter run. RTLD_LOCAL keeps its symbols out of later lookups by other
    // libraries.
    void* hModule = IsAbsoluteLocal(strLocal) ? dlopen(strLocal.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    void* pEntry = hModule != nullptr ? dlsym(hModule, "PluginMain") : nullptr;
    if (pEntry == nullptr) {
        if (hModule != nullptr) dlclose(hModule);
        KwMessageBox(u"プラグインの読み込みに失敗しました。");
        return FALSE;
    }
    // The host is one shared object, so path, folder and entry point must all be set before Run.
    CKwPSPlugin& host = CKwPSPlugin::Get();
    host.m_strPath = CString(strLocal);
    host.m_strFolder = CString(std::filesystem::path(strLocal).parent_path().string());
    host.m_pPluginMain = reinterpret_cast<CKwPSPlugin::PLUGINPROC>(pEntry);
    // An existing parent is kept, and one set here stays set after the run.
    if (host.m_pParent == nullptr) host.m_pParent = AfxGetMainWnd();
    const int nResult = host.Run(pFrameBuffer);
    // Cleared before the library is closed, so that the shared host keeps no pointer into unloaded
    // code.
    host.m_strPath.Empty();
    host.m_strFolder.Empty();
    host.m_pPluginMain = nullptr;
    dlclose(hModule);
    return nResult;
}

// Kind 11, negative numbers and those above 12 fall to the default. These texts are separate from
// string table entries 16657 to 16668, and some differ: kind 9 is "カスタム２Ｄ" here but "カスタム2DDVE"
// there.
CString EffectKindName(int nKind)
{
    switch (nKind) {
    case 1: return u"カット";
    case 2: return u"ロール";
    case 3: return u"プッシュ";
    case 4: return u"フェード";
    case 5: return u"ワイプ";
    case 6: return u"スライド";
    case 7: return u"２ＤＤＶＥ";
    case 8: return u"３ＤＤＶＥ";
    case 9: return u"カスタム２Ｄ";
    case 10: return u"カスタム３Ｄ";
    case 12: return u"レイヤー";
    default: return u"なし";
    }
}

// The arguments are not type-checked and must match the format; a CString is passed through
// GetString().
CString FormatString(const char16_t* pszFormat, ...)
{
    CString str;
    va_list args;
    va_start(args, pszFormat);
    str.FormatV(pszFormat, args);
    va_end(args);
    return str;
}
