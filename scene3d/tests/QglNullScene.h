/*
 * Gives a scene interface neutral answers, so that code expecting a scene can run in a test
 * without nodes, images or a drawing context behind it. Operations that return a pointer give
 * nullptr, those that return an int give 0, and the void ones leave their arguments as they were.
 * The class adds no state and no operation calls another, so nothing passed in is remembered and
 * the calls may come in any order.
 */
#pragma once
// A scene for the rendering controller's tests: every operation answers
// nothing; a test derives and overrides what it looks at.

#include <cstdint>

#include "scene3d/QGLSys4_6_64/render/QglVirtualScene.h"

namespace qgltest {

// The override on each operation ties it to the interface: a changed signature there stops the
// build here. Derived test scenes need the same marker, because a mistyped parameter would declare
// a new function and leave the empty answer in place.
class CNullScene : public CqglVirtualScene {
public:
    // Virtual, so deleting a derived scene through a CNullScene pointer runs the derived
    // destructor too.
    virtual ~CNullScene() = default;
    void SetPlacementMatrix(const float*) override {}
    void SetParentViewMatrix(const float*) override {}
    CqglVirtualScene* CreateSubScene(const char*) override { return nullptr; }
    void DeleteSubScene(CqglVirtualScene*) override {}
    CqglVirtualImage* CreateImage(const char*, uint32_t, const char*) override { return nullptr; }
    CqglVirtualImage* CreateBlankImage(const char*, int, int, uint32_t, int) override { return nullptr; }
    // The 0 is a constant and not a running index: a second or tenth addition gets it as well.
    // Nothing is stored, so a later lookup by that index or name still gives nullptr.
    int AddImage(const char*, CqglVirtualImage*) override { return 0; }
    int AddImageAlias(const char*, const char*) override { return 0; }
    int AddAttribute(const char*, CqglVirtualAttribute*) override { return 0; }
    int ShareAttribute(CqglVirtualScene*, CqglVirtualAttribute*) override { return 0; }
    int AddShape(const char*, CqglVirtualShape*) override { return 0; }
    int AddOwnedShape(const char*, CqglVirtualShape*) override { return 0; }
    int AddObject(const char*, CqglVirtualObject*) override { return 0; }
    int AddCamera(const char*, CqglVirtualCamera*) override { return 0; }
    int AddLight(const char*, CqglVirtualLight*) override { return 0; }
    int AddCharacter(const char*, CqglVirtualCharacter*) override { return 0; }
    int AddAnimationGroup(const char*, CqglVirtualAG*) override { return 0; }
    int AddEffect(const char*, CqglVirtualEffect*) override { return 0; }
    // The float buffer is not written, not even with an identity matrix. A caller that reads it
    // afterwards sees whatever it put there before.
    void GetNodeMatrix(CqglVirtualObject*, float*) override {}
    // The index is ignored, so a negative or too large one gets the same nullptr as any other.
    CqglVirtualImage* GetImage(int) override { return nullptr; }
    CqglVirtualImage* FindImage(const char*) override { return nullptr; }
    CqglVirtualAttribute* GetAttribute(int) override { return nullptr; }
    CqglVirtualAttribute* FindAttribute(const char*) override { return nullptr; }
    CqglVirtualShape* GetShape(int) override { return nullptr; }
    CqglVirtualShape* FindShape(const char*) override { return nullptr; }
    CqglVirtualObject* GetObject(int) override { return nullptr; }
    CqglVirtualObject* FindObject(const char*) override { return nullptr; }
    CqglVirtualCamera* GetCamera(int) override { return nullptr; }
    CqglVirtualCamera* FindCamera(const char*) override { return nullptr; }
    CqglVirtualLight* GetLight(int) override { return nullptr; }
    CqglVirtualLight* FindLight(const char*) override { return nullptr; }
    CqglVirtualCharacter* GetCharacter(int) override { return nullptr; }
    CqglVirtualCharacter* FindCharacter(const char*) override { return nullptr; }
    CqglVirtualAG* GetAnimationGroup(int) override { return nullptr; }
    CqglVirtualAG* FindAnimationGroup(const char*) override { return nullptr; }
    CqglVirtualScene* GetSubScene(int) override { return nullptr; }
    CqglVirtualScene* FindSubScene(const char*) override { return nullptr; }
    // With GetNextSibling also giving nullptr, a walk over the node tree ends before its first
    // step.
    CqglVirtualObject* GetFirstChild(CqglVirtualObject*) override { return nullptr; }
    CqglVirtualObject* GetNextSibling(CqglVirtualObject*) override { return nullptr; }
    CqglVirtualObject* GetParent(CqglVirtualObject*) override { return nullptr; }
    void WriteControllerLog(const char*, intptr_t, intptr_t) override {}
    void BeginSceneFrame(int) override {}
    void EndSceneFrame() override {}
    void AdvanceFrame() override {}
    void ResetAnimation() override {}
    int Render(int, int, float) override { return 0; }
    int PlayAnimationGroup(int) override { return 0; }
    void ApplySceneAmbient() override {}
    // A walk up through the parent scenes stops at this one.
    CqglVirtualScene* GetParentScene() override { return nullptr; }
    void* GetAnimationState(CqglVirtualObject*) override { return nullptr; }
    int AttachSubScene(CqglVirtualCharacter*, CqglVirtualCharacter*) override { return 0; }
    int ClearBackground(intptr_t, intptr_t, intptr_t) override { return 0; }
    void SetClearColor(float, float, float, float) override {}
    int PlayAnimationGroupTo(int, float) override { return 0; }
    int PlayAnimationGroupRange(int, int, int) override { return 0; }
    // As with GetNodeMatrix, the caller's array keeps its old contents.
    void GetProjectionMatrix(float*) override {}
    void GetModelViewMatrix(float*) override {}
    // The structure is left unfilled, so its fields must be set before the call if they are read
    // after it.
    void GetFog(QGL_DRAW_PARAMS*) override {}
    void SetFogMode(int) override {}
    void SetFogColor(float, float, float, float) override {}
    void SetFogRange(float, float) override {}
    void SetFogDensity(float) override {}
    void ApplyProjectorTextureMatrix() override {}
    void SetControllerMessage(const char*, intptr_t, intptr_t) override {}
};

} // namespace qgltest
