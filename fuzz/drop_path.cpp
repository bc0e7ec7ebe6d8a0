// Drop paths as the editor's object tree hands them over: a small document
// with nested groups (one chain as deep as a draw file may nest them), a
// selection picked by the input, then a drop by drop path and a move from
// one object path to another. Whatever the paths say, every object stays
// held exactly once.

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/primitives/EngineLimits.h"

namespace {

void Collect(std::vector<CCptDrawObject*>& a, std::multiset<CCptDrawObject*>& seen)
{
    for (CCptDrawObject* p : a) {
        seen.insert(p);
        if (p && p->GetType() == 10) Collect(static_cast<CCptDrawGroup*>(p)->GetGroupArray(), seen);
    }
}

std::multiset<CCptDrawObject*> Held(CLayerCtrl& doc)
{
    std::multiset<CCptDrawObject*> seen;
    for (int i = 0; i < doc.GetLayerCount(); ++i) {
        CLayer* l = doc.GetLayer(i);
        for (auto* a : {&l->GetObjectsArray(), &l->GetAnimeArray(), &l->GetSlideInArray(), &l->GetSlideOutArray()})
            Collect(*a, seen);
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 3) return 0;
    CLayerCtrl doc;
    doc.Create(64, 64, nullptr, 1);
    doc.AddLayer(u"");
    doc.SetActiveLayer(0);
    auto Box = [&doc] { return doc.NewObjectSimple(4); };
    auto* inner = new CCptDrawGroup;
    inner->SetOpen(1);
    inner->AddGroup(Box());
    inner->AddGroup(Box());
    auto* outer = new CCptDrawGroup;
    outer->SetOpen(1);
    outer->AddGroup(Box());
    outer->AddGroup(inner);
    outer->AddGroup(Box());
    // Groups inside groups down to the depth a draw file may hold, with a
    // box beside the inner group at every level.
    CCptDrawObject* pDeep = Box();
    for (int i = 0; i < kw::limits::kGroupDepthMax; ++i) {
        auto* pLevel = new CCptDrawGroup;
        pLevel->SetOpen(1);
        pLevel->AddGroup(pDeep);
        pLevel->AddGroup(Box());
        pDeep = pLevel;
    }
    for (CCptDrawObject* p : {Box(), Box(), static_cast<CCptDrawObject*>(outer), Box(), pDeep})
        doc.GetLayer(0)->AddObject(p);
    doc.GetLayer(1)->AddObject(Box());

    // First byte: the selection (objects of layer 0, members of the
    // groups); second: after and which drop runs first.
    const uint8_t sel = pData[0], mode = pData[1];
    for (int i = 0; i < 4; ++i)
        if (sel & (1 << i)) doc.SelectObject(UINT(5000 + i), 1);
    if (sel & 0x10) outer->SelectObject(0, 1);
    if (sel & 0x20) {
        outer->SelectObject(1, 1);
        inner->SelectObject(1, 1);
    }
    if (sel & 0x40) doc.SelectObject(UINT(2 * 10000 + 5000), 1);

    const std::string text(reinterpret_cast<const char*>(pData + 2), cb - 2);
    const size_t bar = text.find('|');
    CString strFirst(text.substr(0, bar));
    CString strSecond(bar == std::string::npos ? std::string() : text.substr(bar + 1));

    const std::multiset<CCptDrawObject*> before = Held(doc);
    if (mode & 2) {
        doc.DropActiveObject(strFirst, strSecond);
        doc.DropActiveObject2(strSecond, mode & 1);
    } else {
        doc.DropActiveObject2(strFirst, mode & 1);
        doc.DropActiveObject(strSecond, mode & 1);
        doc.DropActiveObject(int(mode >> 4) - 1, mode & 4);
    }
    if (Held(doc) != before) __builtin_trap();
    return 0;
}
