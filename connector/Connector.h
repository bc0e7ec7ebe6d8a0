#pragma once
// The plug-in's entry: the process-wide objects made when the library is
// loaded, and the two functions the host calls (exported by
// OVRINCaptoConnector.tpi under the names Startup and Shutdown).

#include <atomic>

#include "connector/EdiusHost.h"

namespace OVRINCaptoConnector {

// The plug-in's module: every importer and frame object holds one lock
// count on it while it lives.
class CImporterModule {
public:
    long Lock() { return ++m_nLockCount; }
    long Unlock() { return --m_nLockCount; }
    long GetLockCount() const { return m_nLockCount.load(); }

private:
    std::atomic<long> m_nLockCount{0};
};

CImporterModule& ImporterModule();

// The plug-in's identification text for the host.
extern const char16_t* const g_pszDescription;

// Makes the importer object registered with the host: the object keeps
// pHost as its service factory with a counted reference, and *ppImporter
// gets one reference for the caller.
using ImporterCreator = edius::HRESULT (*)(edius::ICtsPlugInServiceFactory* pHost, edius::IKwUnknown** ppImporter);
// The importer's maker; until one is set, no importer is made and Startup
// answers 0 after binding the render library.
void SetImporterCreator(ImporterCreator pfnCreate);

int Startup(edius::ICtsPlugInServiceFactory* pHost);
int Shutdown();

}  // namespace OVRINCaptoConnector
