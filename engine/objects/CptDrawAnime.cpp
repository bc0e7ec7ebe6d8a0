/*
 * Turns one numbered frame file into a name pattern, a start number and a count of frames, then
 * displays a chosen frame. Load fills these fields and the base size; Create expands the pattern
 * for the current scene and reloads only when the file name or size differs from what is on
 * display. GetWholeGray derives an alpha mask from that buffer on demand, and Create discards it.
 * Fit changes the rectangle alone, so its result shows after the next Create. CreateAllAnimeFile
 * works from the same pattern and stacks the frames into one tall image.
 */
#include "engine/objects/CptDrawAnime.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/objects/CptDrawMediaFile.h"
#include "engine/primitives/KWRound.h"
#include "platform/CrtNumbers.h"
#include "platform/NumberPattern.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Counts back from the end and stops at the first other character: "a12b034" gives 3, and a name
// made of digits gives its full length.
int TrailingDigits(const CString& s)
{
    int n = 0;
    while (n < s.GetLength() && IsDigit(s[s.GetLength() - 1 - n])) ++n;
    return n;
}

CString NumberField(int nDigits)
{
    CString s;
    // The doubled %% yields a literal percent sign, so 4 becomes "%04d".
    s.Format(u"%%0%dd", nDigits);
    return s;
}

// The split the analysis and the loader share: the name without its
// trailing digits plus the numbering field, and the digits' value.
void SplitNumber(const CString& strName, int nDigits, CString& strPattern, LONG& nNumber)
{
    // The value loses its leading zeros, so the digit count is kept in the field: "name0012"
    // splits into "name%04d" and 12. With no digits the text is empty and the number is 0.
    nNumber = _wtoi(strName.Right(nDigits).GetString());
    strPattern = strName.Left(strName.GetLength() - nDigits) + NumberField(nDigits);
}

void NormaliseRect(double& x, double& y, double& w, double& h)
{
    // The origin moves before the sign flips, so the same area stays covered: x 100 with width -40
    // becomes x 60 with width 40.
    if (w < 0) { x += w; w = -w; }
    if (h < 0) { y += h; h = -h; }
}

} // namespace

CCptDrawAnime::CCptDrawAnime() { m_nType = 12; }

CCptDrawAnime::CCptDrawAnime(const CCptDrawAnime& src) : CCptDrawRectMedia(src) { CopyFields(src); }

CCptDrawAnime& CCptDrawAnime::operator=(const CCptDrawAnime& src)
{
    if (this == &src) return *this;
    CCptDrawRectMedia::operator=(src);
    CopyFields(src);
    return *this;
}

CCptDrawAnime::~CCptDrawAnime() = default;

void CCptDrawAnime::CopyFields(const CCptDrawAnime& src)
{
    m_dRectX = src.m_dRectX, m_dRectY = src.m_dRectY, m_dRectW = src.m_dRectW, m_dRectH = src.m_dRectH;
    m_strFilePath = src.m_strFilePath;
    m_nStartNo = src.m_nStartNo;
    m_nSceneCnt = src.m_nSceneCnt;
    m_nStartWait = src.m_nStartWait;
    m_nAnimeWait = src.m_nAnimeWait;
    m_nReadMode = src.m_nReadMode;
    m_nReadBank = src.m_nReadBank;
    m_nStartTiming = src.m_nStartTiming;
    m_nEndMode = src.m_nEndMode;
    m_nCompsMode = src.m_nCompsMode;
    m_nLoopCnt = src.m_nLoopCnt;
    m_nDispScene = src.m_nDispScene;
    m_nAnimeBaseWidth = src.m_nAnimeBaseWidth;
    m_nAnimeBaseHeight = src.m_nAnimeBaseHeight;
    // The file and size on display are copied too; Create compares against them to decide whether
    // to reload.
    m_strDispFile = src.m_strDispFile;
    m_dDispWidth = src.m_dDispWidth;
    m_dDispHeight = src.m_dDispHeight;
    m_GrayBitmap = src.m_GrayBitmap;
}

CString CCptDrawAnime::FormatAnimeFileName(const CString& strPattern, LONG nNumber)
{
    return KwFormatNumberPattern(strPattern, nNumber);
}

int CCptDrawAnime::AnalysisAnimeFileName(const CString& strName, CString& strPattern, LONG& nNumber)
{
    const int nDigits = TrailingDigits(strName);
    // Without trailing digits both outputs are left untouched.
    if (nDigits == 0) return 0;
    SplitNumber(strName, nDigits, strPattern, nNumber);
    return 1;
}

int CCptDrawAnime::AnaAniFileName(const CString& strName, CString& strBuffer, LONG& nNumber)
{
    SplitNumber(strName, TrailingDigits(strName), strBuffer, nNumber);
    return 1;
}

int CCptDrawAnime::CheckNumberFile(const CString& strPath, CString& strPattern, LONG& nNumber)
{
    CString strDrive, strDir, strName, strExt;
    kw::SplitPath(strPath, &strDrive, &strDir, &strName, &strExt);
    CString strNamePattern;
    LONG n = 0;
    // The number is read into a local first, so the caller's pattern and number change only on
    // success. Splitting the path keeps digits in the folder or extension out of the test.
    if (!AnalysisAnimeFileName(strName, strNamePattern, n)) return 0;
    strPattern = strDrive + strDir + strNamePattern + strExt;
    nNumber = n;
    return 1;
}

// Loads the whole image just to learn its size, so each call costs a full read.
SIZE CCptDrawAnime::GetFileSize(const CString& strPath)
{
    CKWFrameBuffer fb;
    if (CImgFile::LoadImg(strPath.GetString(), &fb, nullptr) != 0) return SIZE{0, 0};
    return SIZE{LONG(fb.GetWidth()), LONG(fb.GetHeight())};
}

// Stops at the first gap: with frames 1, 2 and 4 on disk, counting from 1 gives 2.
LONG CCptDrawAnime::GetSceneCount(const CString& strPattern, LONG nFirst)
{
    LONG nCount = 0;
    while (IsMediaFile(FormatAnimeFileName(strPattern, nFirst + nCount))) ++nCount;
    return nCount;
}

int CCptDrawAnime::Load(const CString& strPath)
{
    CString strDrive, strDir, strName, strExt;
    kw::SplitPath(strPath, &strDrive, &strDir, &strName, &strExt);
    CString strNamePattern;
    // The chosen file becomes the start, and lower-numbered frames are left out. Choosing name0005
    // from frames 1 to 10 gives start 5, count 6 and scene 5, so name0010 is displayed.
    AnaAniFileName(strName, strNamePattern, m_nStartNo);
    m_strFilePath = strDrive + strDir + strNamePattern + strExt;

    const SIZE size = GetFileSize(strPath);
    m_nAnimeBaseWidth = size.cx;
    m_nAnimeBaseHeight = size.cy;
    m_dRectW = size.cx;
    m_dRectH = size.cy;

    m_nSceneCnt = GetSceneCount(m_strFilePath, m_nStartNo);
    m_nDispScene = m_nSceneCnt - 1;
    return 1;
}

void CCptDrawAnime::SetReadMode2(LONG n)
{
    // Mode 3 is stored as read mode 0 with the composite flag set; any other value clears the
    // flag. GetReadMode2 tests the flag first, so the value reads back unchanged.
    m_nReadMode = n == 3 ? 0 : n;
    m_nCompsMode = n == 3 ? 1 : 0;
}

void CCptDrawAnime::SetDispScene(LONG n)
{
    if (n < 0)
        m_nDispScene = m_nSceneCnt - 1;
    else
        m_nDispScene = n < m_nSceneCnt ? n : 0;
}

CString CCptDrawAnime::GetSampleText() const { return FileNameOf(FormatAnimeFileName(m_strFilePath, m_nStartNo)); }

int CCptDrawAnime::Create()
{
    if (GetEcoMode() && !m_nEnableCreate) {
        m_nCreated = 0;
        return 1;
    }
    m_nCreated = 1;
    m_pFrameBuffer = &m_FrameBuffer;
    // Done before the size comparison below, so a flipped rectangle matches the positive size
    // stored at the last load.
    NormaliseRect(m_dRectX, m_dRectY, m_dRectW, m_dRectH);

    // The scene counts from 0 while file numbers begin at m_nStartNo: scene 2 with start 5 reads
    // number 7.
    const CString strFile = FormatAnimeFileName(m_strFilePath, m_nDispScene + m_nStartNo);
    if (strFile != m_strDispFile || m_dRectW != m_dDispWidth || m_dRectH != m_dDispHeight) {
        m_FrameBuffer.DeleteFrameBuffer();
        // A frame that cannot be read leaves the shown file unset, so the
        // next Create tries it again.
        m_strDispFile = CString();
        CKWFrameBuffer image;
        if (CImgFile::LoadImg(strFile.GetString(), &image, nullptr) == 0) {
            image.SizeChange(&m_FrameBuffer, RoundHalfAway(m_dRectW), RoundHalfAway(m_dRectH));
            m_strDispFile = strFile;
            m_dDispWidth = m_dRectW;
            m_dDispHeight = m_dRectH;
            // The base size follows the frame just read, which keeps Fit and the aspect size in
            // line with the picture on display.
            m_nAnimeBaseWidth = int(image.GetWidth());
            m_nAnimeBaseHeight = int(image.GetHeight());
        }
    }
    m_nX = RoundHalfAway(m_dRectX);
    m_nY = RoundHalfAway(m_dRectY);
    m_nWidth = LONG(m_FrameBuffer.GetWidth());
    m_nHeight = LONG(m_FrameBuffer.GetHeight());
    // The mask was made from the earlier buffer contents; dropping it lets GetWholeGray build a
    // new one.
    m_GrayBitmap.Delete();
    return 1;
}

CKWGrayBitmap* CCptDrawAnime::GetWholeGray()
{
    // Returns the existing mask, or the empty one when there is no picture. The result is never
    // null, so callers have to look at its buffer. The object keeps ownership, and the next Create
    // empties it.
    if (m_GrayBitmap.m_pBuffer || m_FrameBuffer.IsBuffer()) return &m_GrayBitmap;
    const LONG w = LONG(m_FrameBuffer.GetWidth()), h = LONG(m_FrameBuffer.GetHeight());
    if (m_GrayBitmap.Create(w, h) != 0) return &m_GrayBitmap;
    const BYTE* pSrc = m_FrameBuffer.GetBufferByte();
    for (LONG y = 0; y < h; ++y) {
        BYTE* pRow = m_GrayBitmap.m_pBuffer + size_t(y) * m_GrayBitmap.m_dwLineByte;
        // Copies the fourth byte of each pixel, its alpha. Source rows are packed while mask rows
        // step by m_dwLineByte: at width 10, pixel (2, 1) is read from byte (10 + 2) * 4 + 3 = 51.
        for (LONG x = 0; x < w; ++x) pRow[x] = pSrc[(size_t(y) * w + x) * 4 + 3];
    }
    return &m_GrayBitmap;
}

RECT CCptDrawAnime::GetBodyFBRect()
{
    const tagDBLRECT r = GetBodyRect();
    // Each edge is rounded by itself, so the width can differ from the rounded width: edges 0.6
    // and 10.4 give 1 and 10, a width of 9 where 9.8 would round to 10.
    return {RoundHalfAway(r.left), RoundHalfAway(r.top), RoundHalfAway(r.right), RoundHalfAway(r.bottom)};
}

int CCptDrawAnime::Fit(int nMode, int nBase)
{
    if (nMode < 1 || nMode > 5 || nBase < 0 || nBase > 4) return 0;
    // A failed load leaves no base size to scale by.
    if (m_nAnimeBaseWidth == 0 || m_nAnimeBaseHeight == 0) return 0;
    const double W = m_dRectW, H = m_dRectH, Wb = m_nAnimeBaseWidth, Hb = m_nAnimeBaseHeight;
    double w = W, h = H;
    // Mode 1 keeps the width, 2 the height, 3 fits inside the old rectangle, 4 covers it and 5
    // leaves the size alone. With base 200 x 100 and a 300 x 300 rectangle, mode 3 gives 300 x 150
    // and mode 4 gives 600 x 300.
    const bool bByHeight = (nMode == 2) || (nMode == 3 && H / Hb <= W / Wb) || (nMode == 4 && H / Hb >= W / Wb);
    if (nMode != 5) {
        if (bByHeight)
            w = H / Hb * Wb;
        else
            h = W / Wb * Hb;
    }
    const double dW = w - W, dH = h - H;
    // The base selects what stays fixed: 0 the centre, 1 the top left, 2 the bottom left, 3 the
    // top right, 4 the bottom right. In the mode 3 case above, dH is -150, so base 0 moves y down
    // by 75.
    switch (nBase) {
    case 0: m_dRectX -= dW / 2, m_dRectY -= dH / 2; break;
    case 2: m_dRectY -= dH; break;
    case 3: m_dRectX -= dW; break;
    case 4: m_dRectX -= dW, m_dRectY -= dH; break;
    default: break;
    }
    m_dRectW = w;
    m_dRectH = h;
    return 0;
}

int CCptDrawAnime::CreateAllAnimeFile()
{
    if (m_strFilePath.IsEmpty() || m_nAnimeBaseWidth == 0 || m_nAnimeBaseHeight == 0 || m_nSceneCnt == 0) return 0;
    // Multiplied in 64 bits so a large height and count cannot wrap past the limit. At height
    // 1080, 27 frames make 29160 lines and pass, while 28 make 30240 and are refused.
    const long long nLines = static_cast<long long>(m_nAnimeBaseHeight) * m_nSceneCnt;
    if (nLines > 30000 || nLines < 0 || m_nAnimeBaseWidth < 0) return 0;

    const CString strFirst = FormatAnimeFileName(m_strFilePath, m_nStartNo);
    CString strDrive, strDir, strName;
    kw::SplitPath(strFirst, &strDrive, &strDir, &strName, nullptr);
    const CString strStrip = strDrive + strDir + strName + u"-All.tga";

    // Rewritten when missing or older than the first frame, so a stale
    // strip is rebuilt and a current one left alone.
    if (!IsMediaFile(strFirst)) return 0;
    std::error_code ec;
    if (IsMediaFile(strStrip)) {
        const auto tStrip = std::filesystem::last_write_time(kw::LocalPath(strStrip), ec);
        const auto tFirst = std::filesystem::last_write_time(kw::LocalPath(strFirst), ec);
        // Equal times count as current, and only the first frame's time is compared; a change to a
        // later frame does not trigger a rebuild.
        if (ec || !(tStrip < tFirst)) return 0;
    }

    const LONG w = m_nAnimeBaseWidth, h = m_nAnimeBaseHeight;
    CKWFrameBuffer strip;
    if (strip.CreateFrameBuffer(w, LONG(nLines), 1) != 0) return 0;
    for (LONG i = 0; i < m_nSceneCnt; ++i) {
        CKWFrameBuffer frame;
        // An unreadable frame is skipped but its band is kept, so every later frame still begins
        // at line i * h.
        if (CImgFile::LoadImg(FormatAnimeFileName(m_strFilePath, m_nStartNo + i).GetString(), &frame, nullptr) != 0)
            continue;
        strip.FbCopy(&frame, 0, 0, w, h, 0, i * h, 0);
    }
    CImgFile file;
    return file.SaveImage(&strip, strStrip.GetString()) == 0 ? 1 : 0;
}
