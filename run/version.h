// The order of release versions. Defined by version.cpp.
#ifndef TIDEWAR_RUN_VERSION_H
#define TIDEWAR_RUN_VERSION_H

// Byte-wise order of version strings: 1 when a sorts strictly after b.
int VersionIsNewer(const char* a, const char* b);

#endif
