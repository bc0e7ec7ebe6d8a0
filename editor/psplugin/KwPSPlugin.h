#pragma once
// The filter plug-in host: runs one loaded filter plug-in over one frame
// buffer, serving its callbacks, and writes the filtered pixels back into
// that buffer. GUI thread only; every callback arrives inside PluginMain.
//
// Handles and buffers a plug-in takes live in one process-wide table of 100
// entries, cleared by the first host and emptied by the last one destroyed.
// AdvanceState names no host, so it serves every host inside a run.

#include <cstdint>
#include <functional>

#include "editor/psplugin/PsRecords.h"
#include "platform/CString.h"

class CKWFrameBuffer;
class CWnd;

class CKwPSPlugin {
public:
    using PLUGINPROC = void (*)(int16_t nSelector, ps::FilterRecord* pRecord, intptr_t* pData, int16_t* pResult);

    CKwPSPlugin();
    virtual ~CKwPSPlugin();
    CKwPSPlugin(const CKwPSPlugin&) = delete;
    CKwPSPlugin& operator=(const CKwPSPlugin&) = delete;

    // The editor's filter command fills this one's members before Run; it
    // holds no handles itself (see Run).
    static CKwPSPlugin& Get();

    // Runs a freshly built host with this one's plug-in, so that what the
    // plug-in leaves behind is freed when that host goes. 1 when the
    // filter ran to its end, 0 otherwise.
    int Run(CKWFrameBuffer* pFrameBuffer);
    int Execute(CKWFrameBuffer* pFrameBuffer);
    void InitFilterRecord(int nWidth, int nHeight);

    // Routines of the table, also the plug-in's callbacks.
    static ps::Handle NewPIHandle(int32_t nSize);
    static ps::Ptr LockPIBuffer(ps::Handle h, ps::Boolean bMoveHigh);
    static void UnlockPIBuffer(ps::Handle h);
    static void FreePIHandle(ps::Handle h);
    static int32_t GetPIHandleSize(ps::Handle h);
    static ps::OSErr SetPIHandleSize(ps::Handle h, int32_t nNewSize);
    static ps::OSErr AllocateBuffer(int32_t nSize, ps::BufferID* pBufferID);
    static ps::OSErr AdvanceState();
    static ps::OSErr DisplayPixels(const ps::PSPixelMap* pSource, const ps::VRect* pSrcRect, int32_t nDstRow,
                                   int32_t nDstCol, void* pPlatformContext);
    // Lays an interleaved buffer of exactly the whole image over it, from
    // the top-left: plane 0 red, 1 green, 2 blue, 3 key.
    static void WriteOutData(int16_t nLoPlane, int16_t nHiPlane, const void* pData, int32_t nRowBytes,
                             int32_t nSize, CKWFrameBuffer* pImage);

    // Hosts alive and table entries in use, for checks.
    static int HostCount();
    static int LiveHandleCount();

    // A test's answer in place of Execute (null removes it).
    using RunHook = std::function<int(CKwPSPlugin&, CKWFrameBuffer*)>;
    static void SetRunHook(RunHook hook);

    CString m_strPath;
    // The plug-in's folder, where it finds its own files (the process's
    // current folder is never changed for it).
    CString m_strFolder;
    void* m_hModule = nullptr;
    PLUGINPROC m_pPluginMain = nullptr;
    CWnd* m_pParent = nullptr;

    ps::FilterRecord m_filterRecord{};
    ps::PlatformData m_platformData{};
    ps::BufferProcs m_bufferProcs{};
    ps::ResourceProcs m_resourceProcs{};
    ps::HandleProcs m_handleProcs{};
    ps::ImageServicesProcs m_imageServicesProcs{};
    ps::PropertyProcs m_propertyProcs{};
    ps::PIDescriptorParameters m_descriptorParameters{};
    ps::ChannelPortProcs m_channelPortProcs{};
    ps::ReadImageDocumentDesc m_documentDesc{};
    ps::ReadChannelDesc m_channelDesc[11]{};
    ps::ReadLayerDesc m_layerDesc[2]{};
    ps::Str255 m_szErrorString{};
    intptr_t m_nPluginData = 0;
    CKWFrameBuffer* m_pInImage = nullptr;
    CKWFrameBuffer* m_pOutImage = nullptr;
    int16_t m_nPendingLoPlane = 0;
    int16_t m_nPendingHiPlane = 0;
    int32_t m_nPendingRowBytes = 0;
    int32_t m_nPendingSize = 0;
    void* m_pPendingData = nullptr;

private:
    struct CUncounted {};
    explicit CKwPSPlugin(CUncounted);
    ps::OSErr AdvanceOne();
    void FreePending();
    void FreeRunBuffers();
    void CallPlugin(int16_t nSelector, int16_t& nResult);

    // The input buffer this host made; a pointer the plug-in put in
    // inData itself is never freed here.
    void* m_pInAlloc = nullptr;
    bool m_bCounted = true;
};
