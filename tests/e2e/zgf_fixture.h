// Small ZGF archives for the end-to-end tests: written in the delivered form, read back checked.
#ifndef TIDEWAR_TESTS_ZGF_FIXTURE_H
#define TIDEWAR_TESTS_ZGF_FIXTURE_H

#include <map>
#include <string>

typedef std::map<std::string, std::string> ArchiveContent;   // name -> data

// Entries sorted by name; names and data in the reverse order of the entries, as delivered archives are.
bool WriteTestArchive(const std::string& path, const ArchiveContent& content);

// Reads an archive, checking every rule of the archives the utility writes; problem says what broke.
bool ReadTestArchive(const std::string& path, ArchiveContent* content, std::string* problem);

#endif
