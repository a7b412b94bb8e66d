// Format checking of printf-style routines on every compiler the code is built with. The mingw runtime's
// formatting follows GNU's rules only under the gnu_printf flavour of the check.
#ifndef TIDEWAR_PLATFORM_PRINTF_LIKE_H
#define TIDEWAR_PLATFORM_PRINTF_LIKE_H

#if defined(__MINGW32__)
#define PRINTF_LIKE(formatIndex, firstArgument) __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#else
#define PRINTF_LIKE(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#endif

#endif
