#pragma once
// The replacement run: every table row with a replacement applied to the
// text blocks of each draw file of the targets, changed files saved in
// place and refreshed by the command server, with the wait dialog's
// progress and Cancel. Free of the window toolkit: the wait dialog is
// reached through IRunWaitDialog.

#include <atomic>
#include <functional>
#include <vector>

#include "platform/CString.h"
#include "system/drawfile/QvoConvert.h"
#include "tools/QvoFontChanger/FontReplaceWork.h"

namespace OVRIN::QvoFontChanger {

// Folder results, combined into the run's.
enum : int {
    kRunNone = 0,         // no target folder was run
    kRunNothing = 1,      // no font replaced (or no draw file)
    kRunDone = 2,
    kRunPartly = 3,       // replaced, but some files failed
    kRunError = 4,        // the server did not start or a refresh failed; the run stops
    kRunCancelled = 5,    // cancelled before the last file; the run stops
};

// The run's view of its wait dialog while it is up.
class IRunWaitProgress {
public:
    virtual ~IRunWaitProgress() = default;
    // Shows nDone of the total when the dialog is shown and not closing.
    virtual void SetProgress(int nDone) = 0;
    // Ends the dialog unless Cancel did.
    virtual void Close() = 0;
};

// One wait dialog per target folder. Run shows it for nTotal files and
// calls fnRun while it is up, on a thread of the host's choice; Cancel sets
// bCancel. Returns once both have ended.
class IRunWaitDialog {
public:
    virtual ~IRunWaitDialog() = default;
    virtual void Run(int nTotal, std::atomic<bool>& bCancel, const std::function<void(IRunWaitProgress&)>& fnRun) = 0;
};

// One draw file while the run handles it.
struct QvoFileRecord {
    CString strPath;
    CQvoConvert qvo;
};

// (address, area) of a draw file's name "<area letter><number>.<ext>";
// both 9999 when the path has no such name.
struct AddressName {
    int nAddress = 9999;
    int nArea = 9999;
};
AddressName ParseAddressName(const CString& strPath);

bool ReplaceFontInObjects(QvoFileRecord& file, const FontReplaceEntry& row);
// Rows that changed the file, 0 for none (not written), -1 when the save
// of a changed file failed.
int ReplaceFontsInFile(const std::vector<FontReplaceEntry>& table, QvoFileRecord& file);
// Called after a successful save; the file is saved once more and its
// modification time moved one second on, whatever the server answered.
bool RefreshCaption(FontReplaceWork& work, QvoFileRecord& file, bool bProgramMode, const CString& strFolder);
int RunFolder(FontReplaceWork& work, const CString& strFolder, bool bProgramMode, HWND hWnd, IRunWaitDialog& wait);

// Button 1008: the question, every target in turn, the final box. Answers
// the run's result (0 also when the operator declined).
int RunReplacement(FontReplaceWork& work, const std::vector<CString>& folders, bool bProgramMode, HWND hWnd,
                   IRunWaitDialog& wait);

} // namespace OVRIN::QvoFontChanger
