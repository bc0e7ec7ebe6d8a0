// DVE moves: the key-frame records of the move types and the tables of
// matrices the board plays them from.
#include <cmath>
#include <cstring>
#include <iterator>

#include "system/output/KwOutputInterfaceVacBase.h"

namespace {

constexpr float kW = 1920.0f;
constexpr float kH = 1080.0f;
const float kD = static_cast<float>(std::sqrt(1920.0 * 1920.0 + 1080.0 * 1080.0));

DVE_MATRIX Identity()
{
    DVE_MATRIX m {};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

bool AllZero(float a, float b, float c) { return a == 0.0f && b == 0.0f && c == 0.0f; }

} // namespace

void CKwOutputInterfaceVacBase::InitDveKey(DVE_KEY* pKey)
{
    std::memset(pKey, 0, sizeof *pKey);
    pKey->rxe = pKey->rye = pKey->rze = 1.0f;
    pKey->txe = pKey->tye = pKey->tze = 1.0f;
    pKey->sx = pKey->sy = pKey->sz = 1.0f;
    pKey->sxe = pKey->sye = pKey->sze = 1.0f;
}

int CKwOutputInterfaceVacBase::MakeDveKeyFrames(DVE_KEY_RECORD* pRecord, int nType, int bOnAir)
{
    struct ROW {
        float px, py, sx, sy;
    };
    static constexpr ROW kRows[15] = {
        {0, 0, 0, 0},  {-1, 0, 0, 0}, {+1, 0, 0, 0}, {0, +1, 0, 0}, {0, -1, 0, 0},
        {+1, -1, 0, 0}, {-1, -1, 0, 0}, {+1, +1, 0, 0}, {-1, +1, 0, 0}, {0, 0, 0, 1},
        {0, 0, 1, 0},  {-1, 0, 0, 1}, {+1, 0, 0, 1}, {0, +1, 1, 0}, {0, -1, 1, 0},
    };
    if (nType < 0 || nType > 14) return 0;
    std::memset(pRecord, 0, sizeof *pRecord);
    pRecord->count = 2;
    pRecord->order = 2;
    InitDveKey(&pRecord->keys[0]);
    InitDveKey(&pRecord->keys[1]);
    pRecord->keys[1].time = 1.0f;
    const ROW& row = kRows[nType];
    pRecord->px = row.px;
    pRecord->py = row.py;
    DVE_KEY& scaled = pRecord->keys[bOnAir ? 0 : 1];
    scaled.sx = row.sx;
    scaled.sy = row.sy;
    return 1;
}

int CKwOutputInterfaceVacBase::PlanDveKeyMatrix(const DVE_KEY* pKey, const DVE_KEY_RECORD* pRecord,
                                                DVE_MATRIX_STEP* pSteps)
{
    int n = 0;
    const bool bPivot = !AllZero(pRecord->px, pRecord->py, pRecord->pz);
    if (bPivot)
        pSteps[n++] = {DVE_MATRIX_STEP::kTranslate, -pRecord->px * kW / 2, -pRecord->py * kH / 2,
                       -pRecord->pz * kD / 2};
    const auto rotate = [&] {
        if (!AllZero(pKey->rx, pKey->ry, pKey->rz))
            pSteps[n++] = {DVE_MATRIX_STEP::kRotate, pKey->rx, pKey->ry, pKey->rz};
    };
    const auto translate = [&] {
        if (!AllZero(pKey->tx, pKey->ty, pKey->tz))
            pSteps[n++] = {DVE_MATRIX_STEP::kTranslate, pKey->tx * kW, pKey->ty * kH, pKey->tz * kD};
    };
    const auto scale = [&] {
        if (!AllZero(pKey->sx, pKey->sy, pKey->sz))
            pSteps[n++] = {DVE_MATRIX_STEP::kScale, pKey->sx, pKey->sy, pKey->sz};
    };
    switch (pRecord->order) {
    case 0: rotate(), translate(), scale(); break;
    case 1: translate(), rotate(), scale(); break;
    case 2: scale(), rotate(), translate(); break;
    default: break;
    }
    if (bPivot)
        pSteps[n++] = {DVE_MATRIX_STEP::kTranslate, pRecord->px * kW / 2, pRecord->py * kH / 2,
                       pRecord->pz * kD / 2};
    return n;
}

DVE_MATRIX CKwOutputInterfaceVacBase::MakeDveKeyMatrix(const DVE_KEY* pKey, const DVE_KEY_RECORD* pRecord)
{
    // An operation the board refuses leaves the matrix as it was.
    DVE_MATRIX m = Identity();
    DveGetDefaultMatrix(m.m);
    DVE_MATRIX_STEP steps[5];
    const int n = PlanDveKeyMatrix(pKey, pRecord, steps);
    for (int i = 0; i < n; ++i) {
        const DVE_MATRIX_STEP& s = steps[i];
        switch (s.nOp) {
        case DVE_MATRIX_STEP::kTranslate: DveGetMatrixTranslate(s.x, s.y, s.z, m.m); break;
        case DVE_MATRIX_STEP::kRotate: DveGetMatrixRotate(s.x, s.y, s.z, m.m); break;
        case DVE_MATRIX_STEP::kScale: DveGetMatrixScale(s.x, s.y, s.z, m.m); break;
        }
    }
    return m;
}

DVE_KEY CKwOutputInterfaceVacBase::InterpolateDveKey(const DVE_KEY& a, const DVE_KEY& b, double t)
{
    const double u = (t - double(a.time)) / double(b.time - a.time);
    const auto ease = [u](float va, float e, float vb) {
        return static_cast<float>(double(va) + std::pow(u, double(e)) * double(vb - va));
    };
    DVE_KEY k {};
    k.rx = ease(a.rx, a.rxe, b.rx);
    k.ry = ease(a.ry, a.rye, b.ry);
    k.rz = ease(a.rz, a.rze, b.rz);
    k.tx = ease(a.tx, a.txe, b.tx);
    k.ty = ease(a.ty, a.tye, b.ty);
    k.tz = ease(a.tz, a.tze, b.tz);
    k.sx = ease(a.sx, a.sxe, b.sx);
    k.sy = ease(a.sy, a.sye, b.sy);
    k.sz = ease(a.sz, a.sze, b.sz);
    return k;
}

const DVE_KEY* CKwOutputInterfaceVacBase::DveKeyAt(const DVE_KEY_RECORD* pRecord, double t, DVE_KEY* pScratch)
{
    const int k = pRecord->count;
    if (k < 1 || k > 32) return nullptr;
    for (int j = 0; j + 1 < k; ++j) {
        const DVE_KEY& a = pRecord->keys[j];
        const DVE_KEY& b = pRecord->keys[j + 1];
        if (double(a.time) == t) return &a;
        if (double(b.time) > t) {
            *pScratch = InterpolateDveKey(a, b, t);
            return pScratch;
        }
    }
    return &pRecord->keys[k - 1];
}

int CKwOutputInterfaceVacBase::MakeDveMatrixTable(const DVE_KEY_RECORD* pRecord, float* pTable, int n)
{
    if (!m_pBordClass || n < 4 || !pTable || !pRecord) return 0;
    // The record may come from a caption's move file: a key count outside
    // the record's keys would read past it.
    if (pRecord->count < 1 || pRecord->count > int16_t(std::size(pRecord->keys))) return 0;
    const auto put = [pTable](int i, const DVE_MATRIX& m) { std::memcpy(pTable + size_t(i) * 16, m.m, sizeof m.m); };
    DVE_KEY scratch;
    for (int i = 1; i <= n - 5; ++i) {
        const double t = double(i) / double(n - 4);
        put(i, MakeDveKeyMatrix(DveKeyAt(pRecord, t, &scratch), pRecord));
    }
    put(0, MakeDveKeyMatrix(&pRecord->keys[0], pRecord));
    const DVE_MATRIX last = MakeDveKeyMatrix(&pRecord->keys[pRecord->count - 1], pRecord);
    for (int i = n - 4; i < n; ++i) put(i, last);
    return 1;
}
