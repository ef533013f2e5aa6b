#include "engine/platform/LargeBuffers.hpp"

#include <cstdlib>  // brings in the C library's own definitions, __GLIBC__ among them

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lumi {

void useMappedLargeBuffers() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);  // setting it also turns the sliding threshold off
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

void returnFreeHeapPages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace lumi
