// dll_probe NAME: loads a DLL by bare name with the default search, as a program without the utility's
// restriction would, and prints the path it came from. The control of the planted-DLL test.
#include <windows.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: dll_probe NAME\n");
        return 2;
    }
    HMODULE module = LoadLibraryA(argv[1]);
    char path[MAX_PATH] = "";
    if (module == NULL || GetModuleFileNameA(module, path, MAX_PATH) == 0) {
        printf("not loaded: %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    printf("loaded: %s\n", path);
    return 0;
}
