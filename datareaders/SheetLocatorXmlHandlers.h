/*
 * Pairs each SAX handler with a deserializer that names the part to read and keeps the string
 * found. The three run as a chain: the sheetId from the workbook is the constructor argument for
 * the relationships, and their target is the argument for the content types. A result left empty
 * means that nothing matched.
 */
#pragma once
// The three package parts that lead to a workbook's first sheet: the
// workbook names its id, the workbook relationships its target, and the
// content types the part path holding that target.

#include <string>

#include "datareaders/XmlDeserializer.h"

namespace OVRIN::plumo_extension::Xlsx {

class WorkbookXmlHandler : public xercesc::HandlerBase {
public:
    void startElement(const XMLCh* const name, xercesc::AttributeList& attributes) override;
    void endElement(const XMLCh* const name) override;
    void characters(const XMLCh* const, const XMLSize_t) override {}
    std::string sheetId;
private:
    // True between the start and end of "sheets", so that a "sheet" element elsewhere is not
    // taken.
    bool m_inSheets = false;
};

// Looks for the relationship whose Id equals the wanted id exactly.
class WorkbookRelsXmlHandler : public xercesc::HandlerBase {
public:
    explicit WorkbookRelsXmlHandler(std::string wantedId) : m_wantedId(std::move(wantedId)) {}
    void startElement(const XMLCh* const name, xercesc::AttributeList& attributes) override;
    void endElement(const XMLCh* const) override {}
    void characters(const XMLCh* const, const XMLSize_t) override {}
    std::string target;
private:
    std::string m_wantedId;
};

// Takes the first Override whose part name contains the relation target, and stores that name
// without its first character.
class ContentTypesXmlHandler : public xercesc::HandlerBase {
public:
    explicit ContentTypesXmlHandler(std::string relationTarget) : m_relationTarget(std::move(relationTarget)) {}
    void startElement(const XMLCh* const name, xercesc::AttributeList& attributes) override;
    void endElement(const XMLCh* const) override {}
    void characters(const XMLCh* const, const XMLSize_t) override {}
    std::string sheetPath;
private:
    std::string m_relationTarget;
};

class XmlWorkbookDeserializer : public HandlerDeserializer<WorkbookXmlHandler> {
public:
    std::string partName() const override { return "xl/workbook.xml"; }
    // Copies the result out of the handler, so callers read it from the deserializer and need not
    // reach into m_typed.
    void storeResult() override { sheetId = m_typed->sheetId; }
    std::string sheetId;
};

class XmlWorkbookRelsDeserializer : public HandlerDeserializer<WorkbookRelsXmlHandler> {
public:
    // The id goes through the base class, whose handler type takes it as its constructor argument.
    explicit XmlWorkbookRelsDeserializer(std::string sheetId) : HandlerDeserializer(std::move(sheetId)) {}
    std::string partName() const override { return "xl/_rels/workbook.xml.rels"; }
    void storeResult() override { target = m_typed->target; }
    std::string target;
};

class XmlContentTypesDeserializer : public HandlerDeserializer<ContentTypesXmlHandler> {
public:
    explicit XmlContentTypesDeserializer(std::string relationTarget) : HandlerDeserializer(std::move(relationTarget)) {}
    std::string partName() const override { return "[Content_Types].xml"; }
    void storeResult() override { sheetPath = m_typed->sheetPath; }
    std::string sheetPath;
};

} // namespace OVRIN::plumo_extension::Xlsx
