// A filter plug-in for the tests: the entry point the host binds, doing
// nothing.
#include <cstdint>

extern "C" void PluginMain(int16_t, void*, intptr_t*, int16_t* pResult)
{
    if (pResult != nullptr) *pResult = 0;
}
