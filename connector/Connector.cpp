/*
 * Starts the plug-in for the host: Startup gets the registration suite, binds the render library,
 * has the stored creator make an importer and registers that importer's info interface. It answers
 * 1 only when the registration succeeds, otherwise 0. SetImporterCreator must run before Startup,
 * or there is nothing to register.
 */
#include "connector/Connector.h"

#include "connector/ConnectorLog.h"
#include "connector/GeneratorImporterDialog.h"
#include "connector/QvoFile.h"

namespace OVRINCaptoConnector {

using namespace edius;

const char16_t* const g_pszDescription = u"ISP Ovrin Products Generator Importer Plugin. Capto Board2";

namespace {

std::atomic<ImporterCreator> s_pfnCreateImporter{nullptr};

}  // namespace

CImporterModule& ImporterModule()
{
    static CImporterModule s_module;
    return s_module;
}

void SetImporterCreator(ImporterCreator pfnCreate) { s_pfnCreateImporter = pfnCreate; }

int Startup(ICtsPlugInServiceFactory* pHost)
{
    static const char* const pszOp = "Startup";
    if (pHost == nullptr) return 0;
    RegisterGeneratorImporterDialog();
    ICtsPlugInRegistrationSuite* pSuite = nullptr;
    const HRESULT hrSuite = pHost->CreateSuite(nullptr, 0, SUITE_PlugInRegistration, reinterpret_cast<void**>(&pSuite));
    if (FAILED(hrSuite) || pSuite == nullptr) {
        // A failed call may still have filled the pointer, so that reference is dropped too.
        if (pSuite) pSuite->Release();
        return 0;
    }
    if (!CQvoFile::Initialize()) {
        pSuite->Release();
        return 0;
    }
    LogInfo(pszOp, "called.(After CQvoFile::Initialize() called.)");

    int nResult = 0;
    IKwUnknown* pImporter = nullptr;
    const ImporterCreator pfnCreate = s_pfnCreateImporter.load();
    if (pfnCreate != nullptr && SUCCEEDED(pfnCreate(pHost, &pImporter)) && pImporter != nullptr) {
        IKwUnknown* pInfo = nullptr;
        if (SUCCEEDED(pImporter->QueryInterface(IID_ImporterInfo, reinterpret_cast<void**>(&pInfo))) && pInfo) {
            nResult = SUCCEEDED(pSuite->Register(pInfo)) ? 1 : 0;
            // Both references are given back whatever Register answered, so an importer that is to
            // live on needs a reference held elsewhere.
            pInfo->Release();
        }
        pImporter->Release();
    }
    LogInfo(pszOp, "completed. End = %d.", nResult);
    pSuite->Release();
    return nResult;
}

int Shutdown() { return 1; }

}  // namespace OVRINCaptoConnector
