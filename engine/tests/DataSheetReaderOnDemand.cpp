// The data-reader library's two exports for the engine's tests, which call
// them beside the engine: handed on to the library the engine loads on
// first use, so that the test program does not link the library and its
// thirty system libraries for the few tests that read a file.

#include "datareaders/DataSheetReader.h"
#include "engine/scenestore/Autotext.h"

extern "C" OVRIN::plumo_extension::DataSheetReader* createDataSheetReader(const char16_t* path)
{
    return CAutotext::CreateLibraryReader(path);
}

extern "C" void releaseDataSheetReader(OVRIN::plumo_extension::DataSheetReader* reader)
{
    CAutotext::ReleaseLibraryReader(reader);
}
