// The view row: a file of the game directory shown in Notepad.
#ifndef TIDEWAR_ACTIONS_GAME_FILES_H
#define TIDEWAR_ACTIONS_GAME_FILES_H

// Shows a file of the game directory in Notepad and returns when Notepad has ended.
void ViewWithNotepad(const char* fileName);

#endif
