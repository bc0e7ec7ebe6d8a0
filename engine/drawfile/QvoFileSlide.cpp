// The IN-SLIDE and OUT-SLIDE lines of slide pieces and the ANIME line of an
// image sequence with the 3D lines that follow it.

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileLines.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/scenestore/Csv.h"
#include "platform/Format.h"

using kw::qvo::Fixed4;
using kw::qvo::Indented;
using kw::qvo::TagOf;

// Writes and reads slide pieces and image sequences as lines of positional CSV words. The savers
// write nothing for an object of another kind. The loaders fill a piece, scale its geometry with
// the Change functions, override some values when legacy support is off, and call Create only
// after that. A slide takes one line, while an image sequence may be followed by 3D lines, which
// LoadAnime reads itself. Both loaders pass the piece out through ppObject and return the result
// of reading on, with the next unhandled line in strLine.
void CQvoFile::SaveSlide(CFile* pFile, CCptDrawObject* pObject, int32_t nOut)
{
    auto* p = dynamic_cast<CCptDrawSlide*>(pObject);
    if (!p) return;
    CCsv csv(nOut ? u"OUT-SLIDE" : u"IN-SLIDE");
    // This is not the field order of the QVO2 slide record, which has the speed delay third and
    // the colour near its end.
    for (int32_t n : {p->GetSlideMode(), p->GetDir(), p->GetSpeedMode(), p->GetDstBank(), p->GetSrcBank(),
                      p->GetExternalCtrl()})
        csv.SetWordNum(n);
    // The masks keep each component inside its own byte, and the unsigned casts keep a K of 128 or
    // more out of a sign bit. K 1, R 2, G 3 and B 4 give 0x01020304.
    const uint32_t nColor = (uint32_t(p->GetClearColorK() & 255) << 24) | (uint32_t(p->GetClearColorR() & 255) << 16) |
                            (uint32_t(p->GetClearColorG() & 255) << 8) | uint32_t(p->GetClearColorB() & 255);
    csv.SetWordCsv(CString(KwFormat(u"0x%08X", nColor)));
    csv.SetWordNum(int32_t(p->GetStartDelay()));
    csv.SetWordNum(int32_t(p->GetSpeedDelay()));
    for (double d : {p->GetDstX(), p->GetDstY(), p->GetSrcWidth(), p->GetSrcHeight(), p->GetSrcX(), p->GetSrcY(),
                     p->GetSize()})
        csv.SetWordCsv(Fixed4(d));
    csv.SetWordNum(int32_t(0));
    csv.SetWordNum(int32_t(0));
    // The file holds a hidden flag, the reverse of the property: a visible piece writes 0.
    // LoadSlide turns it round again.
    csv.SetWordNum(int32_t(p->GetVisible() == 0 ? 1 : 0));
    csv.SetWordNum(int32_t(p->GetLock()));
    csv.SetWordStr(p->GetTagName());
    csv.SetWordStr(p->GetTagName2());
    csv.SetWordCsv(CString());
    WriteLine(CString(u"\t") + static_cast<CString&>(csv), pFile);
}

int32_t CQvoFile::LoadSlide(CString& strLine, CFile* pFile, CCptDrawObject** ppObject, int32_t nOut)
{
    auto* p = new CCptDrawSlide();
    p->SetSlideFlag(nOut ? 1 : 0);
    p->SetWnd(m_hWnd);
    CCsv csv(strLine);
    csv.GetWord();
    // Each call uses up one word, so the setters below must stay in the order SaveSlide writes.
    auto num = [&] { return CnvInt(csv.GetWord(), 0); };
    p->SetSlideMode(num());
    p->SetDir(num());
    p->SetSpeedMode(num());
    p->SetDstBank(num());
    p->SetSrcBank(num());
    p->SetExternalCtrl(num());
    const uint32_t nColor = CnvHex(csv.GetWord(), 0);
    p->SetClearColorK(int((nColor >> 24) & 255));
    p->SetClearColorR(int((nColor >> 16) & 255));
    p->SetClearColorG(int((nColor >> 8) & 255));
    p->SetClearColorB(int(nColor & 255));
    p->SetStartDelay(num());
    p->SetSpeedDelay(num());
    // The geometry is read as whole numbers: the fraction is dropped.
    p->SetDstX(ChangePointX(double(num())));
    p->SetDstY(ChangePointY(double(num())));
    p->SetSrcWidth(ChangeSizeX(double(num())));
    p->SetSrcHeight(ChangeSizeY(double(num())));
    p->SetSrcX(ChangePointX(double(num())));
    p->SetSrcY(ChangePointY(double(num())));
    const double dSize = double(num());
    // The size belongs to neither axis, so it gets the mean of both scalings: if 10 becomes 20
    // across and 10 down, the result is 15.
    p->SetSize((ChangeSizeX(dSize) + ChangeSizeY(dSize)) / 2);
    csv.GetWord();
    csv.GetWord();
    p->SetVisible(num() == 0 ? 1 : 0);
    p->SetLock(num());
    p->SetTagName(csv.GetWord());
    p->SetTagName2(csv.GetWord());
    // The whole line is read first and then partly overridden, so the fields keep their places
    // whichever way the setting stands.
    if (m_nIsEnableLegacySupport == 0) {
        p->SetDstBank(0);
        p->SetSrcBank(1);
        p->SetClearColorK(0);
        p->SetClearColorR(0);
        p->SetClearColorG(0);
        p->SetClearColorB(0);
        // The source position has already been through ChangePointX, so it is copied without
        // scaling it again.
        p->SetDstX(p->GetSrcX());
        p->SetDstY(p->GetSrcY());
        p->SetSize(0);
    }
    p->Create();
    *ppObject = p;
    // The result tells about the next line only; the piece is already in *ppObject even when this
    // returns 0.
    return ReadLine(strLine, pFile);
}

void CQvoFile::SaveAnime(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent, int32_t nItemEx)
{
    auto* p = dynamic_cast<CCptDrawAnime*>(pObject);
    if (!p) return;
    CCsv csv(nItemEx ? u"ITEM_EX" : u"ANIME");
    csv.SetWordStr(p->GetTagName());
    // The path is stored relative and made absolute again by LoadAnime.
    csv.SetWordCsv(SetString(AbsoluteToRelativePath(p->GetFilePath())));
    csv.SetWordNum(int32_t(p->GetStartNo()));
    csv.SetWordNum(int32_t(p->GetSceneCnt()));
    csv.SetWordCsv(Fixed4(p->GetAnimeWidth()));
    csv.SetWordCsv(Fixed4(p->GetAnimeHeight()));
    csv.SetWordNum(int32_t(p->GetReadMode()));
    csv.SetWordNum(int32_t(p->GetReadBank()));
    csv.SetWordCsv(Fixed4(p->GetAnimeX()));
    csv.SetWordCsv(Fixed4(p->GetAnimeY()));
    // The list needs one common element type to compile, hence the LONG casts on the constant and
    // the hidden flag.
    for (LONG n : {p->GetLoopCnt(), p->GetStartWait(), p->GetAnimeWait(), p->GetEndMode(), p->GetStartTiming(),
                   p->GetDispScene(), p->GetCompsMode(), LONG(0), LONG(p->GetVisible() == 0 ? 1 : 0), p->GetLock()})
        csv.SetWordNum(int32_t(n));
    csv.SetWordStr(p->GetTagName2());
    csv.SetWordCsv(CString());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
    if (p->Get3DID() != 0) {
        // The 3D lines get two tabs whatever pszIndent holds.
        Save3DInfo(pFile, p, u"\t\t");
        Save3DTrans(pFile, p, u"\t\t");
    }
}

int32_t CQvoFile::LoadAnime(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    // A null result covers two cases: no object yet, for which one is created, and an object of
    // another kind, whose line is skipped. An existing image sequence is filled again in place.
    auto* p = dynamic_cast<CCptDrawAnime*>(*ppObject);
    if (!p) {
        // A piece of another kind is never filled as an image sequence.
        if (*ppObject) return ReadLine(strLine, pFile);
        p = new CCptDrawAnime();
        p->SetWnd(m_hWnd);
        *ppObject = p;
    }
    CCsv csv(strLine);
    csv.GetWord();
    auto num = [&] { return CnvInt(csv.GetWord(), 0); };
    p->SetTagName(csv.GetWord());
    p->SetFilePath(RelativeToAbsolutePath(csv.GetWord()));
    p->SetStartNo(num());
    p->SetSceneCnt(num());
    p->SetAnimeWidth(ChangeSizeX(CnvDbl(csv.GetWord(), 0)));
    p->SetAnimeHeight(ChangeSizeY(CnvDbl(csv.GetWord(), 0)));
    p->SetReadMode(num());
    p->SetReadBank(num());
    p->SetAnimeX(ChangePointX(CnvDbl(csv.GetWord(), 0)));
    p->SetAnimeY(ChangePointY(CnvDbl(csv.GetWord(), 0)));
    p->SetLoopCnt(num());
    p->SetStartWait(num());
    p->SetAnimeWait(num());
    p->SetEndMode(num());
    p->SetStartTiming(num());
    p->SetDispScene(num());
    p->SetCompsMode(num());
    // Skips the constant 0 that SaveAnime writes before the hidden flag.
    csv.GetWord();
    p->SetVisible(num() == 0 ? 1 : 0);
    p->SetLock(num());
    p->SetTagName2(csv.GetWord());
    // Only read mode 0 and composition mode 1 are replaced, so a read mode of 2 stays 2; start
    // timing and end mode are forced whatever the line held.
    if (m_nIsEnableLegacySupport == 0) {
        if (p->GetReadMode() == 0) p->SetReadMode(1);
        if (p->GetCompsMode() == 1) p->SetCompsMode(0);
        p->SetStartTiming(0);
        p->SetEndMode(1);
    }
    int32_t nResult = ReadLine(strLine, pFile);
    // Stops at the first line with another tag and leaves it in strLine for the caller. At a
    // result of 0 the loop ends too, and Create still runs.
    while (nResult) {
        const CString strTag = TagOf(strLine);
        if (strTag == u"ITEM_3D") Load3DInfo(strLine, pFile, p);
        else if (strTag == u"ITEM_3D_TRANS") Load3DTrans(strLine, pFile, p);
        else if (strTag == u"ITEM_3D_FILTER") Load3DFilter(strLine, pFile, p);
        else break;
        nResult = ReadLine(strLine, pFile);
    }
    p->Create();
    return nResult;
}
