// Character value progressions: each character of a text gets its own size,
// width and height ratio, spacing, offsets or rotation, running from a first
// to a last value over the characters in ascending, descending, one of three
// fixed shuffled orders, or drawn at random.
#include "engine/layers/LayerCtrl.h"

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawText.h"
#include "platform/MsvcRand.h"

#include <algorithm>

namespace {

// Fixed permutations of 0..99: a fixed order gives a text the same look
// each time it is processed.
constexpr int kShuffle[3][100] = {
    {0,  74, 82, 31, 80, 69, 2,  35, 8,  5,  17, 91, 33, 48, 11, 62, 97, 90, 75, 20, 87, 65, 10, 44, 96,
     83, 26, 71, 28, 55, 27, 6,  42, 41, 46, 61, 89, 54, 94, 9,  72, 37, 77, 49, 64, 92, 16, 30, 67, 21,
     95, 25, 85, 18, 88, 57, 4,  53, 1,  43, 73, 99, 23, 22, 39, 38, 50, 29, 19, 36, 15, 79, 40, 76, 47,
     58, 66, 13, 60, 86, 98, 68, 14, 32, 7,  51, 93, 81, 78, 3,  12, 52, 24, 70, 59, 63, 56, 34, 45, 84},
    {26, 76, 56, 88, 17, 54, 68, 1,  65, 87, 49, 36, 30, 21, 98, 35, 52, 83, 60, 11, 50, 9,  2,  61, 15,
     46, 79, 8,  38, 75, 53, 12, 23, 89, 25, 73, 6,  43, 58, 81, 41, 45, 19, 39, 51, 5,  84, 44, 57, 0,
     20, 67, 82, 63, 27, 85, 31, 80, 34, 47, 97, 94, 62, 74, 55, 37, 24, 71, 40, 64, 3,  99, 59, 28, 70,
     7,  16, 93, 14, 32, 96, 48, 95, 42, 91, 10, 66, 77, 22, 92, 33, 69, 90, 13, 18, 4,  86, 72, 78, 29},
    {16, 33, 93, 39, 90, 48, 82, 32, 28, 63, 10, 73, 18, 13, 80, 51, 83, 34, 52, 4,  45, 88, 66, 36, 86,
     81, 92, 94, 20, 23, 89, 75, 12, 8,  96, 9,  22, 76, 61, 69, 79, 17, 3,  41, 64, 29, 21, 19, 47, 67,
     85, 5,  14, 72, 26, 25, 11, 99, 78, 6,  97, 40, 42, 62, 15, 30, 54, 65, 87, 27, 50, 59, 53, 55, 70,
     74, 43, 60, 91, 98, 56, 35, 31, 7,  1,  44, 68, 71, 37, 2,  46, 95, 57, 38, 0,  24, 77, 49, 58, 84},
};

// The C run-time keeps one generator state per thread, seeded 1.
thread_local CMsvcRand t_Rand(1);

// Each entry names one row of four numbers in the value table, so this order must match the order
// in which callers fill TextProcessValues.
enum { GroupSize = 0, GroupWidth, GroupHeight, GroupSpace, GroupOffsetX, GroupOffsetY, GroupRotation, GroupMax };

} // namespace

// The generator is thread_local, so a seed set here governs draws made on the calling thread and
// leaves other threads' sequences alone.
void CLayerCtrl::SeedTextProcessRandom(uint32_t nSeed) { t_Rand.Seed(nSeed); }

int CLayerCtrl::TextProcessRank(int nShuffle, int i, int n)
{
    // Characters from index 100 on keep their own position. As the first 100 share ranks 0 to 99
    // among themselves, no rank is given twice in a longer text.
    if (i >= 100 || nShuffle < 1 || nShuffle > 3) return i;
    const int nLimit = std::min(n, 100);
    int nRank = 0;
    for (int k = 0; k < 100 && kShuffle[nShuffle - 1][k] != i; ++k)
        if (kShuffle[nShuffle - 1][k] < nLimit) ++nRank;
    return nRank;
}

// Turns a character's position into a step j and interpolates linearly. For values 10 to 50 over 5
// characters, character 1 gets 40 * 1 / 4 + 10 = 20 ascending and, with order 1, j = 3 and so 40.
double CLayerCtrl::TextProcessValue(int i, int n, int nFirst, int nLast, int nOrder)
{
    // A single character takes the first value whatever the order; this also keeps n - 1 from
    // being a zero divisor below.
    if (n <= 1) return nFirst;
    if (nOrder == 5) {
        // The bounds are sorted first because a descending pair such as 50 to 10 is valid input.
        // Each call draws one number, so a repeatable result needs the same seed and the same
        // sequence of calls.
        const double dMin = std::min(nFirst, nLast), dMax = std::max(nFirst, nLast);
        const double r = t_Rand.Rand() / double(CMsvcRand::RandMax);
        return dMin + r * (dMax - dMin);
    }
    int j = i;
    switch (nOrder) {
    case 1: j = n - 1 - i; break;
    case 2:
    case 3:
    case 4: j = TextProcessRank(nOrder - 1, i, n); break;
    default: break;
    }
    return double(nLast - nFirst) * j / (n - 1) + nFirst;
}

int CLayerCtrl::TextProcessText(CCptDrawText* pText, const TextProcessValues& v)
{
    if (!pText) return 0;
    const int n = pText->GetLength();
    for (int i = 0; i < n; ++i) {
        pText->SetEdit(1);
        pText->SetSel(i, i + 1);
        for (int g = 0; g < GroupMax; ++g) {
            // Four numbers per group: an on switch, the first value, the last value and the order.
            const int* q = &v[size_t(g) * 4];
            if (q[0] == 0) continue;
            const double d = TextProcessValue(i, n, q[1], q[2], q[3]);
            switch (g) {
            case GroupSize: pText->SetCaretFontSize(d, 0); break;
            case GroupWidth: pText->SetCaretFontData(3, &d, 0); break;
            case GroupHeight: pText->SetCaretFontData(4, &d, 0); break;
            case GroupRotation: {
                // The angle is cut to whole degrees toward zero, so 22.5 becomes 22, yet it is
                // still handed over as a double, unlike the LONG items in the default branch.
                const double dAngle = double(int(d));
                pText->SetCaretFontData(12, &dAngle, 0);
                break;
            }
            default: {
                // Only spacing and the two offsets reach this branch; the zeros fill the slots of
                // groups handled by their own case.
                static constexpr int kItem[GroupMax] = {0, 0, 0, 7, 9, 10, 0};
                const LONG nValue = LONG(int(d));
                pText->SetCaretFontData(kItem[g], &nValue, 0);
                break;
            }
            }
        }
        pText->SetEdit(0);
    }
    return 1;
}

// Works on the group's active members only and descends into nested groups. A member is re-created
// before its parent, whose own Create is left to the caller.
int CLayerCtrl::TextProcessGroup(CCptDrawGroup* pGroup, const TextProcessValues& v)
{
    if (!pGroup) return 0;
    int nResult = 0;
    for (int64_t k = 0; k < pGroup->GetActiveObjectCnt(); ++k) {
        CCptDrawObject* p = pGroup->GetActiveObject(k);
        if (!p) continue;
        int n = 0;
        if (p->GetType() == 1) n = TextProcessText(static_cast<CCptDrawText*>(p), v);
        else if (p->GetType() == 10) n = TextProcessGroup(static_cast<CCptDrawGroup*>(p), v);
        // Zero means that no text was reached, so an untouched picture or an inner group without
        // active texts is not rendered again.
        if (n == 0) continue;
        p->Create();
        m_nInvalidate = 1;
        nResult = 1;
    }
    return nResult;
}

int CLayerCtrl::TextProcess(const TextProcessValues& v)
{
    int nResult = 0;
    for (UINT id : m_aActiveObjects) {
        int nLayer = -1;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p) continue;
        int n = 0;
        if (p->GetType() == 1) n = TextProcessText(static_cast<CCptDrawText*>(p), v);
        else if (p->GetType() == 10) n = TextProcessGroup(static_cast<CCptDrawGroup*>(p), v);
        if (n == 0) continue;
        p->Create();
        MarkLayerObjects(GetLayer(nLayer));
        nResult = 1;
    }
    return nResult;
}
