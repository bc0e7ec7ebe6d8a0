// A 3D motion file given to the selected objects: each receives its own
// copy of the file's bytes, a text's characters through its child motion.
#include "engine/layers/LayerCtrl.h"

#include <cstring>
#include <limits>
#include <vector>

#include "engine/layers/SelectionIds.h"
#include "engine/objects/CptDrawGroup.h"
#include "platform/File.h"

namespace {

BYTE* CopyOf(const BYTE* pBuff, uint64_t nLen)
{
    auto* p = new BYTE[size_t(nLen)];
    std::memcpy(p, pBuff, size_t(nLen));
    return p;
}

// The whole file, or nothing when it cannot be opened, is empty or reads
// short.
std::vector<BYTE> ReadWholeFile(const char16_t* pszPath)
{
    CFile file;
    if (!pszPath || !file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return {};
    const ULONGLONG nLen = file.GetLength();
    if (nLen == 0 || nLen > std::numeric_limits<UINT>::max()) return {};
    std::vector<BYTE> buff(static_cast<size_t>(nLen));
    if (file.Read(buff.data(), UINT(nLen)) != UINT(nLen)) return {};
    return buff;
}

// The child motion is for a text's characters; other kinds have none.
void GiveMotion(CCptDrawObject* p, const BYTE* pBuff, uint64_t nLen, int bChild)
{
    if (!bChild) p->Set3DMotion(CopyOf(pBuff, nLen), LONGLONG(nLen));
    else if (p->GetType() == 1) p->Set3DChildMotion(CopyOf(pBuff, nLen), LONGLONG(nLen));
}

} // namespace

void CLayerCtrl::SelectActiveObject3DMotion(const char16_t* pszPath, int bChild)
{
    const std::vector<BYTE> buff = ReadWholeFile(pszPath);
    if (buff.empty() || GetActiveLayerPtr() == nullptr) return;
    for (const UINT id : m_aActiveObjects) {
        CCptDrawObject* p = ResolveActiveId(id, nullptr);
        if (!p || p->GetLock() == 2) continue;
        if (CCptDrawGroup* g = AsOpenGroup(p)) SelectActiveObject3DMotion__Group(buff.data(), buff.size(), bChild, g);
        else GiveMotion(p, buff.data(), buff.size(), bChild);
    }
}

void CLayerCtrl::SelectActiveObject3DMotion__Group(const BYTE* pBuff, uint64_t nLen, int bChild, CCptDrawGroup* pGroup)
{
    if (!pBuff || nLen == 0 || !pGroup) return;
    for (int i = 0; i < pGroup->GetActiveObjectCnt(); ++i) {
        CCptDrawObject* p = pGroup->GetActiveObject(i);
        if (!p || p->GetLock() == 2) continue;
        if (CCptDrawGroup* g = AsOpenGroup(p)) SelectActiveObject3DMotion__Group(pBuff, nLen, bChild, g);
        else GiveMotion(p, pBuff, nLen, bChild);
    }
}
