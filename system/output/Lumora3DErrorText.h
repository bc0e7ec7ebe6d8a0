#pragma once
// One entry of a 3D library's error list as the output logs write it.

#include <string>

class CErrorMessenger;

// "type=%d no=%d func=%s path=%s msg=%s"; the three texts are read into
// 1024-character buffers.
std::u16string KwLumora3DErrorText(CErrorMessenger* pRecorder, int nIndex);
