// Windows only: the waits of the run's thread (Notepad, a file's flush) keep its window answering, as
// window_queue.h says, while they wait.
#ifndef TIDEWAR_PLATFORM_WIN32_ANSWERING_WAIT_H
#define TIDEWAR_PLATFORM_WIN32_ANSWERING_WAIT_H

#include <windows.h>

// Waits until object is signalled, answering the window meanwhile; what WaitForSingleObject returns.
DWORD WaitAnswering(HANDLE object);

#endif
