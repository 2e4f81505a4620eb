#pragma once

// Under AddressSanitizer or ThreadSanitizer the sanitizer's runtime owns the heap: a test program
// that defines its own malloc (to count allocations) would hand the runtime's free() blocks it
// never made. Such programs keep their replacements out of sanitized builds and count through
// the runtime's allocation hook instead, which sees every block (malloc, new, aligned new) on the
// thread that asks for it.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define CORVANE_SANITIZED_HEAP 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
        #define CORVANE_SANITIZED_HEAP 1
    #endif
#endif

#ifndef CORVANE_SANITIZED_HEAP
    #define CORVANE_SANITIZED_HEAP 0
#endif

#if CORVANE_SANITIZED_HEAP
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onMalloc) (const volatile void*, std::size_t),
                                                          void (*onFree) (const volatile void*));

namespace corvane::test
{
/** Has the sanitizer call onAllocation() for every block it hands out. Install once, before
    counting starts (a static initialiser does). */
template <void (*onAllocation)() noexcept>
inline bool installSanitizerAllocationHook() noexcept
{
    // The runtime takes both hooks or neither.
    return __sanitizer_install_malloc_and_free_hooks ([] (const volatile void*, std::size_t) { onAllocation(); },
                                                      [] (const volatile void*) {})
           != 0;
}
} // namespace corvane::test
#endif
