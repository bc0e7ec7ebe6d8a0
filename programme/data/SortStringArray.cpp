/*
 * Orders a list of strings by a byte key taken from each text's code-page-932 form. MakeKey cuts
 * and folds the key, CompareKeys ranks two keys, and both the single-step exchange and the full
 * sort go through this pair, so they agree on order and on ties.
 */
#include "programme/data/SortStringArray.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/CodePage.h"

std::string CSortStringArray::MakeKey(const CString& strText) const
{
    const std::string strBytes = kw::Utf16ToCp932(strText.str());
    // Character starts: a key begins and ends on them, so no half of a
    // double-byte character is compared.
    const size_t nStart = m_nKeyStart > 0 ? static_cast<size_t>(m_nKeyStart) : 0;
    // With start 1 and length 3, two double-byte characters give only the second one: the first
    // begins at byte 0, before the start, and the second fills bytes 2 and 3, ending at 4.
    const size_t nEnd = m_nKeyLength > 0 ? nStart + static_cast<size_t>(m_nKeyLength) : strBytes.size();
    std::string strKey;
    for (size_t i = 0; i < strBytes.size();) {
        const auto b = static_cast<unsigned char>(strBytes[i]);
        // A lead byte at the very end of the text has no partner and is taken as a single byte.
        const size_t nChar = kw::IsCp932LeadByte(b) && i + 1 < strBytes.size() ? 2 : 1;
        if (i >= nStart && i + nChar <= nEnd) {
            if (nChar == 1) strKey += static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
            else strKey.append(strBytes, i, 2);
        }
        if (i + nChar > nEnd) break;
        i += nChar;
    }
    return strKey;
}

namespace {

int CompareKeys(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

bool CSortStringArray::CompareAndSwap(int i)
{
    if (i < 0 || static_cast<size_t>(i) + 1 >= size()) return false;
    CString& a = (*this)[static_cast<size_t>(i)];
    CString& b = (*this)[static_cast<size_t>(i) + 1];
    const int n = CompareKeys(MakeKey(a), MakeKey(b));
    // Equal keys give 0 and are not exchanged in either direction, which keeps ties in place.
    if (m_nDescending ? n < 0 : n > 0) {
        std::swap(a, b);
        return true;
    }
    return false;
}

void CSortStringArray::Sort()
{
    if (size() < 2) return;
    // Keys are built once per element, so the comparisons convert no text.
    std::vector<std::string> keys;
    keys.reserve(size());
    for (const CString& s : *this) keys.push_back(MakeKey(s));
    std::vector<size_t> order(size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        const int n = CompareKeys(keys[x], keys[y]);
        return m_nDescending ? n > 0 : n < 0;
    });
    CStringArray sorted;
    sorted.reserve(size());
    // Each index occurs once in the order, so no string is moved out twice.
    for (size_t n : order) sorted.push_back(std::move((*this)[n]));
    static_cast<CStringArray&>(*this) = std::move(sorted);
}
