// The delete and view rows: files of the game directory handed to the platform.
#ifndef TIDEWAR_ACTIONS_GAME_FILES_H
#define TIDEWAR_ACTIONS_GAME_FILES_H

// Deletes a file of the game directory; the outcome is not examined.
void DeleteGameFile(const char* fileName);

// Shows a file of the game directory in Notepad and returns when Notepad has ended.
void ViewWithNotepad(const char* fileName);

#endif
