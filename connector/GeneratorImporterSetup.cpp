/*
 * Keeps the registered setup maker in one atomic pointer, null until set, so registering and
 * reading it need no lock.
 */
#include "connector/GeneratorImporterSetup.h"

#include <atomic>

namespace OVRINCaptoConnector {

namespace {

std::atomic<GeneratorImporterSetupCreator> s_pfnCreateSetup{nullptr};

}  // namespace

void SetGeneratorImporterSetupCreator(GeneratorImporterSetupCreator pfnCreate) { s_pfnCreateSetup = pfnCreate; }

GeneratorImporterSetupCreator GetGeneratorImporterSetupCreator() { return s_pfnCreateSetup.load(); }

}  // namespace OVRINCaptoConnector
