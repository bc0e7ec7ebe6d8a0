#pragma once
// The frame import: a render context per open import and a frame object
// per requested frame. The host may request frames of one context from
// several threads at once: each request works on its own picture and host
// objects, the context's lazily made pix-copy suite and its video info
// are guarded by the context's lock, and the caption's handle is
// serialised by the render library and bracketed by the caption file's
// lock wait and unlock.

#include <atomic>
#include <cstdint>

#include "connector/EdiusPlugIn.h"
#include "connector/KwComObject.h"
#include "platform/CriticalSection.h"

namespace OVRINCaptoConnector {

class CQvoFile;

// Handed to the host as an opaque pointer from ImportVideoBegin to
// ImportVideoEnd; holds the importer through its renderer interface.
class CRenderContextPlugin {
public:
    CRenderContextPlugin(uint64_t nIdentifier, edius::IKwUnknown* pRenderer,
                         edius::ICtsPlugInServiceFactory* pFactory, edius::ICtsVideoInfo* pVideoInfo, int32_t nLength);
    virtual ~CRenderContextPlugin();
    CRenderContextPlugin(const CRenderContextPlugin&) = delete;
    CRenderContextPlugin& operator=(const CRenderContextPlugin&) = delete;

    // The pix-copy suite, requested on first use; *pp gets a reference.
    edius::HRESULT GetPixCopy(edius::ICtsPlugInPixCopySuite** pp);
    // The video info with a reference, or null.
    edius::ICtsVideoInfo* GetVideoInfo();
    // Takes pFresh when its frame size or pixel aspect differs from the
    // held description.
    void FollowVideoInfo(edius::ICtsVideoInfo* pFresh);
    int32_t GetLength() const { return m_nLength; }

private:
    CCriticalSection m_cs;
    uint64_t m_nIdentifier;
    CKwComPtr<edius::IKwUnknown> m_pIPlugInRenderer;
    CKwComPtr<edius::ICtsPlugInServiceFactory> m_pIPlugInServiceFactory;
    CKwComPtr<edius::ICtsVideoInfo> m_pIVideoInfo;  // guarded by m_cs
    // Written once under m_cs; read first without it.
    std::atomic<edius::ICtsPlugInPixCopySuite*> m_pICorePixCopy{nullptr};
    int32_t m_nLength;
};

// One frame: rendered into the host's picture inside SetPix, on the
// caller's thread; asynchronous in form only. Holds its importer with a
// counted reference, so the caption file it renders from outlives it.
class CGeneratorImporterAsyncPix : public edius::ICtsPlugInAsyncPix {
public:
    CGeneratorImporterAsyncPix() = default;
    CGeneratorImporterAsyncPix(const CGeneratorImporterAsyncPix&) = delete;
    CGeneratorImporterAsyncPix& operator=(const CGeneratorImporterAsyncPix&) = delete;

    // A new frame object with one reference in *ppObject.
    static edius::HRESULT Create(CGeneratorImporterAsyncPix** ppObject);

    edius::HRESULT InternalQueryInterface(const GUID& riid, void** ppObject);

    edius::HRESULT SetPix(edius::ICtsPix* pPix) override;
    edius::HRESULT GetPix(int64_t nReserved1, edius::ICtsPix** ppPix) override;
    edius::HRESULT ReleasePix() override;
    virtual ~CGeneratorImporterAsyncPix();

    edius::HRESULT SetParameter(edius::ICtsPlugInPixCopySuite* pICorePixCopy, int32_t nFrame, CQvoFile* pQvoFile,
                                edius::IKwUnknown* pImporter, int32_t nLength,
                                edius::ICtsPlugInServiceFactory* pFactory, uint32_t nFlags, int32_t nRateNum,
                                int32_t nRateDen);

private:
    // First, so that it goes last: the caption file is the importer's.
    CKwComPtr<edius::IKwUnknown> m_pImporter;
    CKwComPtr<edius::ICtsPix> m_pIPix;
    int32_t m_nFrame = 0;
    uint32_t m_nFlags = 0;
    int32_t m_nLength = 0;
    int32_t m_nRateNum = 0;
    int32_t m_nRateDen = 0;
    CKwComPtr<edius::ICtsPlugInPixCopySuite> m_pICorePixCopy;
    CKwComPtr<edius::ICtsPlugInServiceFactory> m_pIPlugInServiceFactory;
    CQvoFile* m_pQvoFile = nullptr;
};

using CGeneratorImporterAsyncPixObject = CKwComObject<CGeneratorImporterAsyncPix>;

}  // namespace OVRINCaptoConnector
