#pragma once
// CPlumoVac: the output control's handle on the video board. It holds one
// board front, made and owned by CreateVac or lent by AttachVac, and
// offers the front's operations under the same names, arguments and
// results, each call written to the log: entry lines from log level 3,
// successful exits from 4, failed exits as error lines from 3. The
// operations called for every frame or in polling loops write nothing
// (SetImageBuffer only its exit line), and no text is made unless its
// line is written.
//
// Without a board front every forwarded operation answers the front's own
// fail value and writes its exit line as a failure.
//
// No lock: the front serialises what it needs, and CreateVac, AttachVac,
// DetachhVac and DestroyVac are called only while nobody else uses the
// layer.

#include <cstddef>
#include <cstdint>

#include "board/front/KwVac.h"
#include "system/output/LogWrite.h"

class CKWFrameBuffer;
class CKwfbCs;

namespace ovrin::plumo {

class CPlumoVac : public CLogWrite {
public:
    CPlumoVac();
    // Deletes an owned front; a lent one stays its owner's.
    ~CPlumoVac() override;
    CPlumoVac(const CPlumoVac&) = delete;
    CPlumoVac& operator=(const CPlumoVac&) = delete;

    // A new owned front when none is held; false, and the front held kept,
    // otherwise.
    bool CreateVac();
    // Takes pFront as lent unless an owned front is held (false).
    bool AttachVac(CKwVac* pFront);
    // So spelt. Forgets the front without deleting it.
    void DetachhVac();
    void DestroyVac();
    CKwVac* GetVac() const { return m_pVac; }
    // Null also for a null layer.
    static CKwVac* GetVac(const CPlumoVac* pLayer) { return pLayer ? pLayer->m_pVac : nullptr; }

    // The forwarded operations, one row each in PlumoVacOps.inc.
#define PV_OP(R, NAME, PARAMS, ARGS, LOG, ENTRY, SHOW, EXIT, OK) R NAME PARAMS;
#define PV_PASS(R, NAME, PARAMS, ARGS) R NAME PARAMS;
#include "system/output/PlumoVacOps.inc"
#undef PV_OP
#undef PV_PASS

private:
    // How a row logs.
    enum class ELog {
        Both,      // entry and exit lines
        Exit,      // only the exit line, gated as a failure or success
        GetExit,   // only the exit line, gated as an entry line
    };

    // fail() is the result without a front; entry() and exit(result) the
    // two texts, made only for a line that is written.
    template <class R, class Call, class Fail, class Entry, class Exit, class Ok>
    R Forward(ELog nLog, Call call, Fail fail, Entry entry, Exit exit, Ok ok) const;

    CKwVac* m_pVac = nullptr;
    bool m_bAttach = false;
};

} // namespace ovrin::plumo
