#include "datareaders/XmlDeserializer.h"

// Workbooks come from outside. The parser loads no external DTD, resolves
// every external entity to an empty text (so no local file or URL is ever
// read on a part's behalf) and caps entity expansion. Package parts of a
// workbook never carry a DOCTYPE, so nothing legitimate is lost.

#include <zip.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "platform/CodePage.h"
#include "platform/Format.h"

namespace OVRIN::plumo_extension::Xlsx {

using namespace xercesc;

namespace {

constexpr XMLSize_t kEntityExpansionLimit = 10000;
constexpr size_t kReadChunk = 64 * 1024;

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
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), u"XmlInXlsx", false);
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
    zip_uint64_t size = 0;
    if (zip_stat(archive, partName.c_str(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
        size = st.size;
    if (size == 0)
        return;

    // The buffer grows with the bytes that actually arrive, never with the
    // size the archive claims.
    std::string bytes;
    while (bytes.size() < size) {
        const size_t want = static_cast<size_t>(std::min<zip_uint64_t>(kReadChunk, size - bytes.size()));
        const size_t had = bytes.size();
        bytes.resize(had + want);
        const zip_int64_t got = zip_fread(file, bytes.data() + had, want);
        if (got <= 0) {
            bytes.resize(had);
            break;
        }
        bytes.resize(had + static_cast<size_t>(got));
    }
    if (bytes.size() < size)
        throw XlsxAnalyzerException("Error occurred on upzipping the file (zip_fread).");

    try {
        d.deserialize(bytes);
        result();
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
