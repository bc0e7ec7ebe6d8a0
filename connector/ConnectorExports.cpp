// The two functions the host finds by name in OVRINCaptoConnector.tpi.
// No exception leaves them: a failure is the defined 0.

#include "connector/Connector.h"
#include "connector/GeneratorImporter.h"

extern "C" __attribute__((visibility("default"))) int Startup(edius::ICtsPlugInServiceFactory* pHost)
{
    try {
        OVRINCaptoConnector::SetImporterCreator(&OVRINCaptoConnector::CGeneratorImporter::CreateInfoObject);
        return OVRINCaptoConnector::Startup(pHost);
    } catch (...) {
        return 0;
    }
}

extern "C" __attribute__((visibility("default"))) int Shutdown()
{
    return OVRINCaptoConnector::Shutdown();
}
