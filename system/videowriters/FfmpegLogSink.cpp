// FFmpeg's messages into the process log, in every program that links the
// system library (the movie host among them): set once as the library
// loads, before any movie can load FFmpeg.

#include <string>

#include "platform/CodePage.h"
#include "platform/FfmpegLog.h"
#include "system/base/VyrLog.h"

namespace {

void FfmpegToLog(int nSeverity, const char* pszLine)
{
    // A message may quote a file's own text: control characters go, so
    // that it cannot forge lines.
    std::string strLine(pszLine);
    for (char& c : strLine)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    CVyrLog::AddGlobalLog(nSeverity, 0, u"FFmpeg", kw::Utf8ToUtf16(strLine).c_str(), 0);
}

const bool s_bSinkSet = (KwSetFfmpegLogSink(&FfmpegToLog), true);

} // namespace
