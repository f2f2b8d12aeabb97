#include "platform/gale/ModulePins.h"

#if defined(VX_SANITIZE)
#include <dlfcn.h>
#include <link.h>
#endif

namespace gale {

void pinLoadedModules() {
#if defined(VX_SANITIZE)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // Loaded already: NOLOAD only raises the count and NODELETE keeps it mapped.
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace gale
