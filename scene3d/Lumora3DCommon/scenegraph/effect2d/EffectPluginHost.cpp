/*
 * Loads effect plug-ins from shared objects and presents their separate effect lists as one list
 * with a running index. LoadEffectPlugins fills s_rows with the entry points of each accepted
 * file, and the other functions call through that table. They find a row either by global index,
 * which MapEffect turns into a row and a local index, or by a resolved reference to row, effect
 * and variant. Until the load has run the table is empty, so counts are 0 and lookups find
 * nothing. Row order fixes the global indices and decides which plug-in wins when two share an
 * effect name.
 */
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectPluginHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"

namespace {

std::atomic<int32_t> s_nLoadRequests {0};
// Written once by the first load request, then only read.
std::vector<EffectPluginRow> s_rows;

constexpr int kNameUnits = 128;

// The plug-in files: regular files named "*.so" in the folder, in the
// byte order of their names.
std::vector<std::string> FindPluginFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // A folder that is missing or cannot be opened means no plug-ins, not an error.
    if (ec) return names;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // A failed step ends the walk but keeps the names found before it.
        if (ec) break;
        const std::string name = it->path().filename().string();
        // The length test comes first because size() - 3 would wrap for a shorter name. It also
        // rules out a file called just ".so"; the shortest name taken has four characters, as in
        // "a.so".
        if (name.size() < 4 || name.compare(name.size() - 3, 3, ".so") != 0) continue;
        // A separate error code, so that one entry whose type cannot be read is skipped without
        // ending the walk.
        std::error_code ecType;
        if (!it->is_regular_file(ecType) || ecType) continue;
        names.push_back(name);
    }
    // The directory iterator promises no order. Without the sort, global effect indices could
    // differ from one machine to the next.
    std::sort(names.begin(), names.end());
    return names;
}

// Looks up all ten names before it writes to the row, so a false result leaves the row untouched
// and pszMissing at the first name not found.
bool BindRow(void* pModule, EffectPluginRow& row, const char*& pszMissing)
{
    void* apEntries[10] = {};
    for (int i = 0; i < 10; ++i) {
        apEntries[i] = dlsym(pModule, kEffectPluginEntryNames[i]);
        if (!apEntries[i]) {
            pszMissing = kEffectPluginEntryNames[i];
            return false;
        }
    }
    // The indices must follow the order of kEffectPluginEntryNames. The casts hide a wrong pairing
    // from the compiler.
    row.pfnMakeMesh = reinterpret_cast<EffectPlugin_MakeMesh>(apEntries[0]);
    row.pfnReleaseMesh = reinterpret_cast<EffectPlugin_ReleaseMesh>(apEntries[1]);
    row.pfnGetEffectNum = reinterpret_cast<EffectPlugin_GetEffectNum>(apEntries[2]);
    row.pfnGetEffectTitle = reinterpret_cast<EffectPlugin_GetEffectTitle>(apEntries[3]);
    row.pfnGetEffectName = reinterpret_cast<EffectPlugin_GetEffectName>(apEntries[4]);
    row.pfnGetEffectTypeNum = reinterpret_cast<EffectPlugin_GetEffectTypeNum>(apEntries[5]);
    row.pfnGetEffectTypeTitle = reinterpret_cast<EffectPlugin_GetEffectTypeTitle>(apEntries[6]);
    row.pfnGetEffectTypeName = reinterpret_cast<EffectPlugin_GetEffectTypeName>(apEntries[7]);
    row.pfnGetPolyCount = reinterpret_cast<EffectPlugin_GetPolyCount>(apEntries[8]);
    row.pfnDisp = reinterpret_cast<EffectPlugin_Disp>(apEntries[9]);
    return true;
}

void ClearText(char16_t* pszOut, int nSize)
{
    if (pszOut && nSize > 0) pszOut[0] = u'\0';
}

// The row and local index of a global effect index; null past the end.
const EffectPluginRow* MapEffect(int nEffect, int& nLocal)
{
    if (nEffect < 0) return nullptr;
    for (const EffectPluginRow& row : s_rows) {
        // A negative count is taken as 0, as in GetPluginEffectNum, so total and mapping agree.
        // With counts 3, 0 and 2, global index 4 becomes 1 after the first row, stays 1 after the
        // second, and is local effect 1 of the third.
        const int nCount = std::max(0, row.pfnGetEffectNum());
        if (nEffect < nCount) {
            nLocal = nEffect;
            return &row;
        }
        nEffect -= nCount;
    }
    return nullptr;
}

// A plug-in is trusted to stay within the size; the terminator is made
// sure of all the same.
void Terminate(char16_t* pszOut, int nSize)
{
    if (pszOut && nSize > 0) pszOut[nSize - 1] = u'\0';
}

} // namespace

int LoadEffectPlugins()
{
    // fetch_add returns the value before the addition, so only the request that saw 0 goes on to
    // load. The counter keeps rising for GetEffectPluginLoadCount.
    if (s_nLoadRequests.fetch_add(1) >= 1) return 1;
    const std::string folder = kw::Utf16ToUtf8(Lumora3DModuleFolder().GetString()) + "/effectplugin/";
    for (const std::string& name : FindPluginFiles(folder)) {
        const std::string path = folder + name;
        // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a draw.
        // RTLD_LOCAL keeps the ten names, which every plug-in exports alike, out of the symbol
        // lookup of libraries loaded later.
        void* pModule = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        const std::u16string wideName = kw::Utf8ToUtf16(name);
        if (!pModule) {
            const char* pszError = dlerror();
            Lm3dDbgLog().Printf(u"effect plug-in %s not loaded: %s", wideName.c_str(),
                                kw::Utf8ToUtf16(pszError ? pszError : "").c_str());
            continue;
        }
        EffectPluginRow row {};
        const char* pszMissing = nullptr;
        if (!BindRow(pModule, row, pszMissing)) {
            Lm3dDbgLog().Printf(u"effect plug-in %s skipped: no %s", wideName.c_str(),
                                kw::Utf8ToUtf16(pszMissing).c_str());
            dlclose(pModule);
            continue;
        }
        // The module handle is not kept. The row's pointers stay valid because an accepted plug-in
        // is never closed.
        s_rows.push_back(row);
    }
    return 1;
}

int32_t GetEffectPluginLoadCount() { return s_nLoadRequests.load(); }

int32_t GetEffectPluginCount() { return static_cast<int32_t>(s_rows.size()); }

const EffectPluginRow* GetEffectPluginRow(int32_t nPlugin)
{
    if (nPlugin < 0 || nPlugin >= GetEffectPluginCount()) return nullptr;
    return &s_rows[static_cast<size_t>(nPlugin)];
}

int GetPluginEffectNum()
{
    int nTotal = 0;
    for (const EffectPluginRow& row : s_rows) nTotal += std::max(0, row.pfnGetEffectNum());
    return nTotal;
}

void GetPluginEffectTitle(char16_t* pszOut, int nSize, int nEffect)
{
    ClearText(pszOut, nSize);
    int nLocal = 0;
    const EffectPluginRow* pRow = MapEffect(nEffect, nLocal);
    // ClearText has already run, so an unknown index leaves the caller an empty text.
    if (!pRow || !pszOut || nSize <= 0) return;
    pRow->pfnGetEffectTitle(pszOut, static_cast<size_t>(nSize), nLocal);
    Terminate(pszOut, nSize);
}

void GetPluginEffectName(char16_t* pszOut, int nSize, int nEffect)
{
    ClearText(pszOut, nSize);
    int nLocal = 0;
    const EffectPluginRow* pRow = MapEffect(nEffect, nLocal);
    if (!pRow || !pszOut || nSize <= 0) return;
    pRow->pfnGetEffectName(pszOut, static_cast<size_t>(nSize), nLocal);
    Terminate(pszOut, nSize);
}

int GetPluginEffectTypeNum(int nEffect)
{
    int nLocal = 0;
    const EffectPluginRow* pRow = MapEffect(nEffect, nLocal);
    return pRow ? pRow->pfnGetEffectTypeNum(nLocal) : 0;
}

void GetPluginEffectTypeTitle(char16_t* pszOut, int nSize, int nEffect, int nType)
{
    ClearText(pszOut, nSize);
    int nLocal = 0;
    const EffectPluginRow* pRow = MapEffect(nEffect, nLocal);
    if (!pRow || !pszOut || nSize <= 0) return;
    pRow->pfnGetEffectTypeTitle(pszOut, static_cast<size_t>(nSize), nLocal, nType);
    Terminate(pszOut, nSize);
}

void GetPluginEffectTypeName(char16_t* pszOut, int nSize, int nEffect, int nType)
{
    ClearText(pszOut, nSize);
    int nLocal = 0;
    const EffectPluginRow* pRow = MapEffect(nEffect, nLocal);
    if (!pRow || !pszOut || nSize <= 0) return;
    pRow->pfnGetEffectTypeName(pszOut, static_cast<size_t>(nSize), nLocal, nType);
    Terminate(pszOut, nSize);
}

int MakeMeshEffectPlugins(const void* pOwner)
{
    // A failing plug-in does not stop the loop: the later ones still get their call. An empty
    // table answers 1.
    int bAll = 1;
    for (const EffectPluginRow& row : s_rows)
        if (!row.pfnMakeMesh(pOwner)) bAll = 0;
    return bAll;
}

int ReleaseMeshEffectPlugins(const void* pOwner)
{
    int bAll = 1;
    for (const EffectPluginRow& row : s_rows)
        if (!row.pfnReleaseMesh(pOwner)) bAll = 0;
    return bAll;
}

PluginEffectRef ResolvePluginEffect(const char16_t* pszName, const char16_t* pszType)
{
    PluginEffectRef ref;
    if (!pszName || !pszType) return ref;
    const auto same = [](const char16_t* a, const char16_t* b) {
        // The copied name has its zero at unit 127 at the latest, so a wanted name of 128 units or
        // more never matches.
        for (int i = 0; i < kNameUnits; ++i) {
            if (a[i] != b[i]) return false;
            if (!a[i]) return true;
        }
        return true;
    };
    for (int32_t p = 0; p < GetEffectPluginCount(); ++p) {
        const EffectPluginRow& row = s_rows[static_cast<size_t>(p)];
        const int nEffects = row.pfnGetEffectNum();
        for (int e = 0; e < nEffects; ++e) {
            char16_t szName[kNameUnits] = {};
            row.pfnGetEffectName(szName, kNameUnits, e);
            szName[kNameUnits - 1] = u'\0';
            // The search also goes on when the name matches but no variant does, so a later effect
            // of the same name can still be resolved.
            if (!same(szName, pszName)) continue;
            const int nTypes = row.pfnGetEffectTypeNum(e);
            for (int t = 0; t < nTypes; ++t) {
                char16_t szType[kNameUnits] = {};
                row.pfnGetEffectTypeName(szType, kNameUnits, e, t);
                szType[kNameUnits - 1] = u'\0';
                if (same(szType, pszType)) return PluginEffectRef {p, e, t};
            }
        }
    }
    return ref;
}

int PluginEffectPolyCount(const PluginEffectRef& ref)
{
    const EffectPluginRow* pRow = GetEffectPluginRow(ref.nPlugin);
    return pRow ? pRow->pfnGetPolyCount(ref.nEffect) : 0;
}

int PluginEffectDisp(const PluginEffectRef& ref, const void* pOwner, const EFFECT_DISP_PARAM* pParam)
{
    const EffectPluginRow* pRow = GetEffectPluginRow(ref.nPlugin);
    return pRow && pParam ? pRow->pfnDisp(pOwner, pParam) : 0;
}
