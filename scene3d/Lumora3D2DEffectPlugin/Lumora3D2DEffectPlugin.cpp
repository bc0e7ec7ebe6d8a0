/*
 * Connects the exports to the effect objects. MakeMesh enters an owner in the table with six new
 * effects, Disp finds the owner's effect and lets it draw, and ReleaseMesh frees the effects'
 * resources and then the entry. The vocabulary queries go to static prototypes instead, so they
 * work without a registration. Effects run after the lock is let go, so a caller must not release
 * a registration while one of its effects is still drawing.
 */
#include "scene3d/Lumora3D2DEffectPlugin/Lumora3D2DEffectPlugin.h"

#include <array>
#include <atomic>
#include <mutex>

#include "scene3d/Lumora3D2DEffectPlugin/2DEffectPlugin.h"
#include "scene3d/Lumora3D2DEffectPlugin/TrBomb.h"
#include "scene3d/Lumora3D2DEffectPlugin/TrCurl.h"
#include "scene3d/Lumora3D2DEffectPlugin/TrDoor.h"
#include "scene3d/Lumora3D2DEffectPlugin/TrLight.h"
#include "scene3d/Lumora3D2DEffectPlugin/TrMelt.h"
#include "scene3d/Lumora3D2DEffectPlugin/TrPageCurl.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"

namespace {

// The plug-in's application object: its start-up does nothing else and
// succeeds.
class CLumora3D2DEffectPluginApp {
public:
    bool InitInstance() { return true; }
};
CLumora3D2DEffectPluginApp theApp;
// Defined after theApp, and so initialised after it; its initialiser is what makes the start-up
// call.
[[maybe_unused]] const bool s_bAppStarted = theApp.InitInstance();

constexpr int kOwnerCount = 512;
using EffectRow = std::array<C2DEffectPlugin*, kEffectCount>;

// Entries still registered when the library is unloaded stay as they are.
std::mutex s_ownerLock;
// Shares its index with s_ownerEffects: entry i is one registration.
const void* s_ownerKeys[kOwnerCount] = {};      // guarded by s_ownerLock; null is free
EffectRow s_ownerEffects[kOwnerCount] = {};     // guarded by s_ownerLock
std::atomic<bool> s_bGlLoaderRan {false};

// Answer the vocabulary queries; never registered, no GL resources.
CTrBomb s_protoBomb;
CTrCurl s_protoCurl;
CTrDoor s_protoDoor;
CTrLight s_protoLight;
CTrMelt s_protoMelt;
CTrPageCurl s_protoPageCurl;
// The position is the effect number, so this order has to agree with the rows MakeMesh fills and
// DestroyRow casts.
C2DEffectPlugin* const s_prototypes[kEffectCount] = {&s_protoBomb, &s_protoCurl, &s_protoDoor,
                                                     &s_protoLight, &s_protoMelt, &s_protoPageCurl};

// Null for a number out of range, which the queries below answer with 0, leaving any text buffer
// untouched.
C2DEffectPlugin* Prototype(int nEffect)
{
    return nEffect >= 0 && nEffect < kEffectCount ? s_prototypes[nEffect] : nullptr;
}

// Each object is destroyed through its own class.
void DestroyRow(EffectRow& row)
{
    // The casts are unchecked and rely on the slot order of MakeMesh. Deleting a null slot does
    // nothing, so a partly filled row can be passed.
    delete static_cast<CTrBomb*>(row[0]);
    delete static_cast<CTrCurl*>(row[1]);
    delete static_cast<CTrDoor*>(row[2]);
    delete static_cast<CTrLight*>(row[3]);
    delete static_cast<CTrMelt*>(row[4]);
    delete static_cast<CTrPageCurl*>(row[5]);
    row.fill(nullptr);
}

// Under s_ownerLock.
int FindOwner(const void* pOwner)
{
    // Returns the lowest match. Given null it finds a free entry, which is how MakeMesh gets its
    // place.
    for (int i = 0; i < kOwnerCount; ++i)
        if (s_ownerKeys[i] == pOwner) return i;
    return -1;
}

} // namespace

// Does not look for an earlier registration: an owner that calls twice holds two entries and needs
// two ReleaseMesh calls.
int32_t MakeMesh(const void* pOwner)
{
    try {
        // The exchange lets one call per process through to the loader. It comes before the owner
        // check, so even a call with a null owner sets it off.
        if (!s_bGlLoaderRan.exchange(true)) LoadGlExtensions();
        if (!pOwner) return 0;
        EffectRow row {};
        {
            std::lock_guard lock(s_ownerLock);
            const int nEntry = FindOwner(nullptr);
            if (nEntry < 0) return 0;
            try {
                row[0] = new CTrBomb;
                row[1] = new CTrCurl;
                row[2] = new CTrDoor;
                row[3] = new CTrLight;
                row[4] = new CTrMelt;
                row[5] = new CTrPageCurl;
            } catch (...) {
                // Nothing has been written to the table yet, so deleting the objects made so far
                // undoes the whole attempt.
                DestroyRow(row);
                return 0;
            }
            s_ownerKeys[nEntry] = pOwner;
            s_ownerEffects[nEntry] = row;
        }
        // Works on the local copy of the row, so the lock is not held while the effects build
        // their meshes.
        for (C2DEffectPlugin* pEffect : row) pEffect->MakeMesh();
        return 1;
    } catch (...) {
        return 0;
    }
}

int32_t ReleaseMesh(const void* pOwner)
{
    try {
        // Null marks a free entry, so a search for it would match an unused one, whose effect
        // pointers are null.
        if (!pOwner) return 0;
        EffectRow row {};
        {
            std::lock_guard lock(s_ownerLock);
            const int nEntry = FindOwner(pOwner);
            if (nEntry < 0) return 0;
            row = s_ownerEffects[nEntry];
        }
        // Has to come before DestroyRow, as the objects must still exist to give up their
        // resources.
        for (C2DEffectPlugin* pEffect : row) pEffect->ReleaseMesh();
        std::lock_guard lock(s_ownerLock);
        // The table was unlocked in between, so the entry is searched for again instead of reusing
        // the earlier index.
        const int nEntry = FindOwner(pOwner);
        if (nEntry < 0) return 0;
        // Key and row are cleared under one lock, so MakeMesh cannot take the entry half emptied.
        s_ownerKeys[nEntry] = nullptr;
        DestroyRow(s_ownerEffects[nEntry]);
        return 1;
    } catch (...) {
        return 0;
    }
}

int32_t GetEffectNum() { return kEffectCount; }

int32_t GetEffectTitle(char16_t* pszOut, size_t nSize, int nEffect)
{
    C2DEffectPlugin* p = Prototype(nEffect);
    return p ? p->GetEffectTitle(pszOut, nSize) : 0;
}

int32_t GetEffectName(char16_t* pszOut, size_t nSize, int nEffect)
{
    C2DEffectPlugin* p = Prototype(nEffect);
    return p ? p->GetEffectName(pszOut, nSize) : 0;
}

int32_t GetEffectTypeNum(int nEffect)
{
    C2DEffectPlugin* p = Prototype(nEffect);
    return p ? p->GetEffectTypeNum() : 0;
}

int32_t GetEffectTypeTitle(char16_t* pszOut, size_t nSize, int nEffect, int nType)
{
    C2DEffectPlugin* p = Prototype(nEffect);
    return p ? p->GetEffectTypeTitle(pszOut, nSize, nType) : 0;
}

int32_t GetEffectTypeName(char16_t* pszOut, size_t nSize, int nEffect, int nType)
{
    C2DEffectPlugin* p = Prototype(nEffect);
    return p ? p->GetEffectTypeName(pszOut, nSize, nType) : 0;
}

int32_t GetPolyCount(int nEffect)
{
    C2DEffectPlugin* p = Prototype(nEffect);
    return p ? p->GetPolyCount() : 0;
}

int32_t Disp(const void* pOwner, const EFFECT_DISP_PARAM* pParam)
{
    try {
        if (!pOwner || !pParam) return 0;
        C2DEffectPlugin* pEffect = nullptr;
        {
            std::lock_guard lock(s_ownerLock);
            const int nEntry = FindOwner(pOwner);
            if (nEntry < 0) return 0;
            // Checked before it is used as an index into the row.
            if (pParam->effect < 0 || pParam->effect >= kEffectCount) return 0;
            pEffect = s_ownerEffects[nEntry][static_cast<size_t>(pParam->effect)];
        }
        // Comes after the lookup because the number of types is asked of the effect itself.
        if (pParam->type < 0 || pParam->type >= pEffect->GetEffectTypeNum()) return 0;
        return pEffect->Disp(pParam);
    } catch (...) {
        return 0;
    }
}

C2DEffectPlugin* FxOwnerEffect(const void* pOwner, int nEffect)
{
    if (!pOwner || nEffect < 0 || nEffect >= kEffectCount) return nullptr;
    std::lock_guard lock(s_ownerLock);
    const int nEntry = FindOwner(pOwner);
    return nEntry < 0 ? nullptr : s_ownerEffects[nEntry][static_cast<size_t>(nEffect)];
}

int FxOwnerEntry(const void* pOwner)
{
    // Without this, null would report the first free entry instead of -1.
    if (!pOwner) return -1;
    std::lock_guard lock(s_ownerLock);
    return FindOwner(pOwner);
}
