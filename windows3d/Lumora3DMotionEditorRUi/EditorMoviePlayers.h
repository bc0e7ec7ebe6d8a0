#pragma once
// The editor's movie players: 32 engines of render library 2, each bound
// to one distinct movie of the edited scene, driven by the editor's play
// state and lending their textures to the visual edit views through
// CMPlayerIF. The players' textures live in view 0's context, which all
// four views share; every GL operation here runs with it current. GUI
// thread only; the engines load on their own workers.

#include <cstdint>

class CMPlayerEngene;
class CVyr3DObject;
class CVyr3DScene;
struct DrawContext;

class CMPlayerIF {
public:
    virtual ~CMPlayerIF() = default;
    virtual int GetPlayerCount() = 0;
    virtual CMPlayerEngene* GetPlayer(int nIndex) = 0;
    virtual void InitPlayersGL() = 0;
    virtual void ReleasePlayersGL() = 0;
    virtual int BindScene(CVyr3DScene* pRoot) = 0;
    virtual void Reserved() = 0;
    virtual void ResumeAll() = 0;
    virtual void UpdateFor(CVyr3DObject* pObject) = 0;
    virtual void FillTextureTable(CVyr3DObject* pObject, DrawContext* pContext) = 0;
    virtual void StepFor(CVyr3DObject* pObject) = 0;
    virtual void RestartFor(CVyr3DObject* pObject) = 0;
};

// The editor's play states, as the players follow them.
enum { kMEditorPlayStopped = 0, kMEditorPlayPlaying = 1, kMEditorPlayPaused = 2 };

class CEditorMoviePlayers : public CMPlayerIF {
public:
    enum { kPlayers = 32, kMaxMovies = 1999, kNameUnits = 260 };

    struct ENTRY {
        CMPlayerEngene* pPlayer = nullptr;
        int nChannel = -1;                   // -1 free
        CVyr3DObject* pOwner = nullptr;
        float fStep = 1.0f;                  // player frames per scene time unit
        int nDelayReset = 0;
        int nDelay = 0;
    };

    CEditorMoviePlayers();
    ~CEditorMoviePlayers() override;
    CEditorMoviePlayers(const CEditorMoviePlayers&) = delete;
    CEditorMoviePlayers& operator=(const CEditorMoviePlayers&) = delete;

    int GetPlayerCount() override { return kPlayers; }
    CMPlayerEngene* GetPlayer(int nIndex) override;
    void InitPlayersGL() override;
    void ReleasePlayersGL() override;
    int BindScene(CVyr3DScene* pRoot) override;
    void Reserved() override {}
    void ResumeAll() override;
    void UpdateFor(CVyr3DObject* pObject) override;
    void FillTextureTable(CVyr3DObject* pObject, DrawContext* pContext) override;
    void StepFor(CVyr3DObject* pObject) override;
    void RestartFor(CVyr3DObject* pObject) override;

    // The binding itself: 1 when at least one movie was bound.
    virtual int BindMovies(CVyr3DScene* pRoot);
    // Timer 2: the bound players follow the play state (the scene time is
    // 2 x nFrame while stopped). True when view 0 must be redrawn because
    // some player is still loading. Nothing without a bound player.
    bool KeepInStep(int nPlayState, int nFrame);

    const ENTRY& GetEntry(int i) const { return m_entries[i]; }
    int BoundCount() const;

private:
    ENTRY m_entries[kPlayers];
};
