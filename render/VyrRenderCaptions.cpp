/*
 * Keeps the caption objects behind the host's handles, and makes, opens, checks, locks, describes
 * and closes them. The objects sit in lists of the one library object: open, closed (with a
 * parallel list of closing times) and packages; a handle counts as valid while its address is in
 * one of them. An open looks for a match among the open objects, then among the closed ones, and
 * only then loads the file. The last close moves an object to the closed list, from which a later
 * call frees it. The functions rely on the export holding the library lock, except the check and
 * the lock, which take it themselves.
 */
#include "render/VyrRenderCaptions.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/ShellFiles.h"
#include "render/QvoObject.h"
#include "render/VyrRenderFrames.h"
#include "render/VyrRenderLibrary.h"
#include "render/VyrRenderLog.h"
#include "system/base/VyrFiles.h"

namespace {

// How long a closed object stays ready for reopening. It is a minimum, since objects are freed
// only when some call runs VyrCollectClosed.
constexpr int64_t kKeepClosedSeconds = 60;
// The highest format accepted, so 0 to 5 pass. The argument is unsigned: a host's -1 arrives as
// 4294967295 and is refused by the same test.
constexpr unsigned int kMaxFormat = 5;

// Widens a pointer to the type that %016llX expects in the log lines.
unsigned long long Hex(const void* p) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)); }

// Compares addresses and never follows p, so a stale or invented handle can be tested with it.
bool Holds(const std::vector<CQvoObject*>& list, const void* p)
{
    return std::find(list.begin(), list.end(), p) != list.end();
}

// Close runs before the delete because an object may still have the file lock or an entry in the
// lock list. The caller has to drop the pointer from the lists itself.
void FreeClosed(CQvoObject* pQvo)
{
    pQvo->Close();
    delete pQvo;
}

// Path, rate and field mode together identify a shared object: one file opened at rate 30 and at
// rate 60 gives two objects. The lock argument is not compared, so an open that finds a match gets
// the object with the lock state it already has.
CQvoObject* FindShared(const std::vector<CQvoObject*>& list, const char16_t* pszPath, int nRate, int nFieldMode)
{
    for (CQvoObject* pQvo : list)
        if (pQvo->m_nRate == nRate && pQvo->m_nFieldMode == nFieldMode && VyrSamePath(pQvo->m_strPath.GetString(), pszPath))
            return pQvo;
    return nullptr;
}

// The opens of both exports. bEx selects OpenQvoEx's host-kind rule, its
// range test and its lines.
VYRQVOHANDLE OpenShared(bool bEx, const char16_t* pszPath, int32_t nLock, int32_t nRate, int32_t nFieldMode)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    // Ends the sequential state. While the flag is set, VyrCheckQvo and VyrLockQvo answer 0
    // without looking at the handle.
    lib.m_bSequential = 0;
    const CString strPath = VyrLogText(pszPath);
    const char16_t* pszName = bEx ? u"OpenQvoEx" : u"OpenQvo";
    // OpenQvoEx separates its results by "==", OpenQvo by "=".
    const char16_t* pszIs = bEx ? u"==" : u"=";
    const auto Call = [&] {
        return bEx ? CString(KwFormat(u"VyrRender::OpenQvoEx(%s,%d,%d,%d)", strPath.GetString(), nLock, nRate,
                                      nFieldMode).c_str())
                   : CString(KwFormat(u"VyrRender::OpenQvo(%s,%d)", strPath.GetString(), nLock).c_str());
    };
    // The text goes through %s because a path may itself contain percent signs.
    if (lib.m_bDebug) WriteLogFormat(u"%s", Call().GetString());
    // For host kind 1 rates 29 and 59 become 30 and 60. This comes before the search, so an open
    // at 29 and one at 30 share an object.
    if (bEx && lib.m_nPlugInType == 1) {
        if (nRate == 29) nRate = 30;
        else if (nRate == 59) nRate = 60;
    }
    if (!lib.m_bInitialized && lib.Initialize() != 0) return nullptr;
    // Rates 0 to 300 and field modes 0 to 2 pass. The 2 is only logged; the host sees null.
    if (bEx && (nRate < 0 || nRate > 300 || nFieldMode < 0 || nFieldMode > 2)) {
        WriteLogFormat(u"%s==NULL(%d)", Call().GetString(), 2);
        return nullptr;
    }
    // Tested after the start of the library and before the searches, which compare the path.
    if (pszPath == nullptr) {
        WriteLogFormat(u"%s%s0x%016llX", Call().GetString(), pszIs, 0ULL);
        return nullptr;
    }

    if (CQvoObject* pQvo = FindShared(lib.m_arrOpen, pszPath, nRate, nFieldMode)) {
        // 0x8001 is VYR_CHANGED: the file is loaded again before the object is shared. Renew's
        // result is not looked at, so the handle is returned either way.
        if (pQvo->Check() == 0x8001) pQvo->Renew();
        // Counts the opens beyond the first; VyrCloseQvo takes them back one by one.
        ++pQvo->m_nUseCount;
        if (lib.m_bDebug) WriteLogFormat(u"%s%s0x%016llX(Reuse)", Call().GetString(), pszIs, Hex(pQvo));
        return pQvo;
    }

    if (CQvoObject* pQvo = FindShared(lib.m_arrClosed, pszPath, nRate, nFieldMode)) {
        const size_t nIndex = static_cast<size_t>(std::find(lib.m_arrClosed.begin(), lib.m_arrClosed.end(), pQvo) -
                                                  lib.m_arrClosed.begin());
        // The object and its closing time leave their lists at the same index, or the later
        // entries would be paired with wrong times. This must come before VyrCollectClosed: an
        // object closed 90 s ago may still be listed here, and the collection would free it while
        // it is being reopened.
        lib.m_arrClosed.erase(lib.m_arrClosed.begin() + static_cast<std::ptrdiff_t>(nIndex));
        if (nIndex < lib.m_arrCloseTime.size())
            lib.m_arrCloseTime.erase(lib.m_arrCloseTime.begin() + static_cast<std::ptrdiff_t>(nIndex));
        VyrCollectClosed();
        if (pQvo->Check() == 0x8001) pQvo->Renew();
        lib.m_arrOpen.push_back(pQvo);
        if (lib.m_bDebug)
            WriteLogFormat(u"VyrRender::%s(%s,%d)=0x%016llX(Garbage)", pszName, strPath.GetString(), nLock, Hex(pQvo));
        return pQvo;
    }
    // Collecting only after both searches have failed lets an overdue object for this path be used
    // again instead of being loaded anew.
    VyrCollectClosed();

    CQvoObject* pQvo = nullptr;
    try {
        std::unique_ptr<CQvoObject> pNew = std::make_unique<CQvoObject>(nRate, nFieldMode);
        pNew->m_nNtscFlag = lib.m_nNtscFlag;
        pNew->m_nNtscRgb100 = lib.m_nNtscRgb100;
        pNew->m_nNtscRgb0 = lib.m_nNtscRgb0;
        pNew->m_nNtscUplevel = lib.m_nNtscUplevel;
        pNew->m_nNtscLolevel = lib.m_nNtscLolevel;
        if (pNew->Open(CString(pszPath), nLock) == 0) {
            // The list takes the pointer before pNew lets go of it. If push_back throws, pNew
            // still owns the object and deletes it.
            lib.m_arrOpen.push_back(pNew.get());
            pQvo = pNew.release();
        } else {
            // A failed open may have taken the file lock or entered the
            // lock list; neither may outlive the object.
            pNew->Close();
        }
    } catch (const std::bad_alloc&) {
        // Lack of memory still gets its result line below. Other exceptions go up to the export,
        // which answers null as well.
        pQvo = nullptr;
    }
    // A failed open is always logged, a successful one only in debug mode.
    if (pQvo == nullptr || lib.m_bDebug) WriteLogFormat(u"%s%s0x%016llX", Call().GetString(), pszIs, Hex(pQvo));
    return pQvo;
}

// The handle's object when the library holds it; else the failure line of
// the export with 1.
CQvoObject* Lookup(VYRQVOHANDLE hQvo, const char16_t* pszName)
{
    // A closed object that has not been collected yet is found too, so its handle keeps working
    // until then.
    CQvoObject* pQvo = VyrFindQvo(hQvo);
    if (pQvo == nullptr) WriteLogFormat(u"VyrRender::%s(0x%016llX)=%d", pszName, Hex(hQvo), 1);
    return pQvo;
}

} // namespace

// Turns a host's handle into an object. The value is cast only after its address was found in a
// list, so an unknown one is never followed.
CQvoObject* VyrFindQvo(VYRQVOHANDLE hQvo)
{
    if (hQvo == nullptr) return nullptr;
    const CVyrRenderLibrary& lib = VyrRenderLibrary();
    if (Holds(lib.m_arrOpen, hQvo) || Holds(lib.m_arrClosed, hQvo) || Holds(lib.m_arrPackage, hQvo))
        return static_cast<CQvoObject*>(hQvo);
    return nullptr;
}

// Frees closed objects whose time is up. It runs inside opens and closes, so without such a call
// nothing is freed here. The caller must not have an object still listed as closed that it wants
// to keep using.
void VyrCollectClosed()
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    // The movie writer's object stays until the writer has ended; it is
    // collected by a later call.
    if (lib.m_arrClosed.size() != lib.m_arrCloseTime.size()) {
        // With lists of different length no time can be matched to its object, so the ages are
        // unknown: everything the movie writer does not need is freed at once.
        std::vector<CQvoObject*> kept;
        for (CQvoObject* pQvo : lib.m_arrClosed) {
            if (VyrMovieWrites(pQvo)) kept.push_back(pQvo);
            else FreeClosed(pQvo);
        }
        lib.m_arrClosed = kept;
        // Makes the lists equally long again; the objects kept start a new 60 seconds.
        lib.m_arrCloseTime.assign(kept.size(), _time64(nullptr));
        return;
    }
    const int64_t tNow = _time64(nullptr);
    // Runs from the end so that erasing entry i does not move entries still to be visited. With an
    // empty list the test 0 > 0 fails at once and i is not used.
    for (size_t i = lib.m_arrClosed.size(); i-- > 0;) {
        // An object closed at 1000 is kept at 1060, since 1000 >= 1000, and is due at 1061, since
        // 1000 < 1001.
        if (lib.m_arrCloseTime[i] >= tNow - kKeepClosedSeconds) continue;
        CQvoObject* pQvo = lib.m_arrClosed[i];
        // The entry keeps its old time, so the first collection after the writer has ended frees
        // it.
        if (VyrMovieWrites(pQvo)) continue;
        // Logged before the object is freed, because the line reads its path.
        WriteLogFormat(u"Garbage Delte (0x%016llX;%s)", Hex(pQvo), VyrLogText(pQvo->m_strPath.GetString()).GetString());
        lib.m_arrClosed.erase(lib.m_arrClosed.begin() + static_cast<std::ptrdiff_t>(i));
        lib.m_arrCloseTime.erase(lib.m_arrCloseTime.begin() + static_cast<std::ptrdiff_t>(i));
        FreeClosed(pQvo);
    }
}

// Writes a new, empty caption file and opens no handle. Answers 2 for a null path or a format
// above 5, 9 when the file exists, 10 when it cannot be saved.
int VyrMakeNewQvo(const char16_t* pszPath, unsigned int nFormat)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    lib.m_bSequential = 0;
    const CString strPath = VyrLogText(pszPath);
    const int nFormatArg = static_cast<int>(nFormat);
    if (lib.m_bDebug) WriteLogFormat(u"VyrRender::MakeNewQvo(%s,%d)", strPath.GetString(), nFormatArg);
    int nResult = 0;
    if (pszPath == nullptr || nFormat > kMaxFormat) {
        nResult = 2;
    } else if (CVyrFiles::FileStat(pszPath)) {
        nResult = 9;
    } else {
        const CString strFile(pszPath);
        // Takes the later of the two separator kinds; a missing one gives -1. For
        // "/data/new/a.qvo" that is index 9, and Left(9) is the folder "/data/new". A bare name
        // (-1) or a file directly under the root (0) needs no folder.
        const int nSeparator = std::max(strFile.ReverseFind(u'\\'), strFile.ReverseFind(u'/'));
        if (nSeparator > 0) kw::ShellCreateFolder(strFile.Left(nSeparator));
        CLayerCtrl layers;
        CQvoFile file;
        file.SetVideoMode(static_cast<int32_t>(nFormat));
        file.SetChangeMode(1);
        file.SetStartWaitMode(0, 2);
        file.SetRelativePath(0, CString());
        file.New(&layers);
        if (!file.Save(pszPath, &layers)) nResult = 10;
    }
    if (nResult != 0 || lib.m_bDebug)
        WriteLogFormat(u"VyrRender::MakeNewQvo(%s,%d)=%d", strPath.GetString(), nFormatArg, nResult);
    return nResult;
}

// Rate 0 and field mode 0 are fixed here, so this shares its object with an OpenQvoEx of the same
// path that passes zeros.
VYRQVOHANDLE VyrOpenQvo(const char16_t* pszPath, int32_t nLock) { return OpenShared(false, pszPath, nLock, 0, 0); }

VYRQVOHANDLE VyrOpenQvoEx(const char16_t* pszPath, int32_t nLock, int32_t nRate, int32_t nFieldMode)
{
    return OpenShared(true, pszPath, nLock, nRate, nFieldMode);
}

// Gives back one open. The object is not freed at the last one but parked, so that opening the
// same caption again soon needs no new load.
int VyrCloseQvo(VYRQVOHANDLE hQvo)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    lib.m_bSequential = 0;
    if (lib.m_bDebug) WriteLogFormat(u"VyrRender::CloseQvo(0x%016llX)", Hex(hQvo));
    // Only an open object closes: one closed already, or never opened,
    // would otherwise enter the closed list twice and be freed twice.
    const auto it = std::find(lib.m_arrOpen.begin(), lib.m_arrOpen.end(), hQvo);
    if (hQvo == nullptr || it == lib.m_arrOpen.end()) {
        WriteLogFormat(u"VyrRender::CloseQvo(0x%016llX)=%d", Hex(hQvo), 1);
        return 1;
    }
    CQvoObject* pQvo = *it;
    // After three opens the count is 2: two closes bring it to 0 and the third moves the object to
    // the closed list.
    if (pQvo->m_nUseCount > 0) {
        --pQvo->m_nUseCount;
    } else {
        lib.m_arrClosed.push_back(pQvo);
        // Must follow the push above directly: the two lists are read by the same index.
        lib.m_arrCloseTime.push_back(_time64(nullptr));
        lib.m_arrOpen.erase(it);
        // The object just parked has the current time, so with lists of equal length this call
        // does not free it.
        VyrCollectClosed();
    }
    if (lib.m_bDebug) WriteLogFormat(u"VyrRender::CloseQvo(0x%016llX)=%d", Hex(hQvo), 0);
    return 0;
}

int VyrCheckQvo(VYRQVOHANDLE hQvo)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    // Read before the lock is taken, so a host polling during a sequential read is not held up.
    // The 0 says "unchanged" without a look at the file or the handle.
    if (lib.m_bSequential) return 0;
    std::lock_guard lock(VyrRenderLock());
    if (lib.m_bDebug) WriteLogFormat(u"VyrRender::CheckQvo(0x%016llX)", Hex(hQvo));
    CQvoObject* pQvo = Lookup(hQvo, u"CheckQvo");
    if (pQvo == nullptr) return 1;
    const int nResult = pQvo->Check();
    if (lib.m_bDebug) WriteLogFormat(u"VyrRender::CheckQvo(0x%016llX)=%d", Hex(hQvo), nResult);
    return nResult;
}

int VyrLockQvo(VYRQVOHANDLE hQvo)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    // During a sequential read the answer is 0 and Lock is not called.
    if (lib.m_bSequential) return 0;
    std::lock_guard lock(VyrRenderLock());
    if (lib.m_bDebug) WriteLogFormat(u"VyrRender::LockQvo(0x%016llX)", Hex(hQvo));
    CQvoObject* pQvo = Lookup(hQvo, u"LockQvo");
    if (pQvo == nullptr) return 1;
    const int nResult = pQvo->Lock();
    if (nResult != 0 || lib.m_bDebug) WriteLogFormat(u"VyrRender::LockQvo(0x%016llX)=%d", Hex(hQvo), nResult);
    return nResult;
}

int VyrRenewQvo(VYRQVOHANDLE hQvo)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    // The reload also ends the sequential state, so later checks look at the file again.
    lib.m_bSequential = 0;
    if (lib.m_bDebug) WriteLogFormat(u"VyrRender::RenewQvo(0x%016llX)", Hex(hQvo));
    CQvoObject* pQvo = Lookup(hQvo, u"RenewQvo");
    if (pQvo == nullptr) return 1;
    const int nResult = pQvo->Renew();
    if (nResult != 0 || lib.m_bDebug) WriteLogFormat(u"VyrRender::RenewQvo(0x%016llX)=%d", Hex(hQvo), nResult);
    return nResult;
}

int VyrUnlockQvo(VYRQVOHANDLE hQvo)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    if (lib.m_bDebug) WriteLogFormat(u"VyrRender::UnlockQvo(0x%016llX)", Hex(hQvo));
    CQvoObject* pQvo = Lookup(hQvo, u"UnlockQvo");
    if (pQvo == nullptr) return 1;
    // A held handle answers 0 whatever Unlock did. The sequential flag stays as it was.
    pQvo->Unlock();
    if (lib.m_bDebug) WriteLogFormat(u"VyrRender::UnlockQvo(0x%016llX)=%d", Hex(hQvo), 0);
    return 0;
}

int VyrGetQvoInfo(VYRQVOHANDLE hQvo, VYR_QVO_INFO* pInfo)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    if (lib.m_bDebug) WriteLogFormat(u"VyrRender::GetQvoInfo(0x%016llX,0x%016llX)", Hex(hQvo), Hex(pInfo));
    CQvoObject* pQvo = VyrFindQvo(hQvo);
    // The handle is judged first: with both arguments bad the answer is 1, not 2.
    if (pQvo == nullptr || pInfo == nullptr) {
        const int nResult = pQvo == nullptr ? 1 : 2;
        WriteLogFormat(u"VyrRender::GetQvoInfo(0x%016llX,0x%016llX)=%d", Hex(hQvo), Hex(pInfo), nResult);
        return nResult;
    }
    int nResult = 8;
    if (pQvo->m_bLoaded) {
        // Filled locally and copied in one go, so the host's buffer stays untouched when no
        // caption is loaded (8).
        VYR_QVO_INFO info{};
        std::copy(std::begin(pQvo->m_info.szTitle), std::end(pQvo->m_info.szTitle), info.szTitle);
        // Ends the title within its 128 units even if the source has no terminating zero.
        info.szTitle[127] = 0;
        info.nWidth = pQvo->m_info.nWidth;
        info.nHeight = pQvo->m_info.nHeight;
        info.nInLength = pQvo->m_info.nInLength;
        info.nOutLength = pQvo->m_info.nOutLength;
        // With a field mode set the lengths are halved and rounded up: 61 gives 31, 60 gives 30.
        // The sum is unsigned because adding 1 to the largest int32_t would overflow.
        if (pQvo->m_nFieldMode != 0) {
            info.nInLength = static_cast<int32_t>((static_cast<uint32_t>(info.nInLength) + 1u) / 2u);
            info.nOutLength = static_cast<int32_t>((static_cast<uint32_t>(info.nOutLength) + 1u) / 2u);
        }
        std::memcpy(pInfo, &info, sizeof(info));
        nResult = 0;
    }
    if (pQvo->m_bDebug) WriteLogFormat(u"CQvoObject::GetInfo(0x%016llX)=%d", Hex(pInfo), nResult);
    if (nResult != 0 || lib.m_bDebug)
        WriteLogFormat(u"VyrRender::GetQvoInfo(0x%016llX,{%s,%d,%d,%d,%d})=%d", Hex(hQvo),
                       VyrLogText(pInfo->szTitle, 128).GetString(), pInfo->nWidth, pInfo->nHeight, pInfo->nInLength,
                       pInfo->nOutLength, nResult);
    return nResult;
}

VYRQVOHANDLE VyrOpenZip(const char16_t* pszPath)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    lib.m_bSequential = 0;
    const CString strPath = VyrLogText(pszPath);
    if (lib.m_bDebug) WriteLogFormat(u"VyrRender::OpenZip(%s)", strPath.GetString());
    // The library is started even though the answer is null in any case.
    if (!lib.m_bInitialized && lib.Initialize() != 0) return nullptr;
    WriteLogFormat(u"VyrRender::OpenZip(%s)=0x%016llX", strPath.GetString(), 0ULL);
    return nullptr;
}

int VyrCloseZip(VYRQVOHANDLE hQvo)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    lib.m_bSequential = 0;
    if (lib.m_bDebug) WriteLogFormat(u"VyrRender::CloseZip(0x%016llX)", Hex(hQvo));
    // Only a package is freed here: an object of the open or the closed
    // list would stay listed after it was freed.
    const auto it = std::find(lib.m_arrPackage.begin(), lib.m_arrPackage.end(), hQvo);
    if (hQvo == nullptr || it == lib.m_arrPackage.end()) {
        WriteLogFormat(u"VyrRender::CloseZip(0x%016llX)=%d", Hex(hQvo), 1);
        return 1;
    }
    CQvoObject* pQvo = *it;
    // Taken off the list before the delete, so no lookup can find a freed object.
    lib.m_arrPackage.erase(it);
    delete pQvo;
    // The store is shared by all captions, so it is emptied only when no object is left in any of
    // the three lists.
    if (lib.m_arrPackage.empty() && lib.m_arrOpen.empty() && lib.m_arrClosed.empty())
        CDrawInfo::GetCashCollection()->ClearCash();
    WriteLogFormat(u"VyrRender::CloseZip(0x%016llX)=%d", Hex(hQvo), 0);
    return 0;
}

// Replaces the text under each tag equal to pszTag in the package document. The change stays in
// memory until VyrStandbyZip saves that document. Answers 1 for an unknown handle, 2 for a null
// text, 3 when nothing was changed.
int VyrChangeText(VYRQVOHANDLE hQvo, const char16_t* pszTag, const char16_t* pszText)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    CQvoObject* pQvo = VyrFindQvo(hQvo);
    int nResult = 3;
    if (pQvo == nullptr) {
        nResult = 1;
    } else if (pszTag == nullptr || pszText == nullptr) {
        nResult = 2;
    } else {
        CQvoConvert& document = pQvo->m_packageDocument;
        const CString strTag(pszTag);
        // An empty tag ends the walk. There is no stop at the first match, so a tag that occurs
        // twice is changed twice, and one success is enough for 0.
        for (CString strFound = document.FindFirstTag(); !strFound.IsEmpty(); strFound = document.FindNextTag()) {
            if (strFound.Compare(strTag.GetString()) != 0) continue;
            // The remaining text is cut only after a replacement took place; otherwise the old
            // text stays whole.
            if (document.ChangeTextFirstString(pszText) > 0) {
                document.CutTextAfterFirst();
                nResult = 0;
            }
        }
    }
    if (nResult != 0 || lib.m_bDebug)
        WriteLogFormat(u"VyrRender::ChangeText(0x%016llX,%s,%s)=%d", Hex(hQvo), VyrLogText(pszTag).GetString(),
                       VyrLogText(pszText).GetString(), nResult);
    return nResult;
}

// Loads a package with its changed texts at the given rate and field mode. Answers 1 for an
// unknown handle, 3 for a held object that is no package, else what Open returns.
int VyrStandbyZip(VYRQVOHANDLE hQvo, int32_t nRate, int32_t nFieldMode)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    CQvoObject* pQvo = VyrFindQvo(hQvo);
    int nResult = 1;
    if (pQvo != nullptr) {
        // Only a package has a folder to stand by from; any other caption
        // keeps what it has loaded.
        nResult = 3;
        if (Holds(lib.m_arrPackage, pQvo)) {
            const CString strFolder = pQvo->m_strPackageFolder;
            // The order matters: Open below reads conv.qvo, so the changed document has to be on
            // disk first.
            pQvo->m_packageDocument.Save((strFolder + u"\\conv.qvo").GetString());
            CDrawInfo::GetCashCollection()->LoadOutputFile((strFolder + u"\\pack.qvd").GetString());
            pQvo->m_nRate = nRate;
            pQvo->m_nEffectiveRate = nRate;
            pQvo->m_nFieldMode = nFieldMode;
            nResult = pQvo->Open(strFolder + u"\\conv.qvo", 1);
        }
    }
    if (nResult != 0 || lib.m_bDebug)
        WriteLogFormat(u"VyrRender::StandbyZip(0x%016llX,%d,%d)=%d", Hex(hQvo), nRate, nFieldMode, nResult);
    return nResult;
}
