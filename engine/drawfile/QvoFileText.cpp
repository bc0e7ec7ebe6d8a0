// Text records: the text object's settings line and its characters as
// runs of equal attributes (TEXT_DATA blocks), the rubies (RUBY_DATA), and
// the reader that inserts them at the text's caret.
//
// The reader is fed outside data: runs go through the text object's own
// insertion, which drops control characters, and a ruby is taken only over
// characters already read. A text whose characters would pass the engine's
// limit is refused before the run that passes it is inserted: its lines
// are still read to their end, and the object is dropped.

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileLines.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfo.h"
#include "engine/primitives/CharDevice.h"
#include "engine/primitives/DrawChar.h"
#include "engine/primitives/DrawRuby.h"
#include "engine/primitives/DrawText2.h"
#include "engine/primitives/EngineLimits.h"
#include "engine/scenestore/Csv.h"
#include "platform/CodePage.h"
#include "platform/Format.h"

using kw::qvo::Fixed4;
using kw::qvo::Indented;
using kw::qvo::TagOf;

namespace {

// Windows charset number of Shift-JIS faces. LoadTextData compares a face's charset with it to
// tell Japanese fonts, whose text is kept, from Western ones, whose text is turned back into
// single bytes.
constexpr BYTE s_shiftJisCharset = 128;

// The reader's text for a text longer than the limit; the object's tag
// name and the limit go in.
constexpr const char16_t* kErrTextTooLong =
    u"テキストオブジェクト%sの文字数が上限（%d文字）を超えるため、読み込みませんでした。";

// The reader's text for a text whose characters cover more than the
// limit; the object's tag name and the limit in pixels go in.
constexpr const char16_t* kErrTextTooLarge =
    u"テキストオブジェクト%sの文字の面積が上限（%d画素）を超えるため、読み込みませんでした。";

// The side of the square a character of the run covers: its size and, on
// every side, its widest decoration with the decoration's offset.
double CellSide(CDrawChar* c, CDrawInfo* pInfo)
{
    // Starts at 0, so an undecorated character covers just its size squared. For a size of 20 and
    // one decoration of size 2 and offset 1, the spread is 3 and the side 20 + 2 * 3 = 26.
    double dSpread = 0;
    for (int i = 0; i < pInfo->GetDecorateCnt(); ++i) {
        const _KWK_DECORATE d = pInfo->GetDecorate(i);
        // The wider axis wins, since the cell is taken as a square. Sizes and offsets are signed,
        // so magnitudes are added; otherwise a negative offset would shrink the estimate.
        dSpread = std::max({dSpread, std::fabs(double(d.nSizeX)) + std::fabs(double(d.nOffsetX)),
                            std::fabs(double(d.nSizeY)) + std::fabs(double(d.nOffsetY))});
    }
    // The size can be negative, because ConvertFontSize uses the sign to tell one kind of height
    // from the other.
    return std::fabs(c->GetSize()) + 2 * dSpread;
}

// True when the character can join a run opened by the run's first
// character and attribute record.
bool SameRun(CDrawChar* pRunChar, CDrawInfo* pRunInfo, CDrawChar* c, CDrawInfo* pInfo)
{
    // Both records are filled by the checks below but not read; just the yes or no answer matters
    // here.
    _KWK_UPDATE_PROPERTY property;
    _KWK_UPDATE_STYLE style;
    if (!pInfo->CheckProperty(pRunInfo, &property) || !pInfo->CheckStyle(pRunInfo, &style)) return false;
    if (pInfo->GetFaceSort() != pRunInfo->GetFaceSort()) return false;
    // Covers the character attributes SaveTextData writes. One that is written but not compared
    // here would be lost at save time, because a run is stored with its first character's values
    // alone.
    return c->GetColorMix() == pRunChar->GetColorMix() && c->GetFontName() == pRunChar->GetFontName() &&
           c->GetPropMode() == pRunChar->GetPropMode() && c->GetSize() == pRunChar->GetSize() &&
           c->GetWidthPer() == pRunChar->GetWidthPer() && c->GetHeightPer() == pRunChar->GetHeightPer() &&
           c->GetBold() == pRunChar->GetBold() && c->GetItalic() == pRunChar->GetItalic() &&
           c->GetSpace() == pRunChar->GetSpace() && c->GetSpCodePer() == pRunChar->GetSpCodePer() &&
           c->GetBaseAddX() == pRunChar->GetBaseAddX() && c->GetBaseAddY() == pRunChar->GetBaseAddY() &&
           c->GetSuperPos() == pRunChar->GetSuperPos() && c->GetOrientation() == pRunChar->GetOrientation() &&
           c->GetVisibleFlag() == pRunChar->GetVisibleFlag();
}

// Tags of the record's common lines and of what follows a record.
bool EndsTextSearch(const CString& strTag)
{
    static constexpr std::u16string_view s_tags[] = {
        u"LAYER", u"IN-EFFECT", u"OUT-EFFECT", u"IN-SLIDE", u"OUT-SLIDE", u"ANIME", u"ROLL", u"ZOOM",
        u"CUT_OBJECT", u"CUT_TAKE", u"IMAGE_FILE", u"GROUP_END", u"3D_TEXTURE",
    };
    // The view borrows the tag's buffer, so it must not outlive strTag.
    const std::u16string_view tag(strTag.GetString(), size_t(strTag.GetLength()));
    // The prefix takes in another record's ITEM_EX as well as attribute lines such as ITEM_FILL,
    // so the list above needs no entry for them.
    if (tag.substr(0, 5) == u"ITEM_") return true;
    return std::find(std::begin(s_tags), std::end(s_tags), tag) != std::end(s_tags);
}

// The low byte of each CP932 character of the text, read as ISO 8859-1.
CString LowBytesAsLatin1(const CString& str)
{
    const std::string bytes = kw::Utf16ToCp932(std::u16string_view(str.GetString(), size_t(str.GetLength())));
    std::u16string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Steps from a lead byte to its trail byte, so a two-byte character gives one output
        // character: U+3042 is 82 A0 in CP932 and becomes U+00A0, while "A" stays 0x41. A lead
        // byte at the very end has no trail and is kept itself.
        if (kw::IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) ++i;
        out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
    }
    return CString(out.c_str());
}

} // namespace

// Writes the ITEM_EX settings line, then TEXT_START, the runs, the rubies and TEXT_END. A nonzero
// nSelection limits the runs to the selected characters and writes the edit, caret and selection
// fields as 0. The field order is a contract with LoadText, which reads by position and not by
// name.
void CQvoFile::SaveText(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent, int32_t nSelection)
{
    auto* t = static_cast<CCptDrawText*>(pObject);
    CString strIndent(pszIndent);
    strIndent += u'\t';
    CString strDeeper = strIndent;
    strDeeper += u'\t';
    std::vector<CDrawChar*>& chars = t->GetDrawCharArray();
    std::vector<CDrawInfo*>& infos = t->GetDrawInfoArray();
    // Characters and attribute records are parallel arrays indexed together; the shorter one
    // bounds the loop, so neither is read past its end.
    const int nLength = int(std::min(chars.size(), infos.size()));

    // Both ends are inclusive here, whereas the text object's end is exclusive and -1 means up to
    // the last character. With 10 characters, start 2 and end 5, the loop runs over 2 to 4. An
    // empty selection gives nLast below nFirst and writes no run.
    int nFirst = 0, nLast = nLength - 1;
    if (nSelection) {
        nFirst = std::max(0, int(t->GetStartChar()));
        if (t->GetEndChar() != -1) nLast = std::min(nLast, int(t->GetEndChar()) - 1);
    }
    double dBaseX = t->GetBasePosX(), dBaseY = t->GetBasePosY();
    // A saved selection starts where its first character stood, not at the origin of the whole
    // text. The bound check matters when the selection starts at the end of the text, where there
    // is no character to ask.
    if (nSelection && nFirst < nLength) {
        dBaseX = chars[size_t(nFirst)]->GetBasePosX();
        dBaseY = chars[size_t(nFirst)]->GetBasePosY();
    }

    CCsv csv(u"ITEM_EX");
    for (int32_t n : {int32_t(t->GetDir()), int32_t(t->GetJustified()), int32_t(t->GetCompositeType()),
                      int32_t(t->GetDecorateOn()), int32_t(t->GetFillOn()), int32_t(t->GetTabWidth()),
                      int32_t(t->GetLineSpace()), int32_t(t->GetHJustified()), int32_t(t->GetCompositeCompare()),
                      int32_t(t->GetFittingMode()), int32_t(t->GetFittingWidth()), int32_t(t->GetFittingHeight()),
                      int32_t(t->GetFittingMaxCharWidth()), int32_t(t->GetFittingMinCharWidth()),
                      int32_t(t->GetFittingMaxSpace()), int32_t(t->GetFittingMinSpace()), int32_t(t->GetLineFeed()),
                      int32_t(t->GetTextDrawMode())})
        csv.SetWordNum(n);
    csv.SetWordCsv(Fixed4(dBaseX));
    csv.SetWordCsv(Fixed4(dBaseY));
    // Edit state 2 is stored as 0, as is any state when a selection is saved; other states go out
    // unchanged.
    const int32_t nEdit = nSelection || t->GetEdit() == 2 ? 0 : int32_t(t->GetEdit());
    for (int32_t n : {nEdit, nSelection ? 0 : int32_t(t->GetCaretChar()), nSelection ? 0 : int32_t(t->GetStartChar()),
                      nSelection ? 0 : int32_t(t->GetEndChar()), int32_t(t->GetTextLimit()),
                      int32_t(t->GetLineLimit()), int32_t(t->GetLastSpaceMode()), int32_t(t->GetRubyDefaultPosition()),
                      int32_t(t->GetRubyDefaultJustfied()), int32_t(t->GetRubyDefaultFitting())})
        csv.SetWordNum(n);
    csv.SetWordCsv(Fixed4(t->GetRubyDefaultAutoFontSize()));
    for (int32_t n : {int32_t(t->GetRubyDefaultOffsetX()), int32_t(t->GetRubyDefaultOffsetY()),
                      int32_t(t->GetRubyDefaultLinkProperty()), int32_t(t->GetRubyDefaultLinkStyle()),
                      int32_t(t->GetNameFitMode())})
        csv.SetWordNum(n);
    csv.SetWordCsv(SetString(t->GetNameFitSettingPath()));
    csv.SetWordCsv(SetString(t->GetNameFitLastName()));
    csv.SetWordCsv(SetString(t->GetNameFitFirstName()));
    csv.SetWordNum(int32_t(t->GetTextBoxType()));
    for (double d : {t->GetTextBoxLeft(), t->GetTextBoxTop(), t->GetTextBoxRight(), t->GetTextBoxBottom()})
        csv.SetWordCsv(Fixed4(d));
    for (int32_t n : {int32_t(t->GetFittingLineMode()), int32_t(t->GetFittingMaxCharSize()),
                      int32_t(t->GetFittingMinCharSize()), int32_t(t->GetFittingMaxLineSpace()),
                      int32_t(t->GetFittingMinLineSpace()), int32_t(t->GetBoardClip()), int32_t(t->GetDecorateRubyOff())})
        csv.SetWordNum(n);
    // The empty last field closes the line; LoadText stops reading before it.
    csv.SetWordCsv(CString());
    WriteLine(strIndent + static_cast<CString&>(csv), pFile);
    WriteLine(strIndent + u"TEXT_START", pFile);
    WriteLine(CString(), pFile);

    // An empty text still gets one record, with no characters, so that the attributes held at the
    // caret are stored. The loader sets them on the caret but inserts nothing.
    if (nLength == 0) {
        SaveTextData(u"", 0, t->GetCaretDrawChar(), t->GetCaretDrawInfo(), pFile, strDeeper);
    } else {
        CDrawChar* pRunChar = nullptr;
        CDrawInfo* pRunInfo = nullptr;
        CString strRun;
        // Merges neighbours with equal attributes into one record. A line feed or page break is
        // not put in the run's text: it closes the run and travels as the record's break number, 1
        // or 2. "AB\nC" in one style gives "AB" with 1, then "C" with 0.
        for (int i = nFirst; i <= nLast; ++i) {
            CDrawChar* c = chars[size_t(i)];
            CDrawInfo* pInfo = infos[size_t(i)];
            const bool bLineFeed = c->IsCharOf(u'\n');
            const bool bPageBreak = c->IsCharOf(u'\f');
            const int32_t nBreak = bLineFeed ? 1 : bPageBreak ? 2 : 0;
            if (pRunChar && SameRun(pRunChar, pRunInfo, c, pInfo)) {
                if (nBreak) {
                    SaveTextData(strRun, nBreak, pRunChar, pRunInfo, pFile, strIndent);
                    // The break belongs to the record just written, so the next character must
                    // open a new run even if its attributes are equal.
                    pRunChar = nullptr;
                } else {
                    strRun += c->GetChar();
                }
                continue;
            }
            // The attributes changed, so the open run is written without a break before the new
            // character is looked at.
            if (pRunChar) SaveTextData(strRun, 0, pRunChar, pRunInfo, pFile, strIndent);
            pRunChar = nullptr;
            // A break with no open run to join gets a record of its own with empty text. Two line
            // feeds in a row thus become two records, and the blank line survives.
            if (nBreak) {
                SaveTextData(u"", nBreak, c, pInfo, pFile, strIndent);
            } else {
                pRunChar = c;
                pRunInfo = pInfo;
                strRun = c->GetChar();
            }
        }
        // Writes the run still open at the end; a text ending in a break has none left.
        if (pRunChar) SaveTextData(strRun, 0, pRunChar, pRunInfo, pFile, strIndent);
    }

    // Rubies follow the runs because the loader checks each ruby's range against the characters it
    // has already inserted. A ruby's own characters go in the TEXT_DATA record after its RUBY_DATA
    // line, which is how LoadTextData pairs them.
    for (int i = 0; i < t->GetRubyCount(); ++i) {
        CDrawRuby* pRuby = t->GetDrawRuby(i);
        if (!pRuby) continue;
        CCsv ruby(u"RUBY_DATA");
        for (int32_t n : {int32_t(pRuby->GetStart()), int32_t(pRuby->GetEnd()), int32_t(pRuby->GetPosition()),
                          int32_t(pRuby->GetJustfied()), int32_t(pRuby->GetFitting())})
            ruby.SetWordNum(n);
        ruby.SetWordCsv(Fixed4(pRuby->GetAutoFontSize()));
        for (int32_t n : {int32_t(pRuby->GetOffsetX()), int32_t(pRuby->GetOffsetY()), int32_t(pRuby->GetLinkProperty()),
                          int32_t(pRuby->GetLinkStyle())})
            ruby.SetWordNum(n);
        ruby.SetWordCsv(CString());
        WriteLine(strIndent + static_cast<CString&>(ruby), pFile);
        if (pRuby->GetDrawCharSize() > 0)
            SaveTextData(pRuby->GetText(), 0, pRuby->GetDrawChar(0), t->GetDrawRubyInfo(i), pFile, strDeeper);
    }
    WriteLine(strIndent + u"TEXT_END", pFile);
}

// Writes one run: the TEXT_DATA line with the character's attributes, then the lines of its
// attribute record. It serves ordinary runs, the empty text and ruby texts alike. LoadTextData
// takes the fields in this same order, so a new field has to go after the ones it reads.
void CQvoFile::SaveTextData(const char16_t* pszText, int32_t nBreak, CDrawChar* c, CDrawInfo* pInfo, CFile* pFile,
                            const char16_t* pszIndent)
{
    CCsv csv(u"TEXT_DATA");
    csv.SetWordStr(pszText);
    csv.SetWordNum(nBreak);
    csv.SetWordNum(int32_t(c->GetColorMix()));
    csv.SetWordNum(int32_t(pInfo->GetFaceSort()));
    csv.SetWordStr(c->GetFontName());
    csv.SetWordCsv(Fixed4(c->GetSize()));
    csv.SetWordCsv(Fixed4(c->GetWidthPer()));
    for (int32_t n : {int32_t(c->GetBold()), int32_t(c->GetItalic()), int32_t(c->GetSpace()), int32_t(c->GetSpCodePer()),
                      int32_t(c->GetBaseAddX()), int32_t(c->GetBaseAddY()), int32_t(c->GetSuperPos()),
                      int32_t(c->GetOrientation())})
        csv.SetWordNum(n);
    csv.SetWordCsv(Fixed4(c->GetHeightPer()));
    // Stored inverted, as a hidden flag: a visible character writes 0. A line that gives 0 here
    // therefore reads back as visible.
    csv.SetWordNum(int32_t(c->GetVisibleFlag() == 0 ? 1 : 0));
    csv.SetWordNum(int32_t(c->GetPropMode()));
    csv.SetWordNum(int32_t(0));
    csv.SetWordCsv(CString());
    WriteLine(CString(pszIndent) + static_cast<CString&>(csv), pFile);

    // The attribute lines stand under the TEXT_DATA line as an object's
    // stand under its ITEM_BASE line; each writer adds its own tab.
    const _KWK_FILTER filterAll = pInfo->GetFilterAll();
    SaveFilterAll(pFile, &filterAll, pszIndent);
    const _KWK_BRUSH face = pInfo->GetFace();
    SaveFill(pFile, &face, pszIndent);
    SaveLayerdFace(pFile, pInfo, pszIndent);
    const _KWK_FILTER filterFace = pInfo->GetFilterFace();
    SaveFilter(pFile, &filterFace, pszIndent);
    // The order of the decorations is their slot number: LoadRunLines numbers them as they arrive,
    // each followed by its own filter.
    for (int i = 0; i < pInfo->GetDecorateCnt(); ++i) {
        _KWK_DECORATE decorate = pInfo->GetDecorate(i);
        SaveDecorate(pFile, &decorate, pszIndent);
        const _KWK_FILTER filter = pInfo->GetFilterDecorate(i);
        SaveFilter(pFile, &filter, pszIndent);
    }
    WriteLine(CString(), pFile);
}

// True when the coordinates of the file being read have to be converted for the text. Change kinds
// 0 and 1 leave the text's values as stored, even with the change flag set.
bool CQvoFile::IsTextRescale() const
{
    return m_nChangeFlag != 0 && m_nChangeKind != 0 && m_nChangeKind != 1;
}

// Reads the settings line, converts it to the new size where needed, then has LoadTextData insert
// the characters. The caret and selection are held back until the text exists, because their
// positions are checked against its length. Returns 0 once the input has run out; otherwise
// strLine holds the next line for the caller.
int32_t CQvoFile::LoadText(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* t = static_cast<CCptDrawText*>(*ppObject);
    CCsv csv(strLine);
    // Skips the tag word, so the next word is the first setting.
    csv.GetWord();
    // Each call consumes one field, so the statements below must stay in SaveText's order; moving
    // or dropping one shifts every field after it.
    auto num = [&csv] { return CnvInt(csv.GetWord(), 0); };
    auto dbl = [&csv] { return CnvDbl(csv.GetWord(), 0); };
    t->SetDir(num());
    t->SetJustified(num());
    t->SetCompositeType(num());
    t->SetDecorateOn(num());
    t->SetFillOn(num());
    t->SetTabWidth(num());
    t->SetLineSpace(num());
    t->SetHJustified(num());
    t->SetCompositeCompare(num());
    t->SetFittingMode(num());
    t->SetFittingWidth(num());
    t->SetFittingHeight(num());
    t->SetFittingMaxCharWidth(num());
    t->SetFittingMinCharWidth(num());
    t->SetFittingMaxSpace(num());
    t->SetFittingMinSpace(num());
    t->SetLineFeed(num());
    t->SetTextDrawMode(num());
    // Read in two statements because C++ does not fix the order in which arguments are evaluated;
    // two dbl() calls inside SetBasePos could swap X and Y.
    const double dBaseX = dbl();
    const double dBaseY = dbl();
    t->SetBasePos(dBaseX, dBaseY);
    t->SetEdit(num());
    const int32_t nCaret = num();
    const int32_t nStart = num();
    const int32_t nEnd = num();
    t->SetTextLimit(num());
    t->SetLineLimit(num());
    t->SetLastSpaceMode(num());
    t->SetRubyDefaultPosition(num());
    t->SetRubyDefaultJustfied(num());
    t->SetRubyDefaultFitting(num());
    const double dAuto = dbl();
    // The ratio must lie above 0 and at most 1; anything else, including the 0 of an empty field,
    // becomes 1.0.
    t->SetRubyDefaultAutoFontSize(dAuto <= 0 || dAuto > 1 ? 1.0 : dAuto);
    t->SetRubyDefaultOffsetX(num());
    t->SetRubyDefaultOffsetY(num());
    t->SetRubyDefaultLinkProperty(num());
    t->SetRubyDefaultLinkStyle(num());
    t->SetNameFitMode(num());
    t->SetNameFitSettingPath(csv.GetWord());
    t->SetNameFitLastName(csv.GetWord());
    t->SetNameFitFirstName(csv.GetWord());
    t->SetTextBoxType(num());
    t->SetTextBoxLeft(dbl());
    t->SetTextBoxTop(dbl());
    t->SetTextBoxRight(dbl());
    t->SetTextBoxBottom(dbl());
    t->SetFittingLineMode(num());
    t->SetFittingMaxCharSize(num());
    t->SetFittingMinCharSize(num());
    t->SetFittingMaxLineSpace(num());
    t->SetFittingMinLineSpace(num());
    t->SetBoardClip(num());
    t->SetDecorateRubyOff(num());

    // Cleared for each text, since LoadTextData reads it when it scales character sizes and must
    // not see the previous object's value.
    m_nAspectKept = 0;
    if (IsTextRescale()) {
        // For lengths not tied to one axis, the mean of both conversions is taken. If X doubles
        // and Y stays, 4 becomes (8 + 4) / 2 = 6.
        auto mean = [this](LONG n) { return RoundHalfAway((ChangeSizeX(double(n)) + ChangeSizeY(double(n))) / 2); };
        t->SetTabWidth(mean(t->GetTabWidth()));
        t->SetFittingMaxSpace(mean(t->GetFittingMaxSpace()));
        t->SetFittingMinSpace(mean(t->GetFittingMinSpace()));
        t->SetFittingMaxLineSpace(mean(t->GetFittingMaxLineSpace()));
        t->SetFittingMinLineSpace(mean(t->GetFittingMinLineSpace()));
        t->SetFittingWidth(RoundHalfAway(ChangeSizeX(double(t->GetFittingWidth()))));
        t->SetFittingHeight(RoundHalfAway(ChangeSizeY(double(t->GetFittingHeight()))));
        t->SetBasePos(RoundHalfAway(ChangePointX(t->GetBasePosX())), RoundHalfAway(ChangePointY(t->GetBasePosY())));
        // Line spacing runs across the lines, so direction 0 takes the vertical scale and other
        // directions the horizontal one. Character spacing in LoadTextData goes the other way
        // round.
        t->SetLineSpace(t->GetDir() == 0 ? RoundHalfAway(ChangeSizeY(double(t->GetLineSpace())))
                                         : RoundHalfAway(ChangeSizeX(double(t->GetLineSpace()))));
        t->SetRubyDefaultOffsetX(RoundHalfAway(ChangeSizeX(double(t->GetRubyDefaultOffsetX()))));
        t->SetRubyDefaultOffsetY(RoundHalfAway(ChangeSizeY(double(t->GetRubyDefaultOffsetY()))));
        if (t->GetTextBoxType() != 0) {
            t->SetTextBoxLeft(ChangeSizeX(t->GetTextBoxLeft()));
            t->SetTextBoxRight(ChangeSizeX(t->GetTextBoxRight()));
            t->SetTextBoxTop(ChangeSizeY(t->GetTextBoxTop()));
            t->SetTextBoxBottom(ChangeSizeY(t->GetTextBoxBottom()));
        }
        // When the video mode goes from zero to nonzero or back, the aspect mode flips with it. If
        // it already differs from the value expected for the old mode it is left alone, and
        // m_nAspectKept notes that for the run sizes.
        if (m_nVideoMode != 0 && m_nOldVideoMode == 0) {
            if (t->GetAspectMode() == 0)
                t->SetAspectMode(1);
            else
                m_nAspectKept = 1;
        } else if (m_nVideoMode == 0 && m_nOldVideoMode != 0) {
            if (t->GetAspectMode() == 1)
                t->SetAspectMode(0);
            else
                m_nAspectKept = 1;
        }
    }

    // Must come after the settings above: the runs depend on the direction and on m_nAspectKept.
    const int32_t nResult = LoadTextData(strLine, pFile, t);

    // A position equal to the length is valid and puts the caret behind the last character. An
    // out-of-range one leaves the caret where the insertion put it.
    if (nCaret >= 0 && nCaret <= t->GetLength()) {
        t->SetCaretChar(nCaret);
        t->SetCaretInfo();
    }
    if (nStart >= 0 && nStart <= t->GetLength()) {
        // A negative end means up to the end of the text, and an end past it is cut. With 8
        // characters, a stored 2 to 20 or 2 to -1 both select 2 to 8.
        const int32_t nSelEnd = nEnd < 0 ? t->GetLength() : std::min(nEnd, int32_t(t->GetLength()));
        t->SetSel(nStart, nSelEnd);
    }
    // Without legacy support these four settings are fixed, whatever the file says. This comes
    // after the runs, so the file's own values are in force while the text is inserted.
    if (m_nIsEnableLegacySupport == 0) {
        t->SetTextDrawMode(1);
        t->SetLastSpaceMode(1);
        t->SetTextLimit(0);
        t->SetLineLimit(0);
    }
    return nResult;
}

// Reads the attribute lines under a TEXT_DATA line into pInfo, stopping at the first tag it
// doesn't know and leaving that line in strLine for the caller. The loop reads no line itself: it
// moves on because each loader it calls does. nDecorate counts the filled slots and must start at
// 0 for a new run.
int32_t CQvoFile::LoadRunLines(CString& strLine, CFile* pFile, CDrawInfo* pInfo, int& nDecorate)
{
    int32_t nResult = 1;
    while (nResult) {
        const CString strTag = TagOf(strLine);
        if (strTag == u"ITEM_FILL") {
            // Each value is fetched, changed and put back, so whatever the loader does not set
            // keeps the record's present value.
            _KWK_BRUSH face = pInfo->GetFace();
            nResult = LoadFill(strLine, pFile, &face);
            pInfo->SetFace(&face);
            if (nResult) nResult = LoadLayerdFace(strLine, pFile, pInfo);
            _KWK_FILTER filter = pInfo->GetFilterFace();
            if (nResult) nResult = LoadFilter(strLine, pFile, &filter);
            pInfo->SetFilterFace(filter);
        } else if (strTag == u"ITEM_EDGE" || strTag == u"ITEM_SHDW" || strTag == u"ITEM_BOARD") {
            // A decoration past the record's slots is read and dropped.
            _KWK_DECORATE decorate;
            CDrawInfo::InitDecorate(&decorate);
            _KWK_FILTER filter{};
            const bool bSlot = nDecorate < CDrawInfo::DecorateMax;
            if (bSlot) {
                decorate = pInfo->GetDecorate(nDecorate);
                filter = pInfo->GetFilterDecorate(nDecorate);
            }
            nResult = LoadDecorate(strLine, pFile, &decorate);
            if (nResult) nResult = LoadFilter(strLine, pFile, &filter);
            // The lines have been consumed either way, so the reader stays in step; the slot
            // number moves on only when something was stored.
            if (bSlot) {
                pInfo->SetDecorate(&decorate, nDecorate);
                pInfo->SetFilterDecorate(filter, nDecorate);
                ++nDecorate;
            }
        } else if (strTag == u"ITEM_FILTER_ALL") {
            _KWK_FILTER filter = pInfo->GetFilterAll();
            nResult = LoadFilterAll(strLine, pFile, &filter);
            pInfo->SetFilterAll(filter);
        } else {
            break;
        }
    }
    return nResult;
}

// Converts the size between the two height conventions of Windows fonts: positive is the cell
// height, negative the character height without internal leading. Setting 1 turns positive sizes
// negative, 0 turns negative ones positive, and other combinations are left alone. The new value
// comes from measuring the font itself, as the leading differs from face to face.
void CQvoFile::ConvertFontSize(CDrawChar* c) const
{
    const double s = c->GetSize();
    const int32_t nConv = m_nConvFontSizeSelToHeight;
    if (!((nConv == 1 && s > 0) || (nConv == 0 && s < 0))) return;
    // Rotation is taken off for the measurement and put back at the end, after the new size is
    // set.
    const LONG nEscapement = c->GetEscapement();
    const LONG nOrientation = c->GetOrientation();
    c->SetDir(c->GetDirBase());
    c->SetEscapement(0);
    c->SetOrientation(0);
    // Measured at ten times the size because the metrics are whole pixels; this keeps about one
    // decimal place of the result.
    c->SetSize(10 * s);
    c->RenewTextMetric();
    const TEXTMETRICW tm = c->GetTextMetric();
    const int r = RoundHalfAway(10 * s);
    double dSize = s;
    // The factor 10 * s / r makes up for rounding the measured size to a whole number. For s =
    // 12.34, r is 123; a cell of 123 with a leading of 20 gives -(103 * 123.4 / 123) / 10, about
    // -10.33. A size that rounds to 0 here keeps its value, which also avoids dividing by zero.
    if (r != 0) {
        dSize = s > 0 ? -double(tm.tmHeight - tm.tmInternalLeading) * 10 * s / r : double(tm.tmHeight) * 10 * s / r;
        dSize /= 10;
    }
    c->SetSize(dSize);
    c->SetEscapement(nEscapement);
    c->SetOrientation(nOrientation);
    c->RenewTextMetric();
}

// Finds TEXT_START, then reads TEXT_DATA and RUBY_DATA records until TEXT_END, an unknown tag or
// the end of the input. A run's attributes are set on the caret's character and record first, and
// the text is inserted after that. Returns 0 when the input ends; otherwise strLine holds the
// first line not consumed.
int32_t CQvoFile::LoadTextData(CString& strLine, CFile* pFile, CCptDrawText* t)
{
    // A record without runs must not swallow the lines after it: its own
    // common lines or the next record end the search for the runs.
    for (;;) {
        if (!ReadLine(strLine, pFile)) return 0;
        const CString strTag = TagOf(strLine);
        if (strTag == u"TEXT_START") break;
        if (EndsTextSearch(strTag)) {
            t->SetCaretInfo();
            // Returns 1 with the line still in strLine, so the caller can handle it as the next
            // one.
            return 1;
        }
    }

    int32_t nResult = ReadLine(strLine, pFile);
    // A ruby whose RUBY_DATA line has been read but whose characters have not. It is owned here
    // until AddRuby takes it.
    CDrawRuby* pPending = nullptr;
    // Characters of the rubies added, which the text's length leaves out.
    int64_t nRubyChars = 0;
    bool bRefused = false;
    double dArea = 0;
    while (nResult) {
        const CString strTag = TagOf(strLine);
        if (strTag == u"TEXT_DATA") {
            CCsv csv(strLine);
            csv.GetWord();
            CString strText = csv.GetWord();
            const int32_t nBreak = CnvInt(csv.GetWord(), 0);
            // Turns the break number back into the character SaveText left out. It is appended
            // before the limit checks, so a break counts as one character.
            if (nBreak == 1) strText += u'\n';
            if (nBreak == 2) strText += u'\f';
            strText.Replace(u'\a', u'\n');
            // AddText and AddRuby are handed only the text, so the run's attributes have to be on
            // the caret before either is called.
            CDrawChar* c = t->GetCaretDrawChar();
            c->SetColorMix(CnvInt(csv.GetWord(), 0));
            c->SetBodySort(CnvInt(csv.GetWord(), 0));
            c->SetFontName(ReplaceFontName(csv.GetWord()));
            double dSize = CnvDbl(csv.GetWord(), 0);
            const double dWidthPer = CnvDbl(csv.GetWord(), 0);
            // A scale of 0 is read as 100 percent, for the width here and the height below.
            c->SetWidthPer(dWidthPer == 0 ? 100 : dWidthPer);
            c->SetBold(CnvInt(csv.GetWord(), 0));
            c->SetItalic(CnvInt(csv.GetWord(), 0));
            LONG nSpace = CnvInt(csv.GetWord(), 0);
            c->SetSpCodePer(CnvInt(csv.GetWord(), 0));
            LONG nBaseAddX = CnvInt(csv.GetWord(), 0);
            LONG nBaseAddY = CnvInt(csv.GetWord(), 0);
            c->SetSuperPos(CnvInt(csv.GetWord(), 0));
            c->SetOrientation(CnvInt(csv.GetWord(), 0));
            const double dHeightPer = CnvDbl(csv.GetWord(), 0);
            c->SetHeightPer(dHeightPer == 0 ? 100 : dHeightPer);
            c->SetVisibleFlag(CnvInt(csv.GetWord(), 0) == 0 ? 1 : 0);
            c->SetPropMode(CnvInt(csv.GetWord(), 0));
            if (IsTextRescale()) {
                // Sizes normally follow the vertical scale. Text of direction 1 whose aspect mode
                // was left alone takes the horizontal one instead.
                dSize = t->GetDir() == 1 && m_nAspectKept ? ChangeSizeX(dSize) : ChangeSizeY(dSize);
                if (t->GetDir() == 0) nSpace = RoundHalfAway(ChangeSizeX(double(nSpace)));
                else if (t->GetDir() == 1) nSpace = RoundHalfAway(ChangeSizeY(double(nSpace)));
                nBaseAddX = RoundHalfAway(ChangeSizeX(double(nBaseAddX)));
                nBaseAddY = RoundHalfAway(ChangeSizeY(double(nBaseAddY)));
            }
            c->SetSize(dSize);
            c->SetSpace(nSpace);
            c->SetBaseAddX(nBaseAddX);
            c->SetBaseAddY(nBaseAddY);
            // Comes after the rescaling so that the font is measured at the size it will really
            // have, and before the size check, which judges the converted value.
            ConvertFontSize(c);
            // Written as a negated comparison so that a NaN, which fails every comparison, is
            // refused too.
            if (!(std::fabs(c->GetSize()) <= kw::limits::kCharSizeMax)) RefuseObject(u"character size", c->GetSize());
            CDrawInfo* pInfo = t->GetCaretDrawInfo();
            // Clears what the previous run left on the caret's record; otherwise its decorations
            // would carry over to a run that has fewer. The face sort is set afterwards, or it
            // would be cleared as well.
            pInfo->Initialize();
            pInfo->SetFaceSort(c->GetBodySort());
            nResult = ReadLine(strLine, pFile);
            int nDecorate = 0;
            // If the input ends here nResult becomes 0, but the code below still inserts this last
            // run before the loop stops.
            if (nResult) nResult = LoadRunLines(strLine, pFile, pInfo, nDecorate);
            // Ruby characters are added in because GetLength leaves them out. With 10 characters
            // in the text and 4 in rubies, a run of 5 is checked as 19. The sum is 64 bits wide,
            // so it cannot wrap.
            if (!bRefused && !strText.IsEmpty() &&
                int64_t(t->GetLength()) + nRubyChars + strText.GetLength() > kw::limits::kTextCharsMax) {
                RefuseObject(t, kErrTextTooLong, kw::limits::kTextCharsMax, false);
                bRefused = true;
            }
            if (!bRefused && !strText.IsEmpty() && !IsObjectRefused()) {
                const double dSide = CellSide(c, pInfo);
                // Adds up over the runs, rubies included: three characters with a side of 26 add 3
                // * 676 = 2028 pixels.
                dArea += double(strText.GetLength()) * dSide * dSide;
                if (dArea > double(kw::limits::kTextAreaMax)) {
                    RefuseObject(t, kErrTextTooLarge, int32_t(kw::limits::kTextAreaMax), false);
                    bRefused = true;
                }
            }
            // A refused run is never composed: its text is left out.
            if (!bRefused && !strText.IsEmpty() && !IsObjectRefused()) {
                // Only text not marked as UTF-8 needs this. A break character is a single byte in
                // CP932 and passes through unchanged.
                if (m_nUTF8Flag == 0) {
                    // Text in a Western font was stored byte for byte in the
                    // ANSI file; a font that cannot be found keeps the text.
                    LOGFONTW lf{};
                    if (CKWGdiCharDevice::FindFace(m_hWnd, c->GetFontName(), &lf) == 0 &&
                        lf.lfCharSet != s_shiftJisCharset)
                        strText = LowBytesAsLatin1(strText);
                }
                if (pPending) {
                    nRubyChars += strText.GetLength();
                    t->AddRuby(pPending, strText);
                    // AddRuby now has the ruby; clearing the pointer keeps the delete at the end
                    // away from it and sends the next run to the text itself.
                    pPending = nullptr;
                } else {
                    t->AddText(strText);
                }
            }
        } else if (strTag == u"RUBY_DATA") {
            CCsv csv(strLine);
            csv.GetWord();
            const int32_t nStart = CnvInt(csv.GetWord(), 0);
            const int32_t nEnd = CnvInt(csv.GetWord(), 0);
            // The end is exclusive and may equal the length. In a text of 5 characters, 3 to 5 is
            // accepted, while 5 to 6 and the empty range 3 to 3 are not.
            if (nStart >= 0 && nStart < t->GetLength() && nStart < nEnd && nEnd <= t->GetLength()) {
                // A second RUBY_DATA line arriving before any characters reuses the waiting object
                // and overwrites its fields, so nothing leaks.
                if (!pPending) {
                    pPending = new CDrawRuby();
                    pPending->SetJustfied(1);
                    pPending->SetAutoFontSize(0.5);
                    pPending->SetLinkProperty(1);
                    pPending->SetLinkStyle(1);
                }
                pPending->SetStart(nStart);
                pPending->SetEnd(nEnd);
                pPending->SetPosition(CnvInt(csv.GetWord(), 0));
                pPending->SetJustfied(CnvInt(csv.GetWord(), 0));
                pPending->SetFitting(CnvInt(csv.GetWord(), 0));
                const double dAuto = CnvDbl(csv.GetWord(), 0);
                pPending->SetAutoFontSize(dAuto <= 0 || dAuto > 1 ? 1.0 : dAuto);
                int32_t nOffsetX = CnvInt(csv.GetWord(), 0);
                int32_t nOffsetY = CnvInt(csv.GetWord(), 0);
                if (IsTextRescale()) {
                    nOffsetX = RoundHalfAway(ChangeSizeX(double(nOffsetX)));
                    nOffsetY = RoundHalfAway(ChangeSizeY(double(nOffsetY)));
                }
                pPending->SetOffsetX(nOffsetX);
                pPending->SetOffsetY(nOffsetY);
                pPending->SetLinkProperty(CnvInt(csv.GetWord(), 0));
                pPending->SetLinkStyle(CnvInt(csv.GetWord(), 0));
            }
            nResult = ReadLine(strLine, pFile);
        } else if (strTag == u"TEXT_END") {
            nResult = ReadLine(strLine, pFile);
            break;
        } else {
            break;
        }
    }
    // Frees a ruby whose characters never came; for null this does nothing.
    delete pPending;
    // The layout is refreshed once, after the last run, and the caret's attributes are then taken
    // anew, since the loop used the caret to carry each run's values.
    t->GetDrawText()->RefreshAll();
    t->SetCaretInfo();
    return nResult;
}
