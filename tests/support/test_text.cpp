/*
 * Asks the list box for its count, then copies each line, which must fit 1023 characters.
 */
#include "test_text.h"

std::vector<std::string> ListBoxLines(HWND list)
{
    std::vector<std::string> lines;
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        char line[1024] = "";
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)line);
        lines.push_back(line);
    }
    return lines;
}
