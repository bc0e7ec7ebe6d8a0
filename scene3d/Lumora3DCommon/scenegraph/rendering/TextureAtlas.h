#pragma once
// The texture atlas: small images of meshes and mesh parts packed into a
// few large square GL textures, so they do not each cost a texture. A set
// holds 32 pages (CTextureData); each page is one texture with up to 1024
// cells filled row by row, each cell two pixels from the next with a
// one-pixel border of edge copies, so nearest or linear sampling never
// picks up a neighbour. Cells are only appended; a page frees its space
// when all its images are removed.
//
// GL thread only, with the scene's context current; no lock.

#include <GL/gl.h>

#include <cstdint>
#include <memory>

struct TextureAtlasCell {
    int32_t x0, y0;
    int32_t x1, y1;                     // exclusive
    float fUSize, fVSize;
    float fUOrigin, fVOrigin;
    int32_t nId;                        // 0: free
};
static_assert(sizeof(TextureAtlasCell) == 36);

inline constexpr int kAtlasCells = 1024;
inline constexpr int kAtlasPages = 32;
inline constexpr int kAtlasLargestSize = 4096;

// What a look-up answers for an image.
struct TextureAtlasEntry {
    int32_t nId;
    float fUSize, fVSize;
    float fUOrigin, fVOrigin;
    GLuint nTexture;
};

class CTextureData {
public:
    CTextureData();
    CTextureData(const CTextureData&) = delete;
    CTextureData& operator=(const CTextureData&) = delete;
    // A texture still held is logged, not deleted: no context need be
    // current.
    ~CTextureData();

    // Pixels are width x height, 4 bytes (32 bits) or 3 bytes a pixel,
    // tightly packed rows, top row first. The id; 0 when this page cannot
    // take the image; -1 when no page texture could be created, with the
    // last creation's GL error still in the ring.
    int AddImage(int nId, int nWidth, int nHeight, int nBits, const void* pPixels, int nLargestSize);
    // The cell of the id among the used ones, or null.
    const TextureAtlasCell* FindCell(int nId) const;
    // Frees the id's cell when held: true when it was.
    bool ClearId(int nId);
    // Deletes the texture and starts over when no used cell has an id.
    void StartOverWhenEmpty();

    GLuint m_nTexID = 0;
    int32_t m_nSize = 0;
    std::unique_ptr<TextureAtlasCell[]> m_pCells;
    int32_t m_nCount = 0;

private:
    // 1 made, 0 refused (too large), -1 failed at 1024 or less.
    int MakeTexture(int nWidth, int nHeight, int* pnLargestSize);
    bool PlaceCell(int nWidth, int nHeight, TextureAtlasCell* pCell) const;
    void Upload(const TextureAtlasCell& cell, int nBits, const void* pPixels) const;
};

class CTextureDataSet {
public:
    CTextureDataSet();
    CTextureDataSet(const CTextureDataSet&) = delete;
    CTextureDataSet& operator=(const CTextureDataSet&) = delete;

    // The new image's id (never given before), or 0 when no page takes it.
    int AddImage(int nWidth, int nHeight, int nBits, const void* pPixels);
    // 1 and *pEntry filled when the id is held, else 0.
    int GetImage(int nId, TextureAtlasEntry* pEntry) const;
    void RemoveImage(int nId);

    std::unique_ptr<CTextureData> m_apPages[kAtlasPages];
    int32_t m_nNextId = 1;
};

// Tests: page textures of nFromSize pixels or more fail to upload with a
// real GL error (0: none fail).
void Lm3dSetAtlasUploadFailForTest(int nFromSize);
