#pragma once
// Action descriptors of PSD documents: a class name, a class identifier
// and typed items, read through the bounds-checked stream. An item of a
// kind the reader does not know ends its descriptor (the block holding it
// is skipped by its own length); lists nested deeper than kMaxDepth end it
// too, so a crafted file cannot exhaust the stack.

#include <cstdint>

#include "scene3d/zil30_64/psd/PsdList.h"
#include "scene3d/zil30_64/psd/PsdStream.h"

namespace zil::psd {

constexpr uint32_t FourCc(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint8_t(s[3]);
}

constexpr int kMaxDepth = 32;

struct CDescValue {
    uint32_t kind;
    CBlock first;       // class name, enumeration type, Unicode text, "alis"/"tdta" bytes
    CBlock second;      // class identifier, enumeration value
    int64_t integer;    // "long", "Idnt", "indx", "rele", "comp", "bool"
    double real;        // "doub", "UntF"
    uint32_t unit;      // "UntF", "UnFl"
    uint32_t count;     // "UnFl" doubles
    double* reals;
    CList* values;      // "VlLs", "obj ": CDescValue*
};

struct CDescItem {
    CBlock key;
    CDescValue* value;
};

struct CDescriptor {
    CBlock name;
    CBlock classId;
    CList* items;       // CDescItem*
    int stopped;        // an unknown kind ended the reading
};

// Never null unless memory ran out; the ok flag is cleared by a short read.
CDescriptor* ReadDescriptor(CStream& s, bool& ok, int nDepth = 0);
void FreeDescriptor(CDescriptor* p);
void FreeDescriptorVoid(void* p);

// The value of the first item whose key has these bytes; null when none.
const CDescValue* DescFind(const CDescriptor* p, const char* pszKey);
// Typed reads of a value, converting between the numeric kinds ("TEXT" as
// a decimal number); false for a kind that does not convert.
bool ValueAsDouble(const CDescValue* p, double* pOut);
bool ValueAsLong(const CDescValue* p, int64_t* pOut);
// A double counts as true when its magnitude exceeds 2^-52.
bool ValueAsBool(const CDescValue* p, bool* pOut);
// The bytes of "TEXT", "name", "alis" and "tdta" values; null for others.
const CBlock* ValueData(const CDescValue* p);

} // namespace zil::psd
