#pragma once
// CMovieTexInterface: a movie file as a numbered sequence of 32-bit frames
// (B, G, R, A), for the movie textures of the scene. Owners destroy the
// concrete back-end directly, so the destructor is neither virtual nor
// public.

class CMovieTexInterface {
public:
    // 1 opened, 0 failed.
    virtual int Open(const char16_t* pszPath) = 0;
    // width x height x 4 bytes valid until the next call on this back-end,
    // or null.
    virtual void* GetFrame(int nFrame) = 0;
    virtual int Close() = 0;
    virtual int GetFrameCount() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int IsOpened() = 0;
    // Frames per second as a whole number.
    virtual int GetFps() = 0;

protected:
    ~CMovieTexInterface() = default;
};
