/*
 * Serves the host's frame requests from two kinds of object. A render context keeps what the
 * requests of one import share: a pix-copy suite made on first demand and a video description that
 * follows changes. A frame object is made by Create, loaded by SetParameter, rendered by SetPix
 * and read by GetPix; ReleasePix ends that cycle. GetPix answers E_PENDING until both the suite
 * and a picture are held, so the order of these calls matters.
 */
#include "connector/GeneratorImporterAsyncPix.h"

#include <iterator>
#include <mutex>

#include "connector/ConnectorLog.h"
#include "connector/QvoFile.h"

// The frame import reports under the importer's unit.
#define CONNECTOR_UNIT "GeneratorImporter"

namespace OVRINCaptoConnector {

using namespace edius;

// ---- render context ----

CRenderContextPlugin::CRenderContextPlugin(uint64_t nIdentifier, IKwUnknown* pRenderer,
                                           ICtsPlugInServiceFactory* pFactory, ICtsVideoInfo* pVideoInfo,
                                           int32_t nLength)
    : m_nIdentifier(nIdentifier),
      m_pIPlugInRenderer(pRenderer),
      m_pIPlugInServiceFactory(pFactory),
      m_pIVideoInfo(pVideoInfo),
      m_nLength(nLength)
{
}

CRenderContextPlugin::~CRenderContextPlugin()
{
    // The atomic holds a raw counted reference that no smart pointer owns, so it is given back by
    // hand, before the factory and renderer it was made from.
    if (ICtsPlugInPixCopySuite* p = m_pICorePixCopy.exchange(nullptr)) p->Release();
    m_pIVideoInfo.Reset();
    m_pIPlugInServiceFactory.Reset();
    m_pIPlugInRenderer.Reset();
}

HRESULT CRenderContextPlugin::GetPixCopy(ICtsPlugInPixCopySuite** pp)
{
    if (pp == nullptr) return E_POINTER;
    *pp = nullptr;
    // The acquire load pairs with the release store below: a thread that sees the pointer without
    // the lock also sees the finished suite behind it.
    ICtsPlugInPixCopySuite* pSuite = m_pICorePixCopy.load(std::memory_order_acquire);
    if (pSuite == nullptr) {
        std::lock_guard lock(m_cs);
        // Another thread may have stored a suite while this one waited for the lock; without this
        // second look a second suite would overwrite the first and leak it.
        pSuite = m_pICorePixCopy.load(std::memory_order_acquire);
        if (pSuite == nullptr) {
            if (!m_pIPlugInServiceFactory) return E_PENDING;
            const HRESULT hr = m_pIPlugInServiceFactory->CreateSuite(m_pIPlugInRenderer.Get(), m_nIdentifier,
                                                                     SUITE_PixCopy, reinterpret_cast<void**>(&pSuite));
            if (FAILED(hr) || pSuite == nullptr) {
                if (pSuite) pSuite->Release();
                // A success code with a null suite is turned into E_POINTER. Nothing is stored on
                // failure, so the next call tries again.
                return FAILED(hr) ? hr : E_POINTER;
            }
            m_pICorePixCopy.store(pSuite, std::memory_order_release);
        }
    }
    // The creation reference stays with the context; the caller gets one of its own and must
    // release it.
    pSuite->AddRef();
    *pp = pSuite;
    return S_OK;
}

ICtsVideoInfo* CRenderContextPlugin::GetVideoInfo()
{
    std::lock_guard lock(m_cs);
    // The reference is added while the lock is held, because FollowVideoInfo may replace and
    // release this description as soon as the lock is free.
    ICtsVideoInfo* p = m_pIVideoInfo.Get();
    if (p) p->AddRef();
    return p;
}

void CRenderContextPlugin::FollowVideoInfo(ICtsVideoInfo* pFresh)
{
    if (pFresh == nullptr) return;
    // Under the lock: requests of one context on several threads compare
    // and replace the same description.
    std::lock_guard lock(m_cs);
    if (!m_pIVideoInfo) return;
    int32_t nW0 = 0, nH0 = 0, nW1 = 0, nH1 = 0, nNum0 = 0, nDen0 = 0, nNum1 = 0, nDen1 = 0;
    m_pIVideoInfo->GetFrameSize(&nW0, &nH0);
    pFresh->GetFrameSize(&nW1, &nH1);
    m_pIVideoInfo->GetPixelAspect(&nNum0, &nDen0);
    pFresh->GetPixelAspect(&nNum1, &nDen1);
    // The aspect is compared term by term, so 1:1 against 2:2 counts as a change. Other
    // differences, such as pixel depth, leave the held description in place.
    if (nW0 != nW1 || nH0 != nH1 || nDen0 != nDen1 || nNum0 != nNum1) m_pIVideoInfo = CKwComPtr<ICtsVideoInfo>(pFresh);
}

// ---- frame object ----

HRESULT CGeneratorImporterAsyncPix::Create(CGeneratorImporterAsyncPix** ppObject)
{
    *ppObject = nullptr;
    CGeneratorImporterAsyncPixObject* p = CGeneratorImporterAsyncPixObject::CreateInstance();
    if (p == nullptr) return E_OUTOFMEMORY;
    ICtsPlugInAsyncPix* pSelf = nullptr;
    // This query supplies the caller's one reference. When it fails nobody holds a count, so the
    // object is deleted directly.
    const HRESULT hr = p->QueryInterface(IID_FrameObject, reinterpret_cast<void**>(&pSelf));
    if (FAILED(hr)) {
        delete p;
        return hr;
    }
    *ppObject = static_cast<CGeneratorImporterAsyncPix*>(pSelf);
    return S_OK;
}

CGeneratorImporterAsyncPix::~CGeneratorImporterAsyncPix() = default;

HRESULT CGeneratorImporterAsyncPix::InternalQueryInterface(const GUID& riid, void** ppObject)
{
    static const KwInterfaceEntry s_entries[] = {
        {&IID_FrameObject, &KwCastTo<CGeneratorImporterAsyncPix, ICtsPlugInAsyncPix>},
        {&IID_ICtsPlugInAsyncPix, &KwCastTo<CGeneratorImporterAsyncPix, ICtsPlugInAsyncPix>},
    };
    return KwQueryTable(this, s_entries, std::size(s_entries), riid, ppObject);
}

HRESULT CGeneratorImporterAsyncPix::SetParameter(ICtsPlugInPixCopySuite* pICorePixCopy, int32_t nFrame,
                                                 CQvoFile* pQvoFile, IKwUnknown* pImporter, int32_t nLength,
                                                 ICtsPlugInServiceFactory* pFactory, uint32_t nFlags,
                                                 int32_t nRateNum, int32_t nRateDen)
{
    // Checked before any member is set, so a refused call leaves the earlier parameters as they
    // were.
    if (pICorePixCopy == nullptr) {
        CONNECTOR_LOG_ERROR("CGeneratorImporterAsyncPix::SetParameter", "pICorePixCopy == NULL. End = %d", E_POINTER);
        return E_POINTER;
    }
    m_pIPlugInServiceFactory = CKwComPtr<ICtsPlugInServiceFactory>(pFactory);
    m_pImporter = CKwComPtr<IKwUnknown>(pImporter);
    m_pQvoFile = pQvoFile;
    m_pICorePixCopy = CKwComPtr<ICtsPlugInPixCopySuite>(pICorePixCopy);
    m_nFrame = nFrame;
    m_nFlags = nFlags;
    m_nLength = nLength;
    m_nRateNum = nRateNum;
    m_nRateDen = nRateDen;
    return S_OK;
}

HRESULT CGeneratorImporterAsyncPix::SetPix(ICtsPix* pPix)
{
    // Stored before the checks: a null pPix also drops the picture held until now.
    m_pIPix = CKwComPtr<ICtsPix>(pPix);
    if (pPix == nullptr || m_pQvoFile == nullptr) return E_FAIL;
    if (!m_pQvoFile->GetQvoImage(pPix, m_nFrame, m_nLength, m_pIPlugInServiceFactory.Get(), m_nFlags, m_nRateNum,
                                 m_nRateDen)) {
        CONNECTOR_LOG_ERROR("CGeneratorImporterAsyncPix::SetPix", "GetQvoImage() Error. End = %d", E_FAIL);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CGeneratorImporterAsyncPix::GetPix(int64_t /*nReserved1*/, ICtsPix** ppPix)
{
    static const char* const pszOp = "CGeneratorImporterAsyncPix::GetPix";
    if (ppPix == nullptr) {
        CONNECTOR_LOG_ERROR(pszOp, "ppPix == NULL. End = %d", E_POINTER);
        return E_POINTER;
    }
    *ppPix = nullptr;
    // The suite is not used for copying here; its presence shows that SetParameter has run and
    // ReleasePix has not.
    if (!m_pIPix || !m_pICorePixCopy) {
        CONNECTOR_LOG_ERROR(pszOp, "!m_pIPix || !m_pICorePixCopy. End = %d", E_PENDING);
        return E_PENDING;
    }
    m_pIPix->AddRef();
    *ppPix = m_pIPix.Get();
    return S_OK;
}

HRESULT CGeneratorImporterAsyncPix::ReleasePix()
{
    // The importer and the frame's numbers stay. After this GetPix needs both a new SetParameter,
    // for the suite, and a new SetPix.
    m_pIPix.Reset();
    m_pICorePixCopy.Reset();
    return S_OK;
}

}  // namespace OVRINCaptoConnector
