// The text object's record, its settings mirrored into the blocks, the
// routing of attribute changes by edit mode, the caret font and the records
// that travel with characters and rubies.
#include "engine/objects/CptDrawText.h"

#include <algorithm>
#include <stdexcept>

#include "engine/primitives/KWRound.h"

// These four are static, so a change to one of them holds for every text object at once.
int CCptDrawText::m_bEnterSelAll = 1;
int CCptDrawText::m_nLineFeedType = 0;
int CCptDrawText::m_bSwapHomeKey = 0;
int CCptDrawText::m_nTextBodyRectMode = 0;

// Pushes the field defaults into the main block so that object and block agree from the start. A
// setting added to the mirrored group needs its line here too, because the setters only run on a
// later change.
CCptDrawText::CCptDrawText()
{
    SetType(1);
    CDrawText2& b = m_DrawText;
    b.SetAspectMode(int(m_nAspectMode));
    b.SetDir(int(m_nDir));
    b.SetJustified(int(m_nJustified));
    b.SetHJustified(int(m_nHJustified));
    b.SetTabWidth(int(m_nTabWidth));
    b.SetCompositeType(int(m_nCompositeType));
    b.SetCompositeCompare(int(m_nCompositeCompare));
    b.SetLineSpace(int(m_nLineSpace));
    b.SetDecorateOn(m_nDecorateOn);
    b.SetDecorateRubyOff(m_nDecorateRubyOff);
    b.SetFillOn(m_nFillOn);
    b.SetBoardClip(int(m_nBoardClip));
    b.SetCaretFontProp(0);
    // The base position below is read from this size, so the size has to be set first.
    b.SetCaretFontSize(32, 0);
    b.SetMatrix(m_nMirror, m_nReflect, m_dDistortX, m_dDistortY);
    // The fitting values go the other way: they are read from the block, so the array starts with
    // whatever the block holds.
    for (int i = 0; i < 12; ++i) {
        int a[12];
        b.GetFitting(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11]);
        m_aFitting[i] = a[i];
    }
    m_dBasePosX = 0;
    m_dBasePosY = RoundHalfAway(b.GetCaretFontSize());
    b.SetBasePos(0, m_dBasePosY);
    m_nCaretChar = m_nStartChar = m_nEndChar = 0;
    m_CaretDrawInfo.SetProperty(this);
    // The caret character is dressed like any other, so that it carries the object's look before
    // any text exists.
    DressChar(&m_CaretDrawInfo, b.GetCaretDrawChar(), 0);
    m_CaretDrawInfo.SetProperty(this);
}

// The object owns the records of characters and rubies and frees them here. The ruby objects in
// m_aRuby belong to the block and must not be deleted.
CCptDrawText::~CCptDrawText()
{
    for (CDrawInfo* p : m_aDrawInfo) delete p;
    for (CDrawInfo* p : m_aRubyInfo) delete p;
}

// ---- accessors ---------------------------------------------------------------

CDrawInfo* CCptDrawText::GetTextDrawInfo(int i)
{
    // A bad index throws instead of giving null, so callers can use the result without a test.
    if (i < 0 || i >= GetLength()) throw std::invalid_argument("text character record out of range");
    return m_aDrawInfo[size_t(i)];
}

CDrawRuby* CCptDrawText::GetDrawRuby(int i)
{
    // m_aRuby and m_aRubyInfo run in parallel: index i in one is index i in the other, and code
    // that adds, removes or reorders must treat both alike.
    if (i < 0 || i >= GetRubyCount()) throw std::invalid_argument("ruby out of range");
    return m_aRuby[size_t(i)];
}

CDrawInfo* CCptDrawText::GetDrawRubyInfo(int i)
{
    if (i < 0 || i >= int(m_aRubyInfo.size())) throw std::invalid_argument("ruby record out of range");
    return m_aRubyInfo[size_t(i)];
}

// Turns a start and a count into the two positions the block expects: a start of 3 with a count of
// 4 asks for 3 and 7.
CString CCptDrawText::GetSelectText(int64_t nFirst, int64_t nCount) const
{
    return m_DrawText.GetSelectText(nFirst, nFirst + nCount);
}

// ---- settings mirrored into the blocks -----------------------------------------

#define KW_TEXT_MIRRORED(Name, Type, field, BlockName)          \
    void CCptDrawText::Name(Type n)                             \
    {                                                           \
        field = n;                                              \
        BothBlocks([&](CDrawText2& b) { b.BlockName(int(n)); }); \
    }

// The block setters compare and re-lay out (or only mark) themselves.
KW_TEXT_MIRRORED(SetTextDrawMode, LONG, m_nTextDrawMode, SetTextDrawMode)
KW_TEXT_MIRRORED(SetLastSpaceMode, LONG, m_nLastSpaceMode, SetLastSpaceMode)
KW_TEXT_MIRRORED(SetDir, LONG, m_nDir, SetDir)
KW_TEXT_MIRRORED(SetJustified, LONG, m_nJustified, SetJustified)
KW_TEXT_MIRRORED(SetHJustified, LONG, m_nHJustified, SetHJustified)
KW_TEXT_MIRRORED(SetTabWidth, LONG, m_nTabWidth, SetTabWidth)
KW_TEXT_MIRRORED(SetCompositeType, LONG, m_nCompositeType, SetCompositeType)
KW_TEXT_MIRRORED(SetCompositeCompare, LONG, m_nCompositeCompare, SetCompositeCompare)
KW_TEXT_MIRRORED(SetLineSpace, LONG, m_nLineSpace, SetLineSpace)
KW_TEXT_MIRRORED(SetDecorateOn, int, m_nDecorateOn, SetDecorateOn)
KW_TEXT_MIRRORED(SetDecorateRubyOff, int, m_nDecorateRubyOff, SetDecorateRubyOff)
KW_TEXT_MIRRORED(SetBoardClip, LONG, m_nBoardClip, SetBoardClip)
#undef KW_TEXT_MIRRORED

void CCptDrawText::SetFitting(int nIndex, LONG n)
{
    // nIndex must lie in 0 to 11, as the store has no check of its own. Index 11 is served by the
    // default branch below.
    m_aFitting[nIndex] = n;
    BothBlocks([&](CDrawText2& b) {
        switch (nIndex) {
        case 0: b.SetFittingMode(n); break;
        case 1: b.SetFittingLineMode(n); break;
        case 2: b.SetFittingWidth(n); break;
        case 3: b.SetFittingHeight(n); break;
        case 4: b.SetFittingMaxCharWidth(n); break;
        case 5: b.SetFittingMinCharWidth(n); break;
        case 6: b.SetFittingMaxSpace(n); break;
        case 7: b.SetFittingMinSpace(n); break;
        case 8: b.SetFittingMaxCharSize(n); break;
        case 9: b.SetFittingMinCharSize(n); break;
        case 10: b.SetFittingMaxLineSpace(n); break;
        default: b.SetFittingMinLineSpace(n); break;
        }
    });
}

// Moves the base point and carries the blocks with it. The draft block's position is derived from
// the main block's, so the main one has to be placed first.
void CCptDrawText::SetBasePos(double x, double y)
{
    // A laid-out text with line feed keeps its block's offset from the
    // object's base; an empty one puts the block on the point itself.
    if (m_DrawText.GetLength() > 0 && m_nLineFeed != 0)
        m_DrawText.SetBasePos(m_DrawText.GetBasePosX() + (x - m_dBasePosX),
                              m_DrawText.GetBasePosY() + (y - m_dBasePosY));
    else
        m_DrawText.SetBasePos(x, y);
    // The draft block works in coordinates divided by the draft mode: a main position of 140
    // becomes 70 with a draft mode of 2.
    if (Drafting())
        m_DrawTextDraft.SetBasePos(m_DrawText.GetBasePosX() / m_nDraftMode, m_DrawText.GetBasePosY() / m_nDraftMode);
    // Stored last, because the shift above is measured from the old base.
    m_dBasePosX = x;
    m_dBasePosY = y;
}

// ---- transform overrides ---------------------------------------------------------

void CCptDrawText::SetAspectMode(LONG n)
{
    // The object's own record takes the value first, then the blocks. The caret character is set
    // directly as well as the block.
    CDrawInfo::SetAspectMode(n);
    BothBlocks([&](CDrawText2& b) {
        b.GetCaretDrawChar()->SetAspcetMode(n);
        b.SetAspectMode(int(n));
    });
}

void CCptDrawText::SetRotationAngle(double d)
{
    CDrawInfo::SetRotationAngle(d);
    // The block takes tenths, cut off rather than rounded: 12.34 arrives as 123.
    BothBlocks([&](CDrawText2& b) { b.SetEscapement(int(d * 10)); });
}

// Like the three setters after it, this stores the value in the object's own record and then hands
// the same value to the blocks, so neither side may be set alone.
void CCptDrawText::SetMirror(int n)
{
    CDrawInfo::SetMirror(n);
    BothBlocks([&](CDrawText2& b) { b.SetMirror(n); });
}

void CCptDrawText::SetReflect(int n)
{
    CDrawInfo::SetReflect(n);
    BothBlocks([&](CDrawText2& b) { b.SetReflect(n); });
}

void CCptDrawText::SetDistortX(double d)
{
    CDrawInfo::SetDistortX(d);
    BothBlocks([&](CDrawText2& b) { b.SetDistortX(d); });
}

void CCptDrawText::SetDistortY(double d)
{
    CDrawInfo::SetDistortY(d);
    BothBlocks([&](CDrawText2& b) { b.SetDistortY(d); });
}

// ---- dressing ----------------------------------------------------------------------

void CCptDrawText::DressChar(CDrawInfo* pInfo, CDrawChar* pChar, int nFactor)
{
    // The record is left untouched too when there is no character to dress.
    if (pChar == nullptr) return;
    // Every dressing first copies the object's property group into the record, so a record cannot
    // keep a property that differs from the object's. SetProperty therefore has to change the
    // object before it dresses anything.
    pInfo->SetProperty(this);
    // The named base class keeps this to the graph part of the character. The reset comes before
    // the base, body and decoration are applied, so nothing from an earlier dressing stays behind.
    pChar->CDrawGraph2::SetDefault();
    pInfo->SetDG2Base(pChar, nFactor);
    pInfo->SetDG2Body(pChar, nFactor);
    pInfo->SetDG2Decorate(pChar, 0, nFactor);
    if (pChar->GetWholeGrayMode() != 2) pChar->SetWholeGrayMode(2);
}

// Dresses one character from its record, and its draft counterpart from the same record. Factor 0
// stands for the main block; the draft block is given the draft mode as its factor.
void CCptDrawText::DressIndex(int k)
{
    CDrawInfo* pInfo = GetTextDrawInfo(k);
    pInfo->SetProperty(this);
    DressChar(pInfo, m_DrawText.GetDrawChar(k), 0);
    if (Drafting()) DressChar(pInfo, m_DrawTextDraft.GetDrawChar(k), m_nDraftMode);
}

// One record serves all characters of a ruby, so a ruby has a single look throughout.
void CCptDrawText::DressRubyChars(CDrawInfo* pInfo, CDrawRuby* pRuby, int nFactor)
{
    pInfo->SetProperty(this);
    for (CDrawChar* p : pRuby->GetDrawCharArray()) DressChar(pInfo, p, nFactor);
}

// bUseDraft only chooses the factor; it does not look up the draft character. The caller has to
// pass a character from the matching block.
void CCptDrawText::SetStyle(CDrawInfo* pInfo, CDrawChar* pChar, int bUseDraft)
{
    DressChar(pInfo, pChar, bUseDraft ? m_nDraftMode : 0);
}

void CCptDrawText::SetStyleRuby(CDrawInfo* pInfo, CDrawRuby* pRuby, int bUseDraft)
{
    DressRubyChars(pInfo, pRuby, bUseDraft ? m_nDraftMode : 0);
}

// ---- records -------------------------------------------------------------------------

void CCptDrawText::InsertRecord(int i, CDrawInfo* p)
{
    // The call takes ownership of p in every case, so a refused position frees it before throwing
    // and the caller must not delete it. A position equal to the length is valid and appends.
    if (i < 0 || i > GetLength()) {
        delete p;
        throw std::invalid_argument("text character record position out of range");
    }
    m_aDrawInfo.insert(m_aDrawInfo.begin() + i, p);
}

void CCptDrawText::RemoveRecord(int i)
{
    // The checked accessor throws on a bad index before anything is freed. The pointer is deleted
    // first because erasing from the vector would only drop it.
    delete GetTextDrawInfo(i);
    m_aDrawInfo.erase(m_aDrawInfo.begin() + i);
}

void CCptDrawText::ClearRecords()
{
    for (CDrawInfo* p : m_aDrawInfo) delete p;
    m_aDrawInfo.clear();
}

// Removes the records behind the current selection, then drops the records of rubies that the
// block no longer has. The block's text itself is not changed here, so the caller has to keep the
// two in step.
void CCptDrawText::SelCharDelete(int bRefresh)
{
    if (m_nStartChar == m_nEndChar) return;
    // A start of 0 with an end of -1 means the whole text, which needs no range arithmetic.
    if (m_nStartChar == 0 && m_nEndChar == -1) {
        ClearRecords();
        LinkRuby();
        m_nCaretChar = m_nStartChar = m_nEndChar = 0;
        return;
    }
    // The selection may run backwards: a start of 7 and an end of 3 remove records 3 to 6. The
    // upper bound is exclusive.
    const int nStart = int(std::min(m_nStartChar, GetEndChar2()));
    const int nEnd = int(std::max(m_nStartChar, GetEndChar2()));
    if (nStart < 0 || nEnd > GetLength()) throw std::invalid_argument("text selection out of range");
    for (int i = nStart; i < nEnd; ++i) delete m_aDrawInfo[size_t(i)];
    m_aDrawInfo.erase(m_aDrawInfo.begin() + nStart, m_aDrawInfo.begin() + nEnd);
    LinkRuby();
    // The selection collapses to where the removed text began, so no index points past the
    // remaining records.
    m_nStartChar = m_nEndChar = m_nCaretChar = nStart;
    if (bRefresh) SetCaretInfo();
}

CString CCptDrawText::DeleteControlCharacter(const CString& str)
{
    CString out;
    for (int i = 0; i < str.GetLength(); ++i) {
        const char16_t c = str[i];
        // Tab, line feed, form feed and carriage return fall between these ranges and are kept, so
        // line structure survives. A bell character between two letters is dropped and the letters
        // close up.
        const bool bDrop = (c >= 0x01 && c <= 0x08) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
        if (!bDrop) out += c;
    }
    return out;
}

void CCptDrawText::SetCaretInfo()
{
    // Without characters there is no record to copy, so the caret record keeps its last look for
    // the text to come.
    if (GetLength() == 0) return;
    if (m_nEdit == 2) {
        SetMultiCaretInfo();
        return;
    }
    if (m_nStartChar == m_nEndChar) {
        // The caret takes the look of the character before it: caret 5 copies record 4. At
        // position 0 there is none, so the caret record stays as it is.
        if (m_nCaretChar == 0) return;
        m_CaretDrawInfo = *GetTextDrawInfo(int(m_nCaretChar - 1));
    } else {
        // With a selection, the record at its start is copied, even if later characters look
        // different.
        m_CaretDrawInfo = *GetTextDrawInfo(int(m_nStartChar));
    }
}

// Sets the caret from the first entry of the multi-selection, by order in the list and not by
// position in the text. Characters take precedence over rubies.
void CCptDrawText::SetMultiCaretInfo()
{
    if (m_nEdit != 2) return;
    if (m_aSelectText.empty()) {
        // With no character selected, the caret is parked at the end of each block with an empty
        // selection before a ruby may lend its font.
        BothBlocks([](CDrawText2& b) {
            b.m_nCaretChar = b.m_nSelStart = b.m_nSelEnd = b.GetLength();
            b.SetCaretInfo(1);
        });
        // A ruby index that is out of range is passed over here, whereas a character index out of
        // range throws below.
        if (!m_aSelectRuby.empty() && m_aSelectRuby[0] < m_aRuby.size()) {
            CDrawRuby* r = m_aRuby[m_aSelectRuby[0]];
            if (CDrawChar* c = r->GetDrawChar(0)) m_DrawText.SetCaret(c);
            if (Drafting())
                if (CDrawRuby* t = SearchDraftRuby(r))
                    if (CDrawChar* c = t->GetDrawChar(0)) m_DrawTextDraft.SetCaret(c);
            m_CaretDrawInfo = *GetDrawRubyInfo(int(m_aSelectRuby[0]));
        }
        return;
    }
    if (m_aSelectText[0] >= UINT(GetLength())) throw std::invalid_argument("multi-selected character out of range");
    // The caret is placed behind the chosen character, because a caret reads the character before
    // it: index 4 gives caret 5.
    const int k = int(m_aSelectText[0]) + 1;
    BothBlocks([k](CDrawText2& b) {
        b.m_nCaretChar = b.m_nSelStart = b.m_nSelEnd = k;
        b.SetCaretInfo(1);
    });
    m_CaretDrawInfo = *GetTextDrawInfo(int(m_aSelectText[0]));
}

// ---- rubies ----------------------------------------------------------------------------

CDrawRuby* CCptDrawText::SearchDraftRuby(CDrawRuby* pRuby)
{
    // Finds the draft counterpart by position in the blocks' own ruby lists, so this relies on
    // both lists holding the rubies in the same order. Null means that the ruby is unknown to the
    // main block or that the draft list is shorter.
    auto& main = m_DrawText.GetDrawRubyArray();
    auto& draft = m_DrawTextDraft.GetDrawRubyArray();
    const auto it = std::find(main.begin(), main.end(), pRuby);
    if (it == main.end()) return nullptr;
    const size_t i = size_t(it - main.begin());
    return i < draft.size() ? draft[i] : nullptr;
}

// Copies a ruby's settings onto its draft counterpart, dividing lengths by the draft mode and
// leaving percentages and switches as they are. Without a draft block it does nothing, so callers
// need not test for one.
void CCptDrawText::UpdateDraftRuby(CDrawRuby* pRuby)
{
    if (!Drafting() || pRuby == nullptr) return;
    CDrawRuby* t = SearchDraftRuby(pRuby);
    if (t == nullptr) return;
    const int d = m_nDraftMode;
    t->SetPosition(pRuby->GetPosition());
    t->SetJustfied(pRuby->GetJustfied());
    t->SetFitting(pRuby->GetFitting());
    t->SetLinkProperty(pRuby->GetLinkProperty());
    t->SetLinkStyle(pRuby->GetLinkStyle());
    t->SetAutoFontSize(ClampAutoSize(pRuby->GetAutoFontSize()));
    t->SetOffsetX(pRuby->GetOffsetX() / d);
    t->SetOffsetY(pRuby->GetOffsetY() / d);
    // The first character is the model for every draft character, so differences among the main
    // ruby's characters are not carried over.
    if (CDrawChar* f = pRuby->GetDrawChar(0)) {
        // A percentage is cut to a whole number, and 0 becomes 100 so that the glyph cannot
        // vanish: 99.6 gives 99 and 0.4 gives 100.
        const auto per = [](double v) { const long n = long(v); return double(n == 0 ? 100 : n); };
        for (CDrawChar* c : t->GetDrawCharArray()) {
            c->SetFontName(f->GetFontNameStr());
            c->SetPropMode(f->GetPropMode());
            // The size is cut before an integer division: 33.7 with a draft mode of 2 becomes 33
            // and then 16.
            c->SetSize(double(long(f->GetSize()) / d));
            c->SetWidthPer(per(f->GetWidthPer()));
            c->SetHeightPer(per(f->GetHeightPer()));
            c->SetBold(f->GetBold());
            c->SetItalic(f->GetItalic());
            c->SetSpace(f->GetSpace() / d);
            c->SetSpCodePer(f->GetSpCodePer());
            c->SetBaseAddX(f->GetBaseAddX() / d);
            c->SetBaseAddY(f->GetBaseAddY() / d);
            c->SetSuperPos(f->GetSuperPos());
            c->SetOrientation(f->GetOrientation());
            c->SetVisibleFlag(f->GetVisibleFlag());
        }
    }
    // A ruby that LinkRuby is just adding has no record yet, so it is not dressed here; the
    // RefreshRuby call that follows there does it.
    const auto it = std::find(m_aRuby.begin(), m_aRuby.end(), pRuby);
    if (it != m_aRuby.end()) DressRubyChars(m_aRubyInfo[size_t(it - m_aRuby.begin())], t, d);
}

// Brings a ruby back in line with its base character in two separate parts: the font, governed by
// the property link, and the look, governed by the style link. bForce does both whatever the links
// say.
void CCptDrawText::RefreshRuby(CDrawRuby* pRuby, int bForce)
{
    CDrawChar* pBase = m_DrawText.GetDrawChar(pRuby->GetStart());
    if ((bForce || pRuby->GetLinkProperty()) && pBase != nullptr) {
        pRuby->RenewChar(14, 0, u"", pBase);
        // Set after the renewal so that the ruby's own proportion wins over the base size. A base
        // size of 41 with an auto size of 0.5 gives 20.5, set as 21.
        const double dSize = RoundHalfAway(pBase->GetSize() * pRuby->GetAutoFontSize());
        for (CDrawChar* c : pRuby->GetDrawCharArray())
            if (c->GetSize() != dSize) c->SetSize(dSize);
        UpdateDraftRuby(pRuby);
    }
    if (!bForce && !pRuby->GetLinkStyle()) return;
    const int nStart = pRuby->GetStart();
    const auto it = std::find(m_aRuby.begin(), m_aRuby.end(), pRuby);
    // The base character must have a record and the ruby must already be in m_aRuby, otherwise
    // there is nothing to copy from or to.
    if (nStart < 0 || nStart >= GetLength() || it == m_aRuby.end()) return;
    CDrawInfo* pInfo = m_aRubyInfo[size_t(it - m_aRuby.begin())];
    // The record takes all groups from the base character, and then the property group from the
    // object, which rules for the whole text.
    pInfo->SetInfo(m_aDrawInfo[size_t(nStart)], 1, 1, 1);
    pInfo->SetProperty(this);
    DressRubyChars(pInfo, pRuby, 0);
    if (Drafting())
        if (CDrawRuby* t = SearchDraftRuby(pRuby)) DressRubyChars(pInfo, t, m_nDraftMode);
}

// Brings the ruby list and its records in line with the main block after the text has changed:
// vanished rubies are dropped, new ones get defaults and a record, and the result is ordered by
// start.
void CCptDrawText::LinkRuby()
{
    auto& blockRubies = m_DrawText.GetDrawRubyArray();
    // The block has already deleted the rubies it dropped: the pointers
    // here are compared, never followed.
    for (int i = int(m_aRuby.size()) - 1; i >= 0; --i) {
        // Walking from the back means an erase does not shift the entries still to be visited.
        if (std::find(blockRubies.begin(), blockRubies.end(), m_aRuby[size_t(i)]) != blockRubies.end()) continue;
        // Only the record is freed, since the ruby itself is already gone.
        delete m_aRubyInfo[size_t(i)];
        m_aRuby.erase(m_aRuby.begin() + i);
        m_aRubyInfo.erase(m_aRubyInfo.begin() + i);
    }
    for (CDrawRuby* r : blockRubies) {
        if (std::find(m_aRuby.begin(), m_aRuby.end(), r) != m_aRuby.end()) continue;
        // Only rubies not seen before receive the defaults; known ones keep the settings they
        // have.
        r->SetPosition(int(m_nRubyDefaultPosition));
        r->SetJustfied(int(m_nRubyDefaultJustfied));
        r->SetFitting(int(m_nRubyDefaultFitting));
        r->SetAutoFontSize(ClampAutoSize(m_dRubyDefaultAutoFontSize));
        r->SetOffsetX(int(m_nRubyDefaultOffsetX));
        r->SetOffsetY(int(m_nRubyDefaultOffsetY));
        r->SetLinkProperty(m_nRubyDefaultLinkProperty);
        r->SetLinkStyle(m_nRubyDefaultLinkStyle);
        UpdateDraftRuby(r);
        const int nStart = r->GetStart();
        // The new record begins as a copy of the base character's record, or of the caret record
        // if the ruby's start lies outside the text.
        auto* pInfo = new CDrawInfo(nStart >= 0 && nStart < GetLength() ? *m_aDrawInfo[size_t(nStart)]
                                                                          : m_CaretDrawInfo);
        // Ruby and record must both be in place before RefreshRuby runs, because it finds the
        // record by looking the ruby up in m_aRuby. The forced refresh gives even an unlinked ruby
        // its first font and look.
        m_aRuby.push_back(r);
        m_aRubyInfo.push_back(pInfo);
        RefreshRuby(r, 1);
    }
    for (size_t l = 0; l < m_aRuby.size(); ++l)
        for (size_t m = l + 1; m < m_aRuby.size(); ++m)
            if (m_aRuby[m]->GetStart() < m_aRuby[l]->GetStart()) {
                // Records move together with their rubies so that the indexes keep matching. The
                // block's own list is not reordered, which is why the draft search uses that list
                // and not this one.
                std::swap(m_aRuby[l], m_aRuby[m]);
                std::swap(m_aRubyInfo[l], m_aRubyInfo[m]);
            }
}

// ---- routing of attribute changes -------------------------------------------------------

void CCptDrawText::GetTargets(std::vector<int>& chars, std::vector<int>& rubies)
{
    // Translates the edit mode into indexes: mode 0 gives all characters, mode 1 the selected
    // range and mode 2 the two multi-selection lists. Rubies are listed only in mode 2, and an
    // empty text yields nothing at all.
    chars.clear();
    rubies.clear();
    const int n = GetLength();
    if (n == 0) return;
    if (m_nEdit == 0) {
        for (int i = 0; i < n; ++i) chars.push_back(i);
    } else if (m_nEdit == 1) {
        // An end of -1 stands for the end of the text, and the end is exclusive: a start of 2 with
        // an end of 5 gives 2, 3 and 4.
        const int e = m_nEndChar == -1 ? n : int(m_nEndChar);
        for (int i = int(m_nStartChar); i < e; ++i) chars.push_back(i);
    } else if (m_nEdit == 2) {
        // Checked before anything changes: a stale index must not leave half
        // of a change behind.
        for (UINT k : m_aSelectText) {
            if (k >= UINT(n)) throw std::invalid_argument("multi-selected character out of range");
            chars.push_back(int(k));
        }
        for (UINT k : m_aSelectRuby) {
            if (k >= m_aRuby.size()) throw std::invalid_argument("multi-selected ruby out of range");
            rubies.push_back(int(k));
        }
    }
}

// Sends a change to whatever is being edited: the range and caret in mode 1, the multi-selection
// in mode 2, and otherwise the object through the base class.
void CCptDrawText::SetInfo(CDrawInfo* pSrc, int bProperty, int bFace, int bDecorate)
{
    if (m_nEdit == 1)
        SetCaretDrawInfo(pSrc, bProperty, bFace, bDecorate, 1);
    else if (m_nEdit == 2)
        SetSelectDrawInfo(pSrc, bProperty, bFace, bDecorate, 1);
    else
        CDrawInfo::SetInfo(pSrc, bProperty, bFace, bDecorate);
}

// Takes the base class route whatever the edit mode is, for changes meant for the object and not
// for a selection.
void CCptDrawText::SetInfoAll(CDrawInfo* pSrc, int bProperty, int bFace, int bDecorate)
{
    CDrawInfo::SetInfo(pSrc, bProperty, bFace, bDecorate);
}

int CCptDrawText::CheckProperty(CDrawInfo* pSrc, _KWK_UPDATE_PROPERTY* pUpdate)
{
    // The comparison has to use the record that the user is editing, which is the object's own in
    // mode 0 and the caret's in the other modes.
    if (m_nEdit == 0) return CDrawInfo::CheckProperty(pSrc, pUpdate);
    return m_CaretDrawInfo.CheckProperty(pSrc, pUpdate);
}

int CCptDrawText::CheckStyle(CDrawInfo* pSrc, _KWK_UPDATE_STYLE* pUpdate)
{
    // In mode 0 the caret record can also speak for the text, provided decoration is off for the
    // whole and all characters share the same attributes.
    if (m_nEdit != 0 || (m_nDecorateOn == 0 && IsSameAllCharAttribute()))
        return m_CaretDrawInfo.CheckStyle(pSrc, pUpdate);
    return CDrawInfo::CheckStyle(pSrc, pUpdate);
}

// Only the CDrawInfo part is copied out, from the caret record while editing and from the object
// otherwise.
int CCptDrawText::GetProperty(CDrawInfo* pDst)
{
    *pDst = m_nEdit != 0 ? m_CaretDrawInfo : static_cast<const CDrawInfo&>(*this);
    return 1;
}

// The object's own style counts only in mode 0 with whole-text decoration on. Otherwise the look
// lives in the character records and the caret record stands for them.
int CCptDrawText::GetStyle(CDrawInfo* pDst)
{
    *pDst = (m_nEdit == 0 && m_nDecorateOn == 1) ? static_cast<const CDrawInfo&>(*this) : m_CaretDrawInfo;
    return 1;
}

void CCptDrawText::SetProperty(CDrawInfo* pSrc) { SetProperty(pSrc, nullptr); }

// The property group belongs to the text as a whole, so neither the edit mode nor the selection
// limits this: object, caret, characters and rubies all take it.
void CCptDrawText::SetProperty(CDrawInfo* pSrc, const _KWK_UPDATE_PROPERTY* pUpdate)
{
    // A null update stands for the whole group.
    const auto take = [&](CDrawInfo& r) {
        // The calls name the base class so that each record is written directly and no override is
        // entered.
        if (pUpdate) r.CDrawInfo::SetProperty(pSrc, pUpdate);
        else r.CDrawInfo::SetProperty(pSrc);
    };
    // The whole-group form of the base would come back here through the
    // flagged slot, so the object's own record takes an all-set update.
    _KWK_UPDATE_PROPERTY all;
    // Treats the struct as a plain row of 32-bit flags and raises each one, so it may hold nothing
    // but such flags.
    std::fill_n(reinterpret_cast<int32_t*>(&all), sizeof all / 4, 1);
    // The object comes first, because dressing copies the property group from the object into each
    // record and would otherwise bring the old values back.
    CDrawInfo::SetProperty(pSrc, pUpdate ? pUpdate : &all);
    take(m_CaretDrawInfo);
    for (int i = 0; i < GetLength(); ++i) {
        take(*m_aDrawInfo[size_t(i)]);
        DressIndex(i);
    }
    for (size_t r = 0; r < m_aRuby.size(); ++r) {
        // The main ruby is dressed first, then its draft counterpart is updated from it.
        take(*m_aRubyInfo[r]);
        DressRubyChars(m_aRubyInfo[r], m_aRuby[r], 0);
        UpdateDraftRuby(m_aRuby[r]);
    }
}

// The typed null picks the flagged overload, where it stands for the whole style group.
void CCptDrawText::SetStyle(CDrawInfo* pSrc) { SetStyle(pSrc, static_cast<const _KWK_UPDATE_STYLE*>(nullptr)); }

void CCptDrawText::SetStyle(CDrawInfo* pSrc, const _KWK_UPDATE_STYLE* pUpdate)
{
    const auto take = [&](CDrawInfo& r) {
        if (pUpdate) r.CDrawInfo::SetStyle(pSrc, pUpdate);
        else r.CDrawInfo::SetStyle(pSrc);
    };
    // With whole-text decoration on, the style belongs to the object alone, and the character
    // records are left as they are.
    if (m_nEdit == 0 && m_nDecorateOn == 1) {
        take(*this);
        return;
    }
    std::vector<int> chars, rubies;
    // The targets are gathered and checked before the first record changes, so an index out of
    // range throws with the styles untouched.
    GetTargets(chars, rubies);
    for (int k : chars) {
        take(*GetTextDrawInfo(k));
        DressIndex(k);
        for (size_t r = 0; r < m_aRuby.size(); ++r) {
            // A ruby follows only the character it starts on, and only while its style link is on.
            if (!m_aRuby[r]->GetLinkStyle() || m_aRuby[r]->GetStart() != k) continue;
            take(*m_aRubyInfo[r]);
            DressRubyChars(m_aRubyInfo[r], m_aRuby[r], 0);
            UpdateDraftRuby(m_aRuby[r]);
        }
    }
    for (int r : rubies) {
        CDrawRuby* pRuby = GetDrawRuby(r);
        // A flagged change to a selected ruby is a deliberate edit, so its style link is cut and
        // later changes to the base character leave it alone.
        if (pUpdate) {
            if (m_nEdit != 2) continue;
            take(*GetDrawRubyInfo(r));
            pRuby->SetLinkStyle(0);
        } else {
            // A whole-group change skips linked rubies, which take their look from the base
            // character instead.
            if (pRuby->GetLinkStyle() != 0) continue;
            take(*GetDrawRubyInfo(r));
        }
        DressRubyChars(GetDrawRubyInfo(r), pRuby, 0);
        UpdateDraftRuby(pRuby);
    }
    // The caret record takes the change even when there were no targets, so an empty text can be
    // styled before typing.
    take(m_CaretDrawInfo);
}

// Passes a character's change on to the rubies that start on it and have the style link. A ruby
// starting at character 3 reacts to 3, but not to later characters it may span.
void CCptDrawText::LinkedRubiesFollow(int k, CDrawInfo* pSrc, int bProperty, int bFace, int bDecorate)
{
    for (size_t r = 0; r < m_aRuby.size(); ++r) {
        if (!m_aRuby[r]->GetLinkStyle() || m_aRuby[r]->GetStart() != k) continue;
        m_aRubyInfo[r]->SetInfo(pSrc, bProperty, bFace, bDecorate);
        DressRubyChars(m_aRubyInfo[r], m_aRuby[r], 0);
        UpdateDraftRuby(m_aRuby[r]);
    }
}

void CCptDrawText::SetCaretDrawInfo(CDrawInfo* pSrc, int bProperty, int bFace, int bDecorate, int)
{
    // With a bare caret no character changes and only the caret record below takes the new look.
    // The last parameter has no name and no effect.
    if (m_nStartChar != m_nEndChar) {
        const int e = int(GetEndChar2());
        for (int k = int(m_nStartChar); k < e; ++k) {
            GetTextDrawInfo(k)->SetInfo(pSrc, bProperty, bFace, bDecorate);
            DressIndex(k);
            LinkedRubiesFollow(k, pSrc, bProperty, bFace, bDecorate);
        }
    }
    m_CaretDrawInfo.SetInfo(pSrc, bProperty, bFace, bDecorate);
}

// Applies a change to the multi-selection. Every touched record is followed by a dressing, since
// changing a record alone does not alter the character drawn from it.
void CCptDrawText::SetSelectDrawInfo(CDrawInfo* pSrc, int bProperty, int bFace, int bDecorate, int bRender)
{
    std::vector<int> chars, rubies;
    GetTargets(chars, rubies);
    for (int k : chars) {
        GetTextDrawInfo(k)->SetInfo(pSrc, bProperty, bFace, bDecorate);
        DressIndex(k);
        // When asked to render, the character in the block on display is created again at once,
        // after its dressing.
        if (bRender)
            if (CDrawChar* c = Shown().GetDrawChar(k)) c->Create();
        LinkedRubiesFollow(k, pSrc, bProperty, bFace, bDecorate);
    }
    for (int r : rubies) {
        GetDrawRubyInfo(r)->SetInfo(pSrc, bProperty, bFace, bDecorate);
        // A ruby changed by hand stops following its base character's style.
        GetDrawRuby(r)->SetLinkStyle(0);
        DressRubyChars(GetDrawRubyInfo(r), GetDrawRuby(r), 0);
        UpdateDraftRuby(GetDrawRuby(r));
    }
    m_CaretDrawInfo.SetInfo(pSrc, bProperty, bFace, bDecorate);
}

// ---- caret font ---------------------------------------------------------------------------

void CCptDrawText::SelectAllText()
{
    // The blocks select first, and the object then copies the main block's numbers, so all of them
    // agree on what is selected.
    BothBlocks([](CDrawText2& b) { b.SetSel(0, -1); });
    CopySelFromBlock();
    SetCaretInfo();
}

// The main block is the source for the caret and selection; the draft block is not asked.
void CCptDrawText::CopySelFromBlock()
{
    m_nCaretChar = m_DrawText.GetCaretChar();
    m_nStartChar = m_DrawText.GetSelStart();
    m_nEndChar = m_DrawText.GetSelEnd();
}

// Moves only the blocks' selection. The object's own start, end and caret stay put, which lets
// callers restore them afterwards.
void CCptDrawText::SelectOneInBlocks(int k)
{
    m_DrawText.SetSel(k, k + 1);
    if (Drafting()) m_DrawTextDraft.SetSel(k, k + 1);
}

void CCptDrawText::RestoreSel(LONG nStart, LONG nEnd, LONG nCaret)
{
    // An empty text has no selection to restore, and a main block that already agrees needs no
    // further work.
    if (GetLength() == 0) return;
    if (m_DrawText.GetSelStart() == nStart && m_DrawText.GetSelEnd() == nEnd && m_DrawText.GetCaretChar() == nCaret)
        return;
    // The blocks take the remembered caret too, so that they and the object
    // keep agreeing on where the caret stands.
    StoreSelection(nStart, nEnd, nCaret);
}

namespace {

// A kind's value as the block takes it: rounded for the double kinds.
long KindValue(int nKind, const void* p)
{
    // pValue must point to the type that belongs to the kind: a double for 2, 3, 4 and 12, an int
    // for 1, 5, 6 and 13, a string for 0 and a LONG for the rest. Kind 12 is scaled by ten, so
    // 12.34 becomes 123. The string kind yields 0 and is read by the callers.
    switch (nKind) {
    case 2: case 3: case 4: return RoundHalfAway(*static_cast<const double*>(p));
    case 12: return RoundHalfAway(*static_cast<const double*>(p) * 10);
    case 1: case 5: case 6: case 13: return *static_cast<const int*>(p);
    case 0: return 0;
    default: return *static_cast<const LONG*>(p);
    }
}

} // namespace

// Applies one font attribute to a block. For the draft block the scaled kinds are read back from
// the main block's caret character, so the main block must have been changed first.
void CCptDrawText::ApplyKindToBlock(CDrawText2& b, int nKind, const void* pValue, int bAdd, bool bDraft)
{
    const long v = KindValue(nKind, pValue);
    if (!bDraft) {
        switch (nKind) {
        case 0: b.SetCaretFontName(static_cast<const char16_t*>(pValue)); break;
        case 1: b.SetCaretFontProp(int(v)); break;
        case 2: b.SetCaretFontSize(v, bAdd); break;
        case 3: b.SetCaretFontWidthPer(v, bAdd); break;
        case 4: b.SetCaretFontHeightPer(v, bAdd); break;
        case 5: b.SetCaretFontBold(int(v)); break;
        case 6: b.SetCaretFontItalic(int(v)); break;
        case 7: b.SetCaretSpace(v, bAdd); break;
        case 8: b.SetCaretSpCodePer(v); break;
        case 9: b.SetCaretBaseAddX(v, bAdd); break;
        case 10: b.SetCaretBaseAddY(v, bAdd); break;
        case 11: b.SetCaretSuperPos(v); break;
        case 12: b.SetCaretOrientation(v, bAdd); break;
        case 13: b.SetCaretVisible(int(v)); break;
        default: break;
        }
        return;
    }
    // The draft block follows the main caret character after the change.
    CDrawChar& m = *m_DrawText.GetCaretDrawChar();
    const int d = m_nDraftMode;
    const auto per = [](double w) { const long n = long(w); return n == 0 ? 100L : n; };
    // With a selection the selected characters change; without one only the caret character does,
    // ready for text typed next.
    const auto renew = [&b](int nCode, long nValue) {
        if (b.HasSel()) b.RenewSelection(nCode, nValue);
        else CDrawRuby::ApplyKind(*b.GetCaretDrawChar(), nCode, nValue, nullptr, nullptr, true);
    };
    switch (nKind) {
    case 0: b.SetCaretFontName(m.GetFontNameStr()); break;
    case 1: b.SetCaretFontProp(int(v)); break;
    // Reading back the final main value means a relative step is not added a second time: a main
    // size of 33 with a draft mode of 2 gives 16, whether it was set or stepped to.
    case 2: renew(5, long(m.GetSize() / d)); break;
    case 3: renew(6, per(m.GetWidthPer())); break;
    case 4: renew(7, per(m.GetHeightPer())); break;
    case 5: b.SetCaretFontBold(int(v)); break;
    case 6: b.SetCaretFontItalic(int(v)); break;
    // The spacing is passed as an absolute value, since the step is already contained in the main
    // character's spacing.
    case 7: b.SetCaretSpace(m.GetSpace() / d, 0); break;
    case 8: b.SetCaretSpCodePer(v); break;
    case 9: renew(0, m.GetBaseAddX() / d); break;
    case 10: renew(1, m.GetBaseAddY() / d); break;
    case 11: b.SetCaretSuperPos(v); break;
    case 12: renew(13, m.GetOrientation()); break;
    case 13: b.SetCaretVisible(int(v)); break;
    default: break;
    }
}

// Uses the same kind numbers as ApplyKindToBlock but changes only the ruby it is given. The caller
// runs UpdateDraftRuby afterwards.
void CCptDrawText::ApplyKindToRuby(CDrawRuby* r, int nKind, const void* pValue, int bAdd)
{
    const long v = KindValue(nKind, pValue);
    switch (nKind) {
    case 0: r->SetFontName(static_cast<const char16_t*>(pValue)); break;
    case 1: r->SetFontProp(int(v)); break;
    case 2: r->SetFontSize(v, bAdd); break;
    case 3: r->SetFontWidthPer(v, bAdd); break;
    case 4: r->SetFontHeightPer(v, bAdd); break;
    case 5: r->SetFontBold(int(v)); break;
    case 6: r->SetFontItalic(int(v)); break;
    case 7: r->SetSpace(v, bAdd); break;
    case 8: r->SetSpCodePer(v); break;
    case 9: r->SetBaseAddX(v, bAdd); break;
    case 10: r->SetBaseAddY(v, bAdd); break;
    case 11: r->SetSuperPos(v); break;
    case 12: r->SetOrientation(v, bAdd); break;
    case 13: r->SetVisible(int(v)); break;
    default: break;
    }
}

void CCptDrawText::SetCaretFontData(int nKind, const void* pValue, int bAdd)
{
    // A null value or an unknown kind is ignored without an error.
    if (pValue == nullptr || nKind < 0 || nKind > 13) return;
    // Kept before anything else, because the work below moves the selection in the blocks and, in
    // mode 0, in the object too.
    const LONG nStart = m_nStartChar, nEnd = m_nEndChar, nCaret = m_nCaretChar;
    if (m_nEdit == 2) {
        std::vector<int> chars, rubies;
        GetTargets(chars, rubies);
        for (int k : chars) {
            // A block holds one continuous range, so scattered characters are selected and changed
            // one at a time. Main comes before draft in each round.
            m_DrawText.SetSel(k, k + 1);
            ApplyKindToBlock(m_DrawText, nKind, pValue, bAdd, false);
            if (Drafting()) {
                m_DrawTextDraft.SetSel(k, k + 1);
                ApplyKindToBlock(m_DrawTextDraft, nKind, pValue, bAdd, true);
            }
        }
        for (int r : rubies) {
            CDrawRuby* pRuby = GetDrawRuby(r);
            // The property link is cut first, or the next refresh would replace this font change
            // with the base character's font.
            pRuby->SetLinkProperty(0);
            ApplyKindToRuby(pRuby, nKind, pValue, bAdd);
            UpdateDraftRuby(pRuby);
        }
    } else {
        // In mode 0 the change is meant for the whole text, so everything is selected for the
        // moment and the old selection comes back at the end.
        if (m_nEdit == 0 && GetLength() > 0) SelectAllText();
        ApplyKindToBlock(m_DrawText, nKind, pValue, bAdd, false);
        if (Drafting()) ApplyKindToBlock(m_DrawTextDraft, nKind, pValue, bAdd, true);
    }
    RestoreSel(nStart, nEnd, nCaret);
}

// Changes the size and, if the first character is affected, shifts the object by the change in
// that character's descent.
void CCptDrawText::SetCaretFontSize(double d, int bAdd)
{
    CDrawChar* pFirst = m_DrawText.GetDrawChar(0);
    // No shift is made in other draw modes, without text, or when the selection starts after the
    // first character.
    if (m_nTextDrawMode != 0 || pFirst == nullptr || m_nStartChar != 0) {
        SetCaretFontData(2, &d, bAdd);
        return;
    }
    // The metric is read fresh on both sides: a size change does not renew it.
    pFirst->RenewTextMetric();
    const LONG nOld = pFirst->GetTextMetric().tmDescent;
    SetCaretFontData(2, &d, bAdd);
    // The character is fetched again after the change, so the old pointer is not relied on.
    pFirst = m_DrawText.GetDrawChar(0);
    pFirst->RenewTextMetric();
    const LONG nDelta = pFirst->GetTextMetric().tmDescent - nOld;
    if (nDelta == 0) return;
    // With a direction of 1 the shift goes along x, otherwise along y with the opposite sign. A
    // descent growing from 6 to 9 gives a delta of 3, so y falls by 3.
    if (m_nDir == 1) Move(nDelta, 0, 1, 1);
    else Move(0, -nDelta, 1, 1);
}

// Copies the font of a model character in up to four groups: font, size, scale and spacing. It
// changes characters or the caret through the blocks and, in mode 2, the selected rubies as well.
void CCptDrawText::SetCaret(CDrawChar* pModel, int bFont, int bSize, int bScale, int bSpacing)
{
    if (pModel == nullptr) return;
    const LONG nStart = m_nStartChar, nEnd = m_nEndChar, nCaret = m_nCaretChar;
    const int d = m_nDraftMode;
    // Percentages are rounded here and not cut, so 99.6 becomes 100; 0 still becomes 100.
    const auto per = [](double w) { const long n = RoundHalfAway(w); return n == 0 ? 100L : long(n); };
    const auto renew = [](CDrawText2& b, int nCode, long nValue) {
        if (b.HasSel()) b.RenewSelection(nCode, nValue);
        else CDrawRuby::ApplyKind(*b.GetCaretDrawChar(), nCode, nValue, nullptr, nullptr, true);
    };
    const auto applyBlocks = [&] {
        if (bFont && bSize && bScale && bSpacing) {
            m_DrawText.SetCaret(pModel);
            if (Drafting()) {
                // The draft block first takes the model at full size; the lines after it replace
                // the lengths with their divided values, so they have to come second.
                m_DrawTextDraft.SetCaret(pModel);
                renew(m_DrawTextDraft, 5, long(pModel->GetSize() / d));
                m_DrawTextDraft.SetCaretSpace(pModel->GetSpace() / d, 0);
                renew(m_DrawTextDraft, 0, pModel->GetBaseAddX() / d);
                renew(m_DrawTextDraft, 1, pModel->GetBaseAddY() / d);
            }
            return;
        }
        CDrawText2& b = m_DrawText;
        if (bFont) {
            b.SetCaretFontName(pModel->GetFontNameStr());
            renew(b, 21, pModel->GetPropMode());
            renew(b, 8, pModel->GetBold());
            renew(b, 9, pModel->GetItalic());
        }
        if (bSize) {
            // The main size is rounded while the draft size is divided and then cut: 33.5 gives 34
            // in the main block and, with a draft mode of 2, 16 in the draft.
            renew(b, 5, RoundHalfAway(pModel->GetSize()));
            if (Drafting()) renew(m_DrawTextDraft, 5, long(pModel->GetSize() / d));
        }
        if (bScale) {
            renew(b, 6, per(pModel->GetWidthPer()));
            renew(b, 7, per(pModel->GetHeightPer()));
        }
        if (bSpacing) {
            b.SetCaretSpace(pModel->GetSpace(), 0);
            renew(b, 12, pModel->GetSpCodePer());
            renew(b, 0, pModel->GetBaseAddX());
            renew(b, 1, pModel->GetBaseAddY());
            renew(b, 10, pModel->GetSuperPos());
            renew(b, 13, pModel->GetOrientation());
            if (Drafting()) {
                m_DrawTextDraft.SetCaretSpace(pModel->GetSpace() / d, 0);
                renew(m_DrawTextDraft, 0, pModel->GetBaseAddX() / d);
                renew(m_DrawTextDraft, 1, pModel->GetBaseAddY() / d);
            }
        }
    };
    if (m_nEdit == 2) {
        std::vector<int> chars, rubies;
        GetTargets(chars, rubies);
        for (int k : chars) {
            // The lambda works on whatever the blocks have selected, so each character must be
            // selected before the call.
            SelectOneInBlocks(k);
            applyBlocks();
        }
        for (int r : rubies) {
            CDrawRuby* pRuby = GetDrawRuby(r);
            if (bFont && bSize && bScale && bSpacing) {
                // With all four groups wanted, the ruby takes the model in one call, the same one
                // RefreshRuby uses for the base character.
                pRuby->RenewChar(14, 0, u"", pModel);
            } else {
                if (bFont) pRuby->SetFontName(pModel->GetFontNameStr());
                for (CDrawChar* c : pRuby->GetDrawCharArray()) {
                    if (bFont) {
                        c->SetPropMode(pModel->GetPropMode());
                        c->SetBold(pModel->GetBold());
                        c->SetItalic(pModel->GetItalic());
                    }
                    if (bSize) c->SetSize(RoundHalfAway(pModel->GetSize()));
                    if (bScale) {
                        c->SetWidthPer(per(pModel->GetWidthPer()));
                        c->SetHeightPer(per(pModel->GetHeightPer()));
                    }
                    if (bSpacing) {
                        c->SetSpace(pModel->GetSpace());
                        c->SetSpCodePer(pModel->GetSpCodePer());
                        c->SetBaseAddX(pModel->GetBaseAddX());
                        c->SetBaseAddY(pModel->GetBaseAddY());
                        c->SetSuperPos(pModel->GetSuperPos());
                        c->SetOrientation(pModel->GetOrientation());
                    }
                }
            }
            // The draft counterpart is updated once, after all groups are in, as it copies from
            // the finished main ruby.
            UpdateDraftRuby(pRuby);
        }
    } else {
        // Outside mode 2 the blocks' current selection or caret takes the change, and nothing is
        // selected on the way.
        applyBlocks();
    }
    // Puts back the remembered selection after the single-character steps; with no text there is
    // none to store.
    if (GetLength() > 0) StoreSelection(nStart, nEnd, nCaret);
}

int CCptDrawText::SwapCaretWHPer()
{
    // In mode 0 the whole text is selected first and stays selected afterwards. The draft block
    // does the same swap, but the result comes from the main block.
    if (m_nEdit == 0) SelectAllText();
    const int nResult = m_DrawText.SwapCaretWHPer();
    if (Drafting()) m_DrawTextDraft.SwapCaretWHPer();
    return nResult;
}

void CCptDrawText::OnKillActive()
{
    // The mode has to be cleared before SetCaretInfo runs, otherwise mode 2 would send it to the
    // multi-selection branch. The caret record is then taken from the plain caret or selection.
    m_nEdit = 0;
    m_DrawText.SetCaretInfo(1);
    SetCaretInfo();
}

void CCptDrawText::OnKillActiveAll() { OnKillActive(); }
