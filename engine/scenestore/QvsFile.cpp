/*
 * Loads and saves a scene document through the draw file, shares out the 3D renderer's channels,
 * copies its errors to the log and deletes a scene's files. The channel table is static, shared by
 * all CQvsFile objects and guarded by s_csRender3D. Init3D sets the number of channels, LockCh
 * waits for a free one, Lock3D makes it current, Unlock3D returns to channel 0 and UnlockCh gives
 * the channel back. Which files belong to a scene is decided by name alone, from fixed lists and a
 * pattern for numbered tiles.
 */
#include "engine/scenestore/QvsFile.h"
#include "engine/scenestore/QvsFileKinds.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/layers/LayerCtrl.h"
#include "platform/CodePage.h"
#include "platform/MemFile.h"
#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/ErrorMessenger.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrLog.h"

// Per channel: -1 not handed out, 0 free, 1 taken.
int CQvsFile::s_chState[4] = {-1, -1, -1, -1};
int CQvsFile::s_chMax = 0;
std::recursive_mutex CQvsFile::s_csRender3D;
std::recursive_mutex CQvsFile::s_csPre;
// The "any" kind is needed because the mutex is recursive; std::condition_variable waits only on
// std::mutex.
std::condition_variable_any CQvsFile::s_cvChannelFreed;

namespace {

constexpr int kCanvasCodes = 6;
constexpr UINT kMemoryGrowth = 8192;

// Caps what one pass writes to the log; records beyond it are not logged.
constexpr int kMaxMessengerRecords = 1024;
constexpr int kMessengerText = 1024;

// The scene's own files, n standing for the scene name. Compared without
// regard to case.
constexpr const char16_t* s_sceneNames[] = {
    u".scd", u".zoom", u".and", u".lik", u".lm3d", u"2.lm3d", u".ex3d", u".tmr", u".rcd",
    u"-SD.tga", u"-HD.tga", u"-4K.tga", u"-8K.tga", u"-HR.tga", u"-SDHR.tga", u"-HDHR.tga", u"-4KHR.tga",
    u"-8KHR.tga", u"-VR.tga", u"-SDVR.tga", u"-HDVR.tga", u"-4KVR.tga", u"-8KVR.tga",
    u".tif", u"-SD.tif", u"-HD.tif", u"-4K.tif", u"-8K.tif", u"-HR.tif", u"-SDHR.tif", u"-HDHR.tif",
    u"-4KHR.tif", u"-8KHR.tif", u"-VR.tif", u"-SDVR.tif", u"-HDVR.tif", u"-4KVR.tif", u"-8KVR.tif",
    u"-Anime.jpg", u"-Anime.tga", u"-EDPS.jpg", u"object.txt",
};
// These match whatever the scene is called.
constexpr const char16_t* s_fixedNames[] = {
    u"CptEvLay.lay", u"CptEvIn.sld", u"CptEvOut.sld", u"CptEvIn.2dv", u"CptEvOut.2dv",
    u"CptEvIn.vfx", u"CptEvOut.vfx", u"autotext.dat",
};
// What follows "lay" and two digits in a layer's own files.
constexpr const char16_t* s_layerRests[] = {
    u".dat", u".scd", u".zoom", u".and", u".lik", u"in.sld", u"out.sld", u"in.2dv", u"out.2dv", u"in.vfx",
    u"out.vfx", u".tga", u"-sd.tga", u"-hd.tga", u"-4k.tga", u"-8k.tga", u"-hr.tga", u"-sdhr.tga",
    u"-hdhr.tga", u"-4khr.tga", u"-8khr.tga", u"-vr.tga", u"-sdvr.tga", u"-hdvr.tga", u"-4kvr.tga",
    u"-8kvr.tga", u".tif", u"-sd.tif", u"-hd.tif", u"-4k.tif", u"-8k.tif", u"-hr.tif", u"-sdhr.tif",
    u"-hdhr.tif", u"-4khr.tif", u"-8khr.tif", u"-vr.tif", u"-sdvr.tif", u"-hdvr.tif", u"-4kvr.tif",
    u"-8kvr.tif", u".bmp", u".jpg", u"-anime.tga", u".tmr",
};
// Roll tiles: a three-character tag on the format without suffix, five
// characters on the others.
constexpr const char16_t* s_shortRollTags[] = {u"-hr", u"-vr"};
constexpr const char16_t* s_longRollTags[] = {u"-sdhr", u"-hdhr", u"-4khr", u"-8khr",
                                              u"-sdvr", u"-hdvr", u"-4kvr", u"-8kvr"};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool EndsWithPicture(const CString& f)
{
    // Compared exactly, so the name must already be in lower case; kw_qvs::IsSceneFileName and
    // DeleteQvsFiles see to that.
    const CString strExt = f.Right(4);
    return strExt == u".tga" || strExt == u".tif";
}

template <size_t N>
bool StartsWithOneOf(const CString& f, int nAt, const char16_t* const (&tags)[N])
{
    for (const char16_t* pszTag : tags) {
        const CString strTag(pszTag);
        if (f.Mid(nAt, strTag.GetLength()) == strTag) return true;
    }
    return false;
}

// A numbered tile: f is the base, a tag, two digits and a picture
// extension, and exactly that long.
template <size_t N>
bool IsRollTile(const CString& f, const CString& strBase, const char16_t* const (&tags)[N])
{
    // The first tag's length stands for the whole list, so every tag in one list must be equally
    // long. That is why the short and long tags are kept apart.
    const int nTag = CString(tags[0]).GetLength();
    const int nBase = strBase.GetLength();
    // The 6 is two digits and a four-character extension: "lay07-hr12.tga" is 5 + 3 + 6 = 14
    // characters.
    if (f.GetLength() != nBase + nTag + 6) return false;
    if (f.Left(nBase) != strBase || !StartsWithOneOf(f, nBase, tags)) return false;
    return IsDigit(f[nBase + nTag]) && IsDigit(f[nBase + nTag + 1]) && EndsWithPicture(f);
}

bool IsLayerFile(const CString& f)
{
    // Two digits are required: "lay5.dat" is refused because its fifth character is a dot.
    if (f.GetLength() < 5 || f.Left(3) != u"lay" || !IsDigit(f[3]) || !IsDigit(f[4])) return false;
    const CString strLayer = f.Left(5);
    // Nine is "lay", two digits and the shortest ending in the list, such as ".dat".
    if (f.GetLength() >= 9) {
        const CString strRest = f.Mid(5);
        for (const char16_t* psz : s_layerRests)
            if (strRest.CompareNoCase(psz) == 0) return true;
    }
    return IsRollTile(f, strLayer, s_shortRollTags) || IsRollTile(f, strLayer, s_longRollTags);
}

bool IsSceneFile(const CString& f, const CString& n)
{
    for (const char16_t* psz : s_sceneNames)
        if (f.CompareNoCase(n + psz) == 0) return true;
    for (const char16_t* psz : s_fixedNames)
        if (f.CompareNoCase(psz) == 0) return true;
    // For the scene "intro" this takes "intro-sdhr03.tif". Layer files are taken without regard to
    // the scene name, so two scenes in one folder would share them.
    return IsRollTile(f, n, s_shortRollTags) || IsRollTile(f, n, s_longRollTags) || IsLayerFile(f);
}

} // namespace

bool kw_qvs::IsSceneFileName(const CString& strFile, const CString& strScene)
{
    CString f = strFile, n = strScene;
    f.MakeLower();
    n.MakeLower();
    return IsSceneFile(f, n);
}

CQvsFile::CQvsFile() = default;

CQvsFile::~CQvsFile()
{
    try {
        // A channel left taken would keep other objects waiting in LockCh. Exceptions stop here,
        // since one leaving a destructor ends the program.
        UnlockCh();
    } catch (...) {
    }
}

// ---- Canvas formats ----

int CQvsFile::GetVideoType(CLayerCtrl* pLayerCtrl)
{
    if (pLayerCtrl == nullptr) return -1;
    const double dWidth = pLayerCtrl->GetBaseWidth();
    // Written as a negated range so that NaN is refused too; converting NaN or a value beyond
    // int's range would be undefined.
    if (!(dWidth > -1 && dWidth < 1e9)) return -1;
    const int nWidth = static_cast<int>(dWidth);
    for (int nCode = 0; nCode < kCanvasCodes; ++nCode)
        if (kw::CanvasWidth(nCode) == nWidth) return nCode;
    return -1;
}

int CQvsFile::GetBW(int nCode) { return nCode >= 0 && nCode < kCanvasCodes ? kw::CanvasWidth(nCode) : -1; }

int CQvsFile::GetBH(int nCode) { return nCode >= 0 && nCode < kCanvasCodes ? kw::CanvasHeight(nCode) : -1; }

CString CQvsFile::GetText(const char16_t* pBuffer, int nCount)
{
    if (pBuffer == nullptr || nCount <= 0) return CString();
    // The search stops at nCount, so a fixed-size field filled to its end needs no terminator.
    const char16_t* pEnd = std::find(pBuffer, pBuffer + nCount, u'\0');
    return CString(std::u16string(pBuffer, pEnd).c_str());
}

CString CQvsFile::GetText(const char* pBuffer, int nCount)
{
    if (pBuffer == nullptr || nCount <= 0) return CString();
    const char* pEnd = std::find(pBuffer, pBuffer + nCount, '\0');
    return CString(kw::Cp932ToUtf16(std::string_view(pBuffer, size_t(pEnd - pBuffer))).c_str());
}

CString CQvsFile::ConvFormatPath(const CString& strPath)
{
    CString str = strPath;
    // Doubles percent signs so that a path can stand in a format string: "50%.scd" becomes
    // "50%%.scd" and prints as it was.
    str.Replace(u"%", u"%%");
    return str;
}

// ---- 3D channels ----

void CQvsFile::Init3D(int nChannels)
{
    const int m = std::clamp(nChannels, 0, 4);
    std::lock_guard lock(s_csRender3D);
    s_chMax = m;
    // With 3 channels the table becomes -1, 0, 0, -1; with 1 it is 0, -1, -1, -1; with 0 nothing
    // can be taken.
    for (int i = 0; i < 4; ++i) s_chState[i] = -1;
    // Channel 0 is where the renderer rests between uses, so it is handed
    // out only when it is the only one.
    if (m == 1) s_chState[0] = 0;
    for (int i = 1; i < m; ++i) s_chState[i] = 0;
    // Waiters look at the new table, and with no channels left they return empty-handed instead of
    // waiting for good.
    s_cvChannelFreed.notify_all();
}

void CQvsFile::LockCh()
{
    std::unique_lock lock(s_csRender3D);
    // An object holds at most one channel. Without channels the call returns at once and
    // m_nChannel stays -1.
    if (s_chMax <= 0 || m_nChannel != -1) return;
    // The condition itself takes the channel it finds. Finding and taking happen under one lock,
    // so two waiters cannot get the same channel.
    s_cvChannelFreed.wait(lock, [this] {
        if (s_chMax <= 0) return true;
        for (int i = 0; i < s_chMax; ++i) {
            if (s_chState[i] == 0) {
                s_chState[i] = 1;
                m_nChannel = i;
                return true;
            }
        }
        return false;
    });
}

void CQvsFile::ReleaseChannel()
{
    std::lock_guard lock(s_csRender3D);
    // Errors are logged before the channel is passed on to another object.
    Save3DLog();
    // Only a taken channel becomes free; one that Init3D has since set to -1 stays out of use.
    if (m_nChannel >= 0 && m_nChannel < 4 && s_chState[m_nChannel] == 1) s_chState[m_nChannel] = 0;
    m_nChannel = -1;
    s_cvChannelFreed.notify_all();
}

void CQvsFile::UnlockCh()
{
    if (m_nChannel == -1) {
        Save3DLog();
        return;
    }
    ReleaseChannel();
}

void CQvsFile::Lock3D()
{
    // Comes before the lock below: the wait in LockCh lets go of just one level of the recursive
    // mutex, and a level already held here would keep ReleaseChannel out.
    if (m_nChannel == -1) LockCh();
    // Stays held until Unlock3D, so each Lock3D needs its Unlock3D on the same thread.
    s_csRender3D.lock();
    if (m_nChannel != -1 && m_p3DRender != nullptr) {
        m_p3DRender->ChangeCurrentTargetChannel(m_nChannel);
        // Fetched again after each change of channel, so that m_p3DCommon goes with the current
        // one.
        m_p3DCommon = m_p3DRender->Get3DCommon();
    }
}

void CQvsFile::Unlock3D()
{
    if (m_nChannel != -1 && m_p3DRender != nullptr) {
        m_p3DRender->ChangeCurrentTargetChannel(0);
        m_p3DCommon = m_p3DRender->Get3DCommon();
    }
    s_csRender3D.unlock();
}

// ---- 3D log ----

void CQvsFile::SaveMessengerLog(CErrorMessenger* pMessenger, const char16_t* pszFormat)
{
    if (pMessenger == nullptr) return;
    // Held across counting, reading and clearing, so that all three concern the same records.
    pMessenger->Lock();
    const int nCount = std::min(pMessenger->GetCount(), kMaxMessengerRecords);
    for (int i = 0; i < nCount; ++i) {
        CString strLine;
        // pszFormat must contain exactly one %s. The message goes in as an argument, so percent
        // signs in it are not read as format codes.
        strLine.Format(pszFormat, Make3DErrorMsg(pMessenger, i).GetString());
        CVyrLog::AddGlobalLog(2, 0, u"SAVE", strLine, 1);
    }
    if (nCount > 0) pMessenger->ClearRecords();
    pMessenger->Unlock();
}

void CQvsFile::Save3DLog()
{
    if (m_p3DRender != nullptr) SaveMessengerLog(m_p3DRender->GetErrorRecoder(), u"RenderError %s)");
    if (m_p3DCommon != nullptr) SaveMessengerLog(m_p3DCommon->GetErrorRecorder(), u"CommonError %s)");
}

CString CQvsFile::Make3DErrorMsg(CErrorMessenger* pMessenger, int nIndex)
{
    char16_t szPath[kMessengerText] = {}, szMsg[kMessengerText] = {}, szFunc[kMessengerText] = {};
    pMessenger->GetPath(nIndex, szPath, kMessengerText);
    pMessenger->GetMsg(nIndex, szMsg, kMessengerText);
    pMessenger->GetFunc(nIndex, szFunc, kMessengerText);
    // Ends each text by force, cutting it to 1023 characters, so that %s below cannot run past the
    // array.
    szPath[kMessengerText - 1] = szMsg[kMessengerText - 1] = szFunc[kMessengerText - 1] = 0;
    CString str;
    str.Format(u"type=%d no=%d func=%s path=%s msg=%s", pMessenger->GetType(nIndex), pMessenger->GetNo(nIndex),
               szFunc, szPath, szMsg);
    return str;
}

// ---- Document through the draw file ----

int CQvsFile::LoadFile(CFile* pFile) { return m_QvoFile.Load(pFile, m_pLayerCtrl, 0, 0, 0, 0, 0); }

int CQvsFile::SaveFile(CFile* pFile) { return m_QvoFile.Save(pFile, m_pLayerCtrl); }

int CQvsFile::ChangeVideoFormat(DWORD dwMode, int nChangeMode)
{
    CMemFile memory(kMemoryGrowth);
    // The document is written to memory in its present format and read back under the new one. A
    // failed save returns before any setting has changed.
    if (!m_QvoFile.Save(&memory, m_pLayerCtrl)) return 0;
    m_QvoFile.SetVideoMode(static_cast<int32_t>(dwMode));
    m_QvoFile.SetChangeMode(nChangeMode);
    // Saving leaves the position at the end, where Load would find nothing.
    memory.SeekToBegin();
    return m_QvoFile.Load(&memory, m_pLayerCtrl, 0, 0, 0, 0, 0);
}

// ---- Scene files ----

void CQvsFile::DeleteQvsFiles(const CString& strFolder, const CString& strName)
{
    namespace fs = std::filesystem;
    CString n = strName;
    n.MakeLower();
    const std::string strLocal = kw::LocalPath(strFolder);
    std::error_code ec;
    std::vector<fs::path> doomed;
    // Looks at the folder itself and not below it. A folder that cannot be opened sets ec, and the
    // loop does not run.
    for (fs::directory_iterator it(strLocal, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) continue;
        CString f(it->path().filename().string().c_str());
        f.MakeLower();
        // Names are gathered first and removed later, because whether a directory iterator notices
        // files deleted during the walk is unspecified.
        if (IsSceneFile(f, n)) doomed.push_back(it->path());
    }
    // The error is ignored on purpose of the loop: a file that cannot be removed does not stop the
    // rest.
    for (const fs::path& p : doomed) fs::remove(p, ec);
    // The folder name is appended as it stands, so strFolder must end in a separator. This runs
    // even when no scene file was found.
    DeleteFolder(strFolder + u"TimerParts");
}
