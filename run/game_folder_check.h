// The run's side of the held game folder (platform/game_folder.h): a commit into a folder whose name no
// longer leads to the folder the lookup found stops the run with a box that names it.
#ifndef TIDEWAR_RUN_GAME_FOLDER_CHECK_H
#define TIDEWAR_RUN_GAME_FOLDER_CHECK_H

// Returns when the game folder's name still leads to the held folder (or none is held); otherwise shows
// the box naming the folder and ends the run (exit code 11 once a switch is given). Asked before every
// commit: a name taken, a file removed, the version mark.
void RequireGameFolder(void);

#endif
