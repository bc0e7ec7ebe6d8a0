#include "datareaders/DataSheetReader.h"

#include <new>

#include "datareaders/CsvFileAnalyzer.h"
#include "datareaders/XlsxFileAnalyzer.h"

using namespace OVRIN::plumo_extension;

namespace {

// The text from the last "." on, dot included; empty without a dot. A dot
// in a folder name counts too, so "data.d/list" has the extension ".d/list".
std::u16string extensionOf(std::u16string_view path)
{
    const size_t dot = path.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(dot));
}

bool isXlsxExtension(std::u16string_view ext)
{
    constexpr std::u16string_view xlsx = u".xlsx";
    if (ext.size() != xlsx.size())
        return false;
    for (size_t i = 0; i < ext.size(); ++i) {
        const char16_t ch = (ext[i] >= u'A' && ext[i] <= u'Z') ? static_cast<char16_t>(ext[i] + 32) : ext[i];
        if (ch != xlsx[i])
            return false;
    }
    return true;
}

} // namespace

extern "C" DataSheetReader* createDataSheetReader(const char16_t* path)
{
    try {
        std::u16string copy = path ? path : u"";
        if (isXlsxExtension(extensionOf(copy)))
            return new XlsxFileAnalyzer(std::move(copy));
        return new CsvFileAnalyzer(std::move(copy));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

extern "C" void releaseDataSheetReader(DataSheetReader* reader)
{
    delete reader;
}
