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
// The size of a page is taken from the document itself where it states it
// (an EPS bounding box, a PDF media box), so a page whose raster would pass
// the picture limit is refused before Ghostscript runs. A document that
// states no size is first rasterised at a low resolution to learn it. Every
// run is bounded in time, in the size of the file it may write and in
// memory; a run that passes its time limit is a final failure.
//
// Only the first page is rasterised. The PPM that comes back is checked
// against its own header before a pixel is taken.
#include "raster/Kit.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/File.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "raster/ImageFileIo.h"

namespace kit {

namespace {

constexpr const char16_t* kGhostscript = u"/usr/bin/gs";
constexpr BYTE kDosEpsSignature[] = {0xC5, 0xD0, 0xD3, 0xC6};
// Room for the PPM header ("P6", a comment naming the program, the size
// and the maximum value).
constexpr uint64_t kPpmHeaderBytes = 4096;
// Ghostscript's own working memory, on top of the page it may hold whole.
constexpr uint64_t kChildWorkingMemory = uint64_t{1} << 30;
// Resolution of the run that learns the size of a page that does not state
// it: one pixel for every eight points. A page must be within the picture
// limit at the loading resolution of 96 dpi to be taken at all, so at this
// resolution it has less than a hundredth of the limit's pixels; the probe
// may write no more.
constexpr int kProbeResolution = 9;
constexpr uint64_t kProbeMaxPixels = kw::kMaxPicturePixels / 100;
// A side longer than this is no page; it keeps the pixel arithmetic of the
// callers inside int.
constexpr double kMaxPageSide = 1 << 20;

std::atomic<DWORD> s_dwPageTimeLimitMs{30000};
std::atomic<unsigned> s_nPageRuns{0};

bool StartsWith(const Bytes& data, size_t nPos, const char* psz)
{
    const size_t n = std::strlen(psz);
    return data.size() >= nPos + n && std::memcmp(data.data() + nPos, psz, n) == 0;
}

DWORD Le32(const Bytes& data, size_t nPos) { return kw::GetLe32(data.data() + nPos); }

bool IsEps(int nFormat)
{
    return nFormat == kFormatEps || nFormat == kFormatEpsTiff || nFormat == kFormatEpsWmf || nFormat == kFormatEpsPostScript;
}

// Reads up to n numbers from p, separated by blanks (and line ends when
// bLines); returns how many were read and leaves p after the last.
int ReadNumbers(const char*& p, const char* pEnd, bool bLines, double* pOut, int n)
{
    int nRead = 0;
    for (; nRead < n; ++nRead) {
        while (p < pEnd && (*p == ' ' || *p == '\t' || (bLines && (*p == '\r' || *p == '\n')))) ++p;
        const char* pStart = p + (p < pEnd && *p == '+');
        const auto r = std::from_chars(pStart, pEnd, pOut[nRead]);
        if (r.ec != std::errc() || !std::isfinite(pOut[nRead])) break;
        p = r.ptr;
    }
    return nRead;
}

// Width and height in points of a box given as four numbers.
bool BoxSize(const double box[4], double& dWidth, double& dHeight)
{
    dWidth = box[2] - box[0];
    dHeight = box[3] - box[1];
    return dWidth > 0 && dHeight > 0 && dWidth * 96 / 72 < kMaxPageSide && dHeight * 96 / 72 < kMaxPageSide;
}

// The first bounding-box comment of the given name at the start of a line
// that carries four numbers ("(atend)" defers it to a later one).
bool FindDscBox(std::string_view text, std::string_view key, double& dWidth, double& dHeight)
{
    for (size_t i = text.find(key); i != std::string_view::npos; i = text.find(key, i + 1)) {
        if (i > 0 && text[i - 1] != '\n' && text[i - 1] != '\r') continue;
        const char* p = text.data() + i + key.size();
        double box[4];
        if (ReadNumbers(p, text.data() + text.size(), false, box, 4) == 4) return BoxSize(box, dWidth, dHeight);
    }
    return false;
}

// The media box of a PDF when the file states one size for every page, in
// plain text, and turns no page; otherwise the size is left to Ghostscript.
bool FindMediaBox(std::string_view text, double& dWidth, double& dHeight)
{
    bool bFound = false;
    constexpr std::string_view kKey = "/MediaBox", kRotate = "/Rotate";
    for (size_t i = text.find(kKey); i != std::string_view::npos; i = text.find(kKey, i + 1)) {
        const char* p = text.data() + i + kKey.size();
        const char* pEnd = text.data() + text.size();
        while (p < pEnd && (*p == ' ' || *p == '\r' || *p == '\n' || *p == '\t')) ++p;
        double box[4], w = 0, h = 0;
        if (p >= pEnd || *p++ != '[' || ReadNumbers(p, pEnd, true, box, 4) != 4 || !BoxSize(box, w, h)) return false;
        if (bFound && (w != dWidth || h != dHeight)) return false;
        dWidth = w;
        dHeight = h;
        bFound = true;
    }
    for (size_t i = text.find(kRotate); i != std::string_view::npos; i = text.find(kRotate, i + 1)) {
        const char* p = text.data() + i + kRotate.size();
        double dAngle = 0;
        if (ReadNumbers(p, text.data() + text.size(), true, &dAngle, 1) != 1 || std::fmod(dAngle, 180) != 0) return false;
    }
    return bFound;
}

// The page size in points that the document states, as Ghostscript will
// take it (EPS pages are cropped to their bounding box).
bool StatedPageSize(const Bytes& data, int nFormat, double& dWidth, double& dHeight)
{
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (IsEps(nFormat))
        return FindDscBox(text, "%%HiResBoundingBox:", dWidth, dHeight) ||
               FindDscBox(text, "%%BoundingBox:", dWidth, dHeight);
    if (nFormat == kFormatRasterPdf) return FindMediaBox(text, dWidth, dHeight);
    return false;
}

// Ghostscript's raster size for a length in points.
int64_t PixelsAt(double dPoints, int nResolution) { return static_cast<int64_t>(dPoints * nResolution / 72.0 + 0.5); }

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
// and returns the PPM it wrote, which may hold at most nMaxPixels pixels.
int Rasterise(const std::string& strPath, int nFormat, int nXResolution, int nYResolution, uint64_t nMaxPixels, Bytes& ppm)
{
    if (nXResolution < 1 || nYResolution < 1 || nXResolution > 10000 || nYResolution > 10000) return kErrorInvalidParameter;
    const std::string strOut = kw::CreateTempFile("kwpage");
    if (strOut.empty()) return kErrorFileWrite;
    // A document name that begins with "-" would read as an option.
    const std::string strInput = strPath.empty() || strPath[0] == '/' ? strPath : "./" + strPath;
    std::vector<CString> args = {
        CString(u"gs"), CString(u"-q"), CString(u"-dSAFER"), CString(u"-dBATCH"), CString(u"-dNOPAUSE"),
        CString(u"-dNOPROMPT"), CString(u"-dFirstPage=1"), CString(u"-dLastPage=1"), CString(u"-sDEVICE=ppmraw"),
        CString(("-r" + std::to_string(nXResolution) + "x" + std::to_string(nYResolution)).c_str()),
    };
    if (IsEps(nFormat)) args.emplace_back(u"-dEPSCrop");
    args.emplace_back(("-sOutputFile=" + strOut).c_str());
    args.emplace_back(u"-f");
    args.emplace_back(strInput.c_str());

    CFile null;
    const bool bNull = null.Open(u"/dev/null", CFile::modeReadWrite | CFile::shareDenyNone) != FALSE;
    KW_STARTUPINFO startup;
    if (bNull) startup.hStdInput = startup.hStdOutput = startup.hStdError = null.m_hFile;
    startup.cbMaxFileSize = kPpmHeaderBytes + 3 * nMaxPixels;
    startup.cbMaxMemory = kChildWorkingMemory + startup.cbMaxFileSize;
    CKwProcess process;
    int nResult = kErrorFileFormat;
    if (process.CreateProcess(CString(kGhostscript), args, &startup)) {
        ++s_nPageRuns;
        if (process.WaitForSingleObject(s_dwPageTimeLimitMs.load()) == WAIT_OBJECT_0) {
            DWORD dwExit = STILL_ACTIVE;
            if (process.GetExitCodeProcess(&dwExit) && dwExit == 0) nResult = kSuccess;
        } else {
            process.TerminateProcess(1);
            process.WaitForSingleObject(INFINITE);
            nResult = kErrorTimeOut;
        }
    }
    if (bNull) null.Abort();
    if (nResult == kSuccess && ReadWholeFile(CString(strOut.c_str()), ppm) != kSuccess) nResult = kErrorFileFormat;
    std::error_code ec;
    std::filesystem::remove(strOut, ec);
    return nResult;
}

// The raster size of the document's first page at the resolution given:
// from the size it states, or else from a run at a low resolution, whose
// size is scaled and then rounded up by one probe pixel. bExact tells
// which.
int PageRaster(const Bytes& data, const std::string& strPath, int nFormat, int nXResolution, int nYResolution,
               int64_t& w, int64_t& h, bool& bExact)
{
    double dWidth = 0, dHeight = 0;
    bExact = StatedPageSize(data, nFormat, dWidth, dHeight);
    if (bExact) {
        w = PixelsAt(dWidth, nXResolution);
        h = PixelsAt(dHeight, nYResolution);
        return kSuccess;
    }
    Bytes ppm;
    const int nResult = Rasterise(strPath, nFormat, kProbeResolution, kProbeResolution, kProbeMaxPixels, ppm);
    if (nResult != kSuccess) return nResult;
    int pw = 0, ph = 0;
    size_t nPixels = 0;
    if (!ParsePpm(ppm, pw, ph, nPixels)) return kErrorFileFormat;
    w = (int64_t{pw} + 1) * nXResolution / kProbeResolution + 1;
    h = (int64_t{ph} + 1) * nYResolution / kProbeResolution + 1;
    return kSuccess;
}

bool WithinLimit(int64_t w, int64_t h)
{
    return w >= 1 && h >= 1 && static_cast<uint64_t>(w) * static_cast<uint64_t>(h) <= kw::kMaxPicturePixels;
}

} // namespace

DWORD GetPageTimeLimit() { return s_dwPageTimeLimitMs.load(); }
void SetPageTimeLimit(DWORD dwMilliseconds) { s_dwPageTimeLimitMs = dwMilliseconds; }
unsigned GetPageRunCount() { return s_nPageRuns.load(); }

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

int PageInfo(const Bytes& data, const std::string& strLocalPath, int nFormat, CKitInfo& info)
{
    const CKitPageOptions options = GetPageOptions();
    int64_t w = 0, h = 0;
    bool bExact = false;
    int nResult = PageRaster(data, strLocalPath, nFormat, options.nXResolution, options.nYResolution, w, h, bExact);
    if (nResult != kSuccess) return nResult;
    if (!bExact) {
        // The probe's size is near; the page's own raster gives it exactly.
        if (!WithinLimit(w, h)) return kErrorFileFormat;
        Bytes ppm;
        nResult = Rasterise(strLocalPath, nFormat, options.nXResolution, options.nYResolution,
                            static_cast<uint64_t>(w) * static_cast<uint64_t>(h), ppm);
        if (nResult != kSuccess) return nResult;
        int pw = 0, ph = 0;
        size_t nPixels = 0;
        if (!ParsePpm(ppm, pw, ph, nPixels)) return kErrorFileFormat;
        w = pw;
        h = ph;
    }
    // A page larger than the picture limit at this resolution is still a
    // page: it can be asked for at a smaller size.
    if (w < 1 || h < 1 || w > kMaxPageSide || h > kMaxPageSide) return kErrorFileFormat;
    info.nFormat = nFormat;
    info.nWidth = static_cast<int>(w);
    info.nHeight = static_cast<int>(h);
    info.nBits = 24;
    info.nXResolution = options.nXResolution;
    info.nYResolution = options.nYResolution;
    info.strCompression = nFormat == kFormatRasterPdf ? u"PDF" : u"PostScript";
    return kSuccess;
}

int PageLoad(const Bytes& data, const std::string& strLocalPath, int nFormat, int nRasterWidth, int nRasterHeight,
             CKitBitmap& bitmap)
{
    const CKitPageOptions options = GetPageOptions();
    // Both the raster asked for and the page's own raster at the asked
    // resolution must be within the picture limit before Ghostscript runs.
    if ((nRasterWidth > 0 || nRasterHeight > 0) && !WithinLimit(nRasterWidth, nRasterHeight)) return kErrorNoMemory;
    int64_t pw = 0, ph = 0;
    bool bExact = false;
    int nResult = PageRaster(data, strLocalPath, nFormat, options.nXResolution, options.nYResolution, pw, ph, bExact);
    if (nResult != kSuccess) return nResult;
    if (!WithinLimit(pw, ph)) return kErrorNoMemory;
    Bytes ppm;
    nResult = Rasterise(strLocalPath, nFormat, options.nXResolution, options.nYResolution,
                        static_cast<uint64_t>(pw) * static_cast<uint64_t>(ph), ppm);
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
