/*
 * Picks a decoder by the file's extension and puts one frame, or a preview frame and the frame
 * count, into the caller's hands. The two public functions use the installed source if there is
 * one and otherwise go through WithMovie, which checks the file, opens the movie, runs the lambda
 * for its kind and closes it again. The lambdas return nothing, so the codes 1, 2 and 3 come from
 * the steps before them, and a frame that cannot be decoded still ends in 0.
 */
#include "engine/scenestore/MovieFrames.h"

#include <atomic>
#include <mutex>

#include "engine/scenestore/GVHQCtrl.h"
#include "engine/scenestore/QtHostBridge.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrFiles.h"

namespace {

std::atomic<CMovieFrameSource*> s_pSource{nullptr};

// The loaders start the host once per process and give that start back
// when the library goes.
class CLoaderHost {
public:
    void StartOnce()
    {
        // Threads that arrive during the first start wait here until it has finished, so none goes
        // on to a host that is still being launched.
        std::call_once(m_once, [this] { m_bStarted = kw::engine::StartQtHost() != FALSE; });
    }
    ~CLoaderHost()
    {
        // StartQtHost counts a start only when it succeeds, so a failed one must not be given
        // back: that would take away another user's count.
        if (m_bStarted) kw::engine::StopQtHost();
    }

private:
    std::once_flag m_once;
    bool m_bStarted = false;
};

CLoaderHost s_loaderHost;

enum EKind { kMissing, kAvi, kMov, kOther };

EKind CommonStart(const CString& strPath)
{
    // Existence is tested before the extension, so a missing "a.txt" gives 1 and not 2.
    if (strPath.IsEmpty() || !CVyrFiles::FileStat(strPath)) return kMissing;
    s_loaderHost.StartOnce();
    CString strExt;
    kw::SplitPath(strPath, nullptr, nullptr, nullptr, &strExt);
    if (strExt.CompareNoCase(u".avi") == 0) return kAvi;
    if (strExt.CompareNoCase(u".mov") == 0) return kMov;
    return kOther;
}

bool HasOpaquePixel(const CKWFrameBuffer& fb)
{
    const DWORD* p = fb.GetBufferDWord();
    const size_t n = size_t(fb.GetWidth()) * fb.GetHeight();
    // Alpha is the top byte: 0x01000000 counts as opaque enough, 0x00FFFFFF (white with alpha 0)
    // does not. A null buffer gives false.
    for (size_t i = 0; p && i < n; ++i)
        if (p[i] > 0x00FFFFFF) return true;
    return false;
}

// Frame numbers tried for a preview: the last, the first, the middle.
void PreviewFrames(LONG nFrames, int* pnFrames)
{
    // Frames count from 0: a movie of 10 gives 9, 0, 5, and a movie of 1 gives 0 three times.
    pnFrames[0] = nFrames - 1, pnFrames[1] = 0, pnFrames[2] = nFrames / 2;
}

// Opens slot 0; false unless the movie has a positive size and frame count.
bool OpenAvi(CGVHQCtrl& hq, const CString& strPath, LONG* pw, LONG* ph, LONG* pnFrames)
{
    if (!hq.OpenReadVideoFile(0, strPath)) return false;
    *pnFrames = LONG(hq.GetReadVideoFreams(0));
    *pw = LONG(hq.GetReadVideoWidth(0)), *ph = LONG(hq.GetReadVideoHeight(0));
    if (*pnFrames > 0 && *pw > 0 && *ph > 0) return true;
    // WithMovie closes the movie after the lambda has run, so one refused here has to be closed
    // here.
    hq.CloseReadVideoFile(0);
    return false;
}

bool OpenMov(CQtHostClient& client, const CString& strPath)
{
    if (!client.Open(strPath)) return false;
    if (client.GetWidth() > 0 && client.GetHeight() > 0 && client.GetFrameCount() > 0) return true;
    client.Close();
    return false;
}

// The common start, then the ".avi" or ".mov" part with the movie open
// (3 when it cannot be opened or reports no picture).
template <class FAvi, class FMov>
int WithMovie(const CString& strPath, FAvi fnAvi, FMov fnMov)
{
    switch (CommonStart(strPath)) {
    case kMissing: return 1;
    case kOther: return 2;
    case kAvi: {
        CGVHQCtrl hq;
        LONG w = 0, h = 0, nFrames = 0;
        if (!OpenAvi(hq, strPath, &w, &h, &nFrames)) return 3;
        fnAvi(hq, w, h, nFrames);
        hq.CloseReadVideoFile(0);
        return 0;
    }
    case kMov: {
        CQtHostClient client;
        if (!OpenMov(client, strPath)) return 3;
        fnMov(client);
        client.Close();
        return 0;
    }
    }
    return 3;
}

int ReadFrame(const CString& strPath, CKWFrameBuffer* pFb, int nFrame)
{
    // The ".avi" part replaces the caller's buffer before it decodes; the ".mov" part leaves the
    // caller's picture alone when the host gives no frame.
    return WithMovie(
        strPath,
        [&](CGVHQCtrl& hq, LONG w, LONG h, LONG) {
            pFb->DeleteFrameBuffer();
            pFb->CreateFrameBuffer(w, h, 1);
            // A frame that cannot be decoded leaves what was (zero when nothing).
            hq.ReadVideoFrame(0, nFrame, pFb);
        },
        [&](CQtHostClient& client) {
            // GetFrame returns the client's own buffer, which ends with the client when WithMovie
            // returns, so the picture is copied out.
            if (const CKWFrameBuffer* pFrame = client.GetFrame(nFrame)) *pFb = *pFrame;
        });
}

int LoadPreview(const CString& strPath, CKWFrameBuffer* pFb, uint32_t* pFrameCount)
{
    return WithMovie(
        strPath,
        [&](CGVHQCtrl& hq, LONG w, LONG h, LONG nFrames) {
            CString strDrive, strDir, strName;
            kw::SplitPath(strPath, &strDrive, &strDir, &strName, nullptr);
            const CString strTga = strDrive + strDir + strName + u".tga";
            // For "a.avi" a picture "a.tga" beside it takes the place of decoding, but only at
            // exactly the movie's size. IsBuffer() answering true is treated throughout as having
            // no picture.
            const bool bCompanion = CImgFile::LoadImg(strTga, pFb, nullptr) == 0 && !pFb->IsBuffer() &&
                                    pFb->GetWidth() == DWORD(w) && pFb->GetHeight() == DWORD(h);
            if (!bCompanion) {
                pFb->DeleteFrameBuffer();
                pFb->CreateFrameBuffer(w, h, 1);
                int nTry[3];
                PreviewFrames(nFrames, nTry);
                // All three tries share one buffer. If none shows an opaque pixel, the caller gets
                // the buffer as the last try left it.
                for (int i = 0; i < 3; ++i) {
                    hq.ReadVideoFrame(0, nTry[i], pFb);
                    if (HasOpaquePixel(*pFb)) break;
                }
            }
            *pFrameCount = uint32_t(nFrames);
        },
        [&](CQtHostClient& client) {
            int nTry[3];
            PreviewFrames(client.GetFrameCount(), nTry);
            // A frame the host cannot give is never used; the last one it
            // gave stands when none has an opaque pixel.
            CKWFrameBuffer chosen;
            for (int i = 0; i < 3; ++i) {
                const CKWFrameBuffer* pFrame = client.GetFrame(nTry[i]);
                if (!pFrame) continue;
                chosen = *pFrame;
                if (HasOpaquePixel(chosen)) break;
            }
            // When the host gave no frame at all the caller's buffer stays untouched, while the
            // frame count is still set.
            if (!chosen.IsBuffer()) *pFb = chosen;
            *pFrameCount = uint32_t(client.GetFrameCount());
        });
}

} // namespace

void SetMovieFrameSource(CMovieFrameSource* pSource) { s_pSource.store(pSource); }

int ReadMovieFileFrame(const CString& strPath, CKWFrameBuffer* pFb, int nFrame)
{
    // Loaded once, so the test and the call use the same source even if another thread installs a
    // different one in between.
    if (CMovieFrameSource* p = s_pSource.load()) return p->ReadFrame(strPath, pFb, nFrame);
    return ReadFrame(strPath, pFb, nFrame);
}

int LoadMoviePreviewFrame(const CString& strPath, CKWFrameBuffer* pFb, uint32_t* pFrameCount)
{
    if (CMovieFrameSource* p = s_pSource.load()) return p->LoadPreview(strPath, pFb, pFrameCount);
    return LoadPreview(strPath, pFb, pFrameCount);
}
