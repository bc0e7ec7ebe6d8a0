#pragma once
// The GL error ring: after their GL work the 3D libraries ask GL for an
// error and keep every non-zero code in a ring of recent codes, so an
// outside caller can later ask whether, and how often, GL errors happened.
// A descriptor names the ring's memory; each library has one, pointing at
// its own static ring at load, and the render library hands its ring to
// Lumora3DCommon when it loads, so both fill one ring.
//
// The counter and the codes are touched atomically, so threads recording
// at once never race; codes of two threads may still land in either order.

#include <mutex>

struct LM3D_GLERROR_LIST {
    int nCapacity;
    int* pCounter;                      // codes recorded since the last clear
    unsigned* pCodes;                   // nCapacity codes
    int* pLast;                         // the code the last record overwrote
};

class CGlErrorRing {
public:
    CGlErrorRing(int nCapacity, int* pCounter, unsigned* pCodes, int* pLast);

    void SetList(int nCapacity, int* pCounter, unsigned* pCodes, int* pLast);
    // Only the code array and its capacity; the counter and last stay.
    void SetCodes(unsigned* pCodes, int nCapacity);
    LM3D_GLERROR_LIST GetList();

    void Record(unsigned nCode);
    // Undoes the latest Record: the counter steps back and its slot gets
    // the code that Record overwrote. Only for an error the recorder
    // itself answered, right after it was recorded.
    void TakeBack();
    void Init();
    int Check(int nCode);
    // The code at (i + counter * (counter / capacity)) mod capacity, in
    // 64-bit unsigned arithmetic: always a slot of the ring, for any i.
    int GetAt(int i);
    int GetCount();
    int GetRealCount();

private:
    std::mutex m_cs;                    // the descriptor only
    LM3D_GLERROR_LIST m_list;
};

// Lumora3DCommon's ring, and one GL check into it: reads glGetError once
// and records a non-zero code. Callers hold a current GL context.
CGlErrorRing& Lm3dGlErrorRing();
void RecordGlError();

extern "C" {
void OpenGL_SetGlErrorList(int nCapacity, int* pCounter, unsigned* pCodes, int* pLast);
void OpenGL_InitGlError();
int OpenGL_CheckGlError(int nCode);
int OpenGL_GetGlErrorList(int i);
int OpenGL_GetGlErrorCount();
int OpenGL_GetGlErrorRealCount();
}
