/* Expands the kernel's module declarations to nothing, so they compile away. */
#define EXPORT_SYMBOL(name)
#define MODULE_LICENSE(text)
#define MODULE_DESCRIPTION(text)
