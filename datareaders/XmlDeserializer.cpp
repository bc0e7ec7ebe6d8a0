#include "datareaders/XmlDeserializer.h"

// Workbooks come from outside. The parser loads no external DTD, resolves
// every external entity to an empty text (so no local file or URL is ever
// read on a part's behalf) and caps entity expansion. Package parts of a
// workbook never carry a DOCTYPE, so nothing legitimate is lost.
//
// A part is streamed from the archive into the parser in small chunks and
// never held whole. Its size and compression ratio, as the archive states
// them, are checked against the limits before any byte is inflated, and
// the stream stops at the stated size, so a part can cost no more than it
// claimed.

#include <zip.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>

#include "datareaders/ReaderLimits.h"
#include "platform/CodePage.h"
#include "platform/Format.h"

namespace OVRIN::plumo_extension::Xlsx {

using namespace xercesc;

namespace {

constexpr XMLSize_t kEntityExpansionLimit = 10000;
constexpr const XMLCh* kSystemId = u"XmlInXlsx";

[[noreturn]] void throwShortRead()
{
    throw XlsxAnalyzerException("Error occurred on upzipping the file (zip_fread).");
}

// The bytes of an open archive entry up to its stated size. The parser
// asks for its own chunk size. An entry that ends early ends the stream and
// is reported after the parse: the parser does not free what it holds when
// an exception passes through it.
class ZipEntryStream : public BinInputStream {
public:
    ZipEntryStream(zip_file_t* file, zip_uint64_t size, bool* pShortRead)
        : m_file(file), m_size(size), m_pShortRead(pShortRead) {}
    XMLFilePos curPos() const override { return m_done; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        if (m_done >= m_size || maxToRead == 0 || *m_pShortRead)
            return 0;
        const zip_uint64_t want = std::min<zip_uint64_t>(maxToRead, m_size - m_done);
        const zip_int64_t got = zip_fread(m_file, toFill, want);
        if (got <= 0) {
            *m_pShortRead = true;
            return 0;
        }
        m_done += static_cast<zip_uint64_t>(got);
        return static_cast<XMLSize_t>(got);
    }
    const XMLCh* getContentType() const override { return nullptr; }
private:
    zip_file_t* m_file;
    zip_uint64_t m_size;
    zip_uint64_t m_done = 0;
    bool* m_pShortRead;
};

class ZipEntrySource : public InputSource {
public:
    ZipEntrySource(zip_file_t* file, zip_uint64_t size) : InputSource(kSystemId), m_file(file), m_size(size) {}
    BinInputStream* makeStream() const override { return new ZipEntryStream(m_file, m_size, &m_bShortRead); }
    bool ShortRead() const { return m_bShortRead; }
private:
    zip_file_t* m_file;
    zip_uint64_t m_size;
    mutable bool m_bShortRead = false;
};

// Refuses an entry whose stated size or ratio is over the limits.
void checkPartLimits(const zip_stat_t& st)
{
    const DataSheetReaderLimits limits = dataSheetReaderLimits();
    if (st.size > limits.maxPartBytes)
        throw XlsxAnalyzerException(KwFormatA(
            "Error occurred on upzipping the file (the part holds %llu bytes, over the limit of %llu).",
            static_cast<unsigned long long>(st.size), static_cast<unsigned long long>(limits.maxPartBytes)));
    const zip_uint64_t compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    if (static_cast<unsigned __int128>(compressed) * limits.maxCompressionRatio < st.size)
        throw XlsxAnalyzerException(KwFormatA(
            "Error occurred on upzipping the file (the part inflates %llu bytes to %llu, over the ratio limit of "
            "%llu:1).",
            static_cast<unsigned long long>(compressed), static_cast<unsigned long long>(st.size),
            static_cast<unsigned long long>(limits.maxCompressionRatio)));
}

class EmptyEntityResolver : public EntityResolver {
public:
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override
    {
        static const XMLByte empty[1] = {0};
        return new MemBufInputSource(empty, 0, systemId ? systemId : u"", false);
    }
};

// Attribute and element names are ASCII; compare without converting.
bool equalsAscii(std::u16string_view wide, std::string_view narrow)
{
    if (wide.size() != narrow.size())
        return false;
    for (size_t i = 0; i < wide.size(); ++i)
        if (wide[i] != static_cast<unsigned char>(narrow[i]))
            return false;
    return true;
}

int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

} // namespace

std::string xmlToUtf8(const XMLCh* text)
{
    return kw::Utf16ToUtf8(xmlView(text));
}

std::string xmlToUtf8(const XMLCh* text, XMLSize_t length)
{
    return text ? kw::Utf16ToUtf8(std::u16string_view(text, length)) : std::string();
}

XmlDeserializer::XmlDeserializer()
{
    try {
        XMLPlatformUtils::Initialize(XMLUni::fgXercescDefaultLocale);
    } catch (const XMLException& e) {
        throw XmlDeserializerException(xmlToUtf8(e.getMessage()));
    }
}

XmlDeserializer::~XmlDeserializer()
{
    m_handler.reset();
    XMLPlatformUtils::Terminate();
}

void XmlDeserializer::deserialize(std::string_view bytes)
{
    const MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), kSystemId, false);
    deserialize(source);
}

void XmlDeserializer::deserialize(const InputSource& source)
{
    SAXParser parser(nullptr, XMLPlatformUtils::fgMemoryManager, nullptr);
    parser.setValidationScheme(SAXParser::Val_Never);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    EmptyEntityResolver resolver;
    parser.setEntityResolver(&resolver);
    SecurityManager security;
    security.setEntityExpansionLimit(kEntityExpansionLimit);
    parser.setSecurityManager(&security);

    const std::shared_ptr<HandlerBase> h = handler();
    parser.setDocumentHandler(h.get());
    parser.setErrorHandler(h.get());
    try {
        parser.parse(source);
    } catch (const SAXParseException& e) {
        throw XmlDeserializerException(
            KwFormatA("%s  (at Line.%d)", xmlToUtf8(e.getMessage()).c_str(), static_cast<int>(e.getLineNumber())));
    } catch (const XmlHandlerException& e) {
        throw XmlDeserializerException(e.what());
    } catch (const XMLException& e) {
        throw XmlDeserializerException(xmlToUtf8(e.getMessage()));
    }
    storeResult();
}

void readPart(zip* archive, XmlDeserializer& d, const std::string& partName, const std::string& description,
              const std::function<void()>& result)
{
    zip_file_t* file = zip_fopen(archive, partName.c_str(), 0);
    if (!file)
        throw XlsxAnalyzerException("Error occurred on upzipping the file (zip_fopen).");
    struct Closer {
        zip_file_t* f;
        ~Closer() { zip_fclose(f); }
    } closer{file};

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive, partName.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size == 0)
        return;
    checkPartLimits(st);

    const ZipEntrySource source(file, st.size);
    try {
        d.deserialize(source);
    } catch (const XlsxAnalyzerException&) {
        if (source.ShortRead()) throwShortRead();
        throw;
    } catch (const std::exception& e) {
        // A part cut short makes the parse fail too; the short read is the cause.
        if (source.ShortRead()) throwShortRead();
        throw XlsxAnalyzerException(KwFormatA("Error occurred on getting %s (%s)", description.c_str(), e.what()));
    }
    if (source.ShortRead()) throwShortRead();
    try {
        result();
    } catch (const XlsxAnalyzerException&) {
        throw;
    } catch (const std::exception& e) {
        throw XlsxAnalyzerException(KwFormatA("Error occurred on getting %s (%s)", description.c_str(), e.what()));
    }
}

std::string getAttribute(const AttributeList& attributes, std::string_view element, std::string_view name,
                         bool optional)
{
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
        if (equalsAscii(xmlView(attributes.getName(i)), name))
            return xmlToUtf8(attributes.getValue(i));
    if (optional)
        return std::string();
    throw XmlHandlerException(KwFormatA("Attribute \"%.*s\" is required for <%.*s> element",
                                        static_cast<int>(name.size()), name.data(),
                                        static_cast<int>(element.size()), element.data()));
}

std::string decodeXmlEscapes(std::string_view text)
{
    std::string out;
    size_t copied = 0;
    size_t i = 0;
    while (i + 7 <= text.size()) {
        int v = 0;
        bool match = text[i] == '_' && text[i + 1] == 'x' && text[i + 6] == '_';
        for (size_t k = 2; match && k < 6; ++k) {
            const int h = hexValue(text[i + k]);
            match = h >= 0;
            v = v * 16 + h;
        }
        if (!match) {
            ++i;
            continue;
        }
        if (out.empty())
            out.reserve(text.size());
        out.append(text.substr(copied, i - copied));
        // Printable in the "C" locale: the visible ASCII characters and the
        // space; a control code or any wider code is dropped.
        if (v >= 0x20 && v <= 0x7E)
            out.push_back(static_cast<char>(v));
        i += 7;
        copied = i;
    }
    if (copied == 0)
        return std::string(text);
    out.append(text.substr(copied));
    return out;
}

} // namespace OVRIN::plumo_extension::Xlsx
