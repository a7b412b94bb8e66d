// The final check of a folder of stand-ins: every payload present with its exact size and the marks
// of its kind.
#ifndef TIDEWAR_MKPAYLOADS_CHECK_PAYLOADS_H
#define TIDEWAR_MKPAYLOADS_CHECK_PAYLOADS_H

// Prints one line per payload; 1 when all 25 pass.
int CheckPayloads(const char* dir);

#endif
