// The command server's tag addresses, as a packet's 261-unit text field
// carries them (UTF-16LE, to the first NUL or the field's end), through
// the address rule, the path split, both lookups and both apply walks
// over a small caption with nested groups, anime and slide pieces; then
// a ring log file left by another run (its header record) reopened by the
// log writer, which must keep its records in place.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "fuzz/FuzzSupport.h"
#include "tools/CptWebConv2/TagAddress.h"
#include "tools/CptWebConv2/VyrThreadLog.h"

namespace {

CCptDrawRect* Rect(const char16_t* pszTag, const char16_t* pszTag2 = u"")
{
    auto* p = new CCptDrawRect;
    p->SetLeft(1), p->SetTop(1), p->SetRight(9), p->SetBottom(7);
    p->SetTagName(pszTag);
    p->SetTagName2(pszTag2);
    return p;
}

CCptDrawGroup* Group(const char16_t* pszTag, std::initializer_list<CCptDrawObject*> members)
{
    auto* g = new CCptDrawGroup;
    g->SetTagName(pszTag);
    for (CCptDrawObject* p : members) g->AddGroup(p);
    return g;
}

CLayerCtrl& Caption()
{
    static CLayerCtrl* s_pDoc = [] {
        auto* doc = new CLayerCtrl;
        doc->Create(64, 36, nullptr, 1);
        doc->AddLayer(u"");
        CLayer* l = doc->GetLayer(0);
        l->AddObject(Rect(u"a"));
        l->AddObject(Group(u"b", {Rect(u"a"), Group(u"", {Rect(u"a", u"c")}), Group(u"a", {Rect(u"a")})}));
        l->AddObject(Group(u"c", {Group(u"b", {Rect(u".")})}));
        l->AddAnime(Rect(u"a.b"));
        l->AddInSlide(Rect(u"", u"a"), 1);
        l->AddOutSlide(Group(u"a", {}), 1);
        doc->GetLayer(1)->AddObject(Rect(u"b"));
        return doc;
    }();
    return *s_pDoc;
}

int Operation(std::vector<CCptDrawObject*>& list, int nIndex, CCptDrawObject* p, void* pData)
{
    if (nIndex < 0 || size_t(nIndex) >= list.size() || list[size_t(nIndex)] != p) __builtin_trap();
    const uint8_t b = *static_cast<const uint8_t*>(pData);
    return b % 4 == 0 ? 0 : b % 4 == 1 ? -1 : int(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    std::vector<uint8_t> piece;
    kwfuzz::NextPiece(pData, cb, piece);
    std::u16string text(std::min<size_t>(piece.size() / 2, 261), u'\0');
    if (!text.empty()) std::memcpy(text.data(), piece.data(), text.size() * 2);
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    const CString strAddress(text);
    const uint8_t code = piece.empty() ? 0 : piece.back();

    CLayerCtrl& doc = Caption();
    CTaggedObjects found;
    CString strError;
    std::vector<CString> elements;
    const bool bName = IsTagNameAddress(strAddress);
    if (bName) {
        elements.push_back(strAddress.Mid(1));
        FindTaggedObjectsByName(&doc, elements[0], found, strError);
    } else {
        SplitTagPath(strAddress, elements);
        FindTaggedObjects(&doc, elements, found, strError);
    }
    if (found.flags.size() != found.objects.size() || found.layers.size() != found.objects.size())
        __builtin_trap();
    ApplyToTaggedObjects(bName ? 1 : 0, &doc, elements, Operation, const_cast<uint8_t*>(&code));

    piece.clear();
    if (!kwfuzz::NextPiece(pData, cb, piece)) return 0;
    const std::string strRing = kwfuzz::WriteInput("ring.log", piece.data(), piece.size());
    {
        cptwebconv2::CVyrThreadLog log;
        if (!log.SetLogFile(0, CString(strRing))) __builtin_trap();
        log.Start();
        cptwebconv2::CVyrThreadLog::HookLine(&log, SYSTEMTIME{}, 0, 0, u"Fuzz", strAddress, 1);
        log.Stop();
    }
    // One record written at its place among the capacity's, after a whole
    // header; the file never grows past the ring or what was there.
    std::error_code ec;
    const uint64_t nSize = std::filesystem::file_size(strRing, ec);
    const uint64_t nRecord = uint64_t(cptwebconv2::CVyrThreadLog::kRecordWidth) * 2;
    const uint64_t nMax = std::max<uint64_t>(piece.size(), (cptwebconv2::CVyrThreadLog::kRingCapacity + 1) * nRecord);
    if (ec || nSize < 2 * nRecord || nSize > nMax) __builtin_trap();
    return 0;
}
