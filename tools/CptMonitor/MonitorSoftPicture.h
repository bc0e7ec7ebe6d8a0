#pragma once
// The monitor's picture of an editor frame on a machine whose GL is a
// software rasteriser. The editor already drew the frame: the render
// library would draw it again, multisampled, at the output's size, and
// llvmpipe takes many frame periods for that. Here the picture is composed
// on the processor at the picture view's size (the preview background,
// the frame over it, the foreground over both) and handed to the view at
// once. The frame still goes to the output control as well, which keeps
// the caption's states, the buttons and the scope as they were.
//
// The view gets its pictures from one road at a time: the library draws
// line 0's preview into a handle of this layer, whose pictures go on to
// the view only while no composed frame holds it. A composed frame holds
// it from its Draw until the output is told anything that changes what
// the library would show (a standby, a play, a take, a clear, a pause, a
// background or foreground, another size of the view); the library's
// next picture then shows.

#include <chrono>
#include <memory>

#include "platform/CString.h"
#include "tools/CptMonitor/MonitorOutput.h"

// Whether an editor frame's picture takes the software path: the
// output's renderer choice (Output\Renderer, null when absent; the GL's
// renderer name, null when no GL device opens) for flat 2D work.
bool ChooseMonitorSoftPicture(const char16_t* pszSetting, const char* pszGlRenderer, CString* pstrWhy);

// pInner's calls unchanged, and with bSoft the editor frames' pictures as
// above. The road and its reason are logged once (source "CptMonitor").
// Made hidden (!bShown), none of its pictures reaches the view until it is
// shown.
std::unique_ptr<IMonitorOutput> MakeSoftPictureMonitorOutput(std::unique_ptr<IMonitorOutput> pInner, bool bSoft,
                                                             const CString& strWhy, bool bShown = true);
// Hides an output made above (a picture of it on its way to the view goes
// no further), or shows it: its composed frame at once, else the
// library's next picture.
// Other outputs are left alone.
void ShowMonitorPicture(IMonitorOutput& output, bool bShown);
// The pictures an output made above has put on the view (0 for others),
// and the wait until it put one more than nShown there, at most timeout
// (the pictures it has put there then).
int MonitorPicturesShown(IMonitorOutput& output);
int WaitForMonitorPicture(IMonitorOutput& output, int nShown, std::chrono::milliseconds timeout);
