// The tests' one check of an archive the utility or a tool wrote: loadable, and following every rule of
// a written archive; then its content.
#ifndef TIDEWAR_TESTS_ARCHIVE_CHECK_H
#define TIDEWAR_TESTS_ARCHIVE_CHECK_H

#include "zgf_fixture.h"

#include <stdint.h>
#include <string>
#include <vector>

// "" when the bytes load (header and directory checks, on a block of exactly directorySize bytes so that
// the sanitizer sees any read past it) and follow every rule of a written archive; else what broke.
std::string ArchiveProblem(const std::vector<uint8_t>& bytes);

// Name -> data of every entry of bytes for which ArchiveProblem is "".
ArchiveContent ArchiveContentOf(const std::vector<uint8_t>& bytes);

#endif
