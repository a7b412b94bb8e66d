// The run's chief header: the shared state and helpers that the rooms above platform/ read, brought
// together: the run's context, the game-directory paths, the boxes, the log and the version order.
#ifndef TIDEWAR_RUN_UPDATE_H
#define TIDEWAR_RUN_UPDATE_H

#include "boxes.h"
#include "context.h"
#include "game_path.h"
#include "log_printf.h"
#include "message_box.h"
#include "version.h"

#endif
