#include "engine/scenestore/MovieFrames.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/WinPath.h"

namespace {

std::atomic<CMovieFrameSource*> s_pSource{nullptr};

int NoHostResult(const CString& strPath)
{
    std::error_code ec;
    const bool bFile = !strPath.IsEmpty() && std::filesystem::is_regular_file(kw::LocalPath(strPath), ec);
    return bFile ? 3 : 1;
}

} // namespace

void SetMovieFrameSource(CMovieFrameSource* pSource) { s_pSource.store(pSource); }

int ReadMovieFileFrame(const CString& strPath, CKWFrameBuffer* pFb, int nFrame)
{
    if (CMovieFrameSource* p = s_pSource.load()) return p->ReadFrame(strPath, pFb, nFrame);
    return NoHostResult(strPath);
}

int LoadMoviePreviewFrame(const CString& strPath, CKWFrameBuffer* pFb, uint32_t* pFrameCount)
{
    if (CMovieFrameSource* p = s_pSource.load()) return p->LoadPreview(strPath, pFb, pFrameCount);
    return NoHostResult(strPath);
}
