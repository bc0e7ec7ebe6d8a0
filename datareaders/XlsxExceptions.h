#pragma once
// The failures of the XLSX reader. They travel inside the library only and
// leave it as a log line and the result false.

#include <stdexcept>
#include <string>

namespace OVRIN::plumo_extension::Xlsx {

// A failure carrying its own narrow (UTF-8) message.
class MessageException : public std::exception {
public:
    explicit MessageException(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }
private:
    std::string m_message;
};

// From reading a package part; also "ILLEGAL_VALUE" from the number-format
// renderers for a value that its format cannot show.
class XlsxAnalyzerException : public MessageException {
public:
    using MessageException::MessageException;
};

// A required attribute missing inside a handler.
class XmlHandlerException : public MessageException {
public:
    using MessageException::MessageException;
};

// The XML library could not start, or a part could not be parsed.
class XmlDeserializerException : public MessageException {
public:
    using MessageException::MessageException;
};

// The text that marks a value its number format cannot show.
inline constexpr const char* kIllegalValue = "ILLEGAL_VALUE";

[[noreturn]] inline void throwIllegal() { throw XlsxAnalyzerException(kIllegalValue); }

} // namespace OVRIN::plumo_extension::Xlsx
