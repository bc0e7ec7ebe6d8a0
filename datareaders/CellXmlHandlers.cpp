/*
 * SAX callbacks turn the shared strings and worksheet XML into plain vectors, which the
 * deserializers in the header move out once parsing is done. Each handler keeps just enough state
 * between events to know where incoming text belongs: a stack of open names for the strings, a
 * flag and a half-built cell and row for the sheet. Limits are checked as the data arrives, and a
 * breach leaves the callback as an XmlHandlerException.
 */
#include "datareaders/CellXmlHandlers.h"

#include <algorithm>

#include "datareaders/ReaderLimits.h"
#include "platform/Format.h"

namespace OVRIN::plumo_extension::Xlsx {

SharedStringsXmlHandler::SharedStringsXmlHandler() : m_maxBytes(dataSheetReaderLimits().maxTableBytes) {}

void SharedStringsXmlHandler::addBytes(uint64_t bytes)
{
    // The total is raised before the test, so reaching the limit exactly still passes and one byte
    // more throws.
    m_bytes += bytes;
    if (m_bytes > m_maxBytes)
        throw XmlHandlerException(KwFormatA("The shared strings exceed the limit of %llu bytes",
                                            static_cast<unsigned long long>(m_maxBytes)));
}

void SharedStringsXmlHandler::startElement(const XMLCh* const name, xercesc::AttributeList&)
{
    m_open.emplace_back(xmlView(name));
    if (m_open.back() == u"si") {
        // Charged before the string is added, so that an "si" without text counts too.
        addBytes(sizeof(std::u16string));
        strings.emplace_back();
    }
    else if (m_open.back() == u"rPh")
        ++m_phoneticDepth;
}

void SharedStringsXmlHandler::endElement(const XMLCh* const)
{
    if (m_open.empty())
        return;
    // The depth must drop before the pop, while the closing element's name is still on top of the
    // stack.
    if (m_open.back() == u"rPh")
        --m_phoneticDepth;
    m_open.pop_back();
}

void SharedStringsXmlHandler::characters(const XMLCh* const chars, const XMLSize_t length)
{
    // A "t" inside "rPh" is also on top of the stack, so only the depth tells it from real text.
    // The parser may deliver one text in several calls, hence the append.
    if (!strings.empty() && !m_open.empty() && m_open.back() == u"t" && m_phoneticDepth == 0) {
        addBytes(uint64_t(length) * sizeof(char16_t));
        strings.back().append(chars, length);
    }
}

WorksheetXmlHandler::WorksheetXmlHandler()
    : m_maxCells(dataSheetReaderLimits().maxCells), m_maxBytes(dataSheetReaderLimits().maxTableBytes)
{
}

// Every stored cell costs memory whether or not it ends in the table, so
// the cells are bounded while the sheet streams in, the cell being read
// included.
void WorksheetXmlHandler::checkBytes() const
{
    const uint64_t bytes = m_cellBytes + sizeof(RawCell) + m_cell.reference.size() +
                           m_cell.value.size() * sizeof(char16_t);
    // The message names whichever limit allows fewer cells: with 1000 cells allowed but bytes for
    // only 600 bare ones, it says 600.
    if (m_cellCount > m_maxCells || bytes > m_maxBytes)
        throw XmlHandlerException(KwFormatA("The sheet holds more cells than the limit of %llu",
                                            static_cast<unsigned long long>(
                                                std::min<uint64_t>(m_maxCells, m_maxBytes / sizeof(RawCell)))));
}

void WorksheetXmlHandler::startElement(const XMLCh* const name, xercesc::AttributeList& attributes)
{
    const std::u16string_view element = xmlView(name);
    if (element == u"dimension") {
        const std::string ref = getAttribute(attributes, "dimension", "ref", false);
        const size_t colon = ref.find(':');
        // From "A1:D20" the part "D20" is used; a reference without a colon is used whole.
        const int columns = columnNumber(colon == std::string::npos ? ref : ref.substr(colon + 1));
        if (columns > kMaxColumns)
            throw XmlHandlerException(KwFormatA("Column of \"%s\" is out of range for <dimension> element", ref.c_str()));
        columnCount = columns;
    } else if (element == u"row") {
        const std::string r = getAttribute(attributes, "row", "r", false);
        const int number = decimalNumber(r);
        // Rows that the sheet skips are stored empty; a number beyond the
        // format's last row would only ask for memory.
        if (number > kMaxRows)
            throw XmlHandlerException(KwFormatA("Row \"%s\" is out of range for <row> element", r.c_str()));
        // m_rowCounter is the number the next stored row will get. After row 1 it is 2; if row 4
        // follows, two empty rows are added and row 4 lands at index 3.
        if (m_rowCounter < number) {
            rows.resize(rows.size() + static_cast<size_t>(number - m_rowCounter));
            m_rowCounter = number;
        }
    } else if (element == u"c") {
        m_cell.reference = getAttribute(attributes, "c", "r", false);
        if (columnNumber(m_cell.reference) > kMaxColumns)
            throw XmlHandlerException(
                KwFormatA("Column of \"%s\" is out of range for <c> element", m_cell.reference.c_str()));
        const std::string type = getAttribute(attributes, "c", "t", true);
        // A cell without "t" keeps the default type of a fresh RawCell.
        if (type == "s")
            m_cell.type = 1;
        else if (type == "str")
            m_cell.type = 2;
        else if (!type.empty())
            m_cell.type = 3;
        const std::string style = getAttribute(attributes, "c", "s", true);
        if (!style.empty())
            m_cell.style = decimalNumber(style);
    } else if (element == u"v") {
        m_inValue = true;
    }
}

void WorksheetXmlHandler::endElement(const XMLCh* const name)
{
    const std::u16string_view element = xmlView(name);
    if (element == u"c") {
        ++m_cellCount;
        // Must run before m_cellBytes grows, because checkBytes adds the current cell itself and
        // would otherwise count it twice.
        checkBytes();
        m_cellBytes += sizeof(RawCell) + m_cell.reference.size() + m_cell.value.size() * sizeof(char16_t);
        m_row.push_back(std::move(m_cell));
        // A fresh cell keeps type, style and text from leaking into a next cell that lacks them.
        m_cell = RawCell();
    } else if (element == u"v") {
        m_inValue = false;
    } else if (element == u"row") {
        rows.push_back(std::move(m_row));
        m_row.clear();
        ++m_rowCounter;
    }
}

void WorksheetXmlHandler::characters(const XMLCh* const chars, const XMLSize_t length)
{
    if (m_inValue) {
        m_cell.value.append(chars, length);
        // Checked per piece of text, so one huge value is stopped before its cell closes.
        checkBytes();
    }
}

} // namespace OVRIN::plumo_extension::Xlsx
