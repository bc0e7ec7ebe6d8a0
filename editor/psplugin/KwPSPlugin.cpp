/*
 * Hosts filter plug-ins that work through a ps::FilterRecord and runs them over a frame buffer.
 * Run makes a temporary host, whose Execute fills the record, calls the plug-in's selectors in
 * order and cleans up. In between, the plug-in calls back: AdvanceState copies the requested input
 * planes out of the image, writes finished output back and makes the next output buffer. Handles
 * and buffers given to plug-ins come from one static table shared by the hosts, emptied when the
 * first counted host appears and released when the last one goes. A list of running hosts lets the
 * static AdvanceState callback find them.
 */
#include "editor/psplugin/KwPSPlugin.h"

#include <QImage>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "editor/app/AppStatics.h"
#include "editor/app/PaintingWait.h"
#include "platform/CodePage.h"
#include "platform/qt/Gdi.h"
#include "raster/KWFrameBuffer.h"

namespace {

// The host count and the table's clearing share one lock, the running list
// another.
constexpr int kHostCountLock = 0;
constexpr int kRunningListLock = 1;
// Handles and buffers draw on the same 100 entries; when all are taken, NewPIHandle returns null.
constexpr int kPIHandleCount = 100;

// A handle given to a plug-in is the address of its entry; the master
// pointer points at the text area, which names the block's own heap.
struct CPIHandleEntry {
    // Has to stay the first member: a plug-in that dereferences its handle reads this field. It is
    // null in a free entry and points at the entry's own szText in one that is in use.
    void* pMaster;
    char szText[24];
    void* pHeap;
    int32_t nSize;
    // The address that locking hands out. It equals pHeap, and SetPIHandleSize has to move both
    // together.
    void* pBlock;
};

CPIHandleEntry s_aPIHandles[kPIHandleCount];
// Read and changed under kHostCountLock.
int s_nPsHostCount = 0;

CKwPSPlugin::RunHook& PsRunHook()
{
    // A function-local static, so the hook exists before its first use whatever the order of
    // static initialization.
    static CKwPSPlugin::RunHook hook;
    return hook;
}

// Where the host's trace lines go; nothing is written.
void PsTraceHook(const char*) {}

template <class... Args>
void PsTrace(const char* pszFormat, Args... args)
{
    char szLine[512];
    // Longer lines are cut at 511 characters. The arguments go through C varargs, so their types
    // have to match the format, which is why callers cast to int.
    std::snprintf(szLine, sizeof(szLine), pszFormat, args...);
    PsTraceHook(szLine);
}

// Finds the entry only by its own address, so a value that was never a
// handle (plug-ins keep their own pointers in the data slot) is ignored
// without being read.
CPIHandleEntry* FindPIHandle(ps::Handle h)
{
    if (h == nullptr) return nullptr;
    for (CPIHandleEntry& e : s_aPIHandles)
        if (reinterpret_cast<ps::Handle>(&e) == h) return e.pMaster == e.szText ? &e : nullptr;
    return nullptr;
}

void ReleasePIHandle(CPIHandleEntry& e)
{
    std::free(e.pHeap);
    // Clearing the entry sets pMaster to null, which is what marks it free for NewPIHandle.
    e = CPIHandleEntry{};
}

void NameHeap(CPIHandleEntry& e) { std::snprintf(e.szText, sizeof(e.szText), "%p", e.pHeap); }

ps::Boolean PsTestAbort() { return 0; }
void PsProgress(int32_t, int32_t) {}
void PsHostProc(int16_t, intptr_t*) {}
void PsProcessEvent(void*) {}
ps::OSErr PsColorServices(void*) { return 0; }
ps::OSErr PsGetPropertyNothing(ps::PIType, ps::PIType, int32_t, intptr_t*, ps::Handle*) { return 0; }
ps::OSErr PsSetPropertyNothing(ps::PIType, ps::PIType, int32_t, intptr_t, ps::Handle) { return 0; }
ps::Ptr PsLockBuffer(ps::BufferID id, ps::Boolean bMoveHigh)
{
    // A buffer id is a handle's address stored as a number, as AllocateBuffer makes it, so the
    // buffer procs cast it back and share the handle code.
    return CKwPSPlugin::LockPIBuffer(reinterpret_cast<ps::Handle>(id), bMoveHigh);
}
void PsUnlockBuffer(ps::BufferID id) { CKwPSPlugin::UnlockPIBuffer(reinterpret_cast<ps::Handle>(id)); }
void PsFreeBuffer(ps::BufferID id) { CKwPSPlugin::FreePIHandle(reinterpret_cast<ps::Handle>(id)); }
int32_t PsBufferSpace() { return 0; }
int16_t PsCountResources(ps::ResType) { return 0; }
ps::Handle PsGetResource(ps::ResType, int16_t) { return nullptr; }
void PsDeleteResource(ps::ResType, int16_t) {}
ps::OSErr PsAddResource(ps::ResType, ps::Handle) { return ps::memFullErr; }
void PsRecoverSpace(int32_t) {}
ps::OSErr PsResampleNothing(ps::PSImagePlane*, ps::PSImagePlane*, ps::Rect*, ps::Fixed*, int16_t) { return 0; }
ps::OSErr PsReadPixelsNothing(ps::PIChannelPort, const ps::PSScaling*, const ps::VRect*, const ps::PixelMemoryDesc*,
                              ps::VRect*)
{
    return 0;
}
ps::OSErr PsWriteBasePixelsNothing(ps::PIChannelPort, const ps::VRect*, const ps::PixelMemoryDesc*) { return 0; }
ps::OSErr PsReadPortForWritePortNothing(ps::PIChannelPort*, ps::PIChannelPort) { return 0; }

constexpr ps::OSType kHostSig8BIM = 0x3842494D;   // '8BIM'
constexpr ps::PIType kBlendNormal = 0x6E6F726D;   // 'norm'
// Fixed is 16.16: the upper half 0x0048 is 72, the lower half the fraction 0.
constexpr ps::Fixed kFixed72 = 0x00480000;
constexpr ps::Fixed kFixedOne = 0x00010000;

// The channel and layer names, as Shift_JIS, for the process's life.
const std::string& PsName(int n)
{
    // The descriptors keep c_str() pointers into these strings, so they have to outlive every
    // host. Entries 0 to 3 name channels, 4 and 5 the layers; the index is not checked.
    static const std::string s_names[] = {
        kw::Utf16ToCp932(u"レッド"), kw::Utf16ToCp932(u"グリーン"), kw::Utf16ToCp932(u"ブルー"),
        kw::Utf16ToCp932(u"レイヤー１透明部分"), kw::Utf16ToCp932(u"背景"), kw::Utf16ToCp932(u"レイヤー１"),
    };
    return s_names[n];
}

// The port numbers are opaque tags. The channel port procs above ignore them, and nothing here
// dereferences them.
ps::PIChannelPort PsPort(intptr_t n) { return reinterpret_cast<ps::PIChannelPort>(n); }

} // namespace

CKwPSPlugin::CKwPSPlugin()
{
    // Gives the record valid procs and pointers from the start. Execute fills it again once the
    // parent window and the image size are known.
    InitFilterRecord(0, 0);
    std::lock_guard lock(PluginHostLocks().cs[kHostCountLock]);
    // The first counted host starts with an empty table; later ones leave it alone, as running
    // plug-ins may hold entries in it.
    if (s_nPsHostCount++ == 0)
        for (CPIHandleEntry& e : s_aPIHandles) e = CPIHandleEntry{};
}

// For the one host of Get, which lives until the process ends. Were it counted, the count would
// not fall back to 0 after a run and the table would not be released.
CKwPSPlugin::CKwPSPlugin(CUncounted) : m_bCounted(false) { InitFilterRecord(0, 0); }

CKwPSPlugin::~CKwPSPlugin()
{
    FreeRunBuffers();
    // A temporary host from Run has no module handle of its own, so its end does not unload the
    // library that the original host still uses.
    if (m_hModule != nullptr) dlclose(m_hModule);
    if (!m_bCounted) return;
    std::lock_guard lock(PluginHostLocks().cs[kHostCountLock]);
    if (--s_nPsHostCount == 0)
        for (CPIHandleEntry& e : s_aPIHandles) ReleasePIHandle(e);
}

CKwPSPlugin& CKwPSPlugin::Get()
{
    static CKwPSPlugin s_host{CUncounted{}};
    return s_host;
}

int CKwPSPlugin::Run(CKWFrameBuffer* pFrameBuffer)
{
    // A hook replaces the whole run: no temporary host is made and the plug-in is not called here.
    if (PsRunHook()) return PsRunHook()(*this, pFrameBuffer);
    // Each run gets its own record, buffers and plug-in data. Only the paths, the entry point and
    // the parent are copied; a copy of the whole host would carry a record that points into the
    // old one.
    CKwPSPlugin host;
    host.m_strPath = m_strPath;
    host.m_strFolder = m_strFolder;
    host.m_pPluginMain = m_pPluginMain;
    host.m_pParent = m_pParent;
    return host.Execute(pFrameBuffer);
}

void CKwPSPlugin::SetRunHook(RunHook hook) { PsRunHook() = std::move(hook); }

int CKwPSPlugin::HostCount()
{
    std::lock_guard lock(PluginHostLocks().cs[kHostCountLock]);
    return s_nPsHostCount;
}

int CKwPSPlugin::LiveHandleCount()
{
    return int(std::count_if(std::begin(s_aPIHandles), std::end(s_aPIHandles),
                             [](const CPIHandleEntry& e) { return e.pMaster != nullptr; }));
}

void CKwPSPlugin::InitFilterRecord(int nWidth, int nHeight)
{
    const auto w = int16_t(nWidth), h = int16_t(nHeight);
    // Takes the parent as it is at this moment, so m_pParent has to be set before Execute calls
    // this.
    m_platformData.hwnd = reinterpret_cast<intptr_t>(m_pParent);
    // In each of these tables the second number is the count of procs that follow, here 5, and has
    // to change with the list.
    m_bufferProcs = {2, 5, &CKwPSPlugin::AllocateBuffer, &PsLockBuffer, &PsUnlockBuffer, &PsFreeBuffer,
                     &PsBufferSpace};
    m_resourceProcs = {3, 4, &PsCountResources, &PsGetResource, &PsDeleteResource, &PsAddResource};
    m_handleProcs = {1, 8, &CKwPSPlugin::NewPIHandle, &CKwPSPlugin::FreePIHandle, &CKwPSPlugin::GetPIHandleSize,
                     &CKwPSPlugin::SetPIHandleSize, &CKwPSPlugin::LockPIBuffer, &CKwPSPlugin::UnlockPIBuffer,
                     &PsRecoverSpace, &CKwPSPlugin::FreePIHandle};
    m_imageServicesProcs = {1, 6, &PsResampleNothing, &PsResampleNothing, &PsResampleNothing,
                            &PsResampleNothing, &PsResampleNothing, &PsResampleNothing};
    m_propertyProcs = {1, 2, &PsGetPropertyNothing, &PsSetPropertyNothing};
    m_descriptorParameters = {};
    m_channelPortProcs = {1, 3, &PsReadPixelsNothing, &PsWriteBasePixelsNothing, &PsReadPortForWritePortNothing};
    std::memset(m_szErrorString, 0, sizeof(m_szErrorString));

    const ps::VRect bounds{0, 0, nHeight, nWidth};
    struct {
        // The columns feed the loop below. Entries 0 to 2 are the target's colours, 3 its
        // transparency and 4 to 6 the merged colours; nName is an index into PsName.
        int16_t nType;
        int nName;
        intptr_t nPort;
        ps::Boolean bTarget;
        ps::Boolean bEnabled;
    } const filled[7] = {
        {1, 0, 72, 1, 2}, {2, 1, 56, 1, 2}, {3, 2, 40, 1, 2}, {16, 3, 88, 1, 1},
        {1, 0, 184, 0, 2}, {2, 1, 176, 0, 2}, {3, 2, 168, 0, 2},
    };
    // Resets every descriptor, also those from 7 on that the next loop does not fill. The document
    // still points at some of them, and they keep a null port.
    for (ps::ReadChannelDesc& c : m_channelDesc) {
        c = ps::ReadChannelDesc{};
        c.maxVersion = 5;
        c.isEnabled = 1;
    }
    for (int i = 0; i < 7; ++i) {
        ps::ReadChannelDesc& c = m_channelDesc[i];
        c.port = PsPort(filled[i].nPort);
        c.bounds = bounds;
        c.depth = 8;
        c.tileSize = {nHeight, nWidth};
        c.target = filled[i].bTarget;
        c.shown = 1;
        c.channelType = filled[i].nType;
        c.name = PsName(filled[i].nName).c_str();
        c.isEnabled = filled[i].bEnabled;
    }
    // The reset cleared the links, so they are set again on each call: 0, 1, 2 form one chain and
    // 4, 5, 6 another, while 3 stands alone.
    m_channelDesc[0].next = &m_channelDesc[1];
    m_channelDesc[1].next = &m_channelDesc[2];
    m_channelDesc[4].next = &m_channelDesc[5];
    m_channelDesc[5].next = &m_channelDesc[6];
    for (int i = 0; i < 2; ++i) {
        ps::ReadLayerDesc& l = m_layerDesc[i];
        l = ps::ReadLayerDesc{};
        l.maxVersion = 3;
        l.name = PsName(4 + i).c_str();
        l.isPixelBased = 1;
        l.isVisible = 1;
        l.blendMode = kBlendNormal;
    }
    m_layerDesc[0].next = &m_layerDesc[1];

    ps::ReadImageDocumentDesc& d = m_documentDesc;
    d = ps::ReadImageDocumentDesc{};
    d.maxVersion = 4;
    d.imageMode = 3;
    d.depth = 8;
    d.bounds = bounds;
    d.hResolution = d.vResolution = kFixed72;
    // These pointers lead into the host's own arrays, so the host has to stay at its address while
    // a plug-in uses the record.
    d.targetCompositeChannels = &m_channelDesc[0];
    d.targetTransparency = &m_channelDesc[3];
    d.mergedCompositeChannels = &m_channelDesc[4];
    d.targetLayerMask = &m_channelDesc[7];
    d.mergedTransparency = &m_channelDesc[8];
    d.alphaChannels = &m_channelDesc[9];
    d.selection = &m_channelDesc[10];
    d.layersDescriptor = &m_layerDesc[0];

    ps::FilterRecord& fr = m_filterRecord;
    // Drops inData and outData too. The buffers behind them are still owned through m_pInAlloc and
    // m_pPendingData, so nothing is lost.
    fr = ps::FilterRecord{};
    fr.abortProc = &PsTestAbort;
    fr.progressProc = &PsProgress;
    // Vertical comes first: a 640 by 480 image gives {480, 640} here and {0, 0, 480, 640} as the
    // filter rectangle.
    fr.imageSize = {h, w};
    fr.planes = 3;
    fr.filterRect = {0, 0, h, w};
    fr.background = {0x4F4F, 0x3A3A, 0xEEEE};
    fr.foreground = {0xC0C0, 0x8080, 0x4040};
    fr.maxSpace = 33554432;
    fr.isFloating = 1;
    // The same two colours as above in 8 bits: 0x4F here is 0x4F4F there. Change them together.
    const uint8_t back[4] = {0x4F, 0x3A, 0xEE, 0xFF}, fore[4] = {0xC0, 0x80, 0x40, 0xFF};
    std::memcpy(fr.backColor, back, 4);
    std::memcpy(fr.foreColor, fore, 4);
    fr.hostSig = kHostSig8BIM;
    fr.hostProc = &PsHostProc;
    fr.imageMode = 3;
    fr.imageHRes = fr.imageVRes = kFixed72;
    fr.wholeSize = {h, w};
    fr.platformData = &m_platformData;
    fr.bufferProcs = &m_bufferProcs;
    fr.resourceProcs = &m_resourceProcs;
    fr.processEvent = &PsProcessEvent;
    fr.displayPixels = &CKwPSPlugin::DisplayPixels;
    fr.handleProcs = &m_handleProcs;
    fr.supportsDummyChannels = 1;
    fr.supportsAlternateLayouts = 1;
    fr.filterCase = 3;
    fr.dummyPlaneValue = -1;
    fr.advanceState = &CKwPSPlugin::AdvanceState;
    fr.supportsAbsolute = 1;
    fr.getPropertyObsolete = &PsGetPropertyNothing;
    fr.supportsPadding = 1;
    fr.samplingSupport = 1;
    fr.inputRate = fr.maskRate = kFixedOne;
    fr.colorServices = &PsColorServices;
    // Three colour planes and one transparency plane make plane numbers 0 to 3, the range that
    // AdvanceOne accepts.
    fr.inLayerPlanes = 3;
    fr.inTransparencyMask = 1;
    fr.outLayerPlanes = 3;
    fr.outTransparencyMask = 1;
    fr.imageServicesProcs = &m_imageServicesProcs;
    fr.propertyProcs = &m_propertyProcs;
    // One tile is as large as the whole image.
    fr.inTileHeight = h;
    fr.inTileWidth = w;
    fr.absTileHeight = h;
    fr.absTileWidth = w;
    fr.descriptorParameters = &m_descriptorParameters;
    // A length-prefixed string: byte 0 is the length and the text starts at byte 1, as Execute
    // reads it.
    fr.errorString = &m_szErrorString;
    fr.channelPortProcs = &m_channelPortProcs;
    fr.documentInfo = &m_documentDesc;
    fr.depth = 8;
}

void CKwPSPlugin::CallPlugin(int16_t nSelector, int16_t& nResult)
{
    // Cleared first, so a plug-in that leaves the result alone counts as successful.
    nResult = 0;
    // The data slot goes by address, so what the plug-in stores at one selector is there at the
    // next. The entry point is not checked here; Execute makes sure it is set.
    m_pPluginMain(nSelector, &m_filterRecord, &m_nPluginData, &nResult);
}

int CKwPSPlugin::Execute(CKWFrameBuffer* pFrameBuffer)
{
    if (pFrameBuffer == nullptr || pFrameBuffer->IsBuffer() || pFrameBuffer->GetWidth() == 0 ||
        pFrameBuffer->GetHeight() == 0)
        return 0;
    // Input and output are the same image, so output that has been written back is what later
    // input requests read.
    m_pInImage = m_pOutImage = pFrameBuffer;
    {
        // The host has to be listed before the first plug-in call, or AdvanceState would not find
        // it. The lock ends with this block because AdvanceState takes it again from inside the
        // plug-in.
        std::lock_guard lock(PluginHostLocks().cs[kRunningListLock]);
        PluginHostLocks().arrPointers.push_back(this);
    }
    FreePending();
    InitFilterRecord(int(pFrameBuffer->GetWidth()), int(pFrameBuffer->GetHeight()));
    // Data left from an earlier run is dropped so that the plug-in starts with an empty slot. A
    // value that is not one of our handles is merely forgotten.
    if (m_nPluginData != 0) {
        FreePIHandle(reinterpret_cast<ps::Handle>(m_nPluginData));
        m_nPluginData = 0;
    }
    int nRun = 0;
    bool bStarted = m_pPluginMain != nullptr;
    // Calls the selectors from parameters to start in rising order. The first error stops the
    // sequence, and then neither continue nor finish is called.
    for (int16_t nSelector = ps::filterSelectorParameters; bStarted && nSelector <= ps::filterSelectorStart;
         ++nSelector) {
        int16_t nResult = 0;
        CallPlugin(nSelector, nResult);
        if (nResult == 0) continue;
        std::string strError;
        if (nResult == ps::errReportString)
            strError.assign(reinterpret_cast<const char*>(m_szErrorString + 1), m_szErrorString[0]);
        PsTrace("Err %d,%s\n", int(nResult), strError.c_str());
        bStarted = false;
    }
    if (bStarted) {
        CWaitCursor wait;
        ps::FilterRecord& fr = m_filterRecord;
        int16_t nContinue = 0;
        // The first error ends the loop even with a rectangle left, or a
        // plug-in that fails without emptying them would never let go.
        do {
            // Writes the buffer back only if the record still points at the one AdvanceOne made.
            // It is not freed here, so the plug-in can go on using it.
            if (fr.outData != nullptr && fr.outData == m_pPendingData)
                WriteOutData(fr.outLoPlane, fr.outHiPlane, m_pPendingData, fr.outRowBytes, m_nPendingSize,
                             m_pOutImage);
            CallPlugin(ps::filterSelectorContinue, nContinue);
        } while (nContinue == 0 && (fr.inRect.left != fr.inRect.right || fr.outRect.left != fr.outRect.right ||
                                    fr.maskRect.left != fr.maskRect.right));
        int16_t nFinish = 0;
        // Finish is called even after an error in continue. Its own result is ignored: the run
        // returns 1 if the last continue gave 0.
        CallPlugin(ps::filterSelectorFinish, nFinish);
        if (nContinue != 0) PsTrace("Err %d,%s\n", int(nContinue), "");
        nRun = nContinue == 0 ? 1 : 0;
    }
    if (m_nPluginData != 0) FreePIHandle(reinterpret_cast<ps::Handle>(m_nPluginData));
    m_nPluginData = 0;
    FreeRunBuffers();
    {
        std::lock_guard lock(PluginHostLocks().cs[kRunningListLock]);
        auto& list = PluginHostLocks().arrPointers;
        list.erase(std::remove(list.begin(), list.end(), static_cast<void*>(this)), list.end());
    }
    // Until it left the list, this host could still be reached by the AdvanceState of another one
    // and be given a new output buffer; this call frees such a buffer.
    FreePending();
    return nRun;
}

void CKwPSPlugin::FreePending()
{
    // Compared before the free, so the record does not keep a pointer to released memory, while a
    // pointer the plug-in put there itself stays.
    if (m_filterRecord.outData == m_pPendingData) m_filterRecord.outData = nullptr;
    std::free(m_pPendingData);
    m_pPendingData = nullptr;
    m_nPendingLoPlane = m_nPendingHiPlane = 0;
    m_nPendingRowBytes = m_nPendingSize = 0;
}

void CKwPSPlugin::FreeRunBuffers()
{
    // Called both at the end of Execute and by the destructor; the pointers are nulled, so a
    // second call does nothing.
    std::free(m_pInAlloc);
    m_pInAlloc = nullptr;
    FreePending();
    m_filterRecord.inData = nullptr;
    m_filterRecord.outData = nullptr;
    m_filterRecord.maskData = nullptr;
}

ps::Handle CKwPSPlugin::NewPIHandle(int32_t nSize)
{
    if (nSize < 0) return nullptr;
    for (CPIHandleEntry& e : s_aPIHandles) {
        if (e.pMaster != nullptr) continue;
        // Size 0 still takes one byte, so a null result means failure alone. The memory is zeroed,
        // and nSize keeps the size that was asked for.
        e.pHeap = std::calloc(std::max<size_t>(size_t(nSize), 1), 1);
        if (e.pHeap == nullptr) {
            e = CPIHandleEntry{};
            return nullptr;
        }
        e.pBlock = e.pHeap;
        e.nSize = nSize;
        NameHeap(e);
        e.pMaster = e.szText;
        return reinterpret_cast<ps::Handle>(&e);
    }
    return nullptr;
}

ps::Ptr CKwPSPlugin::LockPIBuffer(ps::Handle h, ps::Boolean)
{
    CPIHandleEntry* e = FindPIHandle(h);
    // No lock count is kept. The address holds until the handle is freed or resized, since a
    // resize may move the block.
    return e != nullptr ? static_cast<ps::Ptr>(e->pBlock) : nullptr;
}

void CKwPSPlugin::UnlockPIBuffer(ps::Handle h) { (void)FindPIHandle(h); }

void CKwPSPlugin::FreePIHandle(ps::Handle h)
{
    if (CPIHandleEntry* e = FindPIHandle(h)) ReleasePIHandle(*e);
}

int32_t CKwPSPlugin::GetPIHandleSize(ps::Handle h)
{
    CPIHandleEntry* e = FindPIHandle(h);
    return e != nullptr ? e->nSize : 0;
}

ps::OSErr CKwPSPlugin::SetPIHandleSize(ps::Handle h, int32_t nNewSize)
{
    CPIHandleEntry* e = FindPIHandle(h);
    if (e == nullptr || nNewSize < 0) return ps::memFullErr;
    // If realloc fails, the old block and the entry stay as they were. On success the handle
    // itself is unchanged, but addresses from earlier locks may no longer hold.
    void* pNew = std::realloc(e->pHeap, std::max<size_t>(size_t(nNewSize), 1));
    if (pNew == nullptr) return ps::memFullErr;
    // Growing from 10 to 16 bytes clears bytes 10 to 15, so added space is zeroed as in a new
    // handle.
    if (nNewSize > e->nSize) std::memset(static_cast<char*>(pNew) + e->nSize, 0, size_t(nNewSize - e->nSize));
    e->pHeap = e->pBlock = pNew;
    e->nSize = nNewSize;
    NameHeap(*e);
    return ps::noErr;
}

ps::OSErr CKwPSPlugin::AllocateBuffer(int32_t nSize, ps::BufferID* pBufferID)
{
    if (pBufferID == nullptr) return -1;
    ps::Handle h = NewPIHandle(nSize);
    *pBufferID = reinterpret_cast<ps::BufferID>(h);
    // On failure the id has already been set to 0, which the other buffer procs ignore.
    return h != nullptr ? 0 : -1;
}

ps::OSErr CKwPSPlugin::AdvanceState()
{
    std::lock_guard lock(PluginHostLocks().cs[kRunningListLock]);
    // The callback has no argument that names its host, so every running host is advanced, in list
    // order, until one reports an error. AdvanceOne calls no plug-in code, so the lock is not
    // taken twice.
    for (void* p : PluginHostLocks().arrPointers)
        if (const ps::OSErr nErr = static_cast<CKwPSPlugin*>(p)->AdvanceOne(); nErr != 0) return nErr;
    return 0;
}

ps::OSErr CKwPSPlugin::AdvanceOne()
{
    ps::FilterRecord& fr = m_filterRecord;
    CKWFrameBuffer* pImage = m_pInImage;
    if (pImage == nullptr || pImage->IsBuffer()) return -1;
    const int64_t nImageW = pImage->GetWidth(), nImageH = pImage->GetHeight();
    // Refused ranges and rectangles leave the plug-in without a buffer,
    // never with bytes read or written outside the frame buffer.
    auto planesBad = [](int16_t lo, int16_t hi) { return hi < lo || lo < 0 || hi > 3; };

    const int64_t inW = int64_t(fr.inRect.right) - fr.inRect.left, inH = int64_t(fr.inRect.bottom) - fr.inRect.top;
    // An empty rectangle asks for nothing and leaves the earlier input buffer in place.
    if (inW > 0 && inH > 0) {
        // The old buffer goes before the checks, so after a refused request inData is null and not
        // stale.
        std::free(m_pInAlloc);
        m_pInAlloc = nullptr;
        fr.inData = nullptr;
        const int16_t lo = fr.inLoPlane, hi = fr.inHiPlane;
        if (planesBad(lo, hi)) return -1;
        const int64_t n = hi - lo + 1;
        // The rate is 16.16 fixed: 0x00020000 gives a step of 2 pixels, and anything below 1 is
        // raised to 1.
        const int64_t s = std::max<int64_t>(fr.inputRate >> 16, 1);
        const int64_t x0 = std::max<int64_t>(fr.inRect.left, 0) * s, y0 = std::max<int64_t>(fr.inRect.top, 0) * s;
        // Tests the last pixel sampled. In an image 640 wide with step 2, a width of 320 ends at
        // pixel 638 and passes; 321 would reach 640 and is refused.
        if (x0 + (inW - 1) * s >= nImageW || y0 + (inH - 1) * s >= nImageH) return -1;
        auto* pOut = static_cast<uint8_t*>(std::malloc(size_t(n * inW * inH)));
        if (pOut == nullptr) return -1;
        m_pInAlloc = pOut;
        fr.inData = pOut;
        // Planes are interleaved without padding: 3 planes of 320 pixels make rows of 960 bytes.
        fr.inRowBytes = int32_t(n * inW);
        static constexpr int kByteOfPlane[4] = {2, 1, 0, 3};   // red, green, blue, key in B, G, R, K
        const uint8_t* pBase = pImage->GetBufferByte();
        for (int64_t y = 0; y < inH; ++y) {
            const uint8_t* pRow = pBase + ((y0 + y * s) * nImageW + x0) * 4;
            // A shortcut for all four planes; it gives the same bytes as the general loop below.
            if (n == 4 && lo == 0) {
                for (int64_t x = 0; x < inW; ++x, pRow += s * 4, pOut += 4) {
                    pOut[0] = pRow[2];
                    pOut[1] = pRow[1];
                    pOut[2] = pRow[0];
                    pOut[3] = pRow[3];
                }
                continue;
            }
            for (int64_t x = 0; x < inW; ++x, pRow += s * 4)
                for (int p = lo; p <= hi; ++p) *pOut++ = pRow[kByteOfPlane[p]];
        }
    }

    const int64_t outW = int64_t(fr.outRect.right) - fr.outRect.left,
                  outH = int64_t(fr.outRect.bottom) - fr.outRect.top;
    if (outW > 0 && outH > 0) {
        if (m_pPendingData != nullptr) {
            // Uses the planes and row bytes noted when the buffer was made. The record may already
            // hold those of the next request, such as plane 1 when the buffer was filled for plane
            // 0.
            WriteOutData(m_nPendingLoPlane, m_nPendingHiPlane, m_pPendingData, m_nPendingRowBytes, m_nPendingSize,
                         m_pOutImage);
            FreePending();
        }
        const int16_t lo = fr.outLoPlane, hi = fr.outHiPlane;
        if (planesBad(lo, hi)) return -1;
        if (fr.outRect.left < 0 || fr.outRect.top < 0 || fr.outRect.right > nImageW || fr.outRect.bottom > nImageH)
            return -1;
        const int64_t n = hi - lo + 1;
        void* pData = std::malloc(size_t(n * outW * outH));
        if (pData == nullptr) return -1;
        fr.outData = pData;
        fr.outRowBytes = int32_t(n * outW);
        // Noted for the write-back, which happens at the next output request, when the record has
        // moved on.
        m_nPendingLoPlane = lo;
        m_nPendingHiPlane = hi;
        m_nPendingRowBytes = fr.outRowBytes;
        m_nPendingSize = int32_t(n * outW * outH);
        m_pPendingData = pData;
        PsTrace("OUT IMG=0x%p Lo=%d Hi=%d (l=%d,t=%d,r=%d,b=%d)\n", pData, int(lo), int(hi), int(fr.outRect.left),
                int(fr.outRect.top), int(fr.outRect.right), int(fr.outRect.bottom));
    }
    return 0;
}

void CKwPSPlugin::WriteOutData(int16_t nLoPlane, int16_t nHiPlane, const void* pData, int32_t nRowBytes,
                               int32_t nSize, CKWFrameBuffer* pImage)
{
    if (nHiPlane < nLoPlane || pData == nullptr || pImage == nullptr || pImage->IsBuffer()) return;
    const int64_t w = pImage->GetWidth(), h = pImage->GetHeight();
    const int64_t n = int64_t(nHiPlane) - nLoPlane + 1;
    // Takes only a buffer that covers the whole image: for 640 by 480 with 3 planes, 921600 / 3
    // has to be 307200.
    if (w == 0 || h == 0 || nSize <= 0 || w * h != nSize / n) return;
    // The row bytes come from the record, which the plug-in may have
    // changed since the buffer was made.
    if (nRowBytes < 0 || (h - 1) * nRowBytes + w * n > nSize) return;
    const auto* pSrc = static_cast<const uint8_t*>(pData);
    uint8_t* pDst = pImage->GetBufferByte();
    // The usual colour-only case; the fourth byte of each pixel keeps its value.
    if (nLoPlane == 0 && nHiPlane == 2) {
        for (int64_t y = 0; y < h; ++y) {
            const uint8_t* s = pSrc + y * nRowBytes;
            uint8_t* d = pDst + y * w * 4;
            for (int64_t x = 0; x < w; ++x, s += 3, d += 4) {
                d[2] = s[0];
                d[1] = s[1];
                d[0] = s[2];
            }
        }
        return;
    }
    static constexpr int kByteOfPlane[4] = {2, 1, 0, 3};
    for (int64_t y = 0; y < h; ++y) {
        const uint8_t* s = pSrc + y * nRowBytes;
        uint8_t* d = pDst + y * w * 4;
        for (int64_t x = 0; x < w; ++x, d += 4)
            for (int64_t p = nLoPlane; p <= nHiPlane; ++p, ++s)
                if (p >= 0 && p <= 3) d[kByteOfPlane[p]] = *s;
    }
}

ps::OSErr CKwPSPlugin::DisplayPixels(const ps::PSPixelMap* pSource, const ps::VRect* pSrcRect, int32_t nDstRow,
                                     int32_t nDstCol, void* pPlatformContext)
{
    // The plug-in has to pass a CDC as its platform context. Missing arguments or an empty area
    // draw nothing and still return 0.
    auto* pDC = static_cast<CDC*>(pPlatformContext);
    if (pSource == nullptr || pSrcRect == nullptr || pDC == nullptr || pSource->baseAddr == nullptr) return 0;
    const int64_t w = int64_t(pSrcRect->right) - pSrcRect->left, h = int64_t(pSrcRect->bottom) - pSrcRect->top;
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767) return 0;
    QImage picture(int(w), int(h), QImage::Format_RGB32);
    const auto* pBase = static_cast<const uint8_t*>(pSource->baseAddr);
    const int64_t nPlane = pSource->planeBytes;
    for (int64_t y = 0; y < h; ++y) {
        auto* d = reinterpret_cast<uint32_t*>(picture.scanLine(int(y)));
        const uint8_t* s = pBase + y * pSource->rowBytes;
        // colBytes leads to the next pixel and planeBytes to the next colour of the same pixel: 3
        // and 1 for interleaved data, so that red, green and blue are s[0], s[1] and s[2].
        for (int64_t x = 0; x < w; ++x, s += pSource->colBytes)
            d[x] = 0xFF000000u | uint32_t(s[0]) << 16 | uint32_t(s[nPlane]) << 8 | s[2 * nPlane];
    }
    CDC source(&picture);
    // BitBlt takes x before y, so the column goes first although the callback receives the row
    // first.
    pDC->BitBlt(nDstCol, nDstRow, int(w), int(h), &source, 0, 0);
    return 0;
}
