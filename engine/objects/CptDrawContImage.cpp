/*
 * Keeps a list of image files and shows one entry scaled into the rectangle. Load takes over a
 * list once its first file can be read; Create then picks the entry of m_nDispFrame and reads and
 * scales it again when the file or the rounded size differs from the recorded one. m_strDispFile,
 * m_nDispWidth and m_nDispHeight are that record, written after a successful read.
 */
#include "engine/objects/CptDrawContImage.h"

#include <stdexcept>

#include "engine/objects/CptDrawMediaFile.h"
#include "engine/primitives/KWRound.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"

CCptDrawContImage::CCptDrawContImage() { m_nType = 18; }

CCptDrawContImage::~CCptDrawContImage() = default;

int CCptDrawContImage::Load(const CStringArray& list)
{
    if (list.empty()) return 0;
    CKWFrameBuffer image;
    if (CImgFile::LoadImg(list[0].GetString(), &image, nullptr) != 0) return 0;
    m_FileList = list;
    m_FrameBuffer = image;
    // The file's own size is stored as the shown size, so a Create with a rectangle of that size
    // finds the buffer fit for use and skips a second read.
    m_nImageBaseW = m_nDispWidth = int(image.GetWidth());
    m_nImageBaseH = m_nDispHeight = int(image.GetHeight());
    m_strDispFile = list[0];
    return 1;
}

CString CCptDrawContImage::GetFileListData(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetFileListSize()) return CString();
    return m_FileList[size_t(nIndex)];
}

void CCptDrawContImage::SetFileListData(int nIndex, const CString& strPath)
{
    if (nIndex < 0 || nIndex >= GetFileListSize()) throw std::invalid_argument("CCptDrawContImage::SetFileListData");
    m_FileList[size_t(nIndex)] = strPath;
}

int CCptDrawContImage::AddFileList(const CString& strPath)
{
    m_FileList.push_back(strPath);
    return GetFileListSize() - 1;
}

CString CCptDrawContImage::GetSampleText() const
{
    return m_FileList.empty() ? CString() : FileNameOf(m_FileList[0]);
}

int CCptDrawContImage::Create()
{
    if (GetEcoMode() && !m_nEnableCreate) {
        m_nCreated = 0;
        return 1;
    }
    m_nCreated = 1;
    m_pFrameBuffer = &m_FrameBuffer;
    NormalizeRect();

    CString strName;
    if (!m_FileList.empty()) {
        // An index outside the list falls back to the first entry.
        if (m_nDispFrame < 0 || m_nDispFrame >= GetFileListSize()) m_nDispFrame = 0;
        strName = m_FileList[size_t(m_nDispFrame)];
    }
    const int w = RoundHalfAway(m_dRectW), h = RoundHalfAway(m_dRectH);
    // Moving the rectangle alone passes by this block: the buffer stays and the position is
    // updated below.
    if (strName != m_strDispFile || w != m_nDispWidth || h != m_nDispHeight) {
        m_FrameBuffer.DeleteFrameBuffer();
        CKWFrameBuffer image;
        if (!strName.IsEmpty() && CImgFile::LoadImg(strName.GetString(), &image, nullptr) == 0) {
            image.SizeChange(&m_FrameBuffer, w, h);
            m_strDispFile = strName;
            m_nDispWidth = w;
            m_nDispHeight = h;
        } else {
            // The shown file stays, so the next Create tries again.
            m_FrameBuffer.CreateFrameBuffer(w, h, 1);
            // Without a picture the aspect size becomes the rectangle's own.
            m_nImageBaseW = w;
            m_nImageBaseH = h;
        }
    }
    m_nX = RoundHalfAway(m_dRectX);
    m_nY = RoundHalfAway(m_dRectY);
    m_nWidth = LONG(m_FrameBuffer.GetWidth());
    m_nHeight = LONG(m_FrameBuffer.GetHeight());
    return 1;
}

RECT CCptDrawContImage::GetBodyFBRect()
{
    const tagDBLRECT r = GetBodyRect();
    return {RoundHalfAway(r.left), RoundHalfAway(r.top), RoundHalfAway(r.right), RoundHalfAway(r.bottom)};
}
