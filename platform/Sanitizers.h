#pragma once
// Whether this build runs under AddressSanitizer (scripts/test --sanitize).
//
// ASan reserves terabytes of shadow address space as a program starts and
// keeps freed blocks in quarantine through its own allocator, so an
// address-space cap no longer measures what a program allocates: a capped
// instrumented child cannot even start. Such builds are for tests only;
// the caps and the allocator settings are proved by the plain build.

#if defined(__SANITIZE_ADDRESS__)
#define KW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KW_ADDRESS_SANITIZER 1
#endif
#endif

namespace kw {

#ifdef KW_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

} // namespace kw
