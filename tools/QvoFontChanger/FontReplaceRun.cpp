/*
 * Drives a replacement run from the operator's confirmation to the closing message box.
 * RunReplacement takes the folders one after another; RunFolder scans each for draw files and
 * hands them to RunFiles, which works while the wait dialog is up. Each file is loaded and passed
 * through the table; a changed one is saved in place and then refreshed through the command
 * server. Results travel upwards as the kRun codes, and an error or a cancel ends the run for the
 * remaining folders too.
 */
#include "tools/QvoFontChanger/FontReplaceRun.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/MessageBox.h"
#include "platform/WinPath.h"
#include "tools/QvoFontChanger/QvoLogger.h"

namespace OVRIN::QvoFontChanger {

namespace {

void Log(int nLevel, int nType, const CString& strMessage, int nDisplay, int nFlush)
{
    GetLogger().Write(nLevel, nType, CString(), strMessage, nDisplay, nFlush);
}

const char16_t* const kCancelLine = u"フォント置換処理 キャンセル（中断）";

// Moves the file's modification time one second past its last write, at a
// whole second as the file status keeps it.
void MoveModificationTime(const CString& strPath)
{
    namespace fs = std::filesystem;
    const std::string strLocal = kw::LocalPath(strPath);
    std::error_code ec;
    const fs::file_time_type t = fs::last_write_time(strLocal, ec);
    if (ec) return;
    // Flooring before adding gives a whole second that is still later than the write: 12:00:05.7
    // becomes 12:00:06.
    fs::last_write_time(strLocal, std::chrono::floor<std::chrono::seconds>(t) + std::chrono::seconds(1), ec);
}

struct ResultBox {
    const char16_t* pszText;
    const char16_t* pszCaption;
    UINT nIcon;
};

// Indexed by result minus 1, so the order must follow the enum from kRunNothing to kRunCancelled;
// a code added between them needs its box at the same place.
const ResultBox kResultBoxes[] = {
    {u"処理の結果、フォント置換はひとつも行われませんでした。\nなんらかのエラーが発生した恐れがあります。\n詳細はログファイルをご参照ください。",
     u"警告", MB_ICONWARNING},
    {u"フォント置換が完了しました。", u"完了", MB_ICONINFORMATION},
    {u"処理の結果、いくつかのファイルのフォント置換が行われませんでした。\nなんらかのエラーが発生した恐れがあります。\n詳細はログファイルをご参照ください。",
     u"警告", MB_ICONWARNING},
    {u"フォント置換処理中にエラーが発生しました。\n詳細はログファイルをご参照ください。", u"エラー", MB_ICONERROR},
    {u"フォント置換処理は中断されました。", u"中断", MB_ICONWARNING},
};

} // namespace

// Works on the last path component: for "D:\Prog.T1A\a123.qvo" the area is 32 and the address 123.
// A first character outside the two known ranges leaves nArea at 9999 while the digits are still
// read; a name without digits after it gives address 0.
AddressName ParseAddressName(const CString& strPath)
{
    AddressName r;
    const int s = std::max(strPath.ReverseFind(u'\\'), strPath.ReverseFind(u'/'));
    const int d = strPath.ReverseFind(u'.');
    if (s < 0 || d < 0 || d < s) return r;
    char16_t ch = strPath.GetAt(s + 1);
    if (ch >= u'A' && ch <= u'Z') ch = char16_t(ch - u'A' + u'a');
    int nArea = 9999;
    // Either case gives 32 for a to 57 for z; half-width katakana carry on without a gap, from 58
    // at U+FF71 to 102 at U+FF9D.
    if (ch >= u'a' && ch <= u'z') nArea = int(ch) - 65;
    else if (ch >= 0xFF71 && ch <= 0xFF9D) nArea = int(ch) - 0xFF37;
    // Stays within int: the last step allowed below starts from at most 99999999 and gives at most
    // 999999999.
    int nAddress = 0;
    for (int i = s + 2; i < d; ++i) {
        const char16_t c = strPath.GetAt(i);
        if (c < u'0' || c > u'9') break;
        // Beyond any valid address; the controller refuses it.
        if (nAddress < 100000000) nAddress = nAddress * 10 + (c - u'0');
    }
    r.nArea = nArea;
    r.nAddress = nAddress;
    return r;
}

bool ReplaceFontInObjects(QvoFileRecord& file, const FontReplaceEntry& row)
{
    CQvoConvert& qvo = file.qvo;
    bool bChanged = false;
    for (int bFound = qvo.FindFirstAllObject(); bFound; bFound = qvo.FindNextAllObject()) {
        if (qvo.GetObjectType() != 1) continue;
        const int nBlocks = qvo.GetTextBlockCount();
        for (int i = 0; i < nBlocks; ++i) {
            if (qvo.GetTextBlockFontName(i) != row.from) continue;
            qvo.SetTextBlockFontName(i, row.to);
            const int nSize = qvo.GetTextBlockFontSize(i);
            // Rounds to the nearest whole size: 20 at ratio 1.1 becomes 22. Sizes of 0 or below
            // stay as they are.
            if (nSize > 0) qvo.SetTextBlockFontSize(i, std::llround(double(nSize) * row.heightRatio));
            bChanged = true;
        }
    }
    return bChanged;
}

int ReplaceFontsInFile(const std::vector<FontReplaceEntry>& table, QvoFileRecord& file)
{
    // Counts table rows that matched, not text blocks: a row that changes twenty blocks adds 1.
    int nCount = 0;
    for (const FontReplaceEntry& row : table) {
        if (row.to.IsEmpty() || !ReplaceFontInObjects(file, row)) continue;
        CString s;
        s.Format(u"  フォント置換: \"%s\" -> \"%s\" (Height Ratio: %.2f%%)", row.from.GetString(), row.to.GetString(),
                 row.heightRatio * 100.0);
        Log(0, 0, s, 1, 0);
        ++nCount;
    }
    CString s;
    if (nCount == 0) {
        Log(0, 0, u"No font was changed, didn't save it.", 0, 1);
        return 0;
    }
    if (!file.qvo.Save(file.strPath)) {
        s.Format(u"Failed to save changes to \"%s\" (%s)", file.strPath.GetString(), file.qvo.GetLastErrorMsg());
        Log(2, 0, s, 0, 1);
        return -1;
    }
    s.Format(u"%d fonts changed and saved to \"%s\"", nCount, file.strPath.GetString());
    Log(0, 0, s, 0, 1);
    return nCount;
}

// The return value speaks for the server alone: a failed second save leaves it unchanged and only
// skips the time move.
bool RefreshCaption(FontReplaceWork& work, QvoFileRecord& file, bool bProgramMode, const CString& strFolder)
{
    bool bDone = false;
    if (bProgramMode) {
        const AddressName name = ParseAddressName(file.strPath);
        bDone = work.pCtrl->SendAddressSave(file.strPath, strFolder, name.nArea, name.nAddress) == 0;
    } else {
        uint8_t record[kCaptionRecordSize];
        CCptWebConv2Ctrl::FillCaption(record, file.strPath, 0);
        if (work.pCtrl->SendCommand(10, record, sizeof record) == 0) {
            CCptWebConv2Ctrl::FillCaption(record, file.strPath, 1);
            bDone = work.pCtrl->SendCommand(51, record, sizeof record) == 0;
        }
    }
    if (file.qvo.Save(file.strPath)) MoveModificationTime(file.strPath);
    return bDone;
}

namespace {

// Steps of a folder's files while the wait dialog is up.
int RunFiles(FontReplaceWork& work, const std::vector<CString>& files, const CString& strFolder, bool bProgramMode,
             HWND hWnd, std::atomic<bool>& bCancel, IRunWaitProgress& progress)
{
    const int nTotal = int(files.size());
    progress.SetProgress(0);
    int nProcessed = 0, nChanged = 0;
    const CString strProgram = CWC2ProgramPath(work.providers[bProgramMode ? 0 : 1]->GetFolder());
    if (!work.pCtrl->Init(strProgram, hWnd)) {
        Log(2, 0, u"CptWebConv2起動 失敗", 0, 1);
        progress.Close();
        return kRunError;
    }
    for (const CString& strFile : files) {
        if (bCancel.load()) {
            Log(0, 1, kCancelLine, 0, 1);
            break;
        }
        CString s;
        s.Format(u"ファイル： \"%s\" フォント置換開始", strFile.GetString());
        Log(0, 0, s, 0, 0);
        int n = -1;
        try {
            auto pFile = std::make_unique<QvoFileRecord>();
            pFile->strPath = strFile;
            // Thrown so that a load failure takes the same path as an exception: logged, left out
            // of nProcessed, then the next file.
            if (!pFile->qvo.Load(strFile)) throw std::runtime_error(CString(pFile->qvo.GetLastErrorMsg()).ToUtf8());
            n = ReplaceFontsInFile(work.table, *pFile);
            // Cancel may have come while the file was handled. Leaving here keeps it out of
            // nProcessed, so the result is kRunCancelled even for the last file.
            if (bCancel.load()) {
                Log(0, 1, kCancelLine, 0, 1);
                break;
            }
            if (n > 0) {
                if (!RefreshCaption(work, *pFile, bProgramMode, strFolder)) {
                    // Closed before each return, because the wait dialog's Run returns only once
                    // the dialog and this function have both ended.
                    progress.Close();
                    return kRunError;
                }
                nChanged += n;
                Log(0, 0, CString(u"サムネイル等の更新完了： ") + strFile, 0, 1);
            }
        } catch (const std::exception& e) {
            s.Format(u"std::exception occurred while processing QVO file: \"%s\" (%s)", strFile.GetString(),
                     CString(std::string(e.what())).GetString());
            Log(2, 0, s, 2, 1);
            continue;
        } catch (...) {
            s.Format(u"Unknown exception occurred while processing QVO file: \"%s\"", strFile.GetString());
            Log(2, 0, s, 2, 1);
            continue;
        }
        if (n >= 0) {
            ++nProcessed;
            progress.SetProgress(nProcessed);
        }
    }
    progress.Close();
    // A cancel that arrives after every file was processed has nothing left to stop and does not
    // change the result.
    if (bCancel.load() && nProcessed < nTotal) return kRunCancelled;
    // Of 5 files with one that fails to load and 3 changed, nProcessed is 4 and the result
    // kRunPartly; failures with no change at all give kRunNothing.
    if (nChanged > 0) return nProcessed == nTotal ? kRunDone : kRunPartly;
    return kRunNothing;
}

} // namespace

int RunFolder(FontReplaceWork& work, const CString& strFolder, bool bProgramMode, HWND hWnd, IRunWaitDialog& wait)
{
    std::unique_ptr<QvoFileNameChecker> pChecker;
    if (bProgramMode) pChecker = std::make_unique<ProgramQvoFileNameChecker>();
    else pChecker = std::make_unique<SpecifiedQvoFileNameChecker>();
    std::vector<CString> files;
    ScanQvoFiles(files, strFolder, *pChecker);
    if (files.empty()) {
        Log(0, 0, u"No QVO files found to process.", 2, 1);
        return kRunNothing;
    }
    // Atomic because the dialog may run the work on another thread. The lambda can hold these
    // locals by reference, as Run returns only after it has ended.
    std::atomic<bool> bCancel {false};
    int nResult = kRunNothing;
    wait.Run(int(files.size()), bCancel, [&](IRunWaitProgress& progress) {
        nResult = RunFiles(work, files, strFolder, bProgramMode, hWnd, bCancel, progress);
    });
    return nResult;
}

int RunReplacement(FontReplaceWork& work, const std::vector<CString>& folders, bool bProgramMode, HWND hWnd,
                   IRunWaitDialog& wait)
{
    Log(0, 1, u"[変換] ボタンクリック", 2, 1);
    const int nAnswer = KwMessageBox(
        u"フォント置換は直接QVOファイルに対して行い、元に戻すことができません。\n事前にバックアップを取得しておくことをおすすめします。\n\n処理開始してもよろしいですか？",
        u"確認", MB_OKCANCEL | MB_ICONWARNING);
    if (nAnswer != IDOK) {
        Log(0, 1, u"  --- キャンセル", 2, 1);
        return kRunNone;
    }
    int nResult = kRunNone;
    for (const CString& strFolder : folders) {
        CString s;
        s.Format(u"Target folder：\"%s\"", strFolder.GetString());
        Log(0, 5, s, 2, 1);
        const int r = RunFolder(work, strFolder, bProgramMode, hWnd, wait);
        if (r == kRunError || r == kRunCancelled) {
            nResult = r;
            break;
        }
        // Equal folder results stand, differing ones become kRunPartly: done and done give done,
        // while nothing and done give partly.
        if (nResult == kRunNone) nResult = r;
        else if (nResult != r) nResult = kRunPartly;
    }
    Log(0, 0, u"[変換] 処理終了。", 0, 1);
    // kRunNone, the result of an empty folder list, shows no box.
    if (nResult >= kRunNothing && nResult <= kRunCancelled) {
        const ResultBox& box = kResultBoxes[nResult - 1];
        KwMessageBox(box.pszText, box.pszCaption, MB_OK | box.nIcon);
        CString s;
        s.Format(u"メッセージ表示：\"%s\"", box.pszText);
        Log(0, 1, s, 2, 1);
    }
    return nResult;
}

} // namespace OVRIN::QvoFontChanger
