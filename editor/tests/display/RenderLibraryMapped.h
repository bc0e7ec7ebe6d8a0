#pragma once
// Whether a program the display tests started has loaded the render
// library, which it looks for by name beside itself: the 3D work then takes
// the library's road and not the one the program falls back on without it.

#include <fstream>
#include <string>

#include "platform/WinTypes.h"

inline bool HasRenderLibrary(DWORD dwPid)
{
    std::ifstream in("/proc/" + std::to_string(dwPid) + "/maps");
    for (std::string strLine; std::getline(in, strLine);)
        if (strLine.find("libLumora3DRender.so") != std::string::npos) return true;
    return false;
}
