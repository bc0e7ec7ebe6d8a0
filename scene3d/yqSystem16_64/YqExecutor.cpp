// The command executor: the rendering thread runs it at the start of each
// loop. Records come from callers of the server interface; each field is
// read only where the record's own length holds it (a field past the end
// reads as zero, a text stops at its width or the record's end), so a
// short or malformed record does nothing worse than an empty command.
// Handles and addresses in records are the callers' own and are used as
// given.
#include "scene3d/yqSystem16_64/YqSvrCore.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/CodePage.h"
#include "platform/Event.h"
#include "platform/WinPath.h"
#include "scene3d/zil30_64/ZilImage.h"
#include "scene3d/yqSystem16_64/YqCommandQueue.h"
#include "scene3d/yqSystem16_64/YqCommands.h"
#include "scene3d/yqSystem16_64/YqSvrOwner.h"
#include "scene3d/gdifd64/GdiFd.h"

namespace fs = std::filesystem;

namespace {

// One taken record, read field by field within its length.
class CRec {
public:
    explicit CRec(const uint8_t* p) : m_p(p), m_nLength(CyqCommandQueue::Length(p)) {}
    int32_t I32(int n) const { return Get<int32_t>(n); }
    uint8_t U8(int n) const { return Get<uint8_t>(n); }
    float F32(int n) const { return Get<float>(n); }
    template <class T = void> T* Ptr(int n) const { return reinterpret_cast<T*>(static_cast<uintptr_t>(Get<uint64_t>(n))); }
    CKwEvent* Event(int n) const { return Ptr<CKwEvent>(n); }
    std::string Text(int n, int nWidth) const
    {
        if (n < 8 || n >= m_nLength) return {};
        const int nMax = std::min(nWidth, m_nLength - n);
        const char* p = reinterpret_cast<const char*>(m_p + n);
        return std::string(p, strnlen(p, nMax));
    }
    // A text that runs to the end of the record, at most nMax bytes.
    std::string Rest(int n, int nMax) const { return Text(n, nMax); }
    void Floats(int n, float* pOut, int nCount) const
    {
        for (int i = 0; i < nCount; ++i) pOut[i] = F32(n + 4 * i);
    }

private:
    template <class T> T Get(int n) const
    {
        T v {};
        if (n >= 8 && n + static_cast<int>(sizeof(T)) <= m_nLength) std::memcpy(&v, m_p + n, sizeof(T));
        return v;
    }
    const uint8_t* m_p;
    int32_t m_nLength;
};

unsigned Hex(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }

void Signal(CKwEvent* p)
{
    if (p) p->SetEvent();
}

// A record's path (CP932, Windows or local form) as a local path.
std::string Local(const std::string& strPath) { return kw::LocalPath(CString(kw::Cp932ToUtf16(strPath))); }

uint32_t Packed(const uint8_t* rgba) { return uint32_t(rgba[3]) << 24 | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2]; }

// zilCheckHeader's kinds 0 to 7 and their readers; the rest are refused.
ZilImage* LoadImageFile(const std::string& strPath, int nType)
{
    const char* psz = strPath.c_str();
    switch (nType) {
    case 0:
    case 5: return zilCreateFromTARGA(psz, ZIL_FORMAT_BGRA);
    case 1: return zilCreateFromBMP(psz, ZIL_FORMAT_BGRA);
    case 2: return zilCreateFromGIF(psz, ZIL_FORMAT_BGRA, 0);
    case 3: return zilCreateFromJPEG(psz, ZIL_FORMAT_BGRA);
    case 4: return zilCreateFromPNG(psz, ZIL_FORMAT_BGRA);
    case 6: return zilCreateFromAVI(psz, ZIL_FORMAT_BGRA, 0);
    case 7: return zilCreateFromDDS(psz, ZIL_FORMAT_BGRA);
    default: return nullptr;
    }
}

} // namespace

void CyqSvrCore::SetLastCommand(const char* pszFormat, ...)
{
    char* p = m_pOwner->GetLastCommandText();
    if (!p) return;
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(p, 512, pszFormat, args);
    va_end(args);
}

void CyqSvrCore::ExecuteCommands()
{
    if (!m_pQueue) return;
    alignas(8) uint8_t area[CyqCommandQueue::kRecordArea];
    while (m_pQueue->Take(area))
        if (ExecuteRecord(area)) break;
    m_pQueue->Compact();
}

// ---- scene tables

bool CyqSvrCore::LoadIntoSceneTable(const char* pszPath, const char** ppszName)
{
    int n = 0;
    while (n < kScenes && m_scenes[n]) ++n;
    if (n == kScenes) return false;
    std::error_code ec;
    const fs::path full = fs::absolute(Local(pszPath), ec);
    if (ec) return false;
    CqglScene* pScene = m_render.LoadSceneFile(full.c_str());
    if (!pScene) return false;
    m_scenes[n] = pScene;
    m_pOwner->Log("Scene Loaded (%08x) %s", Hex(pScene), full.filename().c_str());
    char szName[256] = {};
    m_render.GetSceneFileName(pScene, szName, sizeof szName);
    std::snprintf(m_sceneNames[n], 256, "%s", szName[0] ? szName : pszPath);
    m_pCurrentScene = pScene;
    m_render.SetCurrentScene(pScene);
    m_pOwner->Log("Set current scene index %d", n);
    if (ppszName) *ppszName = m_sceneNames[n];
    return true;
}

bool CyqSvrCore::LoadIntoLocalTable(const char* pszPath, std::string* pFullPath)
{
    int n = 0;
    while (n < kScenes && m_localScenes[n]) ++n;
    if (n == kScenes) return false;
    fs::path path = Local(pszPath);
    if (path.is_relative()) path = fs::path(m_pOwner->GetStartDirectory()) / path;
    const std::string strFull = path.lexically_normal().string();
    if (pFullPath) *pFullPath = strFull;
    CqglScene* pScene = m_render.LoadSceneFile(strFull.c_str());
    if (!pScene) return false;
    m_localScenes[n] = pScene;
    m_pOwner->Log("Scene Loaded (%08x) %s", Hex(pScene), strFull.c_str());
    char szName[256] = {};
    m_render.GetSceneFileName(pScene, szName, sizeof szName);
    std::snprintf(m_localSceneNames[n], 256, "%s", szName[0] ? szName : pszPath);
    m_pCurrentScene = pScene;
    return true;
}

// "<scene path><number argument>": the scene goes into the scene table and
// the calibration file, found beside the scene, is given to that camera.
bool CyqSvrCore::SceneOption(const char* pszOption)
{
    const std::string s = pszOption;
    const size_t nEnd1 = s.find('>', 1);
    if (nEnd1 == std::string::npos) return false;
    const size_t nStart2 = nEnd1 + 2;
    if (nStart2 > s.size()) return false;
    const size_t nEnd2 = s.find('>', nStart2);
    if (nEnd2 == std::string::npos) return false;
    const std::string strScene = s.substr(1, std::min<size_t>(nEnd1 - 1, 255));
    const std::string strSecond = s.substr(nStart2, std::min<size_t>(nEnd2 - nStart2, 255));
    char szNumber[256] = {}, szArgument[256] = {};
    std::sscanf(strSecond.c_str(), "%255s %255s", szNumber, szArgument);
    const int nNumber = std::atoi(szNumber);
    if (!LoadIntoSceneTable(strScene.c_str(), nullptr)) return false;
    fs::path calibration = Local(szArgument);
    if (calibration.is_relative()) {
        std::error_code ec;
        calibration = fs::absolute(Local(strScene), ec).parent_path() / calibration;
    }
    const int r = m_render.LoadCalibration(nNumber, calibration.c_str());
    if (r == 0) m_render.AssignVRCamera(m_pCurrentScene, nNumber);
    return r >= 0;
}

void CyqSvrCore::DeleteSceneEntry(int d, int f)
{
    if (d < 0 || d >= kScenes) return;
    CqglScene** table = f ? m_localScenes : m_scenes;
    char(*names)[256] = f ? m_localSceneNames : m_sceneNames;
    m_render.SetCurrentScene(nullptr);
    if (m_pCurrentScene == table[d]) m_pCurrentScene = nullptr;
    m_render.DeleteSceneObject(table[d]);
    table[d] = nullptr;
    for (int i = d; i < kScenes - 1; ++i) {
        table[i] = table[i + 1];
        std::memcpy(names[i], names[i + 1], 256);
    }
    table[kScenes - 1] = nullptr;
    const int nFlag = f ? 1 : 0;
    for (YQ_OUTPUT_CHANNEL& c : m_channels) {
        if (c.nCount <= 0) continue;
        for (int k = 0; k < c.nCount; ++k) {
            const YQ_BINDING& b = c.bindings[k];
            if ((b.nTableFlag ? 1 : 0) != nFlag || b.nSceneIndex != d) continue;
            std::memmove(&c.bindings[k], &c.bindings[k + 1], sizeof(YQ_BINDING) * (kBindings - 1 - k));
            c.bindings[kBindings - 1] = YQ_BINDING {nullptr, -1, 0, 0};
            --c.nCount;
            break;
        }
        // The entries behind the deleted one moved down a place; their
        // bindings follow them, so a channel keeps showing its own scene.
        for (int k = 0; k < c.nCount; ++k) {
            YQ_BINDING& b = c.bindings[k];
            if ((b.nTableFlag ? 1 : 0) == nFlag && b.nSceneIndex > d && b.nSceneIndex < kScenes) --b.nSceneIndex;
        }
    }
}

void CyqSvrCore::ResetScenes()
{
    m_render.SetCurrentScene(nullptr);
    m_pCurrentScene = nullptr;
    for (int i = 0; i < kScenes; ++i) {
        m_render.DeleteSceneObject(m_scenes[i]);
        m_scenes[i] = nullptr;
        m_render.DeleteSceneObject(m_localScenes[i]);
        m_localScenes[i] = nullptr;
    }
    for (YQ_OUTPUT_CHANNEL& c : m_channels) {
        for (YQ_BINDING& b : c.bindings) b = YQ_BINDING {nullptr, -1, 0, 0};
        c.nCount = 0;
        c.nClearMode = 0;
        std::memset(c.clearColour, 0, sizeof c.clearColour);
    }
    m_nCurrentChannel = 0;
}

void CyqSvrCore::BindScene(const uint8_t* pRecord, bool bAdd)
{
    const CRec r(pRecord);
    m_nCurrentChannel = std::clamp(int(r.U8(8)) - 1, 0, kChannels - 1);
    const int nChannel = m_nCurrentChannel + 1;
    const int nIndex = r.I32(12);
    const int nFlag = r.U8(16) ? 1 : 0;
    YQ_OUTPUT_CHANNEL& c = m_channels[m_nCurrentChannel];
    if (!bAdd) {
        if (nIndex >= 0) {
            CqglScene* pScene = SceneAt(nFlag, nIndex);
            YQ_BINDING& b = c.bindings[0];
            b.pScene = pScene;
            b.nSceneIndex = nIndex;
            b.nTableFlag = nFlag;
            if (nFlag == 0) b.nClearBefore = 1;
            c.nCount = 1;
            m_pOwner->Log("Bind scene index %d at output ch%d", nIndex, nChannel);
            m_pCurrentScene = pScene;
        } else {
            c.nCount = 0;
            YQ_BINDING& b = c.bindings[0];
            b.pScene = nullptr;
            b.nSceneIndex = -1;
            if (nFlag == 0) b.nClearBefore = 1;
            m_pOwner->Log("Unbind scene at output ch%d", nChannel);
            m_pCurrentScene = nullptr;
        }
        return;
    }
    if (nIndex >= 0) {
        if (c.nCount >= kBindings) {
            m_pOwner->Log("*Cannot add scene index %d at output ch%d: %d bindings already", nIndex, nChannel, kBindings);
            return;
        }
        CqglScene* pScene = SceneAt(nFlag, nIndex);
        c.bindings[c.nCount++] = YQ_BINDING {pScene, nIndex, nFlag, r.I32(20)};
        if (nFlag == 0) m_pOwner->Log("Additional Bind scene index %d at output ch%d", nIndex, nChannel);
        else m_pOwner->Log("Bind scene index %d at output ch%d", nIndex, nChannel);
        m_pCurrentScene = pScene;
    } else if (nFlag == 1) {
        c.nCount = 0;
        c.bindings[0] = YQ_BINDING {nullptr, -1, c.bindings[0].nTableFlag, 0};
        m_pOwner->Log("Unbind scene at output ch%d", nChannel);
        m_pCurrentScene = nullptr;
    }
}

// ---- triggers

void CyqSvrCore::Trigger3Ex(const uint8_t* pRecord)
{
    const CRec r(pRecord);
    const int nCount = r.I32(8);
    auto* pEntries = r.Ptr<YQ_TRIGGER3EX_ENTRY>(16);
    m_pOwner->Log("Start Trigger3Ex count=%d info=%08x", nCount, Hex(pEntries));
    int bAll = 1;
    for (int i = 0; pEntries && i < nCount; ++i) {
        YQ_TRIGGER3EX_ENTRY& e = pEntries[i];
        auto* pScene = static_cast<CqglScene*>(e.pScene);
        int n;
        if (e.bByName) {
            char szName[256];
            std::memcpy(szName, e.szName, 255);
            szName[255] = '\0';
            n = m_render.IssueTrigger2PerExByName(pScene, szName, e.fFrom, e.fTo, e.fSpeed);
            e.bIssued = n == 0 ? 1 : 0;
            m_pOwner->Log("Trigger3Ex(%d) scene=%08x name=%s result=%d", i, Hex(pScene), szName, e.bIssued);
        } else {
            n = m_render.IssueTrigger2PerExByIndex(pScene, e.nIndex, e.fFrom, e.fTo, e.fSpeed);
            e.bIssued = n == 0 ? 1 : 0;
            m_pOwner->Log("Trigger3Ex(%d) scene=%08x index=%d result=%d", i, Hex(pScene), e.nIndex, e.bIssued);
        }
        if (!e.bIssued) bAll = 0;
    }
    if (int32_t* pResult = r.Ptr<int32_t>(32)) *pResult = bAll;
    Signal(r.Event(24));
}

// ---- images

void CyqSvrCore::LoadImageAndTransfer(const uint8_t* pRecord)
{
    const CRec r(pRecord);
    const int nIndex = r.I32(8);
    const int nFlag = r.U8(12) ? 1 : 0;
    const std::string strTag = r.Text(13, 67);
    const std::string strPath = r.Rest(88, 260);
    SetLastCommand("SUBIMAGE %s", strPath.c_str());
    const std::string strLocal = Local(strPath);
    const int nType = zilCheckHeader(strLocal.c_str());
    ZilImage* pImage = nType >= 0 && nType <= 7 ? LoadImageFile(strLocal, nType) : nullptr;
    if (!pImage) {
        m_pOwner->Log("*Image load failed %s at YQ_SUBIMAGE", strPath.c_str());
        return;
    }
    CqglScene* pScene = SceneAt(nFlag, nIndex);
    if (!pScene) {
        if (nFlag) m_pOwner->Log("*Invalid local scene index %d at YQ_SUBIMAGE", nIndex);
        else m_pOwner->Log("*Invalid scene index %d at YQ_SUBIMAGE", nIndex);
    } else if (QGL_IMAGE_ENTRY* pEntry = m_render.GetImageByName(pScene, strTag.c_str()); !pEntry) {
        m_pOwner->Log("*No existing TAG\"%s\" at YQ_SUBIMAGE", strTag.c_str());
    } else if (m_render.TransferSubTexture(pEntry, zilGetBitsPtr(pImage), r.I32(80), r.I32(84), zilGetWidth(pImage),
                                           zilGetHeight(pImage)) < 0) {
        m_pOwner->Log("*SubImage Drawing Failed in TAG \"%s\"", strTag.c_str());
    }
    zilReleaseImage(pImage);
}

void CyqSvrCore::CheckImagePath(const uint8_t* pRecord)
{
    const CRec r(pRecord);
    const std::string strPath = r.Rest(8, 260);
    SetLastCommand("CHECKIMAGEPATH");
    const std::string strLocal = Local(strPath);
    const int nType = zilCheckHeader(strLocal.c_str());
    if (nType == ZIL_FILE_CANNOT_OPEN) {
        m_pOwner->Log("*Cannot open file %s at YQ_CHECKIMAGEPATH", strPath.c_str());
        return;
    }
    ZilImage* pImage = nType >= 0 && nType <= 7 ? LoadImageFile(strLocal, nType) : nullptr;
    if (!pImage) {
        m_pOwner->Log("*Image load failed %s at YQ_CHECKIMAGEPATH", strPath.c_str());
        return;
    }
    zilReleaseImage(pImage);
    m_pOwner->Log("OK - Image load checking: %s", strPath.c_str());
}

// ---- GDI pages

void CyqSvrCore::GdiCommand(uint16_t nCode, const uint8_t* pRecord)
{
    const CRec r(pRecord);
    CGdiFdPage* pPage = m_pPages[m_nActivePage];
    switch (nCode) {
    case YQ_GDISELECTPAGE: {
        SetLastCommand("GDISELECTPAGE");
        const int n = r.I32(8);
        if (n == 0 || n == 1) {
            m_nActivePage = n;
            m_pOwner->Log("GDI active page is changed to %d", n);
        } else {
            m_pOwner->Log("*Invlid acess GDI page %d", n);
        }
        break;
    }
    case YQ_GDICLEAR: {
        SetLastCommand("GDICLEAR");
        const uint8_t rgba[4] = {r.U8(8), r.U8(9), r.U8(10), r.U8(11)};
        if (pPage) pPage->Clear(Packed(rgba));
        m_pOwner->Log("GDI page %d is cleared to (%d,%d,%d,%d)", m_nActivePage, rgba[0], rgba[1], rgba[2], rgba[3]);
        break;
    }
    case YQ_GDISETFONT: {
        SetLastCommand("GDISETFONT");
        const std::string strFace = r.Text(8, 64);
        if (pPage) pPage->SetFont(strFace.c_str(), r.I32(72), r.I32(76), r.I32(80), r.I32(84));
        m_pOwner->Log("Font[%s] is Selected in GDI page %d", strFace.c_str(), m_nActivePage);
        break;
    }
    case YQ_GDIDRAWTEXT:
    case YQ_GDIDRAWTEXTEX:
    case YQ_GDIDRAWTEXTEX2: {
        SetLastCommand(nCode == YQ_GDIDRAWTEXT ? "GDIDRAWTEXT" : nCode == YQ_GDIDRAWTEXTEX ? "GDIDRAWTEXTEX"
                                                                                          : "GDIDRAWTEXTEX2");
        const int l = r.I32(8), t = r.I32(12), rt = r.I32(16), b = r.I32(20);
        const std::string strText = r.Text(24, 256);
        const uint8_t rgba[4] = {r.U8(280), r.U8(281), r.U8(282), r.U8(283)};
        int nFormat;
        if (nCode == YQ_GDIDRAWTEXT) {
            if (pPage) pPage->SetEffect1(0, 0, 0);
            nFormat = r.I32(284);
        } else {
            if (pPage) pPage->SetEffect1(r.I32(284), r.I32(288), r.I32(292));
            if (nCode == YQ_GDIDRAWTEXTEX2 && pPage) pPage->SetEffect2(r.I32(296), r.I32(300), r.I32(304));
            nFormat = r.I32(nCode == YQ_GDIDRAWTEXTEX ? 296 : 308);
        }
        if (pPage) pPage->DrawText(l, t, rt, b, strText.c_str(), Packed(rgba), nFormat);
        m_pOwner->Log(nCode == YQ_GDIDRAWTEXT ? "Text drwaing \"%s\" to GDI page %d at [%d,%d]-[%d,%d] "
                                              : "TextEx drwaing \"%s\" to GDI page %d at [%d,%d]-[%d,%d] ",
                      strText.c_str(), m_nActivePage, l, t, rt, b);
        break;
    }
    case YQ_GDICOPY2SUBTEX: {
        SetLastCommand("GDICOPY2SUBTEX");
        const int nPage = r.I32(8), sx = r.I32(12), sy = r.I32(16), w = r.I32(20), h = r.I32(24);
        const int nIndex = r.I32(28);
        const int nFlag = r.U8(32) ? 1 : 0;
        const std::string strTag = r.Text(33, 67);
        const int dx = r.I32(100), dy = r.I32(104);
        CqglScene* pScene = nIndex >= 0 && nIndex < kScenes ? SceneAt(nFlag, nIndex) : nullptr;
        if (!pScene) {
            m_pOwner->Log("*Invalid scene index %d at YQ_GDICOPY2SUBTEX", nIndex);
            break;
        }
        QGL_IMAGE_ENTRY* pEntry = m_render.GetImageByName(pScene, strTag.c_str());
        if (!pEntry) {
            m_pOwner->Log("*Image TAG[%s] is not found scene %d at YQ_GDICOPY2SUBTEX", strTag.c_str(), nIndex);
            break;
        }
        if (nPage != 0 && nPage != 1) {
            m_pOwner->Log("*Invlid acess GDI page %d at YQ_GDICOPY2SUBTEX", nPage);
            break;
        }
        // The transfer buffer holds one page: a larger rectangle is
        // refused as a failed transfer.
        int n = -1;
        if (m_pPages[nPage] && m_pTransfer && w > 0 && h > 0 && w <= kPageSide && h <= kPageSide &&
            m_pPages[nPage]->CopyOut(sx, sy, w, h, m_pTransfer) == 0)
            n = m_render.TransferSubTexture(pEntry, m_pTransfer, dx, dy, w, h);
        if (n < 0) {
            m_pOwner->Log("*Subtexture transfer is failed at YQ_GDICOPY2SUBTEX");
            m_pOwner->Log("*(page=%d, scene = %d, tag=%s)", nPage, nIndex, strTag.c_str());
            m_pOwner->Log("*(srcoffset[%d,%d], srcrect[%d,%d], dst[%d,%d]", sx, sy, w, h, dx, dy);
        } else {
            m_nResult = 0;
            m_pOwner->Log("Subtexture transfer at YQ_GDICOPY2SUBTEX");
            m_pOwner->Log("(page=%d, scene = %d, tag=%s)", nPage, nIndex, strTag.c_str());
            m_pOwner->Log("(srcoffset[%d,%d], srcrect[%d,%d], dst[%d,%d]", sx, sy, w, h, dx, dy);
        }
        break;
    }
    default: break;
    }
}

// ---- memory renderers

void CyqSvrCore::MemoryRendererCommand(uint16_t nCode, const uint8_t* pRecord)
{
    const CRec r(pRecord);
    switch (nCode) {
    case YQ_SYSCREATEMR: {
        SetLastCommand("SYSCREATEMR");
        int n = 0;
        while (n < kMemoryRenderers && m_memoryRenderers[n]) ++n;
        YQ_MEMORY_RENDERER* p = n < kMemoryRenderers ? new (std::nothrow) YQ_MEMORY_RENDERER {} : nullptr;
        if (p) {
            p->params = m_mrParams;
            const YQ_MR_PARAMS& m = p->params;
            p->hTarget = m_render.CreateMemoryRendererObject(m.nWidth, m.nHeight, m.fA, m.nSamples, m.fD, m.fE,
                                                            m.fB, m.fC);
            if (!p->hTarget) {
                delete p;
                p = nullptr;
            }
        }
        if (!p) {
            m_nResult = 1;
            m_pOwner->Log("*Cannot create memory renderer");
        } else {
            m_memoryRenderers[n] = p;
            m_hLastMemoryRenderer = p->hTarget;
            m_nResult = 0;
            m_pOwner->Log("Memory renderer created(%dx%d:fsaa%d)", p->params.nWidth, p->params.nHeight,
                          p->params.nSamples);
        }
        Signal(r.Event(8));
        break;
    }
    case YQ_SYSDELETEMR: {
        SetLastCommand("SYSDELETEMR");
        auto* hTarget = r.Ptr<QGL_RENDER_TARGET>(16);
        int n = 0;
        while (n < kMemoryRenderers && !(m_memoryRenderers[n] && m_memoryRenderers[n]->hTarget == hTarget)) ++n;
        if (!hTarget || n == kMemoryRenderers) {
            m_nResult = 1;
            m_pOwner->Log("*Cannot delete memory renderer");
        } else {
            // A renderer that is capturing stops first, so the frame loop
            // never captures into a deleted one.
            if (m_pActiveMR == m_memoryRenderers[n]) {
                m_bMRRunning = 0;
                m_pActiveMR = nullptr;
                m_render.StopMemoryRendererObject();
            }
            m_render.DeleteMemoryRendererObject(hTarget);
            delete m_memoryRenderers[n];
            m_memoryRenderers[n] = nullptr;
            if (m_hLastMemoryRenderer == hTarget) m_hLastMemoryRenderer = nullptr;
            m_nResult = 0;
            m_pOwner->Log("Memory renderer deleted(%08x)", Hex(hTarget));
        }
        Signal(r.Event(8));
        break;
    }
    case YQ_SYSSTARTMR: {
        SetLastCommand("SYSSTARTMR");
        auto* hTarget = r.Ptr<QGL_RENDER_TARGET>(8);
        YQ_MEMORY_RENDERER* p = nullptr;
        for (YQ_MEMORY_RENDERER* q : m_memoryRenderers)
            if (q && hTarget && q->hTarget == hTarget) p = q;
        if (!p) {
            m_nResult = 1;
            m_pOwner->Log("*Cannot start memory renderer");
        } else {
            p->nFirstFrame = r.I32(16);
            p->nLastFrame = r.I32(20);
            p->nInterval = r.I32(24);
            m_pActiveMR = p;
            m_bMRRunning = 1;
            m_nCaptureFrame = 0;
            m_nCaptureIndex = 0;
            m_nSkip = 0;
            if (m_render.StartMemoryRendererObject(hTarget) < 0) {
                m_nResult = 1;
                m_pOwner->Log("*Connot start memory renderer");
            } else {
                m_nResult = 0;
                m_pOwner->Log("Memory renderer started(%08x)", Hex(hTarget));
            }
        }
        Signal(r.Event(32));
        break;
    }
    case YQ_SYSSTOPMR:
        SetLastCommand("SYSSTOPMR");
        m_bMRRunning = 0;
        m_pActiveMR = nullptr;
        m_render.StopMemoryRendererObject();
        break;
    default: break;
    }
}

// ---- video inputs and clips

void CyqSvrCore::ClipCommand(uint16_t nCode, const uint8_t* pRecord)
{
    const CRec r(pRecord);
    switch (nCode) {
    case YQ_ACTIVEINPUT: {
        const int nChannel = r.I32(8);
        SetLastCommand("ACTIVEINPUT %d", nChannel);
        if (nChannel < 1 || nChannel > 32) {
            // A caller switching off waits for its reply, failure or not.
            Signal(r.Event(16));
            m_pOwner->Log("*Cannot ActiveInput Ch.%d.", nChannel);
        } else if (r.I32(12)) {
            m_render.EnableInputChannel(nChannel);
            m_pOwner->Log("ActiveInput Ch.%d.", nChannel);
        } else {
            m_render.DisableInputChannel(nChannel);
            Signal(r.Event(16));
            m_pOwner->Log("DeactiveInput Ch.%d.", nChannel);
        }
        break;
    }
    case YQ_VIDEOPLAY: {
        SetLastCommand("VIDEOPLAY");
        const int nChannel = r.I32(8);
        const std::string strPath = r.Text(12, 132);
        const int n = m_render.VideoPlay(nChannel, Local(strPath).c_str(), r.I32(144), r.I32(148), r.I32(152));
        if (n == -1) m_pOwner->Log("*PlayClip failed. Cannot open file %s", strPath.c_str());
        else if (n == -2) m_pOwner->Log("*PlayClip failed. Unsupport format %s", strPath.c_str());
        else if (n == -3) m_pOwner->Log("*PlayClip failed. Unsupport definition %s", strPath.c_str());
        else if (n == -9) m_pOwner->Log("*PlayClip failed. Not assigned plugIn at %d ch.", nChannel);
        else m_pOwner->Log("VideoPlay %s at ch.%d", strPath.c_str(), nChannel);
        break;
    }
    case YQ_SETCLIP: {
        SetLastCommand("SETCLIP");
        const int nChannel = r.I32(8);
        const std::string strPath = r.Text(12, 128);
        const int nArgument = r.I32(144);
        // A mapping name is handed on as it is; a file goes as a local path.
        const std::string strGiven = nArgument == 16 ? strPath : Local(strPath);
        const int n = m_render.SetClip(nChannel, strGiven.c_str(), nArgument);
        if (n == -1) m_pOwner->Log("*SetClip failed. Cannot open file %s", strPath.c_str());
        else if (n == -2) m_pOwner->Log("*SetClip failed. Unsupport format %s", strPath.c_str());
        else if (n == -3) m_pOwner->Log("*SetClip failed. Unsupport definition %s", strPath.c_str());
        else if (n == -9) m_pOwner->Log("*SetClip failed. Not assigned plugIn at %d ch.", nChannel);
        else m_pOwner->Log("SetClip %s at ch.%d", strPath.c_str(), nChannel);
        break;
    }
    case YQ_PLAYCLIP: {
        const int nChannel = r.I32(8);
        SetLastCommand("PLAYCLIP ch=%d", nChannel);
        if (r.I32(12) == 0 && r.F32(16) == 0.0f && r.F32(20) == 0.0f) {
            m_render.HaltClip(nChannel);
            m_pOwner->Log("StopClip ch.%d", nChannel);
            break;
        }
        const int n = m_render.StartClip(nChannel, r.I32(12), r.F32(16), r.F32(20), r.F32(24));
        if (n == -1) m_pOwner->Log("*PlayClip2 failed. notyet standby.");
        else if (n == -2) m_pOwner->Log("*PlayClip failed. Unsupport format");
        else if (n == -3) m_pOwner->Log("*PlayClip failed. Unsupport definition");
        else if (n == -9) m_pOwner->Log("*PlayClip failed. Not assigned plugIn at %d ch.", nChannel);
        else m_pOwner->Log("PlayClip ch.%d", nChannel);
        break;
    }
    case YQ_SETANIMIMAGE: {
        const int nChannel = r.I32(8), w = r.I32(12), h = r.I32(16), nFrames = r.I32(20);
        void* pPixels = r.Ptr(24);
        const int nArgument = r.I32(32), nValue = r.I32(36);
        SetLastCommand("SETANIMIMAGE ch=%d buf=%08x count=%d w=%d h=%d", nChannel, Hex(pPixels), nFrames, w, h);
#pragma pack(push, 4)
        struct {
            int32_t nWidth, nHeight;
            void* pPixels;
            int32_t nFrames, nArgA, nArgB, nOne;
            float fOne;
        } descriptor {w, h, pPixels, nFrames, nArgument, nArgument, 1, 1.0f};
#pragma pack(pop)
        static_assert(sizeof descriptor == 36);
        if (m_render.SetAnimationClipSource(nChannel, &descriptor, nArgument, nValue) < 0) {
            m_nResult = 1;
            m_pOwner->Log("*Failed - SetClip (SMI) at ch.%d", nChannel);
        } else {
            m_nResult = 0;
            m_pOwner->Log("SetClip (SMI) at ch.%d", nChannel);
        }
        break;
    }
    case YQ_SYSCLIPSTS: {
        SetLastCommand("SYSCLIPSTS");
        const int n = m_render.QueryClipStatus(r.I32(16), r.I32(20));
        if (int32_t* p = r.Ptr<int32_t>(24)) *p = n;
        Signal(r.Event(8));
        break;
    }
    case YQ_SYSVIOCOMMAND: {
        const int nChannel = r.I32(8);
        SetLastCommand("SYSVIOCOMMAND %d", nChannel);
        if (nChannel < 1 || nChannel > 32) {
            m_nResult = 1;
            m_pOwner->Log("*Invalid vioCH %d", nChannel);
            break;
        }
        const std::string strText = r.Text(12, 260);
        if (m_render.OptionalCommand(nChannel, strText.c_str(), reinterpret_cast<intptr_t>(r.Ptr(272))) < 0) {
            m_nResult = 1;
            m_pOwner->Log("*Failed - optional command at ch.%d", nChannel);
        } else {
            m_nResult = 0;
            m_pOwner->Log("(%d) %s ", nChannel, strText.c_str());
        }
        break;
    }
    default: break;
    }
}

// ---- dispatch

bool CyqSvrCore::ExecuteRecord(const uint8_t* pRecord)
{
    const CRec r(pRecord);
    const uint16_t nCode = CyqCommandQueue::Code(pRecord);
    IyqSvrOwner& o = *m_pOwner;
    switch (nCode) {
    // scenes
    case YQ_RESET_SCENE:
        SetLastCommand("RESET_SCENE");
        o.Log("Scene Reset");
        ResetScenes();
        return false;
    case YQ_LOAD_SCENE: {
        const std::string strPath = r.Text(8, 128);
        SetLastCommand("LOAD_SCENE %s", strPath.c_str());
        // The reply connection belongs to the remote command service, which
        // this system does not have: nothing is sent.
        if (!strPath.empty() && strPath[0] == '<') {
            if (SceneOption(strPath.c_str())) o.Log("Scene option %s", strPath.c_str());
            else o.Log("*Cannot do scene option %s", strPath.c_str());
            return false;
        }
        o.Log("Load.. %s", strPath.c_str());
        if (LoadIntoSceneTable(strPath.c_str(), nullptr)) o.Log("Scene Loaded %s", strPath.c_str());
        else o.Log("%s", m_render.GetRenderErrorText());
        return true;
    }
    case YQ_LOAD_LOCALSCENE: {
        const std::string strPath = r.Text(16, 128);
        SetLastCommand("LOAD_LOCALSCENE %s", strPath.c_str());
        std::string strFull;
        if (LoadIntoLocalTable(strPath.c_str(), &strFull)) {
            m_nResult = 0;
            o.Log("Localscene Loaded %s", strPath.c_str());
        } else {
            m_nResult = 1;
            o.Log("%s", m_render.GetRenderErrorText());
        }
        Signal(r.Event(8));
        return true;
    }
    case YQ_SETCUR_SCENE: {
        SetLastCommand("SETCUR_SCENE");
        const int nIndex = r.I32(8);
        const int nFlag = r.U8(12) ? 1 : 0;
        if (nIndex < 0) {
            m_pCurrentScene = nullptr;
            o.Log(nFlag ? "Set current scene local NULL." : "Set current scene NULL.");
        } else {
            m_pCurrentScene = SceneAt(nFlag, nIndex);
            o.Log(nFlag ? "Set current scene local index %d" : "Set current scene index %d", nIndex);
        }
        return false;
    }
    case YQ_SCENE_DELETE: {
        SetLastCommand("SCENE_DELETE");
        const int nIndex = r.I32(8);
        const int nFlag = r.U8(12) ? 1 : 0;
        if (nIndex >= 0 && nIndex < kScenes) {
            const std::string strName = nFlag ? m_localSceneNames[nIndex] : "";
            DeleteSceneEntry(nIndex, nFlag);
            if (nFlag) o.Log("Delete Local Scene %s", strName.c_str());
            else o.Log("Delete Scene %d", nIndex);
        }
        Signal(r.Event(16));
        return false;
    }
    // rendering state
    case YQ_PLAY_STREAMING:
        SetLastCommand("PLAY_STREAMING");
        m_render.StartStreaming();
        m_bPaused = 0;
        o.Log("Enter Rendering");
        return false;
    case YQ_STOP_STREAMING:
        SetLastCommand("STOP_STREAMING");
        m_render.StopStreaming();
        o.Log("Stop superimpose");
        return false;
    case YQ_OFFSCREEN_ENABLE: SetLastCommand("OFFSCREEN_ENABLE"); return false;
    case YQ_PAUSE:
        SetLastCommand("PAUSE");
        m_bPaused = 1;
        o.Log("Pause rendreing");
        return false;
    case YQ_PLAY:
        SetLastCommand("PLAY");
        m_bPaused = 0;
        o.Log("Play rendreing");
        return true;
    case YQ_SETCURRENTCHBAG:
        SetLastCommand("SETCURRENTCHBAG");
        m_nChannelBag = r.I32(8) ? 1 : 0;
        m_render.SelectChannelBag(m_nChannelBag);
        o.Log(m_nChannelBag ? "Set current channel-bag NEXT" : "Set current channel-bag MAIN");
        return false;
    case YQ_REQUESTNEXT:
        SetLastCommand("REQUESTNEXT");
        m_bNextRequest = 1;
        return true;
    case YQ_SYSCONTROL: {
        SetLastCommand("SYSCONTROL");
        const int32_t n = r.I32(8);
        if (n) {
            o.Log((n & 1) ? "Super ENABLE" : "Super DISABLE");
            o.Log((n & 2) ? "VR ENABLE" : "VR DISABLE");
            o.Log((n & 4) ? "VRMASK ENABLE" : "VRMASK DISABLE");
            o.Log((n & 16) ? "Show FPS ENABLE" : "Show FPS DISABLE");
        }
        return false;
    }
    case YQ_SYSTI: {
        void* pPixels = r.Ptr(16);
        if (!pPixels) {
            SetLastCommand("SYSTI CLEAR");
            m_render.ApplyTestImage(0, 0, nullptr);
            o.Log("Test Image NULL");
        } else {
            SetLastCommand("SYSTI %08x", Hex(pPixels));
            m_render.ApplyTestImage(r.I32(8), r.I32(12), pPixels);
            o.Log("Test Image (%d,%d) ", r.I32(8), r.I32(12));
        }
        return false;
    }
    // bindings
    case YQ_BINDSCENE2OUTCH: SetLastCommand("BINDSCENE2OUTCH"); BindScene(pRecord, false); return false;
    case YQ_ADDBINDSCENE2OUTCHEX: SetLastCommand("ADDBINDSCENE2OUTCHEX"); BindScene(pRecord, true); return false;
    case YQ_PUSHBIND:
        SetLastCommand("PUSHBIND");
        for (int i = 0; i < kChannels; ++i) {
            const YQ_OUTPUT_CHANNEL& c = m_channels[i];
            auto& s = m_saved[i];
            s.nCount = std::clamp(c.nCount, 0, kBindings);
            s.nClearMode = c.nClearMode;
            std::memcpy(s.clearColour, c.clearColour, 4);
            std::memcpy(s.bindings, c.bindings, sizeof(YQ_BINDING) * s.nCount);
        }
        o.Log("Push scene binding.");
        return false;
    case YQ_POPBIND:
        SetLastCommand("POPBIND");
        for (int i = 0; i < kChannels; ++i) {
            YQ_OUTPUT_CHANNEL& c = m_channels[i];
            const auto& s = m_saved[i];
            c.nCount = s.nCount;
            c.nClearMode = s.nClearMode;
            std::memcpy(c.clearColour, s.clearColour, 4);
            std::memcpy(c.bindings, s.bindings, sizeof(YQ_BINDING) * s.nCount);
        }
        o.Log("Pop scene binding.");
        return false;
    // triggers
    case YQ_TRIGGER: {
        SetLastCommand("TRIGGER");
        const int n = r.I32(8);
        if (m_render.IssueTrigger(m_pCurrentScene, n) == 0) o.Log("Issued standard trigger %d", n);
        else o.Log("* Not issued standard trigger %d", n);
        return false;
    }
    case YQ_TRIGGER2PER:
        SetLastCommand("TRIGGER2PER");
        m_render.IssueTrigger2Per(r.I32(8), r.F32(12));
        o.Log("Issued standard trigger2per %d:(%8.5f%%)", r.I32(8), r.F32(12));
        return false;
    case YQ_TRIGGER2:
        SetLastCommand("TRIGGER2");
        m_render.IssueTrigger2(r.I32(8), r.I32(12), r.I32(16));
        o.Log("Issued standard trigger2 %d:(%d-%d)", r.I32(8), r.I32(12), r.I32(16));
        return false;
    case YQ_TRIGGERRESET: {
        SetLastCommand("TRIGGERRESET");
        const int nFlag = r.U8(12) ? 1 : 0;
        m_render.ResetSceneTriggers(SceneAt(nFlag, r.I32(8)));
        o.Log(nFlag ? "Reset Trigger to local scane:%d" : "Reset Trigger to scane:%d", r.I32(8));
        return false;
    }
    case YQ_TRIGGER2PEREX_I: {
        SetLastCommand("TRIGGER2PEREX_I");
        const int nFlag = r.U8(12) ? 1 : 0;
        m_render.IssueTrigger2PerExByIndex(SceneAt(nFlag, r.I32(8)), r.I32(16), r.F32(20), r.F32(24), r.F32(28));
        o.Log(nFlag ? "Issued trigger2perex %d:(%f%%-%f%%) to localscene:%d" : "Issued trigger2perex %d:(%f%%-%f%%) to scane:%d",
              r.I32(16), r.F32(20), r.F32(24), r.I32(8));
        return false;
    }
    case YQ_TRIGGER2PEREX: {
        SetLastCommand("TRIGGER2PEREX");
        const int nFlag = r.U8(12) ? 1 : 0;
        const std::string strName = r.Text(13, 259);
        m_render.IssueTrigger2PerExByName(SceneAt(nFlag, r.I32(8)), strName.c_str(), r.F32(272), r.F32(276), r.F32(280));
        o.Log(nFlag ? "Issued trigger2perex %s:(%f%%-%f%%) to localscane:%d" : "Issued trigger2perex %s:(%f%%-%f%%) to scene:%d",
              strName.c_str(), r.F32(272), r.F32(276), r.I32(8));
        return false;
    }
    case YQ_TRIGGERSCALE: {
        SetLastCommand("TRIGGERSCALE");
        const int nFlag = r.U8(12) ? 1 : 0;
        const std::string strName = r.Text(13, 259);
        m_render.IssueTriggerScaleByName(SceneAt(nFlag, r.I32(8)), strName.c_str(), r.F32(272));
        o.Log(nFlag ? "Issued triggerscale %s:(%f%%) to localscane:%d" : "Issued triggerscale %s:(%f%%) to scane:%d",
              strName.c_str(), r.F32(272), r.I32(8));
        return false;
    }
    case YQ_TRIGGERSCALE_I: {
        SetLastCommand("TRIGGERSCALE_I");
        const int nFlag = r.U8(12) ? 1 : 0;
        m_render.IssueTriggerScaleByIndex(SceneAt(nFlag, r.I32(8)), r.I32(16), r.F32(20));
        o.Log(nFlag ? "Issued triggerscale %d:(%f%%) to localscane:%d" : "Issued triggerscale %d:(%f%%) to scane:%d",
              r.I32(16), r.F32(20), r.I32(8));
        return false;
    }
    case YQ_TRIGGER2_EX_I:
        m_render.IssueTrigger2ExByIndex(r.Ptr<CqglScene>(8), r.I32(16), r.I32(20), r.I32(24));
        o.Log("Issued standard trigger2_ex %d:(%d-%d)", r.I32(16), r.I32(20), r.I32(24));
        return false;
    case YQ_TRIGGER2_EX: {
        const std::string strName = r.Text(16, 256);
        m_render.IssueTrigger2ExByName(r.Ptr<CqglScene>(8), strName.c_str(), r.I32(272), r.I32(276));
        o.Log("Issued standard trigger2_ex %s:(%d-%d)", strName.c_str(), r.I32(272), r.I32(276));
        return false;
    }
    case YQ_SYSTRIGGER2PEREX_I:
        SetLastCommand("SYSTRIGGER2PEREX_I");
        m_render.IssueTrigger2PerExByIndex(r.Ptr<CqglScene>(8), r.I32(16), r.F32(20), r.F32(24), r.F32(28));
        o.Log("Issued trigger2perex %d:(%f%%-%f%%) to scene:%08x", r.I32(16), r.F32(20), r.F32(24), Hex(r.Ptr(8)));
        return false;
    case YQ_SYSTRIGGER2PEREX: {
        SetLastCommand("SYSTRIGGER2PEREX");
        const std::string strName = r.Text(16, 256);
        m_render.IssueTrigger2PerExByName(r.Ptr<CqglScene>(8), strName.c_str(), r.F32(272), r.F32(276), r.F32(280));
        o.Log("Issued trigger2perex %s:(%f%%-%f%%) to scene:%08x", strName.c_str(), r.F32(272), r.F32(276),
              Hex(r.Ptr(8)));
        return false;
    }
    case YQ_SYSTRIGGERSCALE: {
        SetLastCommand("SYSTRIGGERSCALE");
        const std::string strName = r.Text(16, 256);
        m_render.IssueTriggerScaleByName(r.Ptr<CqglScene>(8), strName.c_str(), r.F32(272));
        o.Log("Issued triggerscale %s:(%f%%) to scane:%08x", strName.c_str(), r.F32(272), Hex(r.Ptr(8)));
        return false;
    }
    case YQ_SYSTRIGGERSCALE_I:
        SetLastCommand("SYSTRIGGERSCALE_I");
        m_render.IssueTriggerScaleByIndex(r.Ptr<CqglScene>(8), r.I32(16), r.F32(20));
        o.Log("Issued triggerscale %d:(%f%%) to scane:%08x", r.I32(16), r.F32(20), Hex(r.Ptr(8)));
        return false;
    case YQ_SYSTRIGGERRESET:
        SetLastCommand("SYSTRIGGERRESET");
        m_render.ResetSceneTriggers(r.Ptr<CqglScene>(8));
        o.Log("Reset Trigger to scane:%d", static_cast<int>(Hex(r.Ptr(8))));
        return false;
    case YQ_SYSTRIGGER3EX: SetLastCommand("SYSTRIGGER3EX"); Trigger3Ex(pRecord); return false;
    case YQ_SYSTRGSTS: {
        SetLastCommand("SYSTRGSTS");
        const std::string strName = r.Text(28, 256);
        auto* pScene = r.Ptr<CqglScene>(16);
        const int n = strName.empty() ? m_render.QueryTriggerStatusByIndex(pScene, r.I32(24))
                                      : m_render.QueryTriggerStatusByName(pScene, strName.c_str());
        if (int32_t* p = r.Ptr<int32_t>(288)) *p = n;
        Signal(r.Event(8));
        return false;
    }
    // images, characters, shapes, attributes
    case YQ_SUBIMAGE: LoadImageAndTransfer(pRecord); return false;
    case YQ_DRAWTOIMAGE: {
        SetLastCommand("DRAWTOIMAGE");
        const int nIndex = r.U8(8);
        const int nFlag = r.U8(9) ? 1 : 0;
        const std::string strTag = r.Text(10, 256);
        const int x = r.I32(268), y = r.I32(272), w = r.I32(288), h = r.I32(292);
        CqglScene* pScene = SceneAt(nFlag, nIndex);
        QGL_IMAGE_ENTRY* pEntry = pScene ? m_render.GetImageByName(pScene, strTag.c_str()) : nullptr;
        if (!pScene) {
            m_nResult = 1;
        } else if (!pEntry) {
            o.Log("*Image TAG[%s] is not found scene %d at YQ_DRAWTOIMAGE", strTag.c_str(), nIndex);
            m_nResult = 1;
        } else {
            const int n = m_render.TransferSubTexture(pEntry, r.Ptr(280), x, y, w, h);
            m_render.RenderPaused();
            if (n < 0) {
                o.Log("*Subtexture transfer is failed at YQ_DRAWTOIMAGE");
                o.Log("*(scene = %d, tag=%s)", nIndex, strTag.c_str());
                o.Log("*(srcrect[%d,%d], dst_offset[%d,%d]", w, h, x, y);
                m_nResult = 1;
            } else {
                o.Log("Subtexture transfered at YQ_DRAWTOIMAGE");
                o.Log("(scene = %d, tag=%s)", nIndex, strTag.c_str());
                o.Log("(srcrect[%d,%d], dst_offset[%d,%d]", w, h, x, y);
                m_nResult = 0;
            }
        }
        Signal(r.Event(296));
        return false;
    }
    case YQ_AUXASSIGN: {
        SetLastCommand("AUXASSIGN");
        const int nIndex = r.I32(8);
        const std::string strTag = r.Text(13, 259);
        const int nAux = r.I32(272);
        CqglScene* pScene = SceneAt(r.U8(12) ? 1 : 0, nIndex);
        QGL_IMAGE_ENTRY* pEntry = pScene ? m_render.GetImageByName(pScene, strTag.c_str()) : nullptr;
        if (!pScene) o.Log("*Invalid scene index %d at AuxAssign", nIndex);
        else if (!pEntry) o.Log("*Image TAG[%s] is not found scene %d at AuxAssign", strTag.c_str(), nIndex);
        else if (m_render.AssignAuxChannel(pEntry, nAux) < 0)
            o.Log("*Image TAG[%s] can not assign to %d at AuxAssign", strTag.c_str(), nAux);
        else o.Log("AuxAssign %s to AUX%dCH.", strTag.c_str(), nAux);
        return false;
    }
    case YQ_CHAROFFSET: {
        SetLastCommand("CHAROFFSET");
        const int nIndex = r.I32(8);
        const int nFlag = r.U8(12) ? 1 : 0;
        const std::string strName = r.Text(13, 67);
        float v[9];
        r.Floats(80, v, 9);
        CqglScene* pScene = SceneAt(nFlag, nIndex);
        CqglVirtualCharacter* pCharacter = pScene ? m_render.GetCharacterByName(pScene, strName.c_str()) : nullptr;
        CqglVirtualObject* pObject = pCharacter ? m_render.GetCharacterObject(pCharacter) : nullptr;
        if (!pScene)
            o.Log(nFlag ? "*Invalid local scene index %d at YQ_CHAROFFSET" : "*Invalid scene index %d at YQ_CHAROFFSET",
                  nIndex);
        else if (!pCharacter)
            o.Log(nFlag ? "*\"%s\" is not found in local scene %d at YQ_CHAROFFSET"
                        : "*\"%s\" is not found in scene %d at YQ_CHAROFFSET",
                  strName.c_str(), nIndex);
        else if (!pObject)
            o.Log("*There is no object pointer in character \"%s\"at YQ_CHAROFFSET", strName.c_str());
        else {
            m_render.ApplyObjectLocalOffset(pObject, v);
            o.Log("Character\"%s\" offset [%f,%f,%f, %f,%f,%f, %f,%f,%f]", strName.c_str(), v[0], v[1], v[2], v[3],
                  v[4], v[5], v[6], v[7], v[8]);
        }
        return false;
    }
    case YQ_SYSCHAROFFSET: {
        SetLastCommand("SYSCHAROFFSET");
        auto* pCharacter = r.Ptr<CqglVirtualCharacter>(8);
        float v[9];
        r.Floats(16, v, 9);
        if (CqglVirtualObject* pObject = m_render.GetCharacterObject(pCharacter)) {
            m_render.ApplyObjectLocalOffset(pObject, v);
            o.Log("Character 0x%08x offset [%f,%f,%f, %f,%f,%f, %f,%f,%f]", Hex(pCharacter), v[0], v[1], v[2], v[3],
                  v[4], v[5], v[6], v[7], v[8]);
        } else {
            o.Log("*There is no object pointer in character.");
        }
        return false;
    }
    case YQ_SYSSETOBJLOCALOFFSET: {
        SetLastCommand("SYSSETOBJLOCALOFFSET");
        float v[9];
        r.Floats(24, v, 9);
        m_render.ApplyObjectLocalOffset(r.Ptr<CqglVirtualObject>(16), v);
        return false;
    }
    case YQ_ATTRCOLOFFSET: {
        SetLastCommand("ATTRCOLOFFSET");
        const int nIndex = r.I32(8);
        const int nFlag = r.U8(12) ? 1 : 0;
        const std::string strName = r.Text(13, 67);
        float v[8];
        r.Floats(80, v, 8);
        CqglScene* pScene = SceneAt(nFlag, nIndex);
        CqglVirtualAttribute* pAttribute = pScene ? m_render.GetAttributeByName(pScene, strName.c_str()) : nullptr;
        if (!pScene)
            o.Log(nFlag ? "*Invalid local scene index %d at YQ_ATTRCOLOFFSET" : "*Invalid scene index %d at YQ_ATTRCOLOFFSET",
                  nIndex);
        else if (!pAttribute)
            o.Log(nFlag ? "*\"%s\" is not found in local scene %d at YQ_ATTRCOLOFFSET"
                        : "*\"%s\" is not found in scene %d at YQ_ATTRCOLOFFSET",
                  strName.c_str(), nIndex);
        else {
            m_render.ApplyBaseColorOffset(pAttribute, v[0], v[1], v[2], v[3]);
            m_render.ApplyEmissionColorOffset(pAttribute, v[4], v[5], v[6], v[7]);
            o.Log("Color\"%s\" offset B:[%f,%f,%f,%f],E:[%f,%f,%f,%f]", strName.c_str(), v[0], v[1], v[2], v[3], v[4],
                  v[5], v[6], v[7]);
        }
        return false;
    }
    case YQ_SYSSETBASECOLOROFFSET:
    case YQ_SYSSETEMISSIONCOLOROFFSET: {
        const bool bBase = nCode == YQ_SYSSETBASECOLOROFFSET;
        SetLastCommand(bBase ? "SYSSETBASECOLOROFFSET" : "SYSSETEMISSIONCOLOROFFSET");
        auto* pAttribute = r.Ptr<CqglVirtualAttribute>(8);
        float v[4];
        r.Floats(16, v, 4);
        if (bBase) m_render.ApplyBaseColorOffset(pAttribute, v[0], v[1], v[2], v[3]);
        else m_render.ApplyEmissionColorOffset(pAttribute, v[0], v[1], v[2], v[3]);
        o.Log(bBase ? "SetBaseColorOffset (h:%f s:%f, v:%f, a:%f) %08x" : "SetEmissionColorOffset (h:%f s:%f, v:%f, a:%f) %08x",
              v[0], v[1], v[2], v[3], Hex(pAttribute));
        return false;
    }
    case YQ_CHARTRIGGER:
        SetLastCommand("CHARTRIGGER");
        m_render.IssueCharacterTrigger(r.Ptr<CqglVirtualCharacter>(8), r.I32(16));
        o.Log("Trigger %d to Character", r.I32(16));
        return false;
    case YQ_REPLACECHAR:
        SetLastCommand("REPLACECHAR");
        m_render.ApplyCharacterReplacement(r.Ptr<CqglVirtualCharacter>(8), r.Ptr<CqglVirtualCharacter>(16));
        o.Log("Character replace 0x%08x to 0x%08x", Hex(r.Ptr(8)), Hex(r.Ptr(16)));
        return false;
    case YQ_SYSSETGRID: {
        SetLastCommand("SYSSETGRID");
        float v[11];
        r.Floats(8, v, 11);
        m_render.ApplyGrid(v);
        o.Log("Set grid location o:(%f,%f,%f) ax:%f(%f,%f,%f) ay:%f(%f,%f,%f)", v[0], v[1], v[2], v[3], v[4], v[5],
              v[6], v[7], v[8], v[9], v[10]);
        return false;
    }
    case YQ_SYSSETCHARPOSONGRID:
    case YQ_SYSSETCHARPOSONGRID_N: {
        const bool bName = nCode == YQ_SYSSETCHARPOSONGRID_N;
        SetLastCommand(bName ? "SYSSETCHARPOSONGRID_N" : "SYSSETCHARPOSONGRID");
        auto* pCharacter = r.Ptr<CqglVirtualCharacter>(8);
        const int bEnd = r.I32(bName ? 272 : 20);
        float v[4];
        r.Floats(bName ? 276 : 24, v, 4);
        if (bName) {
            const std::string strName = r.Text(16, 256);
            m_render.ApplyCharPosOnGridByName(pCharacter, strName.c_str(), bEnd, v);
            o.Log(bEnd ? "Set char %08x position on the grid p:(%f,%f)x(%f,%f) TRG:%s at end pos."
                       : "Set char %08x position on the grid p:(%f,%f)x(%f,%f) TRG:%s at start pos.",
                  Hex(pCharacter), v[0], v[1], v[2], v[3], strName.c_str());
        } else {
            m_render.ApplyCharPosOnGrid(pCharacter, r.I32(16), bEnd, v);
            o.Log(bEnd ? "Set char %08x position on the grid p:(%f,%f)x(%f,%f) TRG:%d at end pos."
                       : "Set char %08x position on the grid p:(%f,%f)x(%f,%f) TRG:%d at start pos.",
                  Hex(pCharacter), v[0], v[1], v[2], v[3], r.I32(16));
        }
        return false;
    }
    case YQ_DRAWTEXT3D: {
        SetLastCommand("DRAWTEXT3D");
        const int nIndex = r.I32(8);
        const std::string strShape = r.Text(13, 64), strFont = r.Text(77, 64), strText = r.Rest(141, 1024);
        CqglScene* pScene = SceneAt(r.U8(12) ? 1 : 0, nIndex);
        CqglVirtualShape* pShape = pScene ? m_render.GetShapeByName(pScene, strShape.c_str()) : nullptr;
        if (!pScene) {
            o.Log("*Invalid scene index %d at YQ_DRAWTEXT3D", nIndex);
        } else if (!pShape) {
            o.Log("*Shape[%s] is not found scene %d at YQ_DRAWTEXT3D", strShape.c_str(), nIndex);
        } else {
            m_render.ReplaceText3D(pShape, strFont.c_str(), 0, 1, 0, strText.c_str());
            o.Log("3D-Font is selected to \"%s\" by YQ_DRAWTEXT3D", strFont.c_str());
            o.Log("Shape[%s] is replaced to [%s] at YQ_DRAWTEXT3D", strShape.c_str(), strText.c_str());
        }
        return false;
    }
    case YQ_SYSDRAWTEXT3D: {
        SetLastCommand("SYSDRAWTEXT3D");
        auto* pShape = r.Ptr<CqglVirtualShape>(8);
        const std::string strFont = r.Text(16, 64), strText = r.Text(80, 256);
        const int32_t nFlags = r.I32(336);
        m_render.ReplaceText3D(pShape, strFont.c_str(), 0, nFlags & 1, (nFlags >> 12) & 1, strText.c_str());
        o.Log("3D-Font is selected to \"%s\" by YQ_DRAWTEXT3D", strFont.c_str());
        o.Log("Shape[%s] is replaced to [%08x] at YQ_DRAWTEXT3D", strText.c_str(), Hex(pShape));
        return false;
    }
    case YQ_CHECKIMAGEPATH: CheckImagePath(pRecord); return false;
    // GDI pages
    case YQ_GDISELECTPAGE:
    case YQ_GDICLEAR:
    case YQ_GDISETFONT:
    case YQ_GDIDRAWTEXT:
    case YQ_GDIDRAWTEXTEX:
    case YQ_GDIDRAWTEXTEX2:
    case YQ_GDICOPY2SUBTEX: GdiCommand(nCode, pRecord); return false;
    // video inputs and clips
    case YQ_ACTIVEINPUT:
    case YQ_VIDEOPLAY:
    case YQ_SETCLIP:
    case YQ_PLAYCLIP:
    case YQ_SETANIMIMAGE:
    case YQ_SYSCLIPSTS:
    case YQ_SYSVIOCOMMAND: ClipCommand(nCode, pRecord); return false;
    // virtual camera
    case YQ_LOAD_CALIBRATION: {
        SetLastCommand("LOAD_CALIBRATION");
        const std::string strPath = r.Rest(12, 260);
        if (m_render.LoadCalibration(r.I32(8), Local(strPath).c_str()) < 0)
            o.Log("*Cannot load calibration file %s", strPath.c_str());
        else o.Log("Calibration file Loaded %s", strPath.c_str());
        return false;
    }
    case YQ_SET_CALIBRATION:
        SetLastCommand("SET_CALIBRATION");
        m_render.AssignVRCamera(SceneAt(0, r.I32(8)), r.I32(12));
        o.Log("VRCamera is assigned %d to scene %d", r.I32(12), r.I32(8));
        return false;
    case YQ_VR2FIX:
        SetLastCommand("VR2FIX");
        m_render.MoveVirtualCamera(0.0f, r.I32(8));
        o.Log("Moveing to FIX from VR in %d frames", r.I32(8));
        return false;
    case YQ_FIX2VR:
        SetLastCommand("FIX2VR");
        m_render.MoveVirtualCamera(1.0f, r.I32(8));
        o.Log("Moveing to VR from FIX in %d frames", r.I32(8));
        return false;
    // memory renderers
    case YQ_SYSCREATEMR:
    case YQ_SYSDELETEMR:
    case YQ_SYSSTARTMR:
    case YQ_SYSSTOPMR: MemoryRendererCommand(nCode, pRecord); return false;
    default:
        if (m_pfnExtraCommand && m_pfnExtraCommand(m_pExtraContext, nCode, pRecord)) return false;
        o.Log("*Undefined yq command 0x%08x", nCode);
        return false;
    }
}
