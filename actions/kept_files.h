// The old files a commit moves aside while it puts the new release in place: each replaced file is kept
// under "<target>~old" (a name created new: "~old000" and on when that one is taken) and each removed one
// under "<target>~del", so that a commit that fails can put them back. A commit that completes removes
// them; one ended inside leaves them, and the next run finishes that before it looks at the release.
#ifndef TIDEWAR_ACTIONS_KEPT_FILES_H
#define TIDEWAR_ACTIONS_KEPT_FILES_H

#include "process_action.h"

#define KEPT_REPLACED_SUFFIX "~old"
#define KEPT_DELETED_SUFFIX "~del"

// Finishes what a commit ended inside left of the files the table names: a kept replaced file whose target
// is missing (ended between moving it aside and putting the new one in its place) takes its name again;
// every other kept file is removed (a regular file of the folder with one link, checked on its handle).
void FinishKeptFiles(ProcessActionTable table);

#endif
