#include "update.h"

UpdateContext gUpdate;
const char kBoxCaption[] = "Tidewar Update";
