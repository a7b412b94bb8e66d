#include "update.h"

UpdateContext gUpdate;
const char kBoxCaption[] = "Tidewar Update";

const char* GameDirectory(void)
{
    return gUpdate.destinationDir;
}
