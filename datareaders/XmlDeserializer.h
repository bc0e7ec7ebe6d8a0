#pragma once
// What every package part of a workbook goes through: streamed out of the
// zip archive into a SAX parser, the handler's result copied out. Internal
// to the XLSX reader.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/InputSource.hpp>

#include "datareaders/XlsxExceptions.h"

struct zip;

namespace OVRIN::plumo_extension::Xlsx {

// The parser of one part. The constructor starts the XML library and the
// destructor stops it: the library counts the pairs, so it stays up while
// any deserializer lives.
class XmlDeserializer {
public:
    XmlDeserializer();
    virtual ~XmlDeserializer();
    XmlDeserializer(const XmlDeserializer&) = delete;
    XmlDeserializer& operator=(const XmlDeserializer&) = delete;

    virtual std::string partName() const = 0;
    virtual std::shared_ptr<xercesc::HandlerBase> handler() const { return m_handler; }
    // Copies the handler's result into the deserializer after a parse.
    virtual void storeResult() = 0;

    // Parses the source with handler(), then calls storeResult. A parse or
    // handler failure raises XmlDeserializerException with its text; an
    // XlsxAnalyzerException raised by the source's stream passes as it is.
    void deserialize(const xercesc::InputSource& source);
    void deserialize(std::string_view bytes);

protected:
    std::shared_ptr<xercesc::HandlerBase> m_handler;
};

// A deserializer whose handler is a Handler made by its constructor.
template <class Handler>
class HandlerDeserializer : public XmlDeserializer {
protected:
    template <class... Args>
    explicit HandlerDeserializer(Args&&... args) : m_typed(std::make_shared<Handler>(std::forward<Args>(args)...))
    {
        m_handler = m_typed;
    }
    std::shared_ptr<Handler> m_typed;
};

// Streams the entry partName of archive (exact name) into d's parser, then
// calls result. A missing entry, an entry over the part limits of
// dataSheetReaderLimits, a short read or a parse failure raises
// XlsxAnalyzerException; an empty entry is parsed not at all.
void readPart(zip* archive, XmlDeserializer& d, const std::string& partName, const std::string& description,
              const std::function<void()>& result);

// The value of the first attribute named name, as UTF-8. Missing: the
// empty text when optional, else XmlHandlerException.
std::string getAttribute(const xercesc::AttributeList& attributes, std::string_view element, std::string_view name,
                         bool optional);

// Undoes the workbook's "_xHHHH_" escapes: printable ASCII codes become
// their character, every other code vanishes.
std::string decodeXmlEscapes(std::string_view text);

// XML texts as UTF-8 and as views, for handlers.
std::string xmlToUtf8(const XMLCh* text);
std::string xmlToUtf8(const XMLCh* text, XMLSize_t length);
inline std::u16string_view xmlView(const XMLCh* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

} // namespace OVRIN::plumo_extension::Xlsx
