// Lumora3DModelImport FILE FORMAT CONVERT [check]: reads one model file for the 3D
// library in a process of its own and writes the binary dump of its scene
// to standard output (see CLm3dModelScene::ImportFileContained). Exit code
// 0 when the dump is written.

#include <cstdlib>

#include "scene3d/Lumora3DCommon/import/ModelScene.h"

int main(int argc, char** argv)
{
    // A fifth argument "check": only whether the file imports.
    if (argc != 4 && argc != 5) return 1;
    return Lm3dModelImportMain(argv[1], std::atoi(argv[2]), argv[3][0] == '1', argc == 5 ? -1 : 1);
}
