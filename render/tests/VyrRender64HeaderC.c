/* The interface header as a C host includes it: it must compile as C, with
 * the record's layout checked there too. */
#include "render/VyrRender64.h"

typedef int32_t (*VYR_QUERY)(char16_t*, unsigned int);
typedef char kw_vyr_qvo_info_size[sizeof(VYR_QVO_INFO) == 272 ? 1 : -1];
