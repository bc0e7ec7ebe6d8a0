#pragma once
// The playout frame's scene script shared by the rendering controller's and
// the 3D server's frame benchmarks: two textured quads, one of them moving
// in a looping group, and a label, so both time the same frame.

inline const char* const kQglBenchFrameScript =
    "$Image left\nPlaceHolder {256, 256}\n$Image right\nPlaceHolder {256, 256}\n"
    "$DispAttr a\nPolygonMode {polygon}\nTextureMap {left, 1}\n"
    "$DispAttr b\nPolygonMode {polygon}\nTextureMap {right, 1}\n"
    "$DispAttr t\nPolygonMode {polygon}\n"
    "$Camera cam\n"
    "$Object quad1\nAttribute {a}\nPosition {-2, 0, -8}\nKeyFrame {0, -2, 0, -8}\nKeyFrame {100, -1, 0, -8}\n"
    "InterpolationType {Linear}\nVertices {4}\n{-1.5,-1.5,0, 0,0,1}\n{1.5,-1.5,0, 0,0,1}\n{1.5,1.5,0, 0,0,1}\n"
    "{-1.5,1.5,0, 0,0,1}\nTextureUV {4}\n{0,0}\n{1,0}\n{1,1}\n{0,1}\nSurfaceType QUADS\nSurface {1}\n{0,1,2,3}\n"
    "$Object quad2\nAttribute {b}\nPosition {2, 0, -8}\nVertices {4}\n{-1.5,-1.5,0, 0,0,1}\n{1.5,-1.5,0, 0,0,1}\n"
    "{1.5,1.5,0, 0,0,1}\n{-1.5,1.5,0, 0,0,1}\nTextureUV {4}\n{0,0}\n{1,0}\n{1,1}\n{0,1}\n"
    "SurfaceType QUADS\nSurface {1}\n{0,1,2,3}\n"
    "$Object label\nAttribute {t}\nPosition {0, -2.5, -8}\nVertices {3}\n{0,0,0, 0,0,1}\n{1,0,0, 0,0,1}\n"
    "{0,1,0, 0,0,1}\nSurfaceType TRIANGLES\nSurface {1}\n{0,1,2}\n"
    "$Hierarchy\nRoot quad1\n\\\n|-> quad2\n|-> label\n"
    "$AnimationGroups\nGroupName {move}\nChannel {quad1}\nStartFrame {0}\nEndFrame {100}\nAction {Loop}\n";
