#pragma once
// The monitor's stood-by captions on the software render library 2. The
// output manager's preview line then draws a 2D caption, its effects and
// its scope on the processor (a wipe at the field rate where llvmpipe
// gives ten pictures a second). A caption that software path does not
// draw as the library does (a 3D scene file, a 3D object, an effect it
// refuses) marks itself; the output then moves to the library.
//
// A move never takes the picture off. The output is a tree of the
// manager and its picture road (MonitorSoftPicture.h), made again for
// the other road beside the one the view shows: connected there, hidden,
// and told what the shown one had been told since its connection (speed,
// backgrounds, foreground, scope, the last editor frame, the stood-by
// caption and its play). Only once it stands where the shown one stood
// does the view take its pictures, the shown one's last picture staying
// until the new one's first replaces it; the old tree is then let go.
//
// On the library the road is decided by what the caption stood by needs,
// read as it is stood by: a tree on the software road stands it by aside
// and is asked for its marks. A caption it serves takes the output back
// there, as on a fresh monitor (nothing on the library can need it any
// more); one it does not is stood by on the library and the aside tree is
// let go. While a caption the library drew is still on air, a caption the
// software road serves waits there, ready, and the library's caption
// stays on the picture untouched: its TAKE shows the software road's
// pictures and plays it there, at once, and its CLEAR, or the library's
// caption ending, takes the output to the software road too. A caption
// of a 3D scene file is the library's without asking. Each move is
// logged once, with its direction.
//
// A move runs on a thread of its own, never on the window's: the window
// paints and serves its buttons meanwhile. The calls that come while it
// runs are answered as the output will be left and run after it, in
// their order; a clear meanwhile clears at once and nothing of the old
// road's caption plays in again. The editor's frame is drawn again only
// when it was still on air: a stand-by that took it off left nothing to
// draw. A move that does not connect, or a caption the new road refuses,
// is the output's failure (IMonitorOutput::OutputFailed).
//
// The calls reach this layer from the window's thread; its records have
// a lock, as the move's thread reads them.

#include <functional>
#include <memory>

#include "tools/CptMonitor/MonitorOutput.h"

// An output of the trees fnMakeTree makes (shown or hidden at first),
// with the software render library 2 in the library's place for a tree
// connected on the software road. The first is made at once, shown, and
// connects on the software road.
std::unique_ptr<IMonitorOutput> MakeLibraryMoveMonitorOutput(
    std::function<std::unique_ptr<IMonitorOutput>(bool bShown)> fnMakeTree);

// Renderers of the software render library 2 made through this layer in
// the process, and those alive.
int MonitorSoftRenderersMade();
int MonitorSoftRenderersAlive();
// Moves of the output begun in the process, and those finished
// (connected or not); a caption asked about on the software road counts
// as one, whichever road it leaves the output on.
int MonitorOutputMovesBegun();
int MonitorOutputMovesDone();
