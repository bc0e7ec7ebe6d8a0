#pragma once
// CTextureChannel: the texture source of one textured part (a surface
// part, the shader effect, the mesh object, a mesh part, the 2D effect)
// with its data, time, GL textures, streaming buffer and movie controls.
// Every owner takes, saves, loads, times and binds its source through it,
// so they all behave alike.
//
// Sources are taken, saved and loaded on the owner's thread without a
// lock; the owner serialises them with drawing. Textures are made, bound
// and released on the GL thread with the context current. Only the
// stream buffer and the stream services cross threads, meeting the
// channel through m_csLock.
//
// Data the channel owns (mode 0 copies and mode 2 adopted data) comes
// from and goes back to Lumora3DCommonMalloc / Lumora3DCommonFree; kind 3
// owns each frame block and the pointer array. Borrowed data (mode 1) is
// never freed or written.

#include <GL/gl.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamServices.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamingTextureBuffer.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"

class CChunkCtrl;
class CGetErrorRecoder;

class CTextureChannel {
public:
    explicit CTextureChannel(CGetErrorRecoder* pOwner = nullptr);
    CTextureChannel(const CTextureChannel&) = delete;
    CTextureChannel& operator=(const CTextureChannel&) = delete;
    // Textures still held are logged, not deleted: no GL state is touched.
    ~CTextureChannel();

    // Takes a new source: 1, or 0 when a copy could not be allocated (the
    // old source stays). Modes: 0 copy, 1 borrow, 2 adopt; others keep no
    // data.
    int SetSource(const VYR3D_TEXTURE_HEADER* pInfo, void* pData, int nMode);
    void SetSingleTextureMode(int bFlag);
    // Played out one time unit ahead of the channel's time.
    int IsFinished() const;
    void Save(CChunkCtrl* pStream) const;
    // Reads a source record of at most nBytesLeft bytes: the bytes used,
    // or 0 with the channel left empty when the record is short.
    uint64_t Load(CChunkCtrl* pStream, uint64_t nBytesLeft);
    // With the GL context current: the textures of in-memory frames (only
    // the frames wholly within nBytesPresent when it is not 0) and the
    // opening of a stream; 1 on success.
    int MakeTextures(uint64_t nBytesPresent = 0);
    int ReleaseTextures();
    int FetchFrames(int bFar);
    void AdvanceTime(int nDelta, int bExact);
    void SetTime(float fTime);
    int GetFileName(int n, char16_t* pszName) const;
    // The first steps of a draw: binds the current frame's texture on
    // nUnit (0: the active unit). 1 bound or nothing to bind (no frames),
    // 0 when the part should skip its texture set-up.
    int BindCurrentFrame(GLenum nUnit = 0);
    // Binds frame nFrame as the draw set-up does once the frame is picked
    // (the owner enables texturing): file kinds through the stream buffer,
    // fetching again with pFetch (null: the channel's own request) at most
    // twice; frames in memory from the textures, the single texture
    // refilled only when bUpload is set. 1 bound, 0 nothing bound.
    int BindFrameAt(int nFrame, GLenum nUnit, int bUpload, const StreamRequest* pFetch);

    // The frame shown at the channel's time.
    int CurrentFrame() const;
    // The request the stream services take for this channel.
    StreamRequest MakeRequest();
    // The movie control chosen for the current source.
    CMovieTexInterface* ChooseMovieControl();
    void SetOwner(CGetErrorRecoder* pOwner) { m_pOwner = pOwner; }
    // Bytes of data the channel knows to be there.
    uint64_t DataBytes() const { return m_nDataBytes; }

    TextureSourceInfo m_info {};
    void* m_pData = nullptr;
    int32_t m_nDataMode = 0;
    TextureChannelTime m_time;
    int32_t m_nLastUploaded = -1;
    std::vector<GLuint> m_textures;     // empty until made
    CStreamingTextureBuffer m_stream;
    CMovieTexInterface* m_apMovies[kMovieTexControls] = {};
    CMovieTexInterface* m_pMovie = nullptr;
    CGetErrorRecoder* m_pOwner;
    std::mutex m_csLock;

    // The textures of frames in memory (with nBytesPresent not 0, only the
    // frames whose bytes before them are present): 1, or 0 for a depth
    // other than 24 or 32 bits or no entries.
    int UploadFrames(uint64_t nBytesPresent);
    // Frame n's pixels when the channel holds them, else null.
    const uint8_t* FramePixels(int nFrame) const;
    // The filters of the nearest flag on the bound texture.
    void ApplyFilters() const;

private:
    void FreeData();
    uint64_t m_nDataBytes = 0;
    LM3D_MOVIE_TEX_MAKER m_maker;       // what made m_apMovies
};
