#pragma once
// Where FFmpeg's own messages go. Once FFmpeg is loaded (platform/Ffmpeg.h)
// its messages never reach the console: those at or above the threshold go
// to the sink a library installs (the system's log), the rest are dropped.
// The threshold is the operator's: KW_FFMPEG_LOG names an FFmpeg level
// ("quiet", "panic", "fatal", "error", "warning", "info", "verbose",
// "debug", "trace") or gives its number; "warning" when unset or unknown.

// nSeverity: 0 information, 1 warning, 2 error. pszLine: one message in
// UTF-8, without its line end.
using KW_FFMPEG_LOG_SINK = void (*)(int nSeverity, const char* pszLine);

// Safe from any thread; null drops every message.
void KwSetFfmpegLogSink(KW_FFMPEG_LOG_SINK pfnSink);

// The FFmpeg level of a KW_FFMPEG_LOG value (null or unknown: warning).
int KwFfmpegLogThreshold(const char* pszSetting);
