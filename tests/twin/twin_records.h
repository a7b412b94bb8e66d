// Host builds only: what the POSIX twin shows a player or starts for one (boxes, log lines, Notepad), each
// written at once as one line to a record file, so that a test reads it back even after the process that
// wrote it was killed. Defined by twin_records.cpp.
#ifndef TIDEWAR_TESTS_TWIN_TWIN_RECORDS_H
#define TIDEWAR_TESTS_TWIN_TWIN_RECORDS_H

// Records go to this open descriptor from now on; -1 (the start): nowhere.
void TwinRecordTo(int descriptor);

// Writes "<kind> <text>\n" with every newline of text written as "\n" and every backslash as "\\"; 0 when
// there is no record file.
int TwinRecord(const char* kind, const char* text);

#endif
