// MFC archive byte forms as the serial classes read them: counts, wide and
// narrow strings and plain values, in the order the input's bytes pick.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/Archive.h"
#include "platform/File.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString strPath = kwfuzz::WriteInputWide("in.arc", pData, cb);
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::typeBinary)) return 0;
    try {
        CArchive ar(&file, CArchive::load);
        for (int i = 0; i < 256; ++i) {
            BYTE byOp = 0;
            ar >> byOp;
            switch (byOp % 4) {
            case 0: ar.ReadCount(); break;
            case 1: ar.ReadStringObj(); break;
            case 2: {
                DWORD dw = 0;
                ar >> dw;
                break;
            }
            default: {
                BYTE buf[16];
                ar.Read(buf, byOp % 17);
                break;
            }
            }
        }
    } catch (CArchiveException* e) {
        e->Delete();
    } catch (CFileException* e) {
        e->Delete();
    }
    return 0;
}
