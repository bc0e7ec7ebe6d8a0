#pragma once
// The monitor's stood-by captions on the software render library 2. The
// output manager's preview line then draws a 2D caption, its effects and
// its scope on the processor (a wipe at the field rate where llvmpipe
// gives ten pictures a second). A caption that software path does not
// draw as the library does (a 3D scene file, a 3D object, an effect it
// refuses) marks itself; the manager's tree is then built again on the
// library: disconnected, the library put back in the software path's
// place, connected, and told again what it had been told since its
// connection (speed, backgrounds, foreground, scope, the last editor
// frame, the stood-by caption and its play), so the caption is drawn, by
// the library, and the states go on from there. A flat caption (no scene
// file) stood by later, with nothing on air and never having needed the
// library, takes the output back to the software path the same way; one
// that needs the library after all moves it there again and is
// remembered. Each move is logged once, with its direction.
//
// The move runs on a thread of its own, never on the window's: the window
// paints and serves its buttons meanwhile. The calls that come while it
// runs are answered as the output will be left and run on the new road
// after it, in their order; a clear meanwhile clears at once and nothing
// of the old road's caption plays in again. The editor's frame is drawn
// again only when it was still on air: a stand-by that took it off left
// nothing to draw. A move that does not connect, or a caption the new
// road refuses, is the output's failure (IMonitorOutput::OutputFailed).
//
// This layer sits between the editor frames' layer and the output; the
// calls reach it from the window's thread and the frames' hand-over
// thread, so its records have a lock.

#include <memory>

#include "tools/CptMonitor/MonitorOutput.h"

// pInner's calls unchanged, with the software render library 2 installed
// in the library's place while the output is on the software path.
std::unique_ptr<IMonitorOutput> MakeLibraryMoveMonitorOutput(std::unique_ptr<IMonitorOutput> pInner);

// Renderers of the software render library 2 made through this layer in
// the process, and those alive.
int MonitorSoftRenderersMade();
int MonitorSoftRenderersAlive();
// Moves of the output begun in the process, and those finished
// (connected or not).
int MonitorOutputMovesBegun();
int MonitorOutputMovesDone();
