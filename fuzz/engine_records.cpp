// The drawing engine's stored records as a draw file or the clipboard
// hands them over: figure, character, text block, fill map, draw filter
// and each decoration, loaded through an archive. The first byte
// picks the record.

#include <cstdint>
#include <stdexcept>

#include "engine/primitives/DrawChar.h"
#include "engine/primitives/DrawGraph2.h"
#include "engine/primitives/DrawText2.h"
#include "engine/primitives/KWDecorate.h"
#include "engine/primitives/KWDrawFilter.h"
#include "engine/primitives/KWFillMap.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/InvalidArgException.h"

namespace {

template <class T>
void Load(const CString& strPath)
{
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::typeBinary)) return;
    try {
        CArchive ar(&file, CArchive::load);
        T record;
        record.Serialize(ar);
    } catch (CArchiveException* e) {
        e->Delete();
    } catch (CFileException* e) {
        e->Delete();
    } catch (CInvalidArgException* e) {
        delete e;
    } catch (const std::invalid_argument&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const CString strPath = kwfuzz::WriteInputWide("in.rec", pData + 1, cb - 1);
    switch (pData[0] % 8) {
    case 0: Load<CDrawGraph2>(strPath); break;
    case 1: Load<CDrawChar>(strPath); break;
    case 2: Load<CDrawText2>(strPath); break;
    case 3: Load<CKWFillMap>(strPath); break;
    case 4: Load<CKWDrawFilter>(strPath); break;
    case 5: Load<CKWEdge>(strPath); break;
    case 6: Load<CKWShadow>(strPath); break;
    default: Load<CKWBoard>(strPath); break;
    }
    return 0;
}
