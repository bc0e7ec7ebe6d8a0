/*
 * Shows a still picture for a movie on the canvas, in two independent ways. One kind reads a
 * preview frame and the frame count in Load and has Create scale that frame to the rectangle. The
 * other has Create look for a picture file beside the movie and draws a placeholder if there is
 * none. Both leave the result in m_FrameBuffer and set m_nCreated, which the base class tests in
 * Draw before it copies the picture.
 */
#include "engine/objects/CptDrawMovie.h"

#include "engine/objects/CptDrawMediaFile.h"
#include "engine/primitives/KWRound.h"
#include "engine/scenestore/MovieFrames.h"
#include "platform/WinPath.h"
#include "raster/DrawText.h"
#include "raster/ImgFile.h"
#include "system/base/VyrFiles.h"

// ---- CCptDrawMovie2 ----

CCptDrawMovie2::CCptDrawMovie2()
{
    m_nType = 17;
    m_bMovieRules = 1;
}

CCptDrawMovie2::CCptDrawMovie2(const CCptDrawMovie2& src) : CCptDrawRectMedia(src) { CopyFields(src); }

CCptDrawMovie2& CCptDrawMovie2::operator=(const CCptDrawMovie2& src)
{
    if (this == &src) return *this;
    CCptDrawRectMedia::operator=(src);
    CopyFields(src);
    return *this;
}

CCptDrawMovie2::~CCptDrawMovie2() = default;

// The thumbnail travels with the copy, so Create can run on it without reading the movie again.
void CCptDrawMovie2::CopyFields(const CCptDrawMovie2& src)
{
    m_dRectX = src.m_dRectX, m_dRectY = src.m_dRectY, m_dRectW = src.m_dRectW, m_dRectH = src.m_dRectH;
    m_bMovieRules = 1;
    m_strMoviePath = src.m_strMoviePath;
    m_nMovieOrgFrame = src.m_nMovieOrgFrame;
    m_nMovieOrgWidth = src.m_nMovieOrgWidth;
    m_nMovieOrgHeight = src.m_nMovieOrgHeight;
    m_Thumbnail = src.m_Thumbnail;
    m_nMovieLoop = src.m_nMovieLoop;
    m_nMovieDelay = src.m_nMovieDelay;
    m_nMovieStartFrame = src.m_nMovieStartFrame;
    m_nMovieEndFrame = src.m_nMovieEndFrame;
}

int CCptDrawMovie2::Load(const CString& strPath)
{
    // Everything from the previous movie is dropped before the first test, so a failed load leaves
    // the new path with zero sizes and no picture. Clearing m_nCreated makes the next Draw call
    // Create.
    m_nCreated = 0;
    m_strMoviePath = strPath;
    m_nMovieOrgFrame = m_nMovieOrgWidth = m_nMovieOrgHeight = 0;
    m_Thumbnail.DeleteFrameBuffer();
    m_FrameBuffer.DeleteFrameBuffer();
    if (!CVyrFiles::FileStat(strPath.GetString())) return 0;
    uint32_t nFrames = 0;
    if (LoadMoviePreviewFrame(strPath, &m_Thumbnail, &nFrames) != 0) {
        m_Thumbnail.DeleteFrameBuffer();
        return 0;
    }
    m_nMovieOrgFrame = nFrames;
    m_nMovieOrgWidth = m_Thumbnail.GetWidth();
    m_nMovieOrgHeight = m_Thumbnail.GetHeight();
    return 1;
}

int CCptDrawMovie2::ClampFrame(int n) const
{
    // The cast makes a negative number huge, so it is held too: with 100 frames both 100 and -1
    // become 99. While the count is 0, n passes unchanged, and Load does not clamp such values
    // later.
    if (m_nMovieOrgFrame != 0 && uint32_t(n) >= m_nMovieOrgFrame) return int(m_nMovieOrgFrame - 1);
    return n;
}

double CCptDrawMovie2::GetMovieOrgAspectH() const
{
    if (m_nMovieOrgWidth == 0 || m_nMovieOrgHeight == 0) return 1;
    return double(m_nMovieOrgWidth) / double(m_nMovieOrgHeight);
}

double CCptDrawMovie2::GetMovieOrgAspectW() const
{
    if (m_nMovieOrgWidth == 0 || m_nMovieOrgHeight == 0) return 1;
    return double(m_nMovieOrgHeight) / double(m_nMovieOrgWidth);
}

CString CCptDrawMovie2::GetSampleText() const { return FileNameOf(m_strMoviePath); }

int CCptDrawMovie2::Create()
{
    // In eco mode a plain Create reports success without building; Draw raises m_nEnableCreate
    // when the picture is needed.
    if (GetEcoMode() && !m_nEnableCreate) {
        m_nCreated = 0;
        return 1;
    }
    m_pFrameBuffer = &m_FrameBuffer;
    m_FrameBuffer.DeleteFrameBuffer();
    m_FrameBuffer.CreateFrameBuffer(RoundHalfAway(m_dRectW), RoundHalfAway(m_dRectH), 1);
    // Scaling starts from the thumbnail, not from the last result, so repeated resizing does not
    // add up losses. Without a thumbnail the new buffer stays as created.
    if (!m_Thumbnail.IsBuffer() && !m_FrameBuffer.IsBuffer())
        m_Thumbnail.SizeChange(&m_FrameBuffer, LONG(m_FrameBuffer.GetWidth()), LONG(m_FrameBuffer.GetHeight()));
    m_nX = RoundHalfAway(m_dRectX);
    m_nY = RoundHalfAway(m_dRectY);
    m_nWidth = LONG(m_FrameBuffer.GetWidth());
    m_nHeight = LONG(m_FrameBuffer.GetHeight());
    m_nCreated = 1;
    return 1;
}

// ---- CCptDrawMovie ----

CCptDrawMovie::CCptDrawMovie()
{
    m_nType = 15;
    // Written directly because this class overrides SetLock with an empty body.
    m_nLock = 1;
}

CCptDrawMovie::CCptDrawMovie(const CCptDrawMovie& src)
    : CCptDrawObject(src), m_strMoviePath(src.m_strMoviePath), m_nMovieWidth(src.m_nMovieWidth),
      m_nMovieHeight(src.m_nMovieHeight), m_nMovieLoopCnt(src.m_nMovieLoopCnt), m_nMovieEndMode(src.m_nMovieEndMode)
{
}

CCptDrawMovie& CCptDrawMovie::operator=(const CCptDrawMovie& src)
{
    if (this == &src) return *this;
    CCptDrawObject::operator=(src);
    m_strMoviePath = src.m_strMoviePath;
    m_nMovieWidth = src.m_nMovieWidth;
    m_nMovieHeight = src.m_nMovieHeight;
    m_nMovieLoopCnt = src.m_nMovieLoopCnt;
    m_nMovieEndMode = src.m_nMovieEndMode;
    return *this;
}

CCptDrawMovie::~CCptDrawMovie() = default;

void CCptDrawMovie::SetImage(CKWFrameBuffer* pFb)
{
    // Marking the object as created makes Create skip its file lookup. A null pointer keeps the
    // current buffer but still sets the mark.
    if (pFb) m_FrameBuffer = *pFb;
    m_nCreated = 1;
}

void CCptDrawMovie::MakePlaceholder()
{
    // Sizes come from stored documents: one that does not fit the frame
    // buffer's signed fields gives no picture rather than a wrapped one.
    if (m_nMovieWidth > 0x7FFFFFFFu || m_nMovieHeight > 0x7FFFFFFFu) return;
    const LONG W = LONG(m_nMovieWidth), H = LONG(m_nMovieHeight);
    if (m_FrameBuffer.CreateFrameBuffer(W, H, 0) != 0) return;
    m_FrameBuffer.ClearCol(0xFF000000);

    CString strName;
    kw::SplitPath(m_strMoviePath, nullptr, nullptr, &strName, nullptr);
    CString strSize;
    strSize.Format(u"%d×%d", W, H);
    // The division comes first: at 1920 by 1080 the name goes to y 432 and the size to y 864, both
    // at x 192.
    const struct { const CString* pText; LONG y; } lines[] = {{&strName, H / 5 * 2}, {&strSize, H / 5 * 4}};
    for (const auto& line : lines) {
        CDrawText text;
        text.SetString(line.pText->GetString());
        text.SetPos(W / 10, line.y);
        text.SetSize(H / 4, 100);
        text.SetFormat(2);
        text.SetFitMode(1);
        text.SetEria(W / 10 * 8, 0);
        text.DrawFrame(m_hWnd, &m_FrameBuffer);
    }
}

int CCptDrawMovie::Create()
{
    if (GetEcoMode() && !m_nEnableCreate) {
        m_nCreated = 0;
        return 1;
    }
    m_pFrameBuffer = &m_FrameBuffer;
    if (m_nCreated != 1) {
        CString strDrive, strDir, strName;
        kw::SplitPath(m_strMoviePath, &strDrive, &strDir, &strName, nullptr);
        // A movie intro.avi is looked up as intro.TGA in the same folder.
        const CString strStill = strDrive + strDir + strName + u".TGA";
        m_FrameBuffer.DeleteFrameBuffer();
        CKWFrameBuffer still;
        if (!m_strMoviePath.IsEmpty() && CImgFile::LoadImg(strStill.GetString(), &still, nullptr) == 0)
            m_FrameBuffer = still;
        else
            MakePlaceholder();
        m_nCreated = 1;
    }
    m_nX = 0;
    // A picture exactly 480 lines high sits 3 lines down, any other at 0.
    m_nY = m_FrameBuffer.GetHeight() == 480 ? 3 : 0;
    m_nWidth = LONG(m_FrameBuffer.GetWidth());
    m_nHeight = LONG(m_FrameBuffer.GetHeight());
    return 1;
}
