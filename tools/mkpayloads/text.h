// Game text in the manner of the language archives: "KEY=sentence" lines ended by CR LF, made from a
// small word list per language, so that the stand-ins compress like real text.
#ifndef TIDEWAR_MKPAYLOADS_TEXT_H
#define TIDEWAR_MKPAYLOADS_TEXT_H

#include "bytes.h"

struct WordList {
    const char* language;   // as in the archive's name: "English", "Swedish", ...
    const char* const* words;
    unsigned count;
};

extern const WordList kWordLists[];
extern const unsigned kWordListCount;

// The list of a language, or the English one.
const WordList* FindWordList(const char* language);

// Fills what is left of bytes with text lines whose keys start with keyPrefix; the last line is cut to
// fit and still ends with CR LF (when at least two bytes are left).
void PutTextLines(Bytes* bytes, Random* random, const WordList* list, const char* keyPrefix);

#endif
