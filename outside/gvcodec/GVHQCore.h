#pragma once
// The HQ movie reader and writer shared by every build of CGVHQCtrl: the
// binding of the HQ codec library, 100 read slots over HQ/HQX AVI files
// and one OpenDML writer. Each build is a thin class over this one, so
// that the builds differ only where their callers expect them to.
//
// Files come from other machines. The reader walks the chunks only as far
// as the bytes present carry them (see RiffFile.h), sizes its buffers by
// the chunks it found and the picture limits of the codec library, and
// hands each frame to the codec with the size the file's headers give;
// a frame that decodes to another size than the target fails.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "outside/gvcodec/GVHQCodec.h"

class CFile;
class CKWFrameBuffer;
class COdmlWriter;
namespace kw {
class CTempBeside;
}

// Where the builds of CGVHQCtrl part ways; the defaults are the drawing
// engine's.
struct CGVHQFlavour {
    // The codec is the stream header's handler alone; no "strf" is read.
    bool bHandlerOnly = false;
    // The first chunk of the first "movi" is frame 0 whatever its id.
    bool bFirstChunkAnyId = false;
    // Standard indexes padded past their 1024-byte boundary.
    bool bIndexPadAlways = false;
    // The movie is written to a temporary beside the target that only a
    // successful close renames over it.
    bool bWriteBesideTarget = false;
    // What an open says when the frame's pixels cannot be had.
    const char16_t* pszNoPixelBuffer = u"メモリの確保に失敗しました";
};

class CGVHQCore {
public:
    static constexpr int kSlots = 100;

    // Binds "libgvcodec2.so", else "libgvcodec.so", from kw::ProgramFolder().
    CGVHQCore();
    // Binds the given entry points (all twelve, or the object is not ready).
    explicit CGVHQCore(const CGVHQCodec& codec);
    ~CGVHQCore();
    CGVHQCore(const CGVHQCore&) = delete;
    CGVHQCore& operator=(const CGVHQCore&) = delete;

    bool GetGVHQInit() const { return m_bInit; }
    CString GetLastError() const
    {
        std::lock_guard lock(m_csLastError);
        return m_strLastError;
    }
    static CString GetFmtCodeStr(DWORD dwCode);

    DWORD CheckVideoCodec(const char16_t* pszPath);
    bool CheckVideoCodecIsGVHQ(const char16_t* pszPath);

    int OpenReadVideoFile(int nSlot, const char16_t* pszPath);
    DWORD GetReadVideoFreams(int nSlot);
    DWORD GetReadVideoWidth(int nSlot);
    DWORD GetReadVideoHeight(int nSlot);
    DWORD GetReadVideoCodec(int nSlot);
    double GetReadVideoFps(int nSlot);
    bool ReadVideoFrame(int nSlot, int nFrame, CKWFrameBuffer* pTarget);
    CKWFrameBuffer* ReadVideoFrame(int nSlot, int nFrame);
    int CloseReadVideoFile(int nSlot);

    void SetWriteVideoQuality(DWORD dwValue1, DWORD dwValue2) { m_dwQuality[0] = dwValue1, m_dwQuality[1] = dwValue2; }
    int OpenWriteVideoFile(const char16_t* pszPath, CSize size, DWORD dwFrames, DWORD dwCodec, int nAspect1,
                           int nAspect2, int nRate, int nScale, GVC_FieldOrder nFieldOrder, DWORD dwMaxFormBytes);
    int AddWriteVideoFile(CKWFrameBuffer* pFrame);
    int CloseWriteVideoFile();
    // How the writer codes its frames, from the next open on: 0 a fresh
    // encoder for every frame (what the kept encoders are checked
    // against), 1 one encoder kept for the file (the default), n > 1 n
    // kept encoders coding frames on threads of their own while the frames
    // go into the file in their order. With n > 1 a frame is copied before
    // AddWriteVideoFile returns, and the failure of its coding is answered
    // by a later AddWriteVideoFile or by the close, the file then ending
    // where the failed frame would have stood, as it ends with one encoder.
    void SetWriteEncoders(int n) { m_nWriteEncoders = std::clamp(n, 0, kMaxWriteEncoders); }
    // Frames of the movie being written (or the last one) given the code of
    // the frame before them, being the same picture; only encoders on
    // threads tell them, since they keep a copy of the frame anyway.
    int GetRepeatedFrames() const { return m_nRepeatedFrames; }
    static constexpr int kMaxWriteEncoders = 8;

protected:
    void SetFlavour(const CGVHQFlavour& flavour) { m_flavour = flavour; }
    // For a build that binds its codec after construction (the object
    // made with an empty table): "libgvcodec2.so", else "libgvcodec.so",
    // from strFolder only; true when a library with all twelve entries
    // was bound (its start-up may still have failed).
    bool LoadCodecFrom(const CString& strFolder);
    void BindCodec(const CGVHQCodec& codec) { Bind(codec); }
    // Ends a successful start-up, frees a loaded library and leaves the
    // object not ready.
    void ReleaseCodec();
    void SetLastError(const CString& strText) { Fail(strText); }
    // The slot's decoded frame and the number it holds, for a build that
    // fills the frame from elsewhere; null for a slot without one.
    CKWFrameBuffer* GetReadFrameBuffer(int nSlot);
    void SetReadLastFrame(int nSlot, int nFrame);

    CKWFrameBuffer* ReadVideoFrameHQ(int nSlot, int nFrame, CKWFrameBuffer* pTarget);
    CKWFrameBuffer* ReadVideoFrameHQX(int nSlot, int nFrame, CKWFrameBuffer* pTarget);
    // A block from malloc, to be freed with free(); null on failure.
    BYTE* ChangeFbtoHQX(CKWFrameBuffer* pFrame, DWORD& dwLength, int nAspect1, int nAspect2, int nRate, int nScale,
                        GVC_FieldOrder nFieldOrder);

private:
    struct CSlot;
    struct CHeaders;
    struct CEncoder;

    void Bind(const CGVHQCodec& codec);
    void Fail(const CString& strText)
    {
        std::lock_guard lock(m_csLastError);
        m_strLastError = strText;
    }
    CSlot* OpenSlot(int nSlot);
    bool ReadHeaders(CFile& file, CHeaders& headers);
    CKWFrameBuffer* Decode(int nSlot, int nFrame, CKWFrameBuffer* pTarget, bool bHQX);
    void ReleaseSlot(CSlot& slot);
    void AbandonWriter();
    bool IsWriting() const { return m_pWriteFile || m_pWriteTemp; }
    // Codes one picture with a kept encoder, made (again) for the
    // picture's size and the quality; false with the reason in the encoder.
    bool EncodeWith(CEncoder& e, const BYTE* pPixels, int32_t nWidth, int32_t nHeight) const;
    // Waits for the encoder's frame and adds it to the file; 1, or 0 once
    // the movie has been finished where it stands.
    int WriteCoded(CEncoder& e);
    // Finishes the movie where it stands; the text is a copy, as the
    // encoders that may hold it go with the movie.
    int CutShort(CString strFailure);
    // Waits for every frame being coded; none is written.
    void JoinEncoders();
    void StopEncoders();

    bool m_bInit = false;
    void* m_hModule = nullptr;
    CGVHQCodec m_codec;
    // Guards only the text: taken inside any lock of a build, never
    // around one.
    mutable std::mutex m_csLastError;
    CString m_strLastError;
    std::unique_ptr<std::array<CSlot, kSlots>> m_pSlots;

    // Writer.
    CGVHQFlavour m_flavour;
    std::unique_ptr<CFile> m_pWriteFile;
    std::unique_ptr<kw::CTempBeside> m_pWriteTemp;   // instead of m_pWriteFile
    std::unique_ptr<COdmlWriter> m_pWriter;
    DWORD m_dwQuality[2] = {40, 4};
    int m_nAspect[2] = {0, 0};
    int m_nRate = 0, m_nScale = 0;
    GVC_FieldOrder m_nFieldOrder = 0;
    int m_nWriteEncoders = 1;
    std::vector<std::unique_ptr<CEncoder>> m_encoders;   // of the open file
    size_t m_nNextEncoder = 0;
    size_t m_nLastCopied = SIZE_MAX;   // the encoder holding the last frame's pixels
    std::vector<BYTE> m_lastCoded;     // the code of a frame a repeat follows
    int m_nRepeatedFrames = 0;
    uint64_t m_nUnsyncedBytes = 0;   // written since the disk was last set going
    static constexpr uint64_t kWriteBackBytes = 16u << 20;
};
