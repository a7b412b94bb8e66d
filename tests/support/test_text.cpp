#include "test_text.h"
#include "fixtures.h"

#include <stdlib.h>

std::string FileText(const std::string& path)
{
    unsigned char* bytes = NULL;
    long size = ReadWholeFile(path.c_str(), &bytes);
    std::string text = size < 0 ? std::string("<missing>") : std::string((char*)bytes, size);
    free(bytes);
    return text;
}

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
