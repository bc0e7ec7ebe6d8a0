#include "system/output/Plumo3DCommon.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "platform/File.h"
#include "platform/Format.h"
#include "platform/MemFile.h"
#include "system/base/VyrFiles.h"
#include "system/output/Plumo3DLogText.h"
#include "system/output/Plumo3DWrapperOps.h"

namespace ovrin::plumo {

namespace {

std::atomic<int> s_nInstances{0};

} // namespace

using namespace wrapper_ops;

CPlumo3D_Common::CPlumo3D_Common(CLumora3DCommon* pCommon)
    : CPlumo3DWrapper(u"CPlumo3D_Common"), m_pCommon(pCommon)
{
    SetLogName(Fmt(u"CPlumo3D_Common(%d)", ++s_nInstances));
}

CPlumo3D_Common::~CPlumo3D_Common() = default;

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) \
    P3D_DEFINE_OP(CPlumo3D_Common, m_pCommon, R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL)
#define P3D_PASS(R, NAME, PARAMS, CALL) P3D_DEFINE_PASS(CPlumo3D_Common, m_pCommon, R, NAME, PARAMS, CALL)
#include "system/output/Plumo3DCommonOps.inc"
#undef P3D_OP
#undef P3D_PASS

int CPlumo3D_Common::Load3DScene(const char16_t* pszPath)
{
    const auto entry = [&]() -> CString { return Fmt(u"Load3DScene(%s)", pszPath); };
    return Forward<int>(
        EFail::NotOne, entry,
        [&] {
            UINT nLength = 0;
            uint8_t* pImage = LoadFileToMem(pszPath, nLength);
            if (!pImage) return 0;
            int nResult = 0;
            {
                CMemFile file;
                file.Attach(pImage, nLength);
                nResult = m_pCommon->Load3DSceneFromMemFile(&file);
                file.Detach();
            }
            FreeMem(pImage);
            return nResult;
        },
        [&](int r) -> CString { return P3D_BOOL; });
}

uint8_t* CPlumo3D_Common::LoadFileToMem(const char16_t* pszPath, UINT& nLength)
{
    nLength = 0;
    if (!CVyrFiles::FileStat(pszPath)) return nullptr;
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, pszPath)) return nullptr;
    ULONGLONG nSize = 0;
    try {
        nSize = file.GetLength();
    } catch (CFileException* e) {
        e->Delete();
    }
    // One 32-bit read takes the whole file or the load fails, before any
    // memory is taken for it.
    if (nSize == 0 || nSize > std::numeric_limits<UINT>::max()) {
        CVyrFiles::FileClose(&file);
        return nullptr;
    }
    auto* p = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(nSize)));
    if (!p) {
        CVyrFiles::FileClose(&file);
        return nullptr;
    }
    const UINT nRead = CVyrFiles::FileRead(&file, p, static_cast<UINT>(nSize));
    CVyrFiles::FileClose(&file);
    if (nRead != nSize) {
        FreeMem(p);
        return nullptr;
    }
    nLength = nRead;
    return p;
}

void CPlumo3D_Common::FreeMem(uint8_t* p) { std::free(p); }

} // namespace ovrin::plumo
