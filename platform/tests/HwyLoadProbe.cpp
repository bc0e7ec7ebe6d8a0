// Highway's library measures its timer's resolution as it loads, for its
// nanobenchmark, which nothing here runs: about 4 ms of processor time in
// every process that loads it, and the test programs start thousands of
// times a run. The test programs define that measurement themselves and
// export it; the library's call at load binds to this definition, the
// first in the lookup order, and returns at once. Its vector code and its
// choice of target are the library's own as before.
#include <hwy/nanobenchmark.h>

namespace hwy::platform {

uint64_t TimerResolution() { return 1; }

} // namespace hwy::platform
