// A sub-command's arguments, read alike by zgf and zgpack: "--help" or "-h" asks for its usage, "--" ends
// the options, "-" alone (a standard stream) and everything after "--" are operands.
#ifndef TIDEWAR_TOOLS_TOOL_ARGUMENTS_H
#define TIDEWAR_TOOLS_TOOL_ARGUMENTS_H

enum ToolArguments { TOOL_ARGUMENTS_OK, TOOL_ARGUMENTS_HELP, TOOL_ARGUMENTS_UNKNOWN };

// Moves the operands of argv's *count arguments, in order, to its front and sets *count to their number.
// option (NULL for none) is the one option the sub-command takes; *optionGiven says whether it was given.
// On TOOL_ARGUMENTS_UNKNOWN, *unknown is the option that was not understood.
ToolArguments ReadToolArguments(int* count, char** argv, const char* option, int* optionGiven, const char** unknown);

#endif
