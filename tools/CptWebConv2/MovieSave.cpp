/*
 * Turns a movie save request into settings for the file device and drives the shared playout
 * engine through them. Small functions map the extension, rate code and size code to plain values.
 * WriteMovieFile works these out before it takes the process-wide lock, then connects the device,
 * loads the caption and runs RunFileOutputPass twice. Progress is known only from the engine's
 * status, which is polled between the steps, so the calls must keep their order.
 */
#include "tools/CptWebConv2/MovieSave.h"

#include <mutex>

#include "engine/objects/CptDrawAnime.h"
#include "platform/Clock.h"
#include "platform/WinPath.h"
#include "system/base/VyrRecords.h"
#include "tools/CptWebConv2/MovieHost.h"

namespace {

constexpr DWORD kPassWait = 10;

using V = CKwVideoBase;

bool IsExt(const CString& strExt, const char16_t* psz) { return strExt.CompareNoCase(psz) == 0; }

// The channels share one playout engine: one movie at a time.
std::mutex& MovieLock()
{
    // A local static is built on first use, and the language makes that safe when several channels
    // arrive at once.
    static std::mutex s_lock;
    return s_lock;
}

// Clears only the stage that holds something at the point of failure: neither before the effect is
// set, OA until OutPlay has started, Out after that. It returns 1 so that callers can return its
// result directly.
int FailPass(ICptWebConv2MovieHost& host, bool bClearOA, bool bClearOut)
{
    if (bClearOA) host.OAClear();
    if (bClearOut) host.OutClear();
    host.EndOutputFile();
    return 1;
}

} // namespace

CPTWEBCONV2_MOVIE_NAME MakeMovieOutputName(const CString& strPath, int nOpt)
{
    CPTWEBCONV2_MOVIE_NAME name;
    name.strPath = strPath;
    CString strDrive, strDir, strName, strExt;
    kw::SplitPath(strPath, &strDrive, &strDir, &strName, &strExt);
    // Splits the file name into a pattern and a number, and puts the path together again from the
    // pattern. The number goes to the device separately as the start of the sequence.
    auto numbered = [&](const CString& strNewExt) {
        CString strPattern;
        LONG nNumber = 0;
        CCptDrawAnime::AnaAniFileName(strName, strPattern, nNumber);
        name.strPath = strDrive + strDir + strPattern + strNewExt;
        name.nStartNumber = nNumber;
    };
    if (IsExt(strExt, u".avi") || IsExt(strExt, u".mov") || IsExt(strExt, u".matrox") || IsExt(strExt, u".gvhq") ||
        IsExt(strExt, u".qth264")) {
        // Movie containers: the file device writes the one file named.
    } else if (IsExt(strExt, u".gif")) {
        // Option 1 writes numbered files under the ".gifs" extension and option 2 sets the
        // single-file mark. With any other option the path stays as given.
        if (nOpt == 1) numbered(u".gifs");
        else if (nOpt == 2) name.bGif = 1;
    } else if (IsExt(strExt, u".mxf")) {
        // A name such as clip.mxf becomes clip_Fill.mxf in the same directory.
        name.strPath.Format(u"%s%s%s_Fill%s", strDrive.GetString(), strDir.GetString(), strName.GetString(),
                            strExt.GetString());
    } else {
        // Every other extension, and a name without one, is taken as a numbered sequence.
        numbered(strExt);
    }
    return name;
}

CPTWEBCONV2_MOVIE_RATE MovieRate(int nCode, const CString& strPath)
{
    // Indexed by the rate code; entry 0 only fills the place of code 0, which the range test below
    // keeps out.
    static constexpr int kSteps[22] = {0, 1, 1, 1, 3, 4, 5, 6, 8, 10, 12, 15, 20, 30, 60, 75, 80, 100, 120, 150, 300, 600};
    CPTWEBCONV2_MOVIE_RATE rate{0, 1};
    if (nCode >= 1 && nCode <= 21) {
        // Code 12 gives 256 and step 20, and for an ".avi" path 256 + 16 = 272. A code outside 1
        // to 21 keeps 0 bits and step 1, but still gets the 16.
        rate.nOptionBits = nCode == 2 ? 512 : nCode == 3 ? 1024 : 256;
        rate.nFrameStep = kSteps[nCode];
    }
    CString strExt;
    kw::SplitPath(strPath, nullptr, nullptr, nullptr, &strExt);
    if (IsExt(strExt, u".avi") || IsExt(strExt, u".gif")) rate.nOptionBits += 16;
    return rate;
}

void MovieFrameSize(int nSizeCode, int& nWidth, int& nHeight)
{
    switch (nSizeCode) {
    case 0: nWidth = 720, nHeight = 486; break;
    case 1: nWidth = 864, nHeight = 486; break;
    case 3: nWidth = 1280, nHeight = 720; break;
    case 4: nWidth = 3840, nHeight = 2160; break;
    case 5: nWidth = 7680, nHeight = 4320; break;
    // Code 2 has no case of its own and lands here with all unknown codes.
    default: nWidth = 1920, nHeight = 1080; break;
    }
}

int64_t MovieDeviceOption(int nSizeCode) { return nSizeCode == 4 ? 775 : nSizeCode == 5 ? 776 : 770; }

int RunFileOutputPass(ICptWebConv2MovieHost& host)
{
    host.OAImageClear();
    if (host.OAEffectSet() != 0) return FailPass(host, false, false);
    V::OAStatus nOA;
    while ((nOA = host.OACheckStatus()) == V::statusOAEffSetting) Sleep(kPassWait);
    // The wait above ends on any status but setting, so success has to be checked for by name.
    if (nOA != V::statusOAEffSet) return FailPass(host, true, false);
    if (host.OAPlay(1) != 0) return FailPass(host, true, false);
    // The engine stops at each take until it is answered, so takeOK is sent to keep it moving. The
    // loop goes on while it plays and ends on any other status.
    for (;;) {
        nOA = host.OACheckStatus();
        if (nOA == V::statusOATake) {
            host.OATake(V::takeOK);
        } else if (nOA != V::statusOAPlay && nOA != V::statusOAAction) {
            break;
        }
        Sleep(kPassWait);
    }
    Sleep(kPassWait);
    // The status is read afresh after one more wait; only the waiting state means that the OA
    // stage ran through.
    if (host.OACheckStatus() != V::statusOAWait) return FailPass(host, true, false);
    host.OAOutSet();
    if (host.OutPlay() != 0) return FailPass(host, true, false);
    for (;;) {
        const V::OutStatus nOut = host.OutCheckStatus();
        if (nOut == V::statusOutTake) {
            host.OATake(V::takeOK);
        } else if (nOut != V::statusOutPlay) {
            break;
        }
        Sleep(kPassWait);
    }
    Sleep(kPassWait);
    // Only the end status counts as completed. OA was handed on by OAOutSet, so a failure here
    // clears Out alone.
    if (host.OutCheckStatus() == V::statusOutEnd) return 0;
    return FailPass(host, false, true);
}

int WriteMovieFile(ICptWebConv2MovieHost& host, const VYR_EVENT_INFO_W& info, const CString& strDatPath,
                   const CString& strPath, int nRate, int nQual, int nOpt, int nTrim, int x, int y, int w, int h,
                   int nSize, int nWidth, int nHeight, bool bContImage)
{
    const CPTWEBCONV2_MOVIE_NAME name = MakeMovieOutputName(strPath, nOpt);
    const CPTWEBCONV2_MOVIE_RATE rate = MovieRate(nRate, strPath);
    int nFrameWidth = 0, nFrameHeight = 0;
    MovieFrameSize(info.SizeCode, nFrameWidth, nFrameHeight);
    int nFinalWidth = nWidth, nFinalHeight = nHeight;
    // With a size and no trim the frame itself is rendered at the requested size. With a trim and
    // no size the final size is the cut: size code 3 with a 640 by 360 cut renders 1280 by 720 and
    // writes 640 by 360. Otherwise the full frame is rendered and the requested size is the final
    // one.
    if (nSize == 1 && nTrim == 0) {
        nFrameWidth = nWidth, nFrameHeight = nHeight;
    } else if (nTrim == 1 && nSize == 0) {
        nFinalWidth = w, nFinalHeight = h;
    }
    // Held until the function returns, so another channel cannot reconnect or reconfigure the
    // engine between connect and disconnect.
    std::lock_guard<std::mutex> lock(MovieLock());
    host.SetLog(2, 1);
    host.ConnectVideo(MovieDeviceOption(info.SizeCode));
    int nResult = 1;
    // The lambda lets each failure leave early and still reach the end and disconnect below.
    // nResult stays 1 unless the second pass sets it.
    [&] {
        host.SetOutputFile(name.strPath.GetString(), rate.nOptionBits, name.nStartNumber, 0, 0, 0, 0,
                           DWORD(nFrameWidth), DWORD(nFrameHeight));
        host.SetOutputFile2(nQual, nTrim, x, y, w, h, nFinalWidth, nFinalHeight);
        host.SetOutputFileTimeCode(0, 0, 0, 0);
        host.SetNextLoadLoopCnt(1);
        int nCont = bContImage ? 1 : 0, nStep = rate.nFrameStep, nGif = name.bGif;
        host.CommandDebug(9995, &nCont);
        host.CommandDebug(9994, &nStep);
        host.CommandDebug(9993, &nGif);
        host.NextCancel();
        host.NextClear();
        if (host.NextLoad(&info, strDatPath.GetString()) != 0) return;
        V::NextStatus nNext;
        while ((nNext = host.NextCheckStatus()) == V::statusLoading) Sleep(kPassWait);
        if (nNext != V::statusLoaded) return;
        host.OASet();
        // The first pass runs with the write argument 0 and the second with 1, and the second
        // starts only if the first completed.
        host.StartOutputFile(0);
        if (RunFileOutputPass(host) != 0) return;
        host.StartOutputFile(1);
        nResult = RunFileOutputPass(host);
    }();
    // Reached on success and failure alike. A failed pass has already ended the file, so a host
    // must accept a repeated end.
    host.EndOutputFile();
    host.DisconnectVideo();
    return nResult;
}
