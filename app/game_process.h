// Whether the game itself is running: then it holds its executable and its archives open, and the update
// could replace none of them. Found before the first row changes anything.
#ifndef TIDEWAR_APP_GAME_PROCESS_H
#define TIDEWAR_APP_GAME_PROCESS_H

// 1 when a process runs the game's executable of gUpdate (the same file, by its identity on the disk).
int GameIsRunning(void);

#endif
