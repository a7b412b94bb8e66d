/* Stand-in for the network library that the update installs beside the game: a real DLL that loads and
   exports one routine naming itself, padded to the size of the library it stands for. */
#include <windows.h>

__declspec(dllexport) const char* WINAPI TidewarNetStandIn(void)
{
    return "Tidewar network library stand-in";
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
