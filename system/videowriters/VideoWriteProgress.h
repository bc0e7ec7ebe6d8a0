#pragma once
// Progress of a video file being saved, for the caller that shows it:
// frames written so far and frames announced when the file was opened.
// The writer calls it on its writing thread after every written frame and
// once more when the file is complete; whatever it throws is dropped.

#include <functional>

using VideoWriteProgress = std::function<void(int nFramesWritten, int nFramesAnnounced)>;
