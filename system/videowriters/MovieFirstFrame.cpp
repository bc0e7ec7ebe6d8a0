/*
 * Loads frame 0 of a movie, choosing the reader by extension: the HQ reader for AVI, the movie
 * host's reader for MOV. The buffer is emptied as soon as the file is known to exist, so a later
 * failure cannot leave an old picture in it.
 */
#include "system/videowriters/MovieFirstFrame.h"

#include "system/base/VyrFiles.h"
#include "system/videowriters/GVHQCtrl.h"
#include "system/videowriters/QtMovieReader.h"

int LoadMovieFirstFrame(const CString& strPath, CKWFrameBuffer& fb)
{
    if (!CVyrFiles::FileStat(strPath.GetString())) return 1;
    fb.DeleteFrameBuffer();
    const int nDot = strPath.ReverseFind(u'.');
    // The text from the last dot on, so "a.b.AVI" gives ".avi". A name without a dot gives an
    // empty extension and ends in code 2.
    CString strExt = nDot < 0 ? CString() : strPath.Mid(nDot);
    strExt.MakeLower();
    if (strExt == u".avi") {
        kw::syslib::CGVHQCtrl hq;
        if (!hq.OpenReadVideoFile(0, strPath.GetString())) return 3;
        const DWORD dwFrames = hq.GetReadVideoFreams(0), dwWidth = hq.GetReadVideoWidth(0),
                    dwHeight = hq.GetReadVideoHeight(0);
        if (dwFrames < 1 || dwWidth < 1 || dwHeight < 1) return 3;
        fb.CreateFrameBuffer(LONG(dwWidth), LONG(dwHeight), 1);
        hq.ReadVideoFrame(0, 0, &fb);
        hq.CloseReadVideoFile(0);
        return 0;
    }
    if (strExt == u".mov") {
        CQtMovieReader reader;
        if (!reader.OpenMovie(strPath)) return 3;
        if (reader.GetFrameCount() > 0 && reader.GetFrameWidth() > 0 && reader.GetFrameHeight() > 0) {
            const CKWFrameBuffer* pFrame = reader.ReadFrame(0);
            if (pFrame) fb = *pFrame;
            reader.CloseMovie();
            return 0;
        }
        return 3;
    }
    return 2;
}
