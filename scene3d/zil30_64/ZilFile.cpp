// Files of the loader: paths arrive as code-page-932 bytes in their stored
// Windows form, are mapped through the drive map and opened with CFile so
// that the share modes of the system's other openers hold.
#include "scene3d/zil30_64/ZilReaders.h"

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "platform/WinPath.h"

namespace zil {

namespace {

CString WidePath(const char* pszPath) { return CString(kw::Cp932ToUtf16(pszPath).c_str()); }

} // namespace

std::string LocalPathOf(const char* pszPath) { return kw::LocalPath(WidePath(pszPath)); }

int ReadWholeFile(const char* pszPath, Bytes& out)
{
    CFile file;
    if (!file.Open(WidePath(pszPath).GetString(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return -1;
    try {
        const ULONGLONG cb = file.GetLength();
        if (cb > kMaxFileBytes) return -1;
        out.resize(static_cast<size_t>(cb));
        size_t nDone = 0;
        while (nDone < out.size()) {
            const UINT n = file.Read(out.data() + nDone, static_cast<UINT>(out.size() - nDone));
            if (n == 0) return -1;
            nDone += n;
        }
    } catch (CFileException* e) {
        e->Delete();
        return -1;
    }
    return 0;
}

int WriteWholeFile(const char* pszPath, const void* pData, size_t cb)
{
    return kw::SafeWriteFile(WidePath(pszPath), pData, cb) == CFileException::none ? 0 : -1;
}

} // namespace zil
