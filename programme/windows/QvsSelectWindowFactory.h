#pragma once
// The windows layer's one factory for the engine's selection windows. Each
// window registers a maker for its dialog template; the factory is installed
// with the engine when this library loads, so an engine never opens a
// window before the makers are known. A template nobody registered gives no
// window, which the engine reports as its refusal; so does a process
// without a widget application.

#include <functional>

class CQvsScSelectInit;
class IQvsSelectWindow;

// Makes the window for an engine (which owns it from then on); null when it
// cannot be made.
using QVSSELECTWINDOWMAKER = std::function<IQvsSelectWindow*(CQvsScSelectInit* pEngine)>;

// Adds or replaces the maker of a dialog template (an empty maker removes
// it). Makers are registered by static initialisers of this library and by
// tests on the window thread.
void QvsRegisterSelectWindowMaker(int nTemplate, QVSSELECTWINDOWMAKER fnMaker);

// The maker of a template, empty when none is registered.
QVSSELECTWINDOWMAKER QvsGetSelectWindowMaker(int nTemplate);

// Puts this library's factory into the engine again (after a test installed
// its own).
void QvsInstallSelectWindowFactory();
