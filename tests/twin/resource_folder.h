// Host builds only: where the POSIX twin finds the program's resources, one file a resource at
// <folder>/<type>/<number>. Defined by resources.cpp.
#ifndef TIDEWAR_TESTS_TWIN_RESOURCE_FOLDER_H
#define TIDEWAR_TESTS_TWIN_RESOURCE_FOLDER_H

void TwinUseResourceFolder(const char* folder);

#endif
