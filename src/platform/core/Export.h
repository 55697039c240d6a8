#pragma once

// The shared library hides every symbol unless a public header exports it. A public header
// wraps its declarations in QMPRINT_PUBLIC_BEGIN and QMPRINT_PUBLIC_END (after its own
// includes, so that other libraries' headers are left as they are); QMPRINT_EXPORT exports
// a single declaration. Internal headers (_p.h) do neither: their classes stay inside.
#define QMPRINT_EXPORT __attribute__((visibility("default")))
#define QMPRINT_PUBLIC_BEGIN _Pragma("GCC visibility push(default)")
#define QMPRINT_PUBLIC_END _Pragma("GCC visibility pop")
