/*
 * Builds a movie file from still images, asking the callback for their paths in order. The first
 * image is loaded before the file is opened, since it sets the frame size, and a failure after
 * opening removes the partial file.
 */
#include "tools/CptWebConv2/HqxMovie.h"

#include <filesystem>
#include <system_error>

#include "engine/scenestore/GVHQCtrl.h"
#include "platform/Clock.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"

namespace {

// An image may still be arriving from the program that wrote it.
constexpr int kLoadTries = 3;
constexpr DWORD kLoadWait = 100;

bool Load(const CString& strPath, CKWFrameBuffer& fb)
{
    if (strPath.IsEmpty()) return false;
    for (int i = 0; i < kLoadTries; ++i) {
        if (i > 0) Sleep(kLoadWait);
        if (CImgFile::LoadImg(strPath.GetString(), &fb, nullptr) == 0 && !fb.IsBuffer()) return true;
    }
    return false;
}

void Delete(const CString& strPath)
{
    std::error_code ec;
    std::filesystem::remove(kw::LocalPath(strPath), ec);
}

} // namespace

bool WriteHqxMovieFromImages(const CString& strPath, int nRate, size_t nCount, const HQX_FRAME_FILE& file)
{
    int nScale = 100;
    // nRate counts hundredths of a frame per second: 2500 stays 2500 / 100 = 25, while 2997
    // becomes 30000 / 1001, about 29.97.
    if (nRate == 2997) nRate = 30000, nScale = 1001;
    else if (nRate == 5994) nRate = 60000, nScale = 1001;
    if (nCount == 0 || nCount > 0xFFFFFFFFu) return false;
    CKWFrameBuffer fb;
    if (!Load(file(0), fb)) return false;
    CGVHQCtrl writer;
    if (writer.OpenWriteVideoFile(strPath, CSize(LONG(fb.GetWidth()), LONG(fb.GetHeight())), DWORD(nCount),
                                  GVC_FOURCC('C', 'H', 'Q', 'X'), -1, -1, nRate, nScale, 2, 1000000000) != 1)
        return false;
    bool bOk = writer.AddWriteVideoFile(&fb) == 1;
    for (size_t i = 1; bOk && i < nCount; ++i) bOk = Load(file(i), fb) && writer.AddWriteVideoFile(&fb) == 1;
    // Closed even after a failed frame, and before the file is deleted; a failed close also fails
    // the movie.
    if (writer.CloseWriteVideoFile() != 1) bOk = false;
    if (!bOk) Delete(strPath);
    return bOk;
}
