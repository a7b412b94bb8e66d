/*
 * Sorts a sub-command's arguments in one pass, compacting the operands to the front of argv in
 * place; the write index never passes the read index, so no unread argument is overwritten.
 */
#include "tool_arguments.h"

#include <string.h>

ToolArguments ReadToolArguments(int* count, char** argv, const char* option, int* optionGiven, const char** unknown)
{
    int operands = 0, optionsEnded = 0, help = 0;
    *unknown = nullptr;
    if (optionGiven != nullptr)
        *optionGiven = 0;
    for (int i = 0; i < *count; i++) {
        char* argument = argv[i];
        if (optionsEnded || argument[0] != '-' || argument[1] == '\0') {
            argv[operands++] = argument;
        } else if (strcmp(argument, "--") == 0) {
            optionsEnded = 1;
        } else if (strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0) {
            help = 1;
        } else if (option != nullptr && strcmp(argument, option) == 0) {
            *optionGiven = 1;
        } else if (*unknown == nullptr) {
            *unknown = argument;
        }
    }
    *count = operands;
    // Help wins over an unknown option wherever the two stand: "--bogus --help" returns
    // TOOL_ARGUMENTS_HELP.
    if (help)
        return TOOL_ARGUMENTS_HELP;
    return *unknown != nullptr ? TOOL_ARGUMENTS_UNKNOWN : TOOL_ARGUMENTS_OK;
}
