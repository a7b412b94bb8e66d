/*
 * Reads and writes values at any address through a packed struct, for which the compiler assumes
 * no alignment. The le16 forms swap no bytes, so they need a little-endian host.
 */
#ifndef TW_SHIM_ASM_UNALIGNED_H
#define TW_SHIM_ASM_UNALIGNED_H
#define get_unaligned(p) (((const struct { __typeof__(*(p)) v; } __attribute__((packed))*)(p))->v)
#define put_unaligned(val, p) (((struct { __typeof__(*(p)) v; } __attribute__((packed))*)(p))->v = (val), (void)0)
#define get_unaligned_le16(p) get_unaligned((const unsigned short*)(p))
#define put_unaligned_le16(val, p) put_unaligned((unsigned short)(val), (unsigned short*)(p))
#endif
