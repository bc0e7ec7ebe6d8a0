/*
 * Loads one frame of a clip into a thumbnail and scales it into the object's rectangle. The
 * extension of the image path decides whether the frame comes from an AVI file or a numbered image
 * file. Create loads the thumbnail only when none is held, then rebuilds the displayed buffer from
 * it, so changing the rectangle costs a rescale and no file read. Changing the image path or the
 * displayed frame drops the thumbnail, which makes the next Create load again.
 */
#include "engine/objects/CptDrawAfterEffects.h"

#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawMediaFile.h"
#include "engine/primitives/KWRound.h"
#include "engine/scenestore/MovieFrames.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"

CCptDrawAfterEffects::CCptDrawAfterEffects()
{
    m_nType = 22;
    m_bMovieRules = 1;
}

CCptDrawAfterEffects::CCptDrawAfterEffects(const CCptDrawAfterEffects& src) : CCptDrawRectMedia(src)
{
    CopyFields(src);
}

CCptDrawAfterEffects& CCptDrawAfterEffects::operator=(const CCptDrawAfterEffects& src)
{
    if (this == &src) return *this;
    CCptDrawRectMedia::operator=(src);
    CopyFields(src);
    return *this;
}

CCptDrawAfterEffects::~CCptDrawAfterEffects() = default;

// Shared by the copy constructor and assignment, so a new field has to be added here to survive a
// copy. The movie rules are set to 1 whatever the source holds.
void CCptDrawAfterEffects::CopyFields(const CCptDrawAfterEffects& src)
{
    m_dRectX = src.m_dRectX, m_dRectY = src.m_dRectY, m_dRectW = src.m_dRectW, m_dRectH = src.m_dRectH;
    m_bMovieRules = 1;
    m_strAeAepPath = src.m_strAeAepPath;
    m_strAeImagePath = src.m_strAeImagePath;
    m_nAeFrame = src.m_nAeFrame;
    m_dAeFrameRate = src.m_dAeFrameRate;
    m_nAeOrgWidth = src.m_nAeOrgWidth;
    m_nAeOrgHeight = src.m_nAeOrgHeight;
    m_nAeDispFrame = src.m_nAeDispFrame;
    m_Thumbnail = src.m_Thumbnail;
}

void CCptDrawAfterEffects::SetAeImagePath(const CString& s)
{
    m_strAeImagePath = s;
    m_Thumbnail.DeleteFrameBuffer();
}

void CCptDrawAfterEffects::SetAeDispFrame(int n)
{
    m_nAeDispFrame = n;
    m_Thumbnail.DeleteFrameBuffer();
}

int CCptDrawAfterEffects::IsAviFile() const
{
    CString strExt;
    kw::SplitPath(m_strAeImagePath, nullptr, nullptr, nullptr, &strExt);
    return strExt.CompareNoCase(u".avi") == 0 ? 1 : 0;
}

CString CCptDrawAfterEffects::GetAviFileName() const
{
    if (IsAviFile()) return FileNameOf(m_strAeImagePath);
    CString strDir;
    kw::SplitPath(m_strAeImagePath, nullptr, &strDir, nullptr, nullptr);
    // The folder's own name: its path without the trailing separator.
    while (!strDir.IsEmpty() && (strDir.Right(1) == u"\\" || strDir.Right(1) == u"/"))
        strDir = strDir.Left(strDir.GetLength() - 1);
    // A sequence is named after its folder: C:\clips\Intro\f0001.tga gives "Intro.avi".
    return FileNameOf(strDir) + u".avi";
}

CString CCptDrawAfterEffects::GetAepTitle() const { return FileNameOf(m_strAeAepPath); }

CString CCptDrawAfterEffects::GenerateSequenceFormat(const CString& strPath, LONG& nStart)
{
    CString strDrive, strDir, strName, strExt, strPattern;
    // Only the file name is analysed, so digits in a folder name are never taken for the frame
    // number.
    kw::SplitPath(strPath, &strDrive, &strDir, &strName, &strExt);
    CCptDrawAnime::AnaAniFileName(strName, strPattern, nStart);
    return strDrive + strDir + strPattern + strExt;
}

CString CCptDrawAfterEffects::GetSequenceFilePath(int nIndex) const
{
    LONG nStart = 0;
    const CString strPattern = GenerateSequenceFormat(m_strAeImagePath, nStart);
    // nIndex counts from the number in the stored path: with shot0010.tga, index 5 gives
    // shot0015.tga.
    return CCptDrawAnime::FormatAnimeFileName(strPattern, nStart + nIndex);
}

bool CCptDrawAfterEffects::LoadThumbnail_Video()
{
    return ReadMovieFileFrame(m_strAeImagePath, &m_Thumbnail, m_nAeDispFrame) == 0;
}

bool CCptDrawAfterEffects::LoadThumbnail_ImageSequence()
{
    return CImgFile::LoadImg(GetSequenceFilePath(m_nAeDispFrame).GetString(), &m_Thumbnail, nullptr) == 0;
}

bool CCptDrawAfterEffects::LoadThumbnail()
{
    return IsAviFile() ? LoadThumbnail_Video() : LoadThumbnail_ImageSequence();
}

int CCptDrawAfterEffects::Create()
{
    if (GetEcoMode() && !m_nEnableCreate) {
        m_nCreated = 0;
        return 1;
    }
    // When loading fails, a buffer of the clip's original size takes the thumbnail's place. Once
    // it exists, later calls do not try the file again until SetAeImagePath or SetAeDispFrame
    // drops it.
    if (m_Thumbnail.IsBuffer() && !LoadThumbnail()) {
        m_Thumbnail.DeleteFrameBuffer();
        m_Thumbnail.CreateFrameBuffer(m_nAeOrgWidth, m_nAeOrgHeight, 1);
    }
    m_pFrameBuffer = &m_FrameBuffer;
    m_FrameBuffer.DeleteFrameBuffer();
    m_FrameBuffer.CreateFrameBuffer(RoundHalfAway(m_dRectW), RoundHalfAway(m_dRectH), 1);
    // Both buffers must hold pixels before scaling; here too a nonzero IsBuffer means empty.
    if (!m_Thumbnail.IsBuffer() && !m_FrameBuffer.IsBuffer())
        m_Thumbnail.SizeChange(&m_FrameBuffer, LONG(m_FrameBuffer.GetWidth()), LONG(m_FrameBuffer.GetHeight()));
    m_nX = RoundHalfAway(m_dRectX);
    m_nY = RoundHalfAway(m_dRectY);
    m_nWidth = LONG(m_FrameBuffer.GetWidth());
    m_nHeight = LONG(m_FrameBuffer.GetHeight());
    m_nCreated = 1;
    return 1;
}
