// The entry files of the stand-in ZGF archives: their names, and data sizes chosen so that the archive
// that zgf create makes of them has exactly its payload's size.
#ifndef TIDEWAR_MKPAYLOADS_ARCHIVE_ENTRIES_H
#define TIDEWAR_MKPAYLOADS_ARCHIVE_ENTRIES_H

#include "catalogue.h"

// How many entries the archive that WriteArchiveEntries makes for info holds.
unsigned ArchiveEntryCount(const StandinPayload* info);

// Writes the entry files of the archive payload info into dir and prints their names, one a line, in
// the order to hand them to zgf create; 1 on success.
int WriteArchiveEntries(const StandinPayload* info, const char* dir);

#endif
