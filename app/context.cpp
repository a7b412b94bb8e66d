/*
 * Holds the shared update state and hands out its destination directory uncopied.
 */
#include "update.h"

UpdateContext gUpdate;

const char* GameDirectory(void)
{
    return gUpdate.destinationDir;
}
