// The journaled switch of a broadcast copied whole, and its settling by
// whoever next opens the programme folder after a copier was killed.

#include "programme/data/QvsBroadcastSwitch.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/SafeWrite.h"
#include "platform/TempFolder.h"
#include "platform/WinPath.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsOrderDbPasses.h"
#include "programme/data/QvsProgramJobs.h"
#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrLog.h"

namespace {

constexpr char16_t kSwitchMark[] = u"\\switch.kw";
constexpr char16_t kLinesMark[] = u"\\lines.kw";
constexpr char16_t kPlacingMark[] = u"\\placing.kw";
constexpr char16_t kRollBackMark[] = u"\\rollback.kw";
constexpr char16_t kOldFolder[] = u"\\old";
constexpr char16_t kOldName[] = u"old";
const char16_t* const s_lineSuffixes[8] = {u".T1A", u".T2A", u".T3A", u".T4A", u".T1B", u".T2B", u".T3B", u".T4B"};

bool (*s_pfnStep)(int) = nullptr;
bool (*s_pfnFault)(int) = nullptr;

bool Step(int nStep) { return s_pfnStep == nullptr || s_pfnStep(nStep); }

// The seam's failure stands for the causes a switch meets: a full disk or
// a folder this account may not move.
bool Faulted(int nStep)
{
    if (s_pfnFault == nullptr || !s_pfnFault(nStep)) return false;
    QvsSetLastError(EACCES);
    return true;
}

std::vector<std::string> FileLines(const CString& strPath)
{
    std::ifstream in(kw::LocalPath(strPath), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool WriteMark(const CString& strPath, const std::string& strText, int nStep)
{
    if (Faulted(nStep)) return false;
    errno = 0;
    const int nCause = kw::SafeWriteFile(strPath, strText.data(), strText.size());
    if (nCause == CFileException::none) return true;
    QvsSetLastError(nCause == CFileException::diskFull       ? ENOSPC
                    : nCause == CFileException::accessDenied ? EACCES
                    : errno != 0                             ? errno
                                                             : EIO);
    return false;
}

bool Rename(const CString& strFrom, const CString& strTo, int nStep)
{
    return !Faulted(nStep) && RenameWithRetry(strFrom, strTo) == 1;
}

// What tells a folder from one made later under the same name: its inode
// and, where the file system keeps it, its birth. A rename keeps both;
// the device is left out, as a share mounted again may get another.
std::string Identity(const CString& strPath)
{
    struct statx st {};
    if (::statx(AT_FDCWD, kw::LocalPath(strPath).c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &st) != 0)
        return {};
    std::string str = std::to_string(st.stx_ino);
    if ((st.stx_mask & STATX_BTIME) != 0)
        str += ":" + std::to_string(st.stx_btime.tv_sec) + "." + std::to_string(st.stx_btime.tv_nsec);
    return str;
}

std::vector<CString> SubFolders(const CString& strFolder)
{
    std::vector<CString> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(kw::LocalPath(strFolder), ec)) {
        std::error_code ecType;
        if (e.is_directory(ecType)) names.emplace_back(e.path().filename().string().c_str());
    }
    return names;
}

// One staging folder's journal as read back.
struct CJournal {
    CString strStage, strFolder;        // the staging folder; the programme folder, ending in "\"
    std::vector<CString> record;        // location name, programme, broadcast, old line names
    bool bIdentities = false;           // written by a copier that records identities
    std::map<std::u16string, std::string> oldIds, newIds;
    std::vector<CString> newNames;
    // The settling's: the terminals' names, the log, the held lines' messages.
    const CQvsScSelectInit* pEngine = nullptr;
    std::vector<CString>* pHeld = nullptr;

    CString Aside(const CString& strName) const { return strStage + kOldFolder + u"\\" + strName; }
    CString Staged(const CString& strName) const { return strStage + u"\\" + strName; }
    CString Placed(const CString& strName) const { return strFolder + strName; }
    bool Marked(const char16_t* pszMark) const { return PathExists(strStage + pszMark) != 0; }
};

// The journal lies in a folder other workstations write to; a name in it
// becomes a path the settling renames, so only a plain folder name of the
// programme folder is taken.
bool PlainName(const CString& str)
{
    const std::u16string& s = str.str();
    return !s.empty() && s != u"." && s != u".." && s.find_first_of(u"\\/:") == std::u16string::npos &&
           s.find(u'\0') == std::u16string::npos;
}

bool ReadJournal(CJournal& j)
{
    for (const std::string& line : FileLines(j.strStage + kSwitchMark)) j.record.emplace_back(line.c_str());
    if (j.record.size() < 3) return false;
    for (size_t i = 2; i < j.record.size(); ++i)
        if (!PlainName(j.record[i])) return false;
    const bool bUndoing = !j.Marked(kLinesMark) && j.Marked(kRollBackMark);
    for (const std::string& line : FileLines(j.strStage + (bUndoing ? kRollBackMark : kLinesMark))) {
        const size_t nTab1 = line.find('\t'), nTab2 = line.rfind('\t');
        if (nTab1 == std::string::npos || nTab2 == nTab1) continue;
        const std::string strKind = line.substr(0, nTab1);
        const CString strName(line.substr(nTab1 + 1, nTab2 - nTab1 - 1).c_str());
        const std::string strId = line.substr(nTab2 + 1);
        if (!PlainName(strName)) return false;
        j.bIdentities = true;
        if (strKind == "old") j.oldIds[strName.str()] = strId;
        else if (strKind == "new") {
            j.newIds[strName.str()] = strId;
            j.newNames.push_back(strName);
        }
    }
    return true;
}

bool Matches(const std::map<std::u16string, std::string>& ids, const CString& strName, const CString& strPath)
{
    const auto it = ids.find(strName.str());
    return it == ids.end() || it->second.empty() || it->second == Identity(strPath);
}

// Undoes the switch: the new lines placed go back into the staging folder,
// the old ones set aside back to their places, then the marks go. Marked
// first, so that a kill while undoing is undone further, not finished.
QVS_SWITCH_END RollBack(const CJournal& j)
{
    const int nCause = QvsGetLastError();
    // The identities become the mark by a rename, which a full disk allows;
    // an older copier's journal has none, and gets an empty mark.
    if (!j.Marked(kRollBackMark) &&
        !(j.Marked(kLinesMark) && RenameWithRetry(j.strStage + kLinesMark, j.strStage + kRollBackMark)))
        WriteMark(j.strStage + kRollBackMark, std::string(), 0);
    if (j.Marked(kPlacingMark)) {
        // An older copier's record names no new lines: every line folder of
        // the broadcast standing while its old ones are aside is new.
        std::vector<CString> names = j.newNames;
        if (!j.bIdentities)
            for (const char16_t* pszSuffix : s_lineSuffixes)
                for (const char16_t* pszTwin : {u"", u"_"}) names.push_back(j.record[2] + pszSuffix + pszTwin);
        for (const CString& strName : names) {
            if (PathExists(j.Staged(strName)) || !PathExists(j.Placed(strName))) continue;
            if (!Matches(j.newIds, strName, j.Placed(strName))) continue;
            if (!Rename(j.Placed(strName), j.Staged(strName), kQvsStepReturned)) return QVS_SWITCH_END::kLeft;
            if (!Step(kQvsStepReturned)) return QVS_SWITCH_END::kStopped;
        }
    }
    for (const CString& strName : SubFolders(j.strStage + kOldFolder)) {
        if (!PlainName(strName)) continue;
        if (!Rename(j.Aside(strName), j.Placed(strName), kQvsStepPutBack)) return QVS_SWITCH_END::kLeft;
        if (!Step(kQvsStepPutBack)) return QVS_SWITCH_END::kStopped;
    }
    // The record goes first: without it the staging folder holds only new
    // lines, and anyone may remove it.
    if (!RemovePath(j.strStage + kSwitchMark)) return QVS_SWITCH_END::kLeft;
    for (const char16_t* pszMark : {kPlacingMark, kRollBackMark, kLinesMark}) RemovePath(j.strStage + pszMark);
    QvsSetLastError(nCause != 0 ? nCause : EIO);
    return QVS_SWITCH_END::kRolledBack;
}

// Whether a terminal has one of the old lines still in place open; with
// bTell each such line is logged and worded for the opener's box.
bool HeldLines(const CJournal& j, const std::vector<CString>& lines, bool bTell)
{
    bool bHeld = false;
    for (const CString& strName : lines) {
        CString strEntry, strTerminals;
        if (!QvsGetUsingTerminals(j.pEngine, j.Placed(strName), strEntry, strTerminals)) continue;
        bHeld = true;
        if (!bTell) continue;
        CString strMessage;
        strMessage.Format(u"'%s' を削除できませんでした。\n\n%s で使用中です。", strName.GetString(),
                          strTerminals.GetString());
        if (j.pHeld != nullptr) j.pHeld->push_back(strMessage);
        if (j.pEngine == nullptr || j.pEngine->IsLogEnabled()) {
            CString strLine;
            strLine.Format(u"QvsSettleBroadcastCopies 放送の複写の仕上げを見送ります [%s] '%s' は %s で使用中です",
                           j.strStage.GetString(), strName.GetString(), strTerminals.GetString());
            CVyrLog::AddGlobalLog(1, 1, u"", strLine, 1);
        }
    }
    return bHeld;
}

// Goes on with the switch from where the journal stands; every step looks
// at the disk first, so a switch cut off anywhere goes on from there.
QVS_SWITCH_END Forward(const CJournal& j, const QvsSwitchOrders& fnOrders)
{
    if (!j.Marked(kPlacingMark)) {
        std::vector<CString> inPlace;
        for (size_t i = 3; i < j.record.size(); ++i) {
            const CString& strName = j.record[i];
            if (PathExists(j.Aside(strName)) || !PathExists(j.Placed(strName))) continue;
            // A folder made under the name since the record was written is
            // not the one to replace.
            if (!Matches(j.oldIds, strName, j.Placed(strName))) {
                QvsSetLastError(ESTALE);
                return RollBack(j);
            }
            inPlace.push_back(strName);
        }
        // A line another terminal opened since the copier checked (or since
        // it was killed) is not taken from under it, nor is any other: the
        // switch waits whole for a later opening. With nothing aside yet
        // the old broadcast simply stands.
        const bool bAside = !SubFolders(j.strStage + kOldFolder).empty();
        if (HeldLines(j, inPlace, bAside)) {
            if (bAside) return QVS_SWITCH_END::kHeld;
            QvsSetLastError(EBUSY);
            return RollBack(j);
        }
        for (const CString& strName : inPlace) {
            if (!Rename(j.Placed(strName), j.Aside(strName), kQvsStepAside)) return RollBack(j);
            if (!Step(kQvsStepAside)) return QVS_SWITCH_END::kStopped;
        }
        if (!WriteMark(j.strStage + kPlacingMark, std::string(), kQvsStepPlacingMark)) return RollBack(j);
        if (!Step(kQvsStepPlacingMark)) return QVS_SWITCH_END::kStopped;
    }
    for (const CString& strName : SubFolders(j.strStage)) {
        if (strName == kOldName) continue;
        if (!Rename(j.Staged(strName), j.Placed(strName), kQvsStepPlaced)) return RollBack(j);
        if (!Step(kQvsStepPlaced)) return QVS_SWITCH_END::kStopped;
    }
    if (fnOrders) fnOrders(j.record[0], j.record[2], j.record[1]);
    if (!Step(kQvsStepOrdersGone)) return QVS_SWITCH_END::kStopped;
    // Done: without its record the staging folder is only thrown away, so a
    // kill while it is removed deletes no orders twice.
    RemovePath(j.strStage + kSwitchMark);
    return QVS_SWITCH_END::kSwitched;
}

// A switch whose copier has gone: undone when it was being undone or has
// set nothing aside yet (the old broadcast stands whole, and may have been
// written to since), finished once an old line is aside.
QVS_SWITCH_END Settle(const CString& strStage, const CString& strFolder, const QvsSwitchOrders& fnOrders,
                      const CQvsScSelectInit* pEngine, std::vector<CString>* pHeld)
{
    CJournal j;
    j.strStage = strStage;
    j.strFolder = strFolder;
    j.pEngine = pEngine;
    j.pHeld = pHeld;
    if (!ReadJournal(j)) {
        // No copier writes such a journal, and none can be finished from
        // it. Before the placing mark no new line stands, so what went
        // aside goes back by its own names and the old broadcast stands
        // whole; left, the staging folder would refuse every later copy
        // of the broadcast. After it, the names are needed and it stays.
        QvsSetLastError(EIO);
        if (j.Marked(kPlacingMark)) return QVS_SWITCH_END::kLeft;
        CJournal bare;
        bare.strStage = strStage;
        bare.strFolder = strFolder;
        return RollBack(bare);
    }
    if (j.Marked(kRollBackMark)) return RollBack(j);
    if (!j.Marked(kPlacingMark) && SubFolders(strStage + kOldFolder).empty()) {
        QvsSetLastError(0);
        return RollBack(j);
    }
    return Forward(j, fnOrders);
}

} // namespace

QvsSwitchOrders QvsOrdersOf(const CQvsScSelectInit* pEngine)
{
    if (pEngine == nullptr) return nullptr;
    return [pEngine](const CString& strName, const CString& strBroadcast, const CString& strProgram) {
        CQvsOrderDbPasses db(CQvsOrderDbPasses::kTx, *pEngine);
        db.UpdateLoginIDList();
        // The order file names the users whose copies go: it goes last, so
        // that a delete cut off between the two is done again whole.
        CStringArray ids;
        if (!db.GetOrderByUserDataPtn02(strName, strBroadcast, strProgram, ids, false)) return;
        for (const CString& strId : ids) db.UserDataDeletePtn02(strId, strBroadcast, strProgram, strName);
        db.GetOrderByUserDataPtn02(strName, strBroadcast, strProgram, ids);
    };
}

QVS_SWITCH_END QvsSwitchBroadcast(const CString& strStage, const CString& strProgramFolder,
                                  const CString& strLocationName, const CString& strProgram,
                                  const CString& strBroadcast, const std::vector<CString>& oldLines,
                                  const QvsSwitchOrders& fnOrders)
{
    CJournal j;
    j.strStage = strStage;
    j.strFolder = strProgramFolder;
    j.record = {strLocationName, strProgram, strBroadcast};
    j.bIdentities = true;
    std::string strLines, strRecord;
    for (const CString& strName : oldLines) {
        j.record.push_back(strName);
        j.oldIds[strName.str()] = Identity(j.Placed(strName));
        strLines += "old\t" + strName.ToUtf8() + "\t" + j.oldIds[strName.str()] + "\n";
    }
    for (const CString& strName : SubFolders(strStage)) {
        if (strName == kOldName) continue;
        j.newNames.push_back(strName);
        j.newIds[strName.str()] = Identity(j.Staged(strName));
        strLines += "new\t" + strName.ToUtf8() + "\t" + j.newIds[strName.str()] + "\n";
    }
    for (const CString& str : j.record) strRecord += str.ToUtf8() + "\n";
    // The identities before the record: a staging folder without a record
    // is only thrown away.
    QvsSetLastError(0);
    if (!WriteMark(strStage + kLinesMark, strLines, kQvsStepRecorded) || !CreateFolderTree(strStage + kOldFolder) ||
        !WriteMark(strStage + kSwitchMark, strRecord, kQvsStepRecorded)) {
        if (QvsGetLastError() == 0) QvsSetLastError(EIO);
        return QVS_SWITCH_END::kRolledBack;
    }
    if (!Step(kQvsStepRecorded)) return QVS_SWITCH_END::kStopped;
    return Forward(j, fnOrders);
}

std::vector<CString> QvsSettleBroadcastCopies(const CString& strProgramFolder, const QvsSwitchOrders& fnOrders,
                                              const CQvsScSelectInit* pEngine, std::vector<CString>* pHeld)
{
    std::vector<CString> left;
    const std::string strMark = CString(QvsCopyingMark()).ToUtf8();
    std::vector<CString> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(kw::LocalPath(strProgramFolder), ec)) {
        const std::string strName = e.path().filename().string();
        if (strName.rfind(strMark, 0) == 0) found.emplace_back(strName.c_str());
    }
    for (const CString& strName : found) {
        kw::CHeldFolder held;
        const CString strStage = strProgramFolder + strName;
        if (!held.Adopt(strStage)) continue;
        if (PathExists(strStage + kSwitchMark)) {
            const QVS_SWITCH_END end = Settle(strStage, strProgramFolder, fnOrders, pEngine, pHeld);
            if (end != QVS_SWITCH_END::kSwitched && end != QVS_SWITCH_END::kRolledBack) {
                held.LetGo();
                left.push_back(strStage);
                continue;
            }
        }
        held.Remove();
    }
    return left;
}

std::vector<CString> QvsSettleBroadcastCopies(const CString& strProgramFolder, const CQvsScSelectInit* pEngine,
                                              std::vector<CString>* pHeld)
{
    return QvsSettleBroadcastCopies(strProgramFolder, QvsOrdersOf(pEngine), pEngine, pHeld);
}

void QvsSetBroadcastCopyStep(bool (*fnStep)(int nStep)) { s_pfnStep = fnStep; }
void QvsSetBroadcastCopyFault(bool (*fnFault)(int nStep)) { s_pfnFault = fnFault; }
bool QvsBroadcastCopyStep(int nStep) { return Step(nStep); }
