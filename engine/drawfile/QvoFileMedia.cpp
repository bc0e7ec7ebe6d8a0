// The ITEM_EX lines of pictures, movies, continuous images and video
// rectangles, and the IMAGE_FILE lines of a continuous image.

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileLines.h"

#include <cwctype>

#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawVideo.h"
#include "engine/scenestore/Csv.h"
#include "platform/File.h"
#include "platform/Format.h"
#include "platform/WinPath.h"
#include "system/base/VyrFiles.h"

using kw::qvo::Fixed4;
using kw::qvo::Indented;
using kw::qvo::TagOf;

namespace {

bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Accepts A to Z in either case and the half-width katakana from 0xFF71 to 0xFF9D. Full-width
// letters and kana do not match.
bool IsAsciiLetterOrKana(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xFF71 && c <= 0xFF9D);
}

// A back picture of a scene-store address: ...X\nnn\Back.TGA.
bool IsStoreBackPicture(const CString& strPath)
{
    // The tests count back from the end: the file name takes the last 8 characters, the digits sit
    // at n - 12 to n - 10 and the letter at n - 14. In "D:\K\012\Back.TGA" n is 17, so index 3 is
    // K and indexes 5 to 7 are 012. The characters at n - 9 and n - 13 are not tested. The length
    // check keeps every index inside the string.
    const int n = strPath.GetLength();
    if (n <= 15) return false;
    if (strPath.Right(8).CompareNoCase(u"Back.TGA") != 0) return false;
    return IsAsciiDigit(strPath[n - 12]) && IsAsciiDigit(strPath[n - 11]) && IsAsciiDigit(strPath[n - 10]) &&
           IsAsciiLetterOrKana(strPath[n - 14]);
}

} // namespace

// The cast is unchecked, so the caller must pass a picture: the other savers here write the same
// ITEM_EX tag, and the line itself does not name its kind. LoadPicture reads the words purely by
// position, so the two must change together.
void CQvoFile::SavePicture(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawPicture*>(pObject);
    CCsv csv(u"ITEM_EX");
    csv.SetWordCsv(SetString(AbsoluteToRelativePath(p->GetFilePath())));
    for (double d : {p->GetPicX(), p->GetPicY(), p->GetPicWidth(), p->GetPicHeight()}) csv.SetWordCsv(Fixed4(d));
    for (int32_t n : {int32_t(p->GetPaintMode()), int32_t(p->GetLumiCut()), int32_t(p->GetLumiSoft()),
                      int32_t(p->GetDefFitMode()), int32_t(p->GetPaintModeGrad()), int32_t(p->GetAlphaCoeff()),
                      int32_t(p->GetInvertRGB()), int32_t(p->GetEpsOption()), int32_t(p->GetClearRGB()),
                      int32_t(p->GetEdgeOption())})
        csv.SetWordNum(n);
    csv.SetWordCsv(SetString(p->GetFilePathID()));
    // The constant 0 after the fit base is the word LoadPicture takes as its request to fit. A
    // picture saved here therefore keeps its written rectangle when loaded and is not fitted
    // again.
    for (int32_t n : {int32_t(p->GetClearAlpha()), int32_t(p->GetOrgWidth()), int32_t(p->GetOrgHeight()),
                      int32_t(p->GetDefFitBase()), 0, int32_t(p->GetFirstRotate()), int32_t(p->GetFlipH()),
                      int32_t(p->GetFlipV()), int32_t(p->GetConvertHsbH()), int32_t(p->GetConvertHsbS()),
                      int32_t(p->GetConvertHsbB()), int32_t(p->Get3DKeyMask()), int32_t(p->GetOrgSizeTexture()),
                      int32_t(p->GetNearest()), int32_t(p->GetTrimLeft()), int32_t(p->GetTrimTop()),
                      int32_t(p->GetTrimRight()), int32_t(p->GetTrimBottom()), int32_t(p->GetLayerNo())})
        csv.SetWordNum(n);
    csv.SetWordCsv(CString());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

// Fills a picture that already exists in *ppObject. Words are consumed strictly left to right
// through the two lambdas, which share one cursor, so moving a setter moves the field it receives.
int32_t CQvoFile::LoadPicture(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawPicture*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    auto num = [&csv] { return CnvInt(csv.GetWord(), 0); };
    auto dbl = [&csv] { return CnvDbl(csv.GetWord(), 0); };
    CString strPath = RelativeToAbsolutePath(csv.GetWord());
    // The initializers of one declaration run from left to right, so these four words are taken in
    // file order. They are applied further down, after the path and the original size.
    const double x = dbl(), y = dbl(), w = dbl(), h = dbl();
    p->SetPaintMode(num());
    p->SetLumiCut(num());
    p->SetLumiSoft(num());
    p->SetDefFitMode(num());
    p->SetPaintModeGrad(num());
    p->SetAlphaCoeff(num());
    p->SetInvertRGB(num());
    p->SetEpsOption(num());
    p->SetClearRGB(num());
    p->SetEdgeOption(num());
    const CString strId = csv.GetWord();
    p->SetClearAlpha(num());
    const int32_t ow = num();
    const int32_t oh = num();
    p->SetDefFitBase(num());
    const int32_t nFit = num();
    p->SetFirstRotate(num());

    // Five words are read ahead because two layouts differ from here on. If the first is filled
    // and the other four are empty, it is the 3D key mask of the short layout: "1" followed by
    // four empty words gives mask 1. Any other pattern is the layout SavePicture writes. A line
    // that ends before this point has an empty first word and takes that branch too.
    CString aLayout[5];
    for (auto& str : aLayout) str = csv.GetWord();
    const bool bCurrent = aLayout[0].IsEmpty() || !aLayout[1].IsEmpty() || !aLayout[2].IsEmpty() ||
                          !aLayout[3].IsEmpty() || !aLayout[4].IsEmpty();
    if (bCurrent) {
        p->SetFlipH(CnvInt(aLayout[0], 0));
        p->SetFlipV(CnvInt(aLayout[1], 0));
        p->SetConvertHsbH(CnvInt(aLayout[2], 0));
        p->SetConvertHsbS(CnvInt(aLayout[3], 0));
        p->SetConvertHsbB(CnvInt(aLayout[4], 0));
        p->Set3DKeyMask(num());
        p->SetOrgSizeTexture(num());
        p->SetNearest(num());
        p->SetTrimLeft(num());
        p->SetTrimTop(num());
        p->SetTrimRight(num());
        p->SetTrimBottom(num());
    } else {
        // The flips and colour shifts are reset because this layout has no words for them. The
        // texture, nearest and trim settings are not touched and keep what the object held before.
        p->Set3DKeyMask(CnvInt(aLayout[0], 0));
        p->SetFlipH(0);
        p->SetFlipV(0);
        p->SetConvertHsbH(0);
        p->SetConvertHsbS(0);
        p->SetConvertHsbB(0);
    }
    p->SetLayerNo(num());

    // Done before the path is handed to the picture, so the object receives just the final path.
    // It applies when m_nBackCopy is set and the path has the store form; other paths stay as
    // read.
    if (m_nBackCopy != 0 && IsStoreBackPicture(strPath)) strPath = BackPictureBeside(strPath, pFile);

    p->SetFilePathOnly(strPath);
    p->SetFilePathID(strId);
    p->SetOrgWidth(ow);
    p->SetOrgHeight(oh);
    p->SetPicX(ChangePointX(x));
    p->SetPicY(ChangePointY(y));
    p->SetPicWidth(ChangeSizeX(w));
    p->SetPicHeight(ChangeSizeY(h));
    // Comes last because it works with the fit mode and base set above, and the path, original
    // size and rectangle are in place by then.
    if (nFit != 0) p->Fit(int(p->GetDefFitMode()), int(p->GetDefFitBase()));
    return ReadLine(strLine, pFile);
}

// Looks for Back.TGA in the draw file's folder. With a draw file in "D:\A\" and a stored path of
// "E:\K\012\Back.TGA", the result is "D:\A\Back.TGA" if that file is found. With no folder known,
// no such file, or the same path already given, strPath comes back unchanged.
CString CQvoFile::BackPictureBeside(const CString& strPath, CFile* pFile) const
{
    // A file object read from memory names no file; the folder recorded
    // for the draw file stands in, never the process's working folder.
    CString strFolder;
    const CString strFilePath = pFile ? pFile->GetFilePath() : CString();
    if (!strFilePath.IsEmpty()) {
        CString strDrive, strDir;
        kw::SplitPath(strFilePath, &strDrive, &strDir, nullptr, nullptr);
        strFolder = strDrive + strDir;
    } else {
        strFolder = m_strCurrentFolder;
    }
    if (strFolder.IsEmpty()) return strPath;
    // No separator is added here, so the folder must already end in one, whichever source it came
    // from.
    const CString strBack = strFolder + u"Back.TGA";
    if (strBack.CompareNoCase(strPath) != 0 && CVyrFiles::FileStat(strBack)) return strBack;
    return strPath;
}

void CQvoFile::SaveMovie(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawMovie*>(pObject);
    CCsv csv(u"ITEM_EX");
    csv.SetWordCsv(SetString(AbsoluteToRelativePath(p->GetMoviePath())));
    csv.SetWordNum(p->GetMovieWidth());
    csv.SetWordNum(p->GetMovieHeight());
    csv.SetWordNum(int32_t(p->GetMovieLoopCnt()));
    csv.SetWordNum(int32_t(p->GetMovieEndMode()));
    csv.SetWordCsv(CString());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

// Loop count and end mode fall back to 1, not to 0 as the numbers elsewhere in these loaders do.
// Width and height are taken without the scaling that the other kinds apply to their rectangles.
int32_t CQvoFile::LoadMovie(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawMovie*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    p->SetMoviePath(RelativeToAbsolutePath(csv.GetWord()));
    p->SetMovieWidth(uint32_t(CnvInt(csv.GetWord(), 0)));
    p->SetMovieHeight(uint32_t(CnvInt(csv.GetWord(), 0)));
    p->SetMovieLoopCnt(CnvInt(csv.GetWord(), 1));
    p->SetMovieEndMode(CnvInt(csv.GetWord(), 1));
    return ReadLine(strLine, pFile);
}

void CQvoFile::SaveMovie2(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawMovie2*>(pObject);
    CCsv csv(u"ITEM_EX");
    csv.SetWordCsv(SetString(AbsoluteToRelativePath(p->GetMoviePath())));
    for (double d : {p->GetMovieX(), p->GetMovieY(), p->GetMovieWidth(), p->GetMovieHeight()})
        csv.SetWordCsv(Fixed4(d));
    csv.SetWordNum(p->GetMovieOrgWidth());
    csv.SetWordNum(p->GetMovieOrgHeight());
    for (int32_t n : {int32_t(p->GetMovieLoop()), int32_t(p->GetMovieDelay()), int32_t(p->GetMovieStartFrame()),
                      int32_t(p->GetMovieEndFrame())})
        csv.SetWordNum(n);
    csv.SetWordCsv(CString());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

// The movie is loaded first because the frame setters further down depend on its frame count. The
// rectangle is scaled to the current canvas, positions by ChangePoint and extents by ChangeSize.
int32_t CQvoFile::LoadMovie2(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawMovie2*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    p->Load(RelativeToAbsolutePath(csv.GetWord()));
    const double x = CnvDbl(csv.GetWord(), 0);
    const double y = CnvDbl(csv.GetWord(), 0);
    const double w = CnvDbl(csv.GetWord(), 0);
    const double h = CnvDbl(csv.GetWord(), 0);
    p->SetMovieX(ChangePointX(x));
    p->SetMovieY(ChangePointY(y));
    p->SetMovieWidth(ChangeSizeX(w));
    p->SetMovieHeight(ChangeSizeY(h));
    // Passes over the original width and height that SaveMovie2 writes, so that the loop, delay
    // and frame words line up.
    csv.GetWord();
    csv.GetWord();
    p->SetMovieLoop(CnvInt(csv.GetWord(), 0));
    p->SetMovieDelay(CnvInt(csv.GetWord(), 0));
    // The setters hold a frame to the loaded frame count, compared
    // unsigned; older files count frames in halves.
    const int32_t nStart = CnvInt(csv.GetWord(), 0);
    const int32_t nEnd = CnvInt(csv.GetWord(), 0);
    p->SetMovieStartFrame(nStart);
    p->SetMovieEndFrame(nEnd);
    // The stored frames have already been through the setters once and go through them again after
    // doubling, so a stored 50 becomes 100 and is then held to the loaded count. The unsigned
    // product avoids signed overflow on odd input. A negative revision becomes a large unsigned
    // number and is not doubled.
    if (uint32_t(m_nHeaderRevision) < 3) {
        p->SetMovieStartFrame(int32_t(uint32_t(p->GetMovieStartFrame()) * 2u));
        p->SetMovieEndFrame(int32_t(uint32_t(p->GetMovieEndFrame()) * 2u));
    }
    return ReadLine(strLine, pFile);
}

// Writes one ITEM_EX line and below it, one tab deeper, an IMAGE_FILE line for each file in list
// order. Unlike the picture and movie paths, these names are not made relative, and
// LoadContImage_File takes them back just as they are.
void CQvoFile::SaveContImage(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawContImage*>(pObject);
    const CString strIndent = Indented(pszIndent);
    CCsv csv(u"ITEM_EX");
    for (int32_t n : {int32_t(p->GetStartDelay()), int32_t(p->GetDispDelay()), int32_t(p->GetChangeDelay())})
        csv.SetWordNum(n);
    for (double d : {p->GetImageX(), p->GetImageY(), p->GetImageW(), p->GetImageH()}) csv.SetWordCsv(Fixed4(d));
    for (int32_t n : {int32_t(p->GetLoopCount()), int32_t(p->GetDispFrame()), int32_t(p->GetImageBaseW()),
                      int32_t(p->GetImageBaseH())})
        csv.SetWordNum(n);
    csv.SetWordCsv(CString());
    WriteLine(strIndent + static_cast<CString&>(csv), pFile);
    const CString strFileIndent = Indented(strIndent);
    for (int i = 0; i < p->GetFileListSize(); ++i)
        WriteLine(strFileIndent + u"IMAGE_FILE," + SetString(p->GetFileListData(i)), pFile);
}

// The last two numbers SaveContImage writes, the base width and height, are not read here. The
// IMAGE_FILE lines are not read either: strLine is left on the line after ITEM_EX, and each file
// line goes through LoadContImage_File.
int32_t CQvoFile::LoadContImage(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawContImage*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    p->SetStartDelay(CnvInt(csv.GetWord(), 0));
    p->SetDispDelay(CnvInt(csv.GetWord(), 0));
    p->SetChangeDelay(CnvInt(csv.GetWord(), 0));
    p->SetImageX(ChangePointX(CnvDbl(csv.GetWord(), 0)));
    p->SetImageY(ChangePointY(CnvDbl(csv.GetWord(), 0)));
    p->SetImageW(ChangeSizeX(CnvDbl(csv.GetWord(), 0)));
    p->SetImageH(ChangeSizeY(CnvDbl(csv.GetWord(), 0)));
    p->SetLoopCount(CnvInt(csv.GetWord(), 0));
    p->SetDispFrame(CnvInt(csv.GetWord(), 0));
    return ReadLine(strLine, pFile);
}

// Unlike the loaders above, this does not read the next line and its result is a constant 1, so
// the caller has to advance the file itself. Each call adds one name to the image's list.
int32_t CQvoFile::LoadContImage_File(CString& strLine, CFile* pFile, CCptDrawObject* pObject)
{
    (void)pFile;
    CCsv csv(strLine);
    csv.GetWord();
    static_cast<CCptDrawContImage*>(pObject)->AddFileList(csv.GetWord());
    return 1;
}

// The channel is a whole number placed between the rectangle and the four corner points, which are
// all written with four decimals. LoadVideo expects it in that place.
void CQvoFile::SaveVideo(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawVideo*>(pObject);
    CCsv csv(u"ITEM_EX");
    for (double d : {p->GetVideoX(), p->GetVideoY(), p->GetVideoWidth(), p->GetVideoHeight()})
        csv.SetWordCsv(Fixed4(d));
    csv.SetWordNum(int32_t(p->GetVideoChannel()));
    for (double d : {p->GetVideoPoint1X(), p->GetVideoPoint1Y(), p->GetVideoPoint2X(), p->GetVideoPoint2Y(),
                     p->GetVideoPoint3X(), p->GetVideoPoint3Y(), p->GetVideoPoint4X(), p->GetVideoPoint4Y()})
        csv.SetWordCsv(Fixed4(d));
    csv.SetWordCsv(CString());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

int32_t CQvoFile::LoadVideo(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawVideo*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    // Captures the cursor by reference, so these reads and the channel read below advance through
    // the same line. Each call has its own statement, which keeps the x and y words in file order.
    auto dbl = [&csv] { return CnvDbl(csv.GetWord(), 0); };
    p->SetVideoX(ChangePointX(dbl()));
    p->SetVideoY(ChangePointY(dbl()));
    p->SetVideoWidth(ChangeSizeX(dbl()));
    p->SetVideoHeight(ChangeSizeY(dbl()));
    p->SetVideoChannel(CnvInt(csv.GetWord(), 0));
    // The corner points are positions, so both coordinates go through the ChangePoint functions
    // like the rectangle's origin, and not through ChangeSize.
    p->SetVideoPoint1X(ChangePointX(dbl()));
    p->SetVideoPoint1Y(ChangePointY(dbl()));
    p->SetVideoPoint2X(ChangePointX(dbl()));
    p->SetVideoPoint2Y(ChangePointY(dbl()));
    p->SetVideoPoint3X(ChangePointX(dbl()));
    p->SetVideoPoint3Y(ChangePointY(dbl()));
    p->SetVideoPoint4X(ChangePointX(dbl()));
    p->SetVideoPoint4Y(ChangePointY(dbl()));
    return ReadLine(strLine, pFile);
}
