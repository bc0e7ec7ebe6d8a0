#pragma once
// Where the library's create and release reach parts that come with their
// own code: the movie host, the HQ movie reader and the model pool. Each is
// a plain function pointer, null (nothing to do) until its part sets it.

class CGetErrorRecoder;

// Called by every CreateLumora3DCommon and ReleaseLumora3DCommon; the host
// side keeps its own user count and decides when it starts and ends.
using Lm3dHostUserHook = void (*)();
void Lm3dSetMovieHostHooks(Lm3dHostUserHook pfnAddUser, Lm3dHostUserHook pfnRemoveUser);
// GVHQ_Cleanup's work: ends the HQ codec library (a second call finds
// nothing to end).
void Lm3dSetHqCleanup(Lm3dHostUserHook pfnCleanup);
// The model pool of each scene object: made by its constructor with its
// recorder face as the error source, freed by its destructor.
using Lm3dModelPoolMaker = void* (*)(CGetErrorRecoder* pErrorOwner);
using Lm3dModelPoolReleaser = void (*)(void* pPool);
void Lm3dSetModelPoolHooks(Lm3dModelPoolMaker pfnMake, Lm3dModelPoolReleaser pfnRelease);
Lm3dModelPoolMaker Lm3dGetModelPoolMaker();
Lm3dModelPoolReleaser Lm3dGetModelPoolReleaser();
// Registers the imported-model object with the object factory; every
// scene object calls it, as it registers the sound object.
void Lm3dRegisterImportObject();

// Tests: the creates not yet matched by a release.
int Lm3dWindowUsersForTest();
int Lm3dPluginUsersForTest();
