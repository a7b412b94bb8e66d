#include "kept_files.h"
#include "file_search.h"
#include "files.h"
#include "output_file.h"
#include "path_exists.h"
#include "path_split.h"
#include "update.h"

#include <ctype.h>
#include <string.h>
#include <strings.h>

enum { KEPT_SEEN_ROOM = 64 };   // a table names a few dozen files

// The number BesideFileName gives name for suffix (0 for the suffix alone, n + 1 for the suffix and the
// digits n); -1 when name does not end so.
static int KeptNumber(const char* name, const char* suffix)
{
    size_t length = strlen(name), suffixLength = strlen(suffix);
    size_t digits = 0;
    while (digits < length && isdigit((unsigned char)name[length - 1 - digits]))
        digits++;
    if (digits != 0 && digits < 3)
        return -1;
    if (length < digits + suffixLength || strncasecmp(name + length - digits - suffixLength, suffix, suffixLength) != 0)
        return -1;
    if (digits == 0)
        return 0;
    int number = 0;
    for (size_t i = length - digits; i < length && number <= 100000; i++)
        number = number * 10 + (name[i] - '0');
    return number + 1;
}

// Whether name is a kept name of targetPath for suffix.
static int IsKeptName(const char* targetPath, const char* name, const char* suffix)
{
    int number = KeptNumber(name, suffix);
    char kept[PATH_SIZE];
    return number >= 0 && BesideFileName(targetPath, suffix, number, kept) && strcasecmp(PathBaseName(kept), name) == 0;
}

static void FinishKeptFile(ProcessActionTable table, const char* name)
{
    for (const ProcessAction* row = table; row->flags != PA_END; row++) {
        if (row->target == NULL || (row->flags & PA_REGISTRY_MASK) != 0)
            continue;
        char targetPath[PATH_SIZE], keptPath[PATH_SIZE];
        if (!MakeGamePath(targetPath, row->target) || !MakeGamePath(keptPath, name))
            continue;
        if (IsKeptName(targetPath, name, KEPT_REPLACED_SUFFIX)) {
            if (PathExists(targetPath) || !PutGameFileBack(keptPath, targetPath))
                RemoveFile(keptPath);
            return;
        }
        if (IsKeptName(targetPath, name, KEPT_DELETED_SUFFIX)) {
            RemoveFile(keptPath);
            return;
        }
    }
}

void FinishKeptFiles(ProcessActionTable table)
{
    char pattern[PATH_SIZE];
    if (!MakeGamePath(pattern, "*~*"))
        return;
    // The names first: the folder is changed only once the search is closed.
    static char seen[KEPT_SEEN_ROOM][PATH_SIZE];
    int count = 0;
    void* search;
    FileSearchRecord found;
    for (int more = FileSearchFirst(pattern, &search, &found); more && count < KEPT_SEEN_ROOM;
         more = FileSearchNext(search, &found)) {
        if (!(found.attributes & SEARCH_ATTRIBUTE_DIRECTORY))
            memcpy(seen[count++], found.name, PATH_SIZE);
    }
    FileSearchClose(search);
    for (int i = 0; i < count; i++)
        FinishKeptFile(table, seen[i]);
}
