/*
 * Walks both texts in step, comparing digit runs as numbers and other units with ASCII case
 * folded. The first difference decides; texts that match to the end go through a second, exact
 * pass.
 */
#include "scene3d/Lumora3DRender2/kit/LogicalCompare.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

int Sign(int n) { return n < 0 ? -1 : n > 0 ? 1 : 0; }

} // namespace

int Ren2CompareLogical(const char16_t* psz1, const char16_t* psz2)
{
    if (!psz1) psz1 = u"";
    if (!psz2) psz2 = u"";
    const char16_t* a = psz1;
    const char16_t* b = psz2;
    while (*a && *b) {
        if (IsDigit(*a) && IsDigit(*b)) {
            const char16_t* a0 = a;
            const char16_t* b0 = b;
            while (*a == u'0') ++a;
            while (*b == u'0') ++b;
            const char16_t* aStart = a;
            const char16_t* bStart = b;
            while (IsDigit(*a)) ++a;
            while (IsDigit(*b)) ++b;
            const long nLenA = a - aStart, nLenB = b - bStart;
            // With leading zeros skipped, the longer run is the larger number: "2" against "10"
            // has lengths 1 and 2 and gives -1.
            if (nLenA != nLenB) return nLenA < nLenB ? -1 : 1;
            for (long i = 0; i < nLenA; ++i)
                if (aStart[i] != bStart[i]) return aStart[i] < bStart[i] ? -1 : 1;
            const long nZerosA = aStart - a0, nZerosB = bStart - b0;
            if (nZerosA != nZerosB) return nZerosA < nZerosB ? -1 : 1;
            continue;
        }
        const char16_t ca = Fold(*a), cb = Fold(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        ++a;
        ++b;
    }
    if (*a || *b) return *a ? 1 : -1;
    // "A1" and "a1" get here as equals; the pass stops at 65 against 97 and gives -1.
    for (a = psz1, b = psz2; *a && *a == *b; ++a, ++b) {}
    return Sign(int(*a) - int(*b));
}
