// PostScript, EPS and PDF pages, rasterised by Ghostscript.
//
// These documents are programs from outside, so Ghostscript runs as a
// separate process: a crash or an endless loop in the document cannot take
// the library's process with it, and the time limit is enforced by ending
// the process (the library form of Ghostscript offers no time limit). It
// always runs with -dSAFER, which confines file access to the document and
// the output file; it reads no standard input and its messages are dropped.
// The program is Debian's, at its fixed path, never looked up along PATH.
//
// Only the first page is rasterised. The PPM that comes back is checked
// against its own header before a pixel is taken.
#include "raster/Kit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Process.h"
#include "raster/ImageFileIo.h"

namespace kit {

namespace {

constexpr const char* kGhostscript = "/usr/bin/gs";
constexpr DWORD kPageTimeLimitMs = 30000;
constexpr BYTE kDosEpsSignature[] = {0xC5, 0xD0, 0xD3, 0xC6};

bool StartsWith(const Bytes& data, size_t nPos, const char* psz)
{
    const size_t n = std::strlen(psz);
    return data.size() >= nPos + n && std::memcmp(data.data() + nPos, psz, n) == 0;
}

DWORD Le32(const Bytes& data, size_t nPos) { return kw::GetLe32(data.data() + nPos); }

// The user's own runtime folder, or the cache folder when there is none.
std::string TempFolder()
{
    if (const char* psz = std::getenv("XDG_RUNTIME_DIR"); psz && *psz && access(psz, W_OK) == 0) return psz;
    std::string strCache;
    if (const char* psz = std::getenv("XDG_CACHE_HOME"); psz && *psz) strCache = psz;
    else if (const char* pszHome = std::getenv("HOME"); pszHome && *pszHome) strCache = std::string(pszHome) + "/.cache";
    else return "/tmp";
    mkdir(strCache.c_str(), 0700);
    return strCache;
}

// A PPM (P6, maxval 255) as written by Ghostscript's ppmraw device.
bool ParsePpm(const Bytes& data, int& w, int& h, size_t& nPixels)
{
    size_t i = 2;
    int values[3] = {0, 0, 0};
    if (!StartsWith(data, 0, "P6")) return false;
    for (int& v : values) {
        while (i < data.size()) {
            if (data[i] == '#') {
                while (i < data.size() && data[i] != '\n') ++i;
            } else if (data[i] == ' ' || data[i] == '\n' || data[i] == '\r' || data[i] == '\t') {
                ++i;
            } else {
                break;
            }
        }
        if (i >= data.size() || data[i] < '0' || data[i] > '9') return false;
        while (i < data.size() && data[i] >= '0' && data[i] <= '9') {
            v = v * 10 + (data[i] - '0');
            if (v > 1000000) return false;
            ++i;
        }
    }
    ++i;      // the single white-space character before the pixels
    w = values[0];
    h = values[1];
    if (values[2] != 255 || w < 1 || h < 1 || i > data.size()) return false;
    nPixels = i;
    return data.size() - i >= static_cast<size_t>(w) * h * 3;
}

// Runs Ghostscript on the document's first page at the resolution given
// and returns the PPM it wrote.
int Rasterise(const std::string& strPath, int nFormat, int nXResolution, int nYResolution, Bytes& ppm)
{
    if (access(kGhostscript, X_OK) != 0) return kErrorFileFormat;
    if (nXResolution < 1 || nYResolution < 1 || nXResolution > 10000 || nYResolution > 10000) return kErrorInvalidParameter;
    std::string strOut = TempFolder() + "/kwpageXXXXXX";
    const int fdOut = mkstemp(strOut.data());
    if (fdOut < 0) return kErrorFileWrite;
    close(fdOut);
    // A document name that begins with "-" would read as an option.
    const std::string strInput = strPath.empty() || strPath[0] == '/' ? strPath : "./" + strPath;
    std::vector<CString> args = {
        CString(u"gs"), CString(u"-q"), CString(u"-dSAFER"), CString(u"-dBATCH"), CString(u"-dNOPAUSE"),
        CString(u"-dNOPROMPT"), CString(u"-dFirstPage=1"), CString(u"-dLastPage=1"), CString(u"-sDEVICE=ppmraw"),
        CString(("-r" + std::to_string(nXResolution) + "x" + std::to_string(nYResolution)).c_str()),
    };
    if (nFormat == kFormatEps || nFormat == kFormatEpsTiff || nFormat == kFormatEpsWmf || nFormat == kFormatEpsPostScript)
        args.emplace_back(u"-dEPSCrop");
    args.emplace_back(("-sOutputFile=" + strOut).c_str());
    args.emplace_back(u"-f");
    args.emplace_back(strInput.c_str());

    const int fdNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    KW_STARTUPINFO startup;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = fdNull;
    CKwProcess process;
    int nResult = kErrorFileFormat;
    if (process.CreateProcess(CString(kGhostscript), args, fdNull >= 0 ? &startup : nullptr)) {
        if (process.WaitForSingleObject(kPageTimeLimitMs) == WAIT_OBJECT_0) {
            DWORD dwExit = STILL_ACTIVE;
            if (process.GetExitCodeProcess(&dwExit) && dwExit == 0) nResult = kSuccess;
        } else {
            process.TerminateProcess(1);
            process.WaitForSingleObject(kPageTimeLimitMs);
            nResult = kErrorTimeOut;
        }
    }
    if (fdNull >= 0) close(fdNull);
    if (nResult == kSuccess) {
        ppm.clear();
        const int fd = open(strOut.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || fstat(fd, &st) != 0 || st.st_size <= 0 || st.st_size > (int64_t{1} << 31)) {
            nResult = kErrorFileFormat;
        } else {
            ppm.resize(static_cast<size_t>(st.st_size));
            size_t nDone = 0;
            while (nDone < ppm.size()) {
                const ssize_t n = read(fd, ppm.data() + nDone, ppm.size() - nDone);
                if (n <= 0) break;
                nDone += static_cast<size_t>(n);
            }
            ppm.resize(nDone);
        }
        if (fd >= 0) close(fd);
    }
    unlink(strOut.c_str());
    return nResult;
}

} // namespace

bool PageProbe(const Bytes& data, int* pnFormat)
{
    if (data.size() >= 32 && std::memcmp(data.data(), kDosEpsSignature, 4) == 0) {
        // The binary header says which preview travels with the PostScript.
        if (Le32(data, 20) != 0 && Le32(data, 24) != 0) *pnFormat = kFormatEpsTiff;
        else if (Le32(data, 12) != 0 && Le32(data, 16) != 0) *pnFormat = kFormatEpsWmf;
        else *pnFormat = kFormatEps;
        return true;
    }
    // PDF readers accept the marker anywhere in the first kilobyte.
    const size_t nScan = std::min<size_t>(data.size(), 1024);
    for (size_t i = 0; i + 5 <= nScan; ++i)
        if (std::memcmp(data.data() + i, "%PDF-", 5) == 0) {
            *pnFormat = kFormatRasterPdf;
            return true;
        }
    if (!StartsWith(data, 0, "%!")) return false;
    const size_t nLineEnd = std::min<size_t>(data.size(), 128);
    const std::string strFirst(reinterpret_cast<const char*>(data.data()), nLineEnd);
    const size_t nEol = strFirst.find_first_of("\r\n");
    *pnFormat = strFirst.substr(0, nEol).find("EPSF") != std::string::npos ? kFormatEpsPostScript : kFormatPostScript;
    return true;
}

int PageInfo(const std::string& strLocalPath, int nFormat, CKitInfo& info)
{
    const CKitPageOptions options = GetPageOptions();
    Bytes ppm;
    const int nResult = Rasterise(strLocalPath, nFormat, options.nXResolution, options.nYResolution, ppm);
    if (nResult != kSuccess) return nResult;
    int w = 0, h = 0;
    size_t nPixels = 0;
    if (!ParsePpm(ppm, w, h, nPixels)) return kErrorFileFormat;
    info.nFormat = nFormat;
    info.nWidth = w;
    info.nHeight = h;
    info.nBits = 24;
    info.nXResolution = options.nXResolution;
    info.nYResolution = options.nYResolution;
    info.strCompression = nFormat == kFormatRasterPdf ? u"PDF" : u"PostScript";
    return kSuccess;
}

int PageLoad(const std::string& strLocalPath, int nFormat, int nRasterWidth, int nRasterHeight, CKitBitmap& bitmap)
{
    const CKitPageOptions options = GetPageOptions();
    Bytes ppm;
    const int nResult = Rasterise(strLocalPath, nFormat, options.nXResolution, options.nYResolution, ppm);
    if (nResult != kSuccess) return nResult;
    int w = 0, h = 0;
    size_t nPixels = 0;
    if (!ParsePpm(ppm, w, h, nPixels)) return kErrorFileFormat;
    // The page sits at the raster's lower left, as PostScript places it;
    // what the raster leaves over at the top and right stays white. Pages
    // carry no key of their own: every key byte is 0, as for any 24-bit
    // picture delivered at 32 bits, and the caller decides the key.
    const int W = nRasterWidth > 0 ? nRasterWidth : w;
    const int H = nRasterHeight > 0 ? nRasterHeight : h;
    if (!bitmap.Allocate(W, H)) return kErrorNoMemory;
    auto* pFill = reinterpret_cast<DWORD*>(bitmap.pixels.data());
    std::fill(pFill, pFill + static_cast<size_t>(W) * H, 0x00FFFFFFu);
    const int nRows = std::min(H, h);
    const int nCols = std::min(W, w);
    for (int y = 0; y < nRows; ++y) {
        const BYTE* pSrc = ppm.data() + nPixels + static_cast<size_t>(h - nRows + y) * w * 3;
        BYTE* pDst = bitmap.Row(H - nRows + y);
        for (int x = 0; x < nCols; ++x, pSrc += 3, pDst += 4) {
            pDst[0] = pSrc[2];
            pDst[1] = pSrc[1];
            pDst[2] = pSrc[0];
            pDst[3] = 0;
        }
    }
    return kSuccess;
}

} // namespace kit
