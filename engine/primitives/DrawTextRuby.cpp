// The text block's ruby runs: making them from a reading and keeping them
// on their base characters while the text is edited.
#include "engine/primitives/DrawText2.h"

namespace {

// Units that join the character before them: combining marks, low surrogates and variation
// selectors. A high surrogate is not among them, so it opens a character that its low half then
// completes.
bool IsCombining(char16_t u)
{
    return (u >= 0x0300 && u <= 0x036F) || (u >= 0xDC00 && u <= 0xDFFF) || (u >= 0xFE00 && u <= 0xFE0F);
}

bool IsVariationPair(const CString& hi, char16_t lo)
{
    if (hi.GetLength() != 1 || hi[0] < 0xD800 || hi[0] > 0xDBFF || lo < 0xDC00 || lo > 0xDFFF) return false;
    // Joins the surrogates into a code point and tests for the supplementary variation selectors:
    // 0xDB40 with 0xDD00 gives 0x10000 + 0xD0000 + 0x100 = 0xE0100, the first of them.
    const unsigned cp = 0x10000u + ((unsigned(hi[0]) - 0xD800u) << 10) + (unsigned(lo) - 0xDC00u);
    return cp >= 0xE0100u && cp <= 0xE01EFu;
}

}  // namespace

// nMade counts the characters a joining unit may attach to. At 0 even a combining mark gets a
// character of its own, which keeps it off old characters still in the array.
void CDrawText2::AddRubyUnits(CDrawRuby* pRuby, const CDrawChar& tmpl, const char16_t* psz, bool bScale, int nMade)
{
    std::vector<CDrawChar*>& chars = pRuby->GetDrawCharArray();
    for (const char16_t* p = psz; *p != 0; ++p) {
        const char16_t u = *p;
        if (!IsCombining(u) || nMade == 0) {
            CDrawChar* c = NewChar(tmpl, u);
            if (bScale) c->SetSize(c->GetSize() * pRuby->GetAutoFontSize());
            pRuby->AddChar(c);
            ++nMade;
            continue;
        }
        CDrawChar* pLast = chars.back();
        // Copied because its unit is still needed after pLast is deleted.
        const CString last = pLast->GetChar();
        // The high surrogate was already given a character before its low half showed it to be a
        // selector. That character is removed and both units go to the one before it, hence the
        // need for two.
        if (nMade >= 2 && IsVariationPair(last, u)) {
            delete pLast;
            chars.pop_back();
            --nMade;
            chars.back()->AddChar(UINT(last[0]));
            chars.back()->AddChar(UINT(u));
        } else {
            pLast->AddChar(UINT(u));
        }
    }
}

int CDrawText2::AddRuby(int nStart, int nEnd, const char16_t* psz)
{
    const int nLen = GetLength();
    if (nStart < 0 || nStart >= nLen || nEnd <= nStart || nEnd > nLen || psz == nullptr || *psz == 0) return 0;
    CDrawRuby* pRuby = nullptr;
    for (int i = int(m_aRuby.size()) - 1; i >= 0; --i) {
        CDrawRuby* r = m_aRuby[size_t(i)];
        if (r->GetStart() == nStart && r->GetEnd() == nEnd) {
            pRuby = r;
            break;
        }
        // Drops a run holding the new range's first or last base character: 2 to 5 goes when 4 to
        // 7 is added. Walking backwards keeps the remaining indexes valid after an erase.
        if ((r->GetStart() <= nStart && nStart < r->GetEnd()) || (r->GetStart() < nEnd && nEnd <= r->GetEnd())) {
            delete r;
            m_aRuby.erase(m_aRuby.begin() + i);
        }
    }
    const bool bNew = pRuby == nullptr;
    // A kept run without characters takes its look from the base, as a new
    // run does.
    const CDrawChar tmpl(bNew || pRuby->GetDrawCharSize() == 0 ? *At(nStart) : *pRuby->GetDrawChar(0));
    if (bNew) pRuby = new CDrawRuby;
    pRuby->SetStart(nStart);
    pRuby->SetEnd(nEnd);
    const size_t nOld = size_t(pRuby->GetDrawCharSize());
    AddRubyUnits(pRuby, tmpl, psz, bNew, 0);
    std::vector<CDrawChar*>& chars = pRuby->GetDrawCharArray();
    // The new characters were appended behind the old ones, so the first nOld entries are exactly
    // those to delete.
    for (size_t i = 0; i < nOld; ++i) delete chars[i];
    chars.erase(chars.begin(), chars.begin() + ptrdiff_t(nOld));
    if (bNew) m_aRuby.push_back(pRuby);
    MarkBlock();
    return 1;
}

// Takes ownership of a run its caller built, without checking its range against others. New units
// follow its present characters, and a leading mark may join the last of them.
int CDrawText2::AddRuby(CDrawRuby* pRuby, CDrawChar* pTemplate, const char16_t* psz)
{
    if (pRuby == nullptr) return 0;
    if (pTemplate != nullptr && psz != nullptr)
        AddRubyUnits(pRuby, *pTemplate, psz, false, int(pRuby->GetDrawCharSize()));
    m_aRuby.push_back(pRuby);
    MarkBlock();
    return 1;
}

int CDrawText2::ClearRubyAll()
{
    for (auto it = m_aRuby.rbegin(); it != m_aRuby.rend(); ++it) delete *it;
    m_aRuby.clear();
    MarkBlock();
    return 1;
}

// Follows the removal (nRemoved 1) or insertion of one character at nIndex. For a run from 3 to 6,
// removal at 2 gives 2 to 5, at 4 drops it and at 6 leaves it; insertion at 3 gives 4 to 7, at 4
// drops it and at 6 leaves it.
void CDrawText2::LinkRuby(int nIndex, int nRemoved)
{
    for (int i = int(m_aRuby.size()) - 1; i >= 0; --i) {
        CDrawRuby* r = m_aRuby[size_t(i)];
        const int s = r->GetStart();
        const int e = r->GetEnd();
        bool bDrop = false;
        if (nRemoved == 1) {
            if (nIndex < s) {
                r->SetStart(s - 1);
                r->SetEnd(e - 1);
            } else if (nIndex < e) {
                bDrop = true;
            }
        } else if (s >= nIndex) {
            r->SetStart(s + 1);
            r->SetEnd(e + 1);
        } else if (nIndex < e) {
            bDrop = true;
        }
        if (bDrop) {
            delete r;
            m_aRuby.erase(m_aRuby.begin() + i);
        }
    }
}
