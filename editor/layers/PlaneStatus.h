#pragma once
// The phase in which one output plane starts or ends a layer step, as the
// start and end states of VYR_LAYER_STEP_INFO hold it. The "end" forms
// finish within the step; the "dur" forms run on across its boundary into
// the next step.

enum PlaneStatus {
    ps_clear = 0,
    ps_in_end = 1,
    ps_in_dur = 2,
    ps_act_end = 3,
    ps_act_dur = 4,
    ps_stay = 5,
    ps_out_end = 6,
    ps_out_dur = 7,
};
