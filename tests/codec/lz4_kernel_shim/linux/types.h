/* The few kernel definitions that the kernel's LZ4 decoder needs to build as a plain C file (bench only). */
#ifndef TW_SHIM_LINUX_TYPES_H
#define TW_SHIM_LINUX_TYPES_H
#include <stddef.h>
#include <stdint.h>
typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef uint64_t u64;
typedef int32_t s32;
#define __LITTLE_ENDIAN 1234
#define __always_inline inline __attribute__((always_inline))
#define likely(x) __builtin_expect(!!(x), 1)
#define unlikely(x) __builtin_expect(!!(x), 0)
#define BUILD_BUG_ON(c) ((void)sizeof(char[1 - 2 * !!(c)]))
#define min(a, b) ((a) < (b) ? (a) : (b))
#define __ffs(x) ((unsigned long)__builtin_ctzl(x))
#define __fls(x) ((unsigned long)(8 * sizeof(long) - 1 - __builtin_clzl(x)))
#endif
