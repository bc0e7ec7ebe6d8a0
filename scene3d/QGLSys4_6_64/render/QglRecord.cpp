// The record file a stream plug-in records the output frames into and
// plays them back from, and the custom camera records a camera plug-in
// steers. The controller manages the file and the switches only; frame
// data is the plug-in's.
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>

#include "platform/CString.h"
#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "scene3d/QGLSys4_6_64/render/QglLog.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualShape.h"

namespace {

// The bytes are read as code page 932, widened to UTF-16 and then mapped to a local path. A null
// or empty path gives an empty string, which MayReplace refuses.
std::string LocalRecordPath(const char* pszPath)
{
    if (!pszPath || !*pszPath) return std::string();
    return kw::LocalPath(CString(kw::Cp932ToUtf16(pszPath)));
}

// The record file is deleted and made again at each recording: a path
// naming a folder or a symbolic link is refused, so a mistyped path
// cannot remove something that is not a record file.
bool MayReplace(const std::string& strLocal)
{
    if (strLocal.empty()) return false;
    struct stat st {};
    // lstat looks at a link itself, where stat would follow it to its target and let it pass as a
    // regular file. A failed lstat counts as nothing to lose, since the usual cause is that no
    // file is there yet.
    if (::lstat(strLocal.c_str(), &st) != 0) return true;
    return S_ISREG(st.st_mode);
}

} // namespace

void CqglRendCtrl::LogRecordFileFailure()
{
    Log(m_szRecordFile);
    Log(kw::Utf16ToCp932(u" ファイルの作成に失敗しました。").c_str());
}

void CqglRendCtrl::CloseRecordFile()
{
    // -1 marks a closed file, so a second call does nothing.
    if (m_hRecordFile >= 0) ::close(m_hRecordFile);
    m_hRecordFile = -1;
}

int CqglRendCtrl::SetRecordFile(const char* pszPath)
{
    std::snprintf(m_szRecordFile, sizeof m_szRecordFile, "%s", pszPath ? pszPath : "");
    // Cleared before the attempt: a failed call leaves recording and playback refused, even when
    // an earlier path was good, because that path has been overwritten.
    m_bRecordFileSet = 0;
    const std::string strLocal = LocalRecordPath(m_szRecordFile);
    int fd = -1;
    // Proves that the file can be written by opening it and closing it at once. Without O_TRUNC an
    // existing recording keeps its content, so it can still be played back.
    if (MayReplace(strLocal))
        fd = ::open(strLocal.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        LogRecordFileFailure();
        return -1;
    }
    ::close(fd);
    m_bRecordFileSet = 1;
    return 0;
}

uint64_t CqglRendCtrl::GetRecordableFrames() { return CountRecordableFrames(this); }

int CqglRendCtrl::StartRecording(int nFrames)
{
    if (m_bRecording || !m_bRecordFileSet) return -1;
    // Equal counts pass: with room for 300 frames a request for 300 is accepted and one for 301
    // refused.
    if (static_cast<int64_t>(GetRecordableFrames()) < static_cast<int64_t>(nFrames)) return -1;
    m_nFrameLimit = nFrames;
    CloseRecordFile();
    const std::string strLocal = LocalRecordPath(m_szRecordFile);
    // The file system can have changed since SetRecordFile, so the path is tested again just
    // before the unlink.
    if (!MayReplace(strLocal)) {
        LogRecordFileFailure();
        return -1;
    }
    ::unlink(strLocal.c_str());
    m_hRecordFile = ::open(strLocal.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_hRecordFile < 0) {
        m_hRecordFile = -1;
        LogRecordFileFailure();
        return -1;
    }
    m_nRecordedFrames = 0;
    m_bRecording = 1;
    return 0;
}

int CqglRendCtrl::StopRecording()
{
    // The descriptor stays open here; the next StartRecording, StartPlayback or Release closes it.
    m_bRecording = 0;
    return 0;
}

int CqglRendCtrl::StartPlayback(int nMode)
{
    if (!m_bRecordFileSet || m_bRecording) return -1;
    m_nPlaybackMode = nMode;
    CloseRecordFile();
    const std::string strLocal = LocalRecordPath(m_szRecordFile);
    m_hRecordFile = ::open(strLocal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (m_hRecordFile < 0) m_hRecordFile = -1;
    m_bPlayback = 1;
    CqglStreamPlugin* p = StreamPlugin(m_nOutputChannel);
    return p ? p->StartOutput(-1) : -1;
}

// ---- custom cameras ----------------------------------------------------------

QGL_CUSTOM_CAMERA* CqglRendCtrl::CreateCustomCamera(const intptr_t* pValues)
{
    // p is a reference into the table, so the assignment fills the slot; a failed allocation
    // leaves it null and free. A non-null pValues must point to at least two values.
    for (QGL_CUSTOM_CAMERA*& p : m_cameras) {
        if (p) continue;
        p = new (std::nothrow) QGL_CUSTOM_CAMERA {};
        if (p && pValues) {
            p->nValueA = pValues[0];
            p->nValueB = pValues[1];
        }
        return p;
    }
    return nullptr;
}

int CqglRendCtrl::AssignCustomCamera(QGL_CUSTOM_CAMERA* pCustom, CqglVirtualCamera* pCamera, intptr_t)
{
    if (!pCamera) return -1;
    pCamera->SetPluginRecord(pCustom);
    return 0;
}

// Counts up to the first empty slot. That equals the total because CreateCustomCamera fills the
// lowest slot and Release empties them together.
int CqglRendCtrl::GetCustomCameraCount()
{
    int n = 0;
    while (n < kSlots && m_cameras[n]) ++n;
    return n;
}

QGL_CUSTOM_CAMERA* CqglRendCtrl::GetCustomCamera(int nIndex)
{
    return nIndex >= 0 && nIndex < GetCustomCameraCount() ? m_cameras[nIndex] : nullptr;
}

// ---- accessors the stream plug-ins use ------------------------------------------

namespace {

// The cast is unchecked: p must come from qglGetRender, which makes exactly this class.
CqglRendCtrl* Ctrl(CqglVirtualRender* p) { return static_cast<CqglRendCtrl*>(p); }

} // namespace

extern "C" {

// The pointer leads into the controller's own buffer: the next SetRecordFile overwrites the text,
// and qglDeleteRender ends its life.
const char* qglRecordFilePath(CqglVirtualRender* p) { return p ? Ctrl(p)->GetRecordFilePath() : ""; }
int qglRecordFileDescriptor(CqglVirtualRender* p) { return p ? Ctrl(p)->GetRecordFileDescriptor() : -1; }
int qglIsRecording(CqglVirtualRender* p) { return p ? Ctrl(p)->IsRecording() : 0; }
int qglIsPlayingBack(CqglVirtualRender* p) { return p ? Ctrl(p)->IsPlayingBack() : 0; }
int qglPlaybackMode(CqglVirtualRender* p) { return p ? Ctrl(p)->GetPlaybackMode() : 0; }
int qglRecordFrameLimit(CqglVirtualRender* p) { return p ? Ctrl(p)->GetRecordFrameLimit() : 0; }
int qglRecordedFrames(CqglVirtualRender* p) { return p ? Ctrl(p)->GetRecordedFrames() : 0; }
void qglSetRecordedFrames(CqglVirtualRender* p, int nFrames)
{
    if (p) Ctrl(p)->SetRecordedFrames(nFrames);
}

} // extern "C"
