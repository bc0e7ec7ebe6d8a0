#pragma once
// The seam between the importer and its setup dialog: the importer makes
// its setup through the maker the dialog registers, and the dialog reaches
// the importer back through the importer's own identity. Until a maker is
// registered the importer makes no setup: create setup answers as destroy
// setup does without one (E_INVALIDARG), show setup E_FAIL and setup
// hidden 1.

#include <cstdint>
#include <string>

#include "connector/EdiusHost.h"

struct HWND__;
using HWND = HWND__*;

namespace OVRINCaptoConnector {

// The clip's setup parameter: kept by the importer, read and restored by
// its setup, never interpreted by the importer.
struct CGeneratorImporterParameter {
    uint32_t m_nValue = 0x10000;
};

// The importer as its own code and its setup see it, answered for the
// identity IID_ImporterObject {3083E301-...} with a reference.
class IGeneratorImporterObject : public edius::IKwUnknown {
public:
    // Full path of the clip's caption file; empty until one is opened or made.
    virtual std::u16string GetFileName() = 0;
    // Where the setup's apply writes; lives as long as the importer.
    virtual CGeneratorImporterParameter* GetParameter() = 0;

protected:
    ~IGeneratorImporterObject() = default;
};

// One importer's setup. The importer owns it from its making to destroy
// setup (or the importer's end) and deletes it through this base. Its
// operations run on the host's window thread.
class IGeneratorImporterSetup {
public:
    virtual ~IGeneratorImporterSetup() = default;
    // Creates the setup window, owned by hParent when that names a window,
    // else without an owner. False when no window was made.
    virtual bool Create(HWND hParent) = 0;
    // Show setup with a non-zero flag, and with zero: S_OK.
    virtual edius::HRESULT Show() = 0;
    virtual edius::HRESULT Hide() = 0;
    // Destroys the window (the importer deletes the object after): S_OK.
    virtual edius::HRESULT Destroy() = 0;
    // Under the setup's lock, writes its current parameter value where the
    // importer's parameter is, when it holds that place. The importer
    // answers with this result (E_NOTIMPL).
    virtual edius::HRESULT Apply() = 0;
    // 1 when the window is not visible, else 0.
    virtual int32_t Hidden() = 0;
};

// Makes the setup of one importer: its instance identifier, its renderer
// interface and its service factory (both held by the setup with counted
// references while it lives). Null when it cannot be made (the importer
// answers E_OUTOFMEMORY).
using GeneratorImporterSetupCreator = IGeneratorImporterSetup* (*)(uint64_t nInstance, edius::IKwUnknown* pRenderer,
                                                                  edius::ICtsPlugInServiceFactory* pFactory);
// Null again makes no setup.
void SetGeneratorImporterSetupCreator(GeneratorImporterSetupCreator pfnCreate);
GeneratorImporterSetupCreator GetGeneratorImporterSetupCreator();

}  // namespace OVRINCaptoConnector
