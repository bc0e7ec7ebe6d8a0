#pragma once
// The video editor of the tests: its service factory and suites as
// recording objects with counted references, and the fixture that maps
// drive C to a folder of the test's own so that the plug-in's fixed
// install folder holds the render library the test chose.

#include <atomic>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

#include "connector/EdiusHost.h"
#include "connector/GeneratorImporterSetup.h"
#include "connector/tests/FakeVyrRender.h"
#include "platform/tests/FilesTestSupport.h"

namespace kwtest {

// Host objects alive; every test ends with 0.
extern std::atomic<int> g_nLiveHostObjects;

template <class I>
class CHostObject : public I {
public:
    CHostObject() { ++g_nLiveHostObjects; }
    virtual ~CHostObject() { --g_nLiveHostObjects; }
    edius::HRESULT QueryInterface(const GUID& riid, void** pp) override
    {
        if (pp == nullptr) return edius::E_POINTER;
        if (edius::IsEqualGUID(riid, edius::IID_IUnknown)) {
            *pp = static_cast<I*>(this);
            this->AddRef();
            return edius::S_OK;
        }
        *pp = nullptr;
        return edius::E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++m_nRefs; }
    uint32_t Release() override
    {
        const uint32_t n = --m_nRefs;
        if (n == 0) delete this;
        return n;
    }
    uint32_t Refs() const { return m_nRefs; }

private:
    std::atomic<uint32_t> m_nRefs{1};
};

struct CVideoFormat {
    int32_t nWidth = 1920, nHeight = 1080;
    int32_t nAspectNum = 1, nAspectDen = 1;
    int32_t nRateNum = 30000, nRateDen = 1001;
    int32_t nFieldOrder = 2;
    int32_t nDepth = 0;
    uint32_t nCompression = 0;
    int64_t nTotalFrames = 0;
    std::u16string strFormat;
    edius::HRESULT hrFailSet = edius::S_OK;  // what every setter answers
};

class CTestVideoInfo : public CHostObject<edius::ICtsVideoInfo> {
public:
    explicit CTestVideoInfo(const CVideoFormat& f = {}) : m(f) {}
    edius::HRESULT GetFrameSize(int32_t* w, int32_t* h) override { *w = m.nWidth; *h = m.nHeight; return 0; }
    edius::HRESULT GetPixelAspect(int32_t* n, int32_t* d) override { *n = m.nAspectNum; *d = m.nAspectDen; return 0; }
    edius::HRESULT GetFrameRate(int32_t* n, int32_t* d) override { *n = m.nRateNum; *d = m.nRateDen; return 0; }
    int32_t GetFieldOrder() override { return m.nFieldOrder; }
    edius::HRESULT SetPixelDepth(int32_t n) override { m.nDepth = n; return m.hrFailSet; }
    edius::HRESULT SetFrameSize(int32_t w, int32_t h) override { m.nWidth = w; m.nHeight = h; return m.hrFailSet; }
    edius::HRESULT SetPixelAspect(int32_t n, int32_t d) override
    {
        m.nAspectNum = n;
        m.nAspectDen = d;
        return m.hrFailSet;
    }
    edius::HRESULT SetVideoFormat(const char16_t* p) override { m.strFormat = p; return m.hrFailSet; }
    edius::HRESULT SetCompression(uint32_t n) override { m.nCompression = n; return m.hrFailSet; }
    edius::HRESULT SetTotalFrames(int64_t n) override { m.nTotalFrames = n; return m.hrFailSet; }
    CVideoFormat m;
};

// A picture with its own row pitches (wider than its rows) and a 16-bit
// alpha plane; its colour rows hold 3 bytes a pixel for 'BGR3' and 2 (Y
// and Cb or Cr) for the host's YCbCr.
class CTestPix : public CHostObject<edius::ICtsPix> {
public:
    CTestPix(CTestVideoInfo* pInfo, bool bAlpha);
    ~CTestPix() override;
    edius::HRESULT GetFrameSize(int32_t* w, int32_t* h) override { *w = m_nWidth; *h = m_nHeight; return 0; }
    int32_t GetRowBytes() override { return m_nPitch; }
    int32_t GetAlphaRowBytes() override { return m_nAlphaPitch; }
    int32_t GetHeight() override { return m_nHeight; }
    int32_t GetWidth() override { return m_nWidth; }
    void* GetBuffer() override { return m_colour.data(); }
    uint16_t* GetAlphaBuffer() override { return m_alpha.empty() ? nullptr : m_alpha.data(); }
    edius::HRESULT GetVideoInfo(edius::ICtsVideoInfo** pp) override
    {
        m_pInfo->AddRef();
        *pp = m_pInfo;
        return 0;
    }
    uint16_t Alpha(int x, int y) const { return m_alpha[static_cast<size_t>(y) * m_nAlphaPitch / 2 + x]; }
    const uint8_t* Row(int y) const { return m_colour.data() + static_cast<size_t>(y) * m_nPitch; }

    CTestVideoInfo* m_pInfo;
    int32_t m_nWidth, m_nHeight, m_nPitch, m_nAlphaPitch;
    std::vector<uint8_t> m_colour;
    std::vector<uint16_t> m_alpha;
};

struct CConversion {
    int32_t nSourceKind, nSourceA;
    int64_t nSourceB;
    bool bFlag;
    int32_t nTargetKind, nTargetA;
    int64_t nTargetB;
    uint32_t nSourceCompression;
    int32_t nSourceDepth;
    // For YCbCr to RGB the compression, depth and rows are the target's.
    std::vector<uint8_t> bgr;  // the source's rows, 3 bytes a pixel, without padding
    const edius::ICtsPix* pTarget = nullptr;
};

class CTestConverter : public CHostObject<edius::ICtsCorePixColorSpaceConverter> {
public:
    // pLock guards the log when conversions run on several threads.
    explicit CTestConverter(std::vector<CConversion>* pLog, std::mutex* pLock = nullptr,
                            edius::HRESULT hrToRgb = edius::S_OK)
        : m_pLog(pLog), m_pLock(pLock), m_hrToRgb(hrToRgb)
    {
    }
    edius::HRESULT Convert_RGB_to_YCbCr_Frame(edius::ICtsPix* pSource, int32_t a, int32_t b, int64_t c, bool d,
                                              edius::ICtsPix* pTarget, int32_t e, int32_t f, int64_t g) override;
    // The target's 'BGR3' pixel (x, y) gets (Y, C, y): each row differs
    // from the next, so a picture read back upside down shows.
    edius::HRESULT Convert_YCbCr_to_RGB_Frame(edius::ICtsPix* pSource, int32_t a, int32_t b, int64_t c, bool d,
                                              edius::ICtsPix* pTarget, int32_t e, int32_t f, int64_t g) override;
    std::vector<CConversion>* m_pLog;
    std::mutex* m_pLock;
    edius::HRESULT m_hrToRgb;
};

class CTestSettingSuite : public CHostObject<edius::ICtsPlugInSequenceSettingSuite> {
public:
    ~CTestSettingSuite() override
    {
        for (CTestVideoInfo* p : made) p->Release();
    }
    edius::HRESULT GetOutputFormat(edius::ICtsVideoInfo** pp, int32_t) override
    {
        const int nCall = ++nOutputCalls;
        if (hrOutput < 0 && nCall >= nFailFromCall) return hrOutput;
        auto* p = new CTestVideoInfo(project);
        if (bKeepMade) {
            p->AddRef();
            made.push_back(p);
        }
        *pp = p;
        return 0;
    }
    const char16_t* GetProjectFileName() override { return bNoProjectText ? nullptr : strProjectFile.c_str(); }
    CVideoFormat project;
    std::u16string strProjectFile;
    bool bNoProjectText = false;  // answers null instead of the text
    edius::HRESULT hrOutput = edius::S_OK;
    std::atomic<int> nOutputCalls{0};
    int nFailFromCall = 0;  // hrOutput answers this call and every later one
    bool bKeepMade = false;             // on one thread only
    std::vector<CTestVideoInfo*> made;  // each with a reference of the suite's
};

class CTestSequenceSuite : public CHostObject<edius::ICtsPlugInSequenceSuite> {
public:
    ~CTestSequenceSuite() override
    {
        for (auto& [nPos, pPix] : pictures) pPix->Release();
    }
    // The sequence's picture at nPos, with a reference for the caller.
    edius::HRESULT GetPicture(edius::IKwUnknown*, int64_t nPos, edius::ICtsPix** pp) override
    {
        positions.push_back(nPos);
        *pp = nullptr;
        for (auto& [n, pPix] : pictures)
            if (n == nPos) {
                pPix->AddRef();
                *pp = pPix;
                return edius::S_OK;
            }
        return edius::E_FAIL;
    }
    int64_t GetLength() override { return nLength; }
    edius::HRESULT CheckFileName(const char16_t* p) override
    {
        names.emplace_back(p);
        return hrCheckName;
    }
    int64_t nLength = 300;
    std::vector<std::pair<int64_t, edius::ICtsPix*>> pictures;  // each holds one reference
    std::vector<int64_t> positions;
    std::vector<std::u16string> names;
    edius::HRESULT hrCheckName = edius::S_OK;
};

struct CNotifyRegistration {
    uint32_t nType;
    edius::IKwUnknown* pRenderer;
    edius::CtsPiNotifyCallback pfn;
    void* pContext;
};

class CTestNotifierSuite : public CHostObject<edius::ICtsPlugInNotifierSuite> {
public:
    edius::HRESULT ChangeParameter(uint64_t nId, edius::IKwUnknown*) override
    {
        changed.push_back(nId);
        return 0;
    }
    edius::HRESULT CloseSetup(edius::IKwUnknown*, int32_t nOk) override
    {
        closes.push_back(nOk);
        return 0;
    }
    edius::HRESULT RegisterToNotifyCallback(uint32_t nType, edius::IKwUnknown* pRenderer, uint64_t,
                                            edius::CtsPiNotifyCallback pfn, void* pContext) override
    {
        registered.push_back({nType, pRenderer, pfn, pContext});
        return 0;
    }
    edius::HRESULT UnRegisterToNotifyCallback(uint32_t nType, edius::IKwUnknown* pRenderer, uint64_t,
                                              edius::CtsPiNotifyCallback pfn, void* pContext) override
    {
        for (auto it = registered.begin(); it != registered.end(); ++it)
            if (it->nType == nType && it->pRenderer == pRenderer && it->pfn == pfn && it->pContext == pContext) {
                registered.erase(it);
                return 0;
            }
        return edius::E_INVALIDARG;
    }
    // Calls every callback registered for nType, as the host does.
    void Notify(uint32_t nType, void* pParam)
    {
        const auto copy = registered;
        for (const auto& r : copy)
            if (r.nType == nType) r.pfn(nType, pParam, r.pContext);
    }
    std::vector<uint64_t> changed;
    std::vector<int32_t> closes;
    std::vector<CNotifyRegistration> registered;
};

class CTestPixCopySuite : public CHostObject<edius::ICtsPlugInPixCopySuite> {};

class CTestPlaybackSuite : public CHostObject<edius::ICtsPlugInPlaybackControlSuite> {
public:
    int64_t GetCurrentPosition(int32_t) override { return nPosition; }
    int64_t nPosition = 0;
};

class CTestRegistrationSuite : public CHostObject<edius::ICtsPlugInRegistrationSuite> {
public:
    ~CTestRegistrationSuite() override
    {
        if (pKept) pKept->Release();
    }
    edius::HRESULT Register(edius::IKwUnknown* p) override
    {
        ++nRegistered;
        if (p && bKeep && !pKept) {
            p->AddRef();
            pKept = p;
        }
        return p ? hrRegister : edius::E_POINTER;
    }
    int nRegistered = 0;
    edius::HRESULT hrRegister = edius::S_OK;
    bool bKeep = false;                  // hold the first registered interface, as the host does
    edius::IKwUnknown* pKept = nullptr;  // with a reference
};

// Op 1 answers the memory's address, as the host does; a host short of
// memory answers null from op 1 or from op 4. kHighAddress places the
// memory (one page at most) where the low 32 bits of its address read as a
// negative number, as a host's heap may.
class CTestMemory : public CHostObject<edius::ICtsMemory> {
public:
    enum EAnswer { kGives, kNoMemory, kNoData, kHighAddress };
    explicit CTestMemory(EAnswer eAnswer = kGives) : m_eAnswer(eAnswer) {}
    ~CTestMemory() override;
    void* Allocate(uint32_t n, uint32_t) override;
    void* GetData() override { return m_eAnswer == kNoData ? nullptr : m_pData; }
    EAnswer m_eAnswer;
    std::vector<uint8_t> m_data;
    uint8_t* m_pData = nullptr;
    void* m_pReserved = nullptr;  // kHighAddress: the address range the page lies in
};

class CTestFactory : public CHostObject<edius::ICtsPlugInServiceFactory> {
public:
    edius::HRESULT CreateSuite(edius::IKwUnknown* pRenderer, uint64_t nInstance, const GUID& suite,
                               void** pp) override;
    edius::HRESULT CreateMemory(edius::ICtsMemory** pp) override
    {
        *pp = new CTestMemory(eMemory);
        return 0;
    }
    edius::HRESULT CreateVideoInfo(edius::ICtsVideoInfo** pp) override
    {
        if (hrCreateVideoInfo < 0) return hrCreateVideoInfo;
        *pp = new CTestVideoInfo;
        return 0;
    }
    edius::HRESULT CreatePix(edius::ICtsVideoInfo* pInfo, int32_t nFlag, edius::ICtsPix** pp) override;

    // How often the suite was asked for.
    int Asked(const GUID& suite);

    std::mutex m_cs;  // guards the logs: requests come from several threads
    std::vector<GUID> suitesAsked;
    std::vector<CConversion> conversions;
    std::vector<int32_t> pixFlags;  // the second argument of each CreatePix
    CTestMemory::EAnswer eMemory = CTestMemory::kGives;
    // Kept by the test, when set: handed out with a reference each time.
    CTestRegistrationSuite* pRegistration = nullptr;
    CTestNotifierSuite* pNotifier = nullptr;
    CTestSettingSuite* pSetting = nullptr;
    CTestSequenceSuite* pSequence = nullptr;
    CTestPlaybackSuite* pPlayback = nullptr;
    std::vector<GUID> refused;  // suites answered E_FAIL
    edius::HRESULT hrConvertToRgb = edius::S_OK;
    bool bRefuseRegistration = false;
    edius::HRESULT hrCreateVideoInfo = edius::S_OK;
    edius::HRESULT hrNotifier = edius::S_OK;
};

// The importer as its setup reaches it through IID_ImporterObject: its
// file name and its parameter.
class CTestImporterObject : public CHostObject<OVRINCaptoConnector::IGeneratorImporterObject> {
public:
    edius::HRESULT QueryInterface(const GUID& riid, void** pp) override
    {
        if (pp && edius::IsEqualGUID(riid, edius::IID_ImporterObject)) {
            AddRef();
            *pp = static_cast<OVRINCaptoConnector::IGeneratorImporterObject*>(this);
            return edius::S_OK;
        }
        return CHostObject::QueryInterface(riid, pp);
    }
    std::u16string GetFileName() override { return strFile; }
    OVRINCaptoConnector::CGeneratorImporterParameter* GetParameter() override { return &parameter; }
    std::u16string strFile = u"C:\\Captions\\clip.qvo";
    OVRINCaptoConnector::CGeneratorImporterParameter parameter{0x10005};
};

// The real render library, or a fake one, at the fixed install folder.
class CConnectorTest : public CTempRootTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The folder that drive C stands for.
    std::string DriveC() const { return Root() + "/c"; }
    std::string InstallFolder() const { return DriveC() + "/Program Files/OVRIN/VyrRender64"; }
    void InstallFake(const char* pszBuiltPath);
    // Drive C's install folder is the build's program folder.
    void InstallReal();
    CFakeVyrState* Fake();
    // The lines the fake library's WriteLog got, in UTF-8, emptied.
    std::vector<std::string> TakeFakeLines();

    void* m_hFake = nullptr;
};

extern const char* const g_pszFakeNoCopy;
extern const char* const g_pszFakeChanged;
extern const char* const g_pszBinDir;
extern const char* const g_pszConnectorPath;

// The module lock count inside a loaded plug-in file, read where its
// symbol table places the module object (the file exports only its two
// entries).
long PlugInModuleCount(void* hPlugIn, const char* pszPath);

std::string Narrow(const std::u16string& s);
// The line without its "[ERROR:unit:line]" position, for comparing.
std::string WithoutPosition(const std::string& s);

}  // namespace kwtest
