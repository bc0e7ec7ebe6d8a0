#pragma once
// CPlumo3D_Common: the logged face of one scene object of the 3D library.
// Every operation writes its call to the log, hands its arguments unchanged
// to one scene-object operation, writes the result, and returns that result
// unchanged; the operations are listed, with their log texts, in
// Plumo3DCommonOps.inc. Beyond the log the wrapper adds only its way of
// loading a scene file (Load3DScene reads the file itself and hands the
// scene object a memory image), and its lines never read caller memory
// that nobody wrote: the bounding box the scene object leaves alone is set
// to 0 first, and caller buffers are read no further than their size.
//
// A new wrapper is at log level 0 and writes nothing until its owner
// calls SetLog.

#include <cstdint>

#include "platform/WinTypes.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/output/Plumo3DWrapper.h"

namespace ovrin::plumo {

class CPlumo3D_Common : public CPlumo3DWrapper {
public:
    // The scene object is the caller's and must outlive the wrapper; each
    // new wrapper takes the next instance number of the process.
    explicit CPlumo3D_Common(CLumora3DCommon* pCommon);
    // A copy logs under its source's name and number.
    CPlumo3D_Common(const CPlumo3D_Common& other) = default;
    CPlumo3D_Common& operator=(const CPlumo3D_Common& other) = default;
    ~CPlumo3D_Common() override;

    CLumora3DCommon* GetClass() const { return m_pCommon; }
    // For callers whose wrapper may be missing: null for a null wrapper.
    static CLumora3DCommon* GetClass(const CPlumo3D_Common* pWrapper)
    {
        return pWrapper ? pWrapper->m_pCommon : nullptr;
    }

    // Reads the whole file and hands it to the scene object as one memory
    // image; 0 without calling the scene object when the file is missing,
    // empty, unreadable or 4 GiB or more.
    int Load3DScene(const char16_t* pszPath);

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) R NAME PARAMS;
#define P3D_PASS(R, NAME, PARAMS, CALL) R NAME PARAMS;
#include "system/output/Plumo3DCommonOps.inc"
#undef P3D_OP
#undef P3D_PASS

private:
    // The file's bytes in one heap block, or null.
    static uint8_t* LoadFileToMem(const char16_t* pszPath, UINT& nLength);
    static void FreeMem(uint8_t* p);

    CLumora3DCommon* m_pCommon;
};

} // namespace ovrin::plumo
