#pragma once
// CKwVideoLayer: the per-layer playout object of one output interface. It
// keeps the on-air caption's layer table (one record per layer, filled by
// the engine's OASet and emptied by its on-air clear), copies of the
// caption's layer list and event record, two plane pictures and the
// references to the engine's log level and flush flag. The interface that
// opened it owns it and deletes it at Close.
//
// The board variant (CKwVideoLayerVac) serves the board outputs, the
// window variant (CKwVideoLayerWnd) the window and board-3D outputs. Both
// prepare and clear here; their step state machine, which plays the
// layers, is still to come, so PlayLayers refuses with
// ERROR_KWVIDEO_NO_SUPPORT and a layered caption ends in error rather
// than silently.

#include <cstdint>
#include <vector>

#include "raster/KWFrameBuffer.h"
#include "system/base/VyrRecords.h"

class CKwOutputInterface;
struct DATA_LAYER_INFO;

class CKwVideoLayer {
public:
    // One layer of the caption; the pointed records belong to the engine
    // and live as long as the caption is on air. Unfilled fields are zero.
    struct CPT_CG_LAYER__LAYER_INFO {
        CKWFrameBuffer* pImage;           // the layer's picture
        CKWFrameBuffer* pImageScroll;     // the first of its 100 roll pieces
        DATA_LAYER_INFO* pLayerData;      // the engine's record of the layer
        VYR_SCROLL_INFO_W* pScroll;       // roll caption
        VYR_ZOOM_INFO_W* pZoom;           // zoom caption
        VYR_MOVIE_INFO_W* pMovie;         // movie link
        const char16_t* pszScenePath;     // 3D scene
        int32_t nAnimeCount;
        VYR_ANIME_INFO_W* pAnime;
        int32_t nSlideInCount;            // only with in-effect type 6
        VYR_SLIDE_INFO* pSlideIn;
        int32_t nSlideOutCount;           // only with out-effect type 6
        VYR_SLIDE_INFO* pSlideOut;
    };

    CKwVideoLayer();
    virtual ~CKwVideoLayer();
    CKwVideoLayer(const CKwVideoLayer&) = delete;
    CKwVideoLayer& operator=(const CKwVideoLayer&) = delete;

    // Makes the plane pictures ready at the output size; 1 (0 fails the
    // on-air effect set-up).
    virtual int PrepareLayers();
    // Clears what the layers left in the interface's stored scenes; 1.
    virtual int ClearLayers();
    // Plays the layer table to its end on the calling (output) thread; 0
    // when every layer ended, else the answer that stopped it, with the
    // error in GetPlayError.
    virtual int PlayLayers(int& nStatus, int& nTake, int bTakeWait, int nLeadFrames, int nTakeFrames);

    void SetLogRefs(int& nLogLevel, int& nLogFlush);
    void SetOutputInterface(CKwOutputInterface* pOutput) { m_pOutput = pOutput; }
    int64_t GetPlayError() const { return m_nPlayError; }
    // "%s%d%s" from the texts and the number, when the level is 3 or more.
    void AddLogNumber(int nLineLevel, const char16_t* pszText, int nNumber, const char16_t* pszText2) const;

    // The layer table: set at an index (growing the table), emptied whole.
    void SetLayerInfo(int nIndex, const CPT_CG_LAYER__LAYER_INFO& info);
    void ClearLayerInfo() { m_arLayerInfo.clear(); }
    int GetLayerInfoCount() const { return int(m_arLayerInfo.size()); }
    const CPT_CG_LAYER__LAYER_INFO* GetLayerInfo(int nIndex) const;
    // Replaced whole; null zeroes the copy.
    void SetLayerList(const VYR_LAYER_INFO* pInfo);
    void SetEventInfo(const VYR_EVENT_INFO_W* pInfo);
    const VYR_LAYER_INFO& GetLayerList() const { return m_layerList; }
    const VYR_EVENT_INFO_W& GetEventInfo() const { return m_event; }
    CKWFrameBuffer* GetPlaneImage(int nPlane) { return nPlane == 1 ? &m_fbPlane[1] : &m_fbPlane[0]; }

protected:
    // The plane pictures at the interface's output size: cleared when a
    // picture already has the output width and a height, else created.
    void PreparePlanes();
    // Stored scene 20 + n of every layer n that has one: exchanged in,
    // removed, exchanged back.
    void ClearLayerScenes();

    std::vector<CPT_CG_LAYER__LAYER_INFO> m_arLayerInfo;
    VYR_LAYER_INFO m_layerList;
    VYR_EVENT_INFO_W m_event;
    CKWFrameBuffer m_fbPlane[2];
    int* m_pnLogLevel = nullptr;
    int* m_pnLogFlush = nullptr;
    CKwOutputInterface* m_pOutput = nullptr;
    int64_t m_nPlayError = 0;
};

// The board outputs' layer object.
class CKwVideoLayerVac : public CKwVideoLayer {
public:
    CKwVideoLayerVac() = default;
};

// The window and board-3D outputs' layer object.
class CKwVideoLayerWnd : public CKwVideoLayer {
public:
    CKwVideoLayerWnd() = default;
    int PrepareLayers() override;

    // The stored scenes of the two planes; -1 none.
    int m_nCurrentScene[2] = {-1, -1};
};
