#include "context.h"

UpdateContext gUpdate;

const char* GameDirectory(void)
{
    return gUpdate.destinationDir;
}
