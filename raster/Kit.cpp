/*
 * Recognises a picture file by its content and passes it to the reader for its format, and does
 * the reverse when saving. Information and load requests take the same path: the whole file is
 * read into memory, the probes choose a reader, and that reader fills the caller's structure,
 * which is reset if anything fails. Saving goes by the format id instead; most writers encode into
 * a memory buffer that reaches the disk only when complete. Running out of memory during these
 * steps becomes a result code. The only state kept between calls is the page options, which have
 * their own lock.
 */
#include "raster/Kit.h"

#include <mutex>
#include <new>

#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "platform/WinPath.h"
#include "raster/ImageFileIo.h"
#include "raster/PictureSupport.h"

namespace kit {

namespace {

// Set under the kit lock of CImgFileLT, but read also by the layer
// operations, which take no lock.
std::mutex s_pageOptionsLock;
CKitPageOptions s_pageOptions;

// Files above this size are not images the system handles; refusing them
// keeps a damaged length from turning into an enormous allocation.
constexpr ULONGLONG kMaxFileBytes = 1ULL << 31;

enum class Reader { None, Page, Png, Jpeg, Gif, Tiff, Webp, Jpeg2000, Psd, Own };

// Returns the reader of the first probe that accepts the data, so the order of the tests decides
// when several would. pnFormat serves the Page and Own readers, whose functions take a format id;
// the others are called without one.
Reader Recognise(const Bytes& data, const char16_t* pszPath, int* pnFormat)
{
    *pnFormat = 0;
    // The formats read in this process are recognised by their own exact
    // signatures first; the page probe, which accepts a PDF marker anywhere
    // in the first kilobyte, must not send one of them to Ghostscript.
    if (PngProbe(data)) return Reader::Png;
    if (JpegProbe(data)) return Reader::Jpeg;
    if (GifProbe(data)) return Reader::Gif;
    if (TiffProbe(data)) return Reader::Tiff;
    if (WebpProbe(data)) return Reader::Webp;
    if (Jpeg2000Probe(data)) return Reader::Jpeg2000;
    if (PsdProbe(data)) return Reader::Psd;
    if (OwnProbe(data, pszPath, pnFormat)) return Reader::Own;
    // Pages go to an outside program; a process that has not asked for
    // them never starts it.
    if (PageProbe(data, pnFormat)) {
        // With page support off, the id that PageProbe may have stored is cleared again, and the
        // file ends as Reader::None, which callers report as kErrorFileFormat.
        if (KwIsPagePictureSupport()) return Reader::Page;
        *pnFormat = 0;
    }
    return Reader::None;
}

} // namespace

bool CKitBitmap::Allocate(int w, int h)
{
    // The product is taken in 64 bits because two valid ints can overflow 32: 70000 x 70000 is
    // 4,900,000,000.
    if (w < 1 || h < 1 || static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kw::kMaxPicturePixels) return false;
    try {
        // Every pixel starts as zero, key included. The size fields are set only after this
        // succeeds, so a failed call leaves them as they were.
        pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    nWidth = w;
    nHeight = h;
    return true;
}

const char16_t* ErrorString(int nResult)
{
    switch (nResult) {
    case kSuccess: return u"Success";
    case kErrorNoMemory: return u"Not enough memory";
    case kErrorFileWrite: return u"Error writing file";
    case kErrorFileRead: return u"Error reading file";
    case kErrorInvalidFileName: return u"Invalid file name";
    case kErrorFileFormat: return u"Invalid file format";
    case kErrorFileNotFound: return u"File not found";
    case kErrorInvalidParameter: return u"Invalid parameter";
    case kErrorTimeOut: return u"Time limit exceeded";
    case kErrorLayerMissing: return u"Layer not found";
    default: return u"Unknown error";
    }
}

// Returns a copy made under the lock, so both resolutions come from the same SetPageOptions call.
CKitPageOptions GetPageOptions()
{
    std::lock_guard lock(s_pageOptionsLock);
    return s_pageOptions;
}

void SetPageOptions(const CKitPageOptions& options)
{
    std::lock_guard lock(s_pageOptionsLock);
    s_pageOptions = options;
}

int64_t MemorySize(int nWidth, int nHeight, int nBits)
{
    if (nWidth < 1 || nHeight < 1 || nBits < 1) return 0;
    // Rounds the row up to whole 32-bit units: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32
    // = 8 units, 32 bytes.
    const uint64_t nStride = (static_cast<uint64_t>(nWidth) * static_cast<uint64_t>(nBits) + 31) / 32 * 4;
    // Dividing the limit by the stride tests for overflow without performing the multiplication
    // that could overflow.
    if (static_cast<uint64_t>(nHeight) > static_cast<uint64_t>(INT64_MAX) / nStride) return -1;
    return static_cast<int64_t>(nStride * static_cast<uint64_t>(nHeight));
}

int ReadWholeFile(const char16_t* pszPath, Bytes& data)
{
    data.clear();
    if (!pszPath || !*pszPath) return kErrorInvalidFileName;
    CFile file;
    CFileException ex;
    // Denying nothing lets the file be read while another program has it open. A missing folder
    // counts as a missing file; other causes become a read error.
    if (!file.Open(pszPath, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone, &ex))
        return ex.m_cause == CFileException::fileNotFound || ex.m_cause == CFileException::badPath
                   ? kErrorFileNotFound
                   : kErrorFileRead;
    try {
        const ULONGLONG nLength = file.GetLength();
        // Checked before the resize, so an oversized file costs no allocation. It also keeps the
        // remaining count within the 32-bit UINT that Read takes.
        if (nLength > kMaxFileBytes) {
            file.Abort();
            return kErrorFileRead;
        }
        data.resize(static_cast<size_t>(nLength));
        size_t nDone = 0;
        while (nDone < data.size()) {
            const UINT nGot = file.Read(data.data() + nDone, static_cast<UINT>(data.size() - nDone));
            // Read may deliver less than asked, hence the loop; zero means the end came early, and
            // the buffer is then cut to the bytes received.
            if (nGot == 0) break;
            nDone += nGot;
        }
        data.resize(nDone);
        file.Close();
    } catch (CFileException* e) {
        // The exception arrives as a pointer that the catcher must release. Abort closes the file
        // without throwing, unlike Close. The buffer may hold partial data here, so callers must
        // go by the result.
        e->Delete();
        file.Abort();
        return kErrorFileRead;
    } catch (const std::bad_alloc&) {
        file.Abort();
        return kErrorNoMemory;
    }
    return kSuccess;
}

int WriteWholeFile(const char16_t* pszPath, const Bytes& data)
{
    if (!pszPath || !*pszPath) return kErrorInvalidFileName;
    return kw::SafeWriteFile(CString(pszPath), data.data(), data.size()) == CFileException::none ? kSuccess
                                                                                                  : kErrorFileWrite;
}

// Judges the id alone, so it answers true even when page support is switched off.
bool IsPageFormat(int nFormat)
{
    return nFormat == 16 || nFormat == 63 || nFormat == 64 || (nFormat >= 146 && nFormat <= 152) || nFormat == 179 ||
           nFormat == 222 || nFormat == 223 || nFormat == 224 || nFormat == 300;
}

int GetFileInfo(const char16_t* pszPath, CKitInfo& info)
{
    info = CKitInfo();
    Bytes data;
    int nResult = ReadWholeFile(pszPath, data);
    if (nResult != kSuccess) return nResult;
    int nFormat = 0;
    // A reader that cannot get the memory a file asks for fails like a
    // file it cannot read; nothing escapes to the callers.
    try {
        switch (Recognise(data, pszPath, &nFormat)) {
        case Reader::Page: nResult = PageInfo(data, kw::LocalPath(CString(pszPath)), nFormat, info); break;
        case Reader::Png: nResult = PngInfo(data, info); break;
        case Reader::Jpeg: nResult = JpegInfo(data, info); break;
        case Reader::Gif: nResult = GifInfo(data, info); break;
        case Reader::Tiff: nResult = TiffInfo(data, info); break;
        case Reader::Webp: nResult = WebpInfo(data, info); break;
        case Reader::Jpeg2000: nResult = Jpeg2000Info(data, info); break;
        case Reader::Psd: nResult = PsdInfo(data, info); break;
        case Reader::Own: nResult = OwnInfo(pszPath, data, nFormat, info); break;
        case Reader::None: nResult = kErrorFileFormat; break;
        }
    } catch (const std::bad_alloc&) {
        nResult = kErrorNoMemory;
    }
    if (nResult != kSuccess) {
        // A reader may have filled some fields before failing; the reset keeps half an answer from
        // the caller.
        info = CKitInfo();
        return nResult;
    }
    info.nSizeDisk = static_cast<int64_t>(data.size());
    // Zero means the reader gave no memory size, so it is computed from the dimensions. A negative
    // result, a size beyond 64 bits, rejects the file below.
    if (info.nSizeMem == 0) info.nSizeMem = MemorySize(info.nWidth, info.nHeight, info.nBits);
    if (info.nSizeMem < 0) {
        info = CKitInfo();
        return kErrorFileFormat;
    }
    return kSuccess;
}

// The page width and height reach only the Page reader; other formats load at their own size.
int LoadFile(const char16_t* pszPath, int nPageWidth, int nPageHeight, CKitBitmap& bitmap)
{
    bitmap = CKitBitmap();
    Bytes data;
    int nResult = ReadWholeFile(pszPath, data);
    if (nResult != kSuccess) return nResult;
    int nFormat = 0;
    try {
        switch (Recognise(data, pszPath, &nFormat)) {
        case Reader::Page:
            nResult = PageLoad(data, kw::LocalPath(CString(pszPath)), nFormat, nPageWidth, nPageHeight, bitmap);
            break;
        case Reader::Png: nResult = PngLoad(data, bitmap); break;
        case Reader::Jpeg: nResult = JpegLoad(data, bitmap); break;
        case Reader::Gif: nResult = GifLoad(data, bitmap); break;
        case Reader::Tiff: nResult = TiffLoad(data, bitmap); break;
        case Reader::Webp: nResult = WebpLoad(data, bitmap); break;
        case Reader::Jpeg2000: nResult = Jpeg2000Load(data, bitmap); break;
        case Reader::Psd: nResult = PsdLoad(data, bitmap); break;
        // This reader is given the path and the id rather than the bytes already in memory.
        case Reader::Own: nResult = OwnLoad(pszPath, nFormat, bitmap); break;
        case Reader::None: nResult = kErrorFileFormat; break;
        }
    } catch (const std::bad_alloc&) {
        nResult = kErrorNoMemory;
    }
    if (nResult != kSuccess) bitmap = CKitBitmap();
    return nResult;
}

// The bit depth is ignored; each writer is chosen by nFormat alone. Of the JPEG ids only
// kFormatJpeg422 is accepted, and ids without a case give kErrorFileFormat.
int SaveFile(const char16_t* pszPath, const CKitImage& image, int nFormat, int /*nBits*/, int nQFactor)
{
    if (!pszPath || !*pszPath) return kErrorInvalidFileName;
    if (!image.pPixels || image.nWidth < 1 || image.nHeight < 1) return kErrorInvalidParameter;
    Bytes out;
    int nResult = kErrorFileFormat;
    try {
        switch (nFormat) {
        case kFormatPng: nResult = PngSave(image, out); break;
        case kFormatJpeg422: {
            // The inverse of the save table's factor formula, so that a
            // factor made from a quality gives that quality back.
            const int nQuality = 100 - ((nQFactor - 2) * 99 + 126) / 253;
            // Factor 2 gives 100 - 126 / 253 = 100 and factor 255 gives 100 - 25173 / 253 = 1; the
            // clamp holds factors outside that range within 1 to 100.
            nResult = JpegSave(image, nQuality < 1 ? 1 : (nQuality > 100 ? 100 : nQuality), out);
            break;
        }
        case kFormatTif: nResult = TiffSave(image, false, out); break;
        case kFormatTifLzw: nResult = TiffSave(image, true, out); break;
        case kFormatGif: nResult = GifSave({CGifFrame{image, 0}}, false, false, out); break;
        case kFormatJp2:
        // Here nQFactor is a compression ratio with 0 for lossless, not the JPEG scale above.
        case kFormatJpx: nResult = Jpeg2000Save(image, false, nQFactor, out); break;
        case kFormatJ2k: nResult = Jpeg2000Save(image, true, nQFactor, out); break;
        case kFormatTga:
        case kFormatTgaRle:
        case kFormatBmp:
        // These codecs write to the path themselves, so the buffer and the final write are
        // skipped.
        case kFormatPict: return OwnSave(pszPath, image, nFormat);
        default: return kErrorFileFormat;
        }
    } catch (const std::bad_alloc&) {
        return kErrorNoMemory;
    }
    if (nResult != kSuccess) return nResult;
    // Reached only with a complete encoding, so a failed encoder never touches an existing file.
    return WriteWholeFile(pszPath, out);
}

} // namespace kit
