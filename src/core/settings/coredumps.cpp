/*
 * Applies two process-wide settings and ignores whether either call succeeded.
 */
#include "core/settings/coredumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace CoreDumps {

void forbid()
{
    // Soft and hard limit are both zero; an unprivileged process cannot raise the hard one again.
    const struct rlimit none {0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace CoreDumps
