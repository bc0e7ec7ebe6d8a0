/*
 * Lays text out in lines and either measures or draws them through the DC. DrawTextW cuts the text
 * at its line breaks, WrapLine cuts those pieces further when DT_WORDBREAK is set, and both append
 * spans of the caller's text to one list. That list gives the height, and then either the
 * rectangle's new size or one TextOutW per line with text.
 */
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/GdiText.h"

namespace {

struct Line {
    size_t nStart;
    size_t nLength;
};

bool IsFullWidth(char16_t ch) { return ch >= 0x2E80; }

LONG Extent(HDC hDC, std::u16string_view text)
{
    if (text.empty()) return 0;
    SIZE size{};
    if (!hDC->GetTextExtentPoint32W(text.data(), static_cast<int>(text.size()), &size)) return 0;
    return size.cx;
}

// Breaks one hard line (no CR or LF in it) into lines no wider than nWidth
// where it can; positions are relative to the whole text from nBase.
void WrapLine(HDC hDC, std::u16string_view text, size_t nBase, LONG nWidth, std::vector<Line>& lines)
{
    // Words: runs between spaces, every full-width character a word of its
    // own. A word keeps the spaces in front of it inside a line.
    struct Word {
        size_t nStart, nEnd;
    };
    std::vector<Word> words;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == u' ') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        if (!IsFullWidth(text[i]))
            while (j < text.size() && text[j] != u' ' && !IsFullWidth(text[j])) ++j;
        words.push_back({i, j});
        i = j;
    }
    // A line of nothing but spaces still takes up a line's height.
    if (words.empty()) {
        lines.push_back({nBase, 0});
        return;
    }
    size_t nFirst = 0;
    // The pass at k == words.size() only flushes the last line. Each line takes at least one word,
    // so a word wider than nWidth stays whole and sticks out.
    for (size_t k = 1; k <= words.size(); ++k) {
        if (k < words.size()) {
            const size_t nFrom = nFirst == 0 ? 0 : words[nFirst].nStart;
            if (Extent(hDC, text.substr(nFrom, words[k].nEnd - nFrom)) <= nWidth) continue;
        }
        // The first line keeps its leading spaces; later ones start at a word, dropping the spaces
        // at the break. With nBase 0, "ab cd" cut in two gives {0, 2} and {3, 2}.
        const size_t nFrom = nFirst == 0 ? 0 : words[nFirst].nStart;
        lines.push_back({nBase + nFrom, words[k - 1].nEnd - nFrom});
        nFirst = k;
    }
}

} // namespace

int DrawTextW(HDC hDC, const char16_t* psz, int nCount, RECT* prc, UINT uFormat)
{
    if (hDC == nullptr || prc == nullptr || psz == nullptr) return 0;
    TEXTMETRICW tm{};
    if (!hDC->GetTextMetricsW(&tm)) return 0;
    const std::u16string_view text =
        nCount < 0 ? std::u16string_view(psz) : std::u16string_view(psz, static_cast<size_t>(nCount));
    const LONG nWidth = prc->right - prc->left;

    std::vector<Line> lines;
    for (size_t i = 0;;) {
        size_t j = i;
        while (j < text.size() && text[j] != u'\r' && text[j] != u'\n') ++j;
        if (uFormat & DT_WORDBREAK) WrapLine(hDC, text.substr(i, j - i), i, nWidth, lines);
        else lines.push_back({i, j - i});
        // Tested after the push, so empty text gives one line and "a\n" gives two.
        if (j >= text.size()) break;
        i = j + ((text[j] == u'\r' && j + 1 < text.size() && text[j + 1] == u'\n') ? 2 : 1);
    }

    const LONG nHeight = static_cast<LONG>(lines.size()) * tm.tmHeight;
    if (uFormat & DT_CALCRECT) {
        LONG nWidest = 0;
        for (const Line& line : lines) nWidest = std::max(nWidest, Extent(hDC, text.substr(line.nStart, line.nLength)));
        // An unbreakable word can leave the rectangle wider than it came in.
        prc->right = prc->left + nWidest;
        prc->bottom = prc->top + nHeight;
        return nHeight;
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        // k still counts an empty line, so the next one lands below the gap.
        if (lines[k].nLength == 0) continue;
        hDC->TextOutW(prc->left, prc->top + static_cast<LONG>(k) * tm.tmHeight, text.data() + lines[k].nStart,
                      static_cast<int>(lines[k].nLength));
    }
    return nHeight;
}
