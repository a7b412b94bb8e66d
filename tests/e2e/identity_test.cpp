// What a player sees of the file itself: the manifest asks for elevation, the version resource names it.
#include "e2e_support.h"

#include <gtest/gtest.h>
#include <string>

TEST(ProgramIdentity, ManifestAndVersionResource)
{
    std::string path = UtilityPath();
    HMODULE module = LoadLibraryExA(path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, module);
    HRSRC manifest = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));   // RT_MANIFEST
    ASSERT_NE(nullptr, manifest);
    std::string text((const char*)LockResource(LoadResource(module, manifest)), SizeofResource(module, manifest));
    EXPECT_NE(std::string::npos, text.find("level=\"requireAdministrator\""));
    EXPECT_NE(std::string::npos, text.find("supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\""));
    FreeLibrary(module);

    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::string info(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, &info[0]));
    const char* value = NULL;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(&info[0], "\\StringFileInfo\\040904B0\\FileDescription", (void**)&value, &length));
    EXPECT_STREQ("Tidewar Update Utility", value);
    ASSERT_TRUE(VerQueryValueA(&info[0], "\\StringFileInfo\\040904B0\\ProductName", (void**)&value, &length));
    EXPECT_STREQ("Tidewar", value);
}
