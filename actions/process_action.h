// The update written down as data: one table of file actions per edition, walked row by row.
#ifndef TIDEWAR_ACTIONS_PROCESS_ACTION_H
#define TIDEWAR_ACTIONS_PROCESS_ACTION_H

#include <stdint.h>

// Three groups of four bits, tested in the order file, archive, registry.
enum {
    PA_EXTRACT = 0x1,      // write payload resourceOrRoot into file target
    PA_DELETE = 0x2,       // delete file target
    PA_VIEW = 0x4,         // open file target in Notepad and wait for it
    PA_COMPRESSED = 0x8,   // with PA_EXTRACT: the payload is decoded while it is written
    PA_FILE_MASK = 0xF,

    PA_QUEUE = 0x10,     // write payload resourceOrRoot as stored, then queue it for the next rebuild
    PA_REBUILD = 0x80,   // merge the queued files into archive target
    PA_ARCHIVE_MASK = 0xF0,

    PA_REGISTRY = 0x100,   // store data as value valueName of key target below root resourceOrRoot
    PA_REGISTRY_MASK = 0xF00
};

static const uint32_t PA_END = 0xFFFFFFFFu;   // flags of the terminator row

struct ProcessAction {
    uint32_t flags;
    const char* gateVersion;   // the row applies when this sorts strictly after the installed version
    const char* target;        // file name in the game directory, archive name, or registry subkey
    const char* valueName;     // registry rows only
    const char* data;          // registry rows only
    uint32_t resourceOrRoot;   // payload id (low 16 bits select it), or a predefined registry root key
};

// A ProcessActionTable: rows read in order up to the row whose flags are PA_END.
typedef const ProcessAction* ProcessActionTable;

extern const ProcessAction kUsActionTable[];
extern const ProcessAction kInternationalActionTable[];

#endif
