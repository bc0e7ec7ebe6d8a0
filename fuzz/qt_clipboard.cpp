// What other programs put on the desktop clipboard, read through the Qt
// clipboard and offered back. The input is a list of (type, length, bytes)
// records: the type byte picks a MIME type, the length byte counts the
// bytes that follow (cut at the input's end).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/qt/Clipboard.h"

namespace {

const char* const s_types[] = {
    "text/plain;charset=utf-8", "text/plain", "image/bmp", "application/postscript", "image/x-eps",
    "image/vnd.adobe.photoshop", "CF_KW_TEXT_OBJECT", "TEXT", "DIB", "x-other/fuzz",
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QGuiApplication(*pArgc, *pArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    auto* pMime = new QMimeData;
    size_t i = 0;
    while (i + 2 <= cb) {
        const char* pszType = s_types[pData[i] % (sizeof s_types / sizeof s_types[0])];
        const size_t n = std::min<size_t>(pData[i + 1], cb - i - 2);
        pMime->setData(pszType, QByteArray(reinterpret_cast<const char*>(pData + i + 2), qsizetype(n)));
        i += 2 + n;
    }
    QGuiApplication::clipboard()->setMimeData(pMime);
    CKwQtClipboard clip;
    std::vector<KwClipboardItem> items;
    if (clip.GetItems(items)) clip.SetItems(items);
    return 0;
}
