/*
 * Reads a descriptor into a tree of heap records and converts its values for callers.
 * ReadDescriptor reads the names, then each item's key and kind, and passes the kind to ReadValue,
 * which calls itself for lists. Two flags travel down by reference: ok is cleared when data or
 * memory runs out, bStopped is set when a value cannot be parsed. Either one ends the loops but
 * keeps what was already read, so the caller may hold a partial tree and must still release it
 * with FreeDescriptor.
 */
#include "scene3d/zil30_64/psd/PsdDescriptor.h"

#include "scene3d/zil30_64/psd/PsdAlloc.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zil::psd {

namespace {

// Works for any kind: the record was zeroed when made, so members its kind does not use are still
// null.
void FreeValue(CDescValue* p)
{
    if (!p) return;
    FreeBlock(p->first);
    FreeBlock(p->second);
    Free(p->reals);
    ListFree(p->values);
    Free(p);
}

void FreeValueVoid(void* p) { FreeValue(static_cast<CDescValue*>(p)); }

void FreeItem(void* pv)
{
    auto* p = static_cast<CDescItem*>(pv);
    if (!p) return;
    FreeBlock(p->key);
    FreeValue(p->value);
    Free(p);
}

// Null for a kind outside the table (and past the depth), which ends the
// descriptor; bStopped then tells the callers above.
CDescValue* ReadValue(CStream& s, uint32_t nKind, bool& ok, int nDepth, bool& bStopped)
{
    auto* v = NewZeroed<CDescValue>();
    if (!v) {
        ok = false;
        return nullptr;
    }
    v->kind = nKind;
    switch (nKind) {
    case FourCc("Clss"):
    case FourCc("GlbC"):
    case FourCc("type"):
        v->first = s.Unicode(ok);
        v->second = s.Key(ok);
        return v;
    case FourCc("Idnt"):
    case FourCc("indx"):
    case FourCc("rele"):
    case FourCc("long"): v->integer = s.I32(ok); return v;
    case FourCc("bool"): v->integer = s.U8(ok); return v;
    case FourCc("doub"): v->real = s.F64(ok); return v;
    case FourCc("UntF"):
        v->unit = s.U32(ok);
        v->real = s.F64(ok);
        return v;
    case FourCc("UnFl"): {
        v->unit = s.U32(ok);
        uint32_t n = s.U32(ok);
        // A double takes 8 bytes, so with 80 bytes left a count of 11 cannot be met and is read as
        // 0.
        if (n > s.Left() / 8) n = 0;
        v->reals = static_cast<double*>(AllocZeroed(size_t{n} * sizeof(double)));
        // AllocZeroed asks for 1 byte even when n is 0, so null means memory ran out, not an empty
        // array.
        if (!v->reals) ok = false;
        for (uint32_t i = 0; ok && i < n; ++i, ++v->count) v->reals[i] = s.F64(ok);
        return v;
    }
    case FourCc("comp"): v->integer = static_cast<int64_t>(s.U64(ok)); return v;
    case FourCc("TEXT"):
    case FourCc("name"): v->first = s.Unicode(ok); return v;
    case FourCc("enum"):
        v->first = s.Key(ok);
        v->second = s.Key(ok);
        return v;
    case FourCc("alis"):
    case FourCc("tdta"): v->first = s.Block(s.CheckedLength(ok), ok); return v;
    case FourCc("VlLs"):
    case FourCc("obj "): {
        // An item's own value has depth 0 by default, so 32 lists may nest; the 33rd takes the
        // unknown-kind exit below.
        if (nDepth >= kMaxDepth) break;
        uint32_t n = s.U32(ok);
        // Each listed value starts with a 4-byte kind, which bounds the count by the bytes left.
        if (n > s.Left() / 4) n = 0;
        v->values = ListCreate(FreeValueVoid);
        if (!v->values) ok = false;
        for (uint32_t i = 0; ok && !bStopped && i < n; ++i) {
            const uint32_t nItemKind = s.U32(ok);
            if (!ok) break;
            CDescValue* pItem = ReadValue(s, nItemKind, ok, nDepth + 1, bStopped);
            // The inner call has already cleared ok or set bStopped; the values before this one
            // stay in the list.
            if (!pItem) break;
            if (!ListPushBack(v->values, pItem)) {
                // The list did not take the value, so it is still owned here.
                FreeValue(pItem);
                ok = false;
            }
        }
        return v;
    }
    default: break;
    }
    bStopped = true;
    // Only the kind has been set on this path, so there are no members to free.
    Free(v);
    return nullptr;
}

bool KeyIs(const CBlock& key, const char* psz)
{
    const size_t n = std::strlen(psz);
    return key.cb == n && std::memcmp(key.p, psz, n) == 0;
}

} // namespace

CDescriptor* ReadDescriptor(CStream& s, bool& ok, int nDepth)
{
    auto* d = NewZeroed<CDescriptor>();
    if (!d || !(d->items = ListCreate(FreeItem))) {
        Free(d);
        ok = false;
        return nullptr;
    }
    d->name = s.Unicode(ok);
    d->classId = s.Key(ok);
    uint32_t n = s.U32(ok);
    // Each item is at least a 4-byte key length, 4 key bytes and a kind.
    if (n > s.Left() / 12) n = 0;
    bool bStopped = false;
    for (uint32_t i = 0; ok && i < n; ++i) {
        auto* pItem = NewZeroed<CDescItem>();
        if (!pItem) {
            ok = false;
            break;
        }
        pItem->key = s.Key(ok);
        const uint32_t nKind = s.U32(ok);
        if (ok) pItem->value = ReadValue(s, nKind, ok, nDepth, bStopped);
        // Items without a value are dropped here, so each item in the list has one and DescFind's
        // null means the key is absent.
        if (!pItem->value || !ListPushBack(d->items, pItem)) {
            FreeItem(pItem);
            break;
        }
        // A list cut short inside still returns a value, so its item is kept before the loop ends.
        if (bStopped) break;
    }
    d->stopped = bStopped;
    return d;
}

void FreeDescriptor(CDescriptor* p)
{
    if (!p) return;
    FreeBlock(p->name);
    FreeBlock(p->classId);
    ListFree(p->items);
    Free(p);
}

void FreeDescriptorVoid(void* p) { FreeDescriptor(static_cast<CDescriptor*>(p)); }

const CDescValue* DescFind(const CDescriptor* p, const char* pszKey)
{
    if (!p || !pszKey) return nullptr;
    // With duplicate keys the earliest item wins.
    for (CListNode* n = ListFirst(p->items); n; n = ListNext(n)) {
        const auto* pItem = static_cast<const CDescItem*>(n->item);
        if (KeyIs(pItem->key, pszKey)) return pItem->value;
    }
    return nullptr;
}

bool ValueAsDouble(const CDescValue* p, double* pOut)
{
    if (!p || !pOut) return false;
    switch (p->kind) {
    case FourCc("long"):
    case FourCc("comp"):
    // "Idnt", "indx" and "rele" also fill integer but fall to the default and do not convert.
    case FourCc("bool"): *pOut = static_cast<double>(p->integer); return true;
    case FourCc("doub"):
    case FourCc("UntF"): *pOut = p->real; return true;
    case FourCc("UnFl"):
        if (p->count == 0) return false;
        *pOut = p->reals[0];
        return true;
    case FourCc("TEXT"): {
        // UTF-16 big-endian units; only the ASCII ones can make a number.
        std::string strText;
        // Stepping by whole units ignores an odd last byte. Other units are dropped, not replaced,
        // and a zero unit ends the text for strtod.
        for (uint64_t i = 0; i + 1 < p->first.cb; i += 2)
            if (p->first.p[i] == 0 && p->first.p[i + 1] < 0x80) strText += static_cast<char>(p->first.p[i + 1]);
        char* pEnd = nullptr;
        const double d = std::strtod(strText.c_str(), &pEnd);
        // No digits were consumed, so the output stays untouched. Text after a number is accepted:
        // "12px" gives 12.
        if (pEnd == strText.c_str()) return false;
        *pOut = d;
        return true;
    }
    default: return false;
    }
}

bool ValueAsLong(const CDescValue* p, int64_t* pOut)
{
    if (!p || !pOut) return false;
    // Integers skip the double, which would round values above 2^53: 9007199254740993 would become
    // 9007199254740992.
    if (p->kind == FourCc("long") || p->kind == FourCc("comp") || p->kind == FourCc("bool")) {
        *pOut = p->integer;
        return true;
    }
    double d = 0;
    // Converting a double outside int64_t's range is undefined; 9.2e18 lies just below 2^63.
    // Fractions are cut toward zero, so -2.7 gives -2.
    if (!ValueAsDouble(p, &d) || !std::isfinite(d) || std::fabs(d) >= 9.2e18) return false;
    *pOut = static_cast<int64_t>(d);
    return true;
}

bool ValueAsBool(const CDescValue* p, bool* pOut)
{
    double d = 0;
    if (!pOut || !ValueAsDouble(p, &d)) return false;
    *pOut = std::fabs(d) > std::ldexp(1.0, -52);
    return true;
}

// The block still belongs to the value and goes with its descriptor. Text comes back as raw UTF-16
// bytes.
const CBlock* ValueData(const CDescValue* p)
{
    if (!p) return nullptr;
    switch (p->kind) {
    case FourCc("TEXT"):
    case FourCc("name"):
    case FourCc("alis"):
    case FourCc("tdta"): return &p->first;
    default: return nullptr;
    }
}

} // namespace zil::psd
