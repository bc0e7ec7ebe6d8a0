#pragma once
// A movie back-end that opens nothing and delivers no frames, for tests
// that only tell the back-ends of a channel apart: the stream services
// ask it and get nowhere.

#include "scene3d/Lumora3DCommon/movie/MovieTexInterface.h"

namespace lm3dtest {

class CSilentMovie final : public CMovieTexInterface {
public:
    int Open(const char16_t*) override { return 0; }
    void* GetFrame(int) override { return nullptr; }
    int Close() override { return 0; }
    int GetFrameCount() override { return 0; }
    int GetWidth() override { return 0; }
    int GetHeight() override { return 0; }
    int IsOpened() override { return 0; }
    int GetFps() override { return 0; }
};

} // namespace lm3dtest
