#pragma once
// The importer: one class answering the host as the plug-in's description
// (the info object Startup registers) and as every clip made from it (an
// instance, made by CreateInstance). An instance owns one caption file,
// the host's description of its video and at most one setup; it makes
// new captions beside the host's project, reopens existing ones, answers
// the host's file operations and starts frame imports.
//
// Calls come from several host threads. The importer's lock serialises
// new-file creation, the opening of a file and the video-info refresh;
// the file operations take no lock; the setup operations run on the
// host's window thread.

#include <cstdint>
#include <memory>
#include <string>

#include "connector/EdiusPlugIn.h"
#include "connector/GeneratorImporterSetup.h"
#include "connector/KwComObject.h"
#include "connector/QvoFile.h"
#include "platform/CriticalSection.h"

namespace OVRINCaptoConnector {

class CRenderContextPlugin;

class CGeneratorImporter : public edius::ICtsPlugInImporterInfo,
                           public edius::ICtsPlugInImporter,
                           public edius::ICtsPlugInVideoImporter,
                           public edius::ICtsPlugInImporterFileOperation,
                           public IGeneratorImporterObject {
public:
    CGeneratorImporter() = default;
    CGeneratorImporter(const CGeneratorImporter&) = delete;
    CGeneratorImporter& operator=(const CGeneratorImporter&) = delete;

    // The info object of Startup: keeps pHost as its service factory and
    // hands *ppImporter one reference.
    static edius::HRESULT CreateInfoObject(edius::ICtsPlugInServiceFactory* pHost, edius::IKwUnknown** ppImporter);
    // The host's callback: the unload notice lets the render library go.
    static edius::HRESULT FnPlugInCallback(uint32_t nType, void* pParam, void* pContext);

    edius::HRESULT InternalQueryInterface(const GUID& riid, void** ppObject);

    // Info interface.
    int32_t GetKind() override { return 64; }
    const char16_t* GetIdentification() override;
    const char16_t* GetDisplayName() override;
    const char16_t* GetCategoryText() override;
    const char16_t* GetTitleText() override;
    const char16_t* GetVendorText() override;
    int32_t GetVersion() override { return 0x20000; }
    edius::HRESULT GetReserved(uintptr_t* pnValue) override;
    int32_t GetClassNumber() override { return 47141; }
    edius::HRESULT CreateInstance(edius::IKwUnknown* pSource, uint64_t nIdentifier,
                                  edius::IKwUnknown** ppRender) override;
    const char16_t* GetFileExtension(int32_t nFlag) override;
    const char16_t* GetFileFilter(int32_t nFlag) override;
    edius::HRESULT Info13() override { return edius::S_OK; }
    int32_t Info14() override { return 1; }

    // Renderer interface.
    edius::HRESULT CreateSetup(HWND hParent) override;
    edius::HRESULT ShowSetup(int32_t nShow) override;
    edius::HRESULT DestroySetup() override;
    edius::HRESULT ApplySetup() override;
    edius::HRESULT Renderer5() override { return edius::E_FAIL; }
    int32_t Renderer6() override { return 0x5000; }
    int32_t IsSetupHidden() override;
    edius::HRESULT OpenFile(const char16_t* pszPath) override;
    edius::HRESULT NewFile() override;
    const char16_t* GetFilePath() override;
    edius::HRESULT Importer11() override { return edius::S_OK; }
    edius::HRESULT Importer12() override { return edius::S_OK; }
    edius::HRESULT Importer13() override { return edius::S_OK; }
    edius::HRESULT Importer14() override { return edius::E_FAIL; }

    // Video importer.
    int32_t VideoImporter1() override { return 1; }
    edius::HRESULT GetVideoInfo(int32_t nStream, edius::ICtsVideoInfo** ppVideoInfo) override;
    edius::CtsRect GetFrameRect(int32_t nStream) override;
    edius::HRESULT ImportVideoBegin(int32_t nStream, int64_t nReserved2, int64_t nReserved3, int64_t nReserved4,
                                    int32_t nLength, void** ppvImportContext) override;
    edius::HRESULT ImportVideo(int32_t nStream, int64_t nReserved2, int64_t nReserved3, int64_t nReserved4,
                               int32_t nFrame, uint32_t nFlags, void** ppvImportContext, int64_t nReserved8,
                               edius::ICtsPlugInAsyncPix** ppAsync) override;
    edius::HRESULT ImportVideoEnd(int32_t nStream, void** ppvImportContext) override;

    // File operations.
    edius::HRESULT FileOperation1() override { return edius::S_OK; }
    int64_t FileOperation2() override { return -1; }
    int64_t FileOperation3() override { return -1; }
    edius::HRESULT FileOperation4() override { return edius::E_NOTIMPL; }
    edius::HRESULT FileOperation5() override { return edius::S_OK; }
    int32_t FileOperation6() override { return 3; }
    const char16_t* FileOperation7() override { return u""; }
    edius::HRESULT CopyFile(const char16_t* pszDestination, int64_t nReserved2,
                            edius::CtsCopyProgressCallback pfnProgress, void* pContext,
                            char16_t** ppszResult) override;
    edius::HRESULT FileOperation9() override { return edius::E_FAIL; }
    edius::HRESULT FileOperation10() override { return edius::E_NOTIMPL; }
    edius::HRESULT FileOperation11() override { return edius::E_FAIL; }
    edius::HRESULT FileOperation12() override { return edius::S_OK; }
    const char16_t* FileOperation13() override { return u""; }
    edius::HRESULT FileOperation14() override { return edius::E_NOTIMPL; }
    edius::HRESULT GetFileStamp(edius::ICtsMemory** ppStamp) override;
    edius::HRESULT CheckFileStamp(edius::ICtsMemory* pStamp) override;
    edius::HRESULT FileOperation17() override { return edius::E_NOTIMPL; }

    // The importer as its setup sees it.
    std::u16string GetFileName() override;
    CGeneratorImporterParameter* GetParameter() override { return &m_parameter; }

    // Its own operations after the interfaces'.
    virtual ~CGeneratorImporter();
    virtual edius::HRESULT LoadParameter(edius::IKwUnknown* pSource);
    virtual edius::HRESULT DefaultParameter();

private:
    edius::HRESULT BaseCreateInstance(edius::IKwUnknown* pSource, uint64_t nIdentifier, edius::IKwUnknown** ppRender,
                                      CGeneratorImporter** ppNew);
    edius::HRESULT RegisterCallback();
    edius::HRESULT UnregisterCallback();
    // The host's notifier suite for the callbacks; a failure is logged
    // under pszOp and answered.
    edius::HRESULT OpenNotifier(const char* pszOp, CKwComPtr<edius::ICtsPlugInNotifierSuite>& notifier);
    edius::HRESULT CreateVideoFile();
    edius::HRESULT OpenAndReadVideoInfo(bool bOpen);
    edius::IKwUnknown* Renderer() { return static_cast<edius::ICtsPlugInImporter*>(this); }

    int32_t m_nInstance = 0;
    CKwComPtr<edius::ICtsPlugInServiceFactory> m_pIPlugInServiceFactory;
    uint64_t m_nIdentifier = 0;
    CGeneratorImporterParameter m_parameter;
    std::unique_ptr<IGeneratorImporterSetup> m_pSetup;
    CCriticalSection m_cs;
    CKwComPtr<edius::ICtsVideoInfo> m_pIVideoInfo;
    CQvoFile m_QvoFile;
    std::u16string m_szFileName;
};

using CGeneratorImporterObject = CKwComObject<CGeneratorImporter>;

}  // namespace OVRINCaptoConnector
