// The name pool that fills the name area of a new directory block.
#include "archive.h"

#include <stdlib.h>
#include <string.h>

StringResource* StringResourceCreate(int32_t capacity, char* regionStart)
{
    StringResource* pool = (StringResource*)calloc(1, sizeof(StringResource));
    if (pool == nullptr)
        FatalExit(FATAL_NAME_POOL_ALLOC, "Can't alloc string resource of %d bytes!\n", (int)capacity);
    pool->capacity = capacity;
    pool->used = 0;
    pool->base = regionStart;
    pool->end = regionStart + capacity;
    pool->cursor = regionStart;
    return pool;
}

char* StringResourceAdd(StringResource* pool, const char* name)
{
    size_t length = strlen(name) + 1;
    // Room left against the length wanted: no pointer sum that could pass the end.
    if ((size_t)(pool->end - pool->cursor) < length)
        FatalExit(FATAL_NAME_POOL_FULL, "No more space in string resource 0x%p! Falied on '%s'!\n", (void*)pool, name);
    char* copy = pool->cursor;
    memcpy(copy, name, length);
    pool->used += (int32_t)length;
    pool->cursor += length;
    return copy;
}
