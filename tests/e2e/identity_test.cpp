// What a player sees of the file itself: the manifest asks for elevation and the common controls 6, the
// version resource names it and its commit, and it carries an icon of its own.
#include "commit_id.h"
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
    EXPECT_NE(std::string::npos, text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));
    // The application icon: group 1 with its 48, 32 and 16 pixel images.
    HRSRC icons = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14));   // RT_GROUP_ICON
    ASSERT_NE(nullptr, icons);
    const unsigned char* group = (const unsigned char*)LockResource(LoadResource(module, icons));
    ASSERT_GE(SizeofResource(module, icons), 6u + 3 * 14u);
    EXPECT_EQ(3, group[4] | group[5] << 8);
    EXPECT_EQ(48, group[6]);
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
    ASSERT_TRUE(VerQueryValueA(&info[0], "\\StringFileInfo\\040904B0\\LegalCopyright", (void**)&value, &length));
    EXPECT_STREQ("Copyright (C) 2001 Fernhill Vivozivevuv", value);
    ASSERT_TRUE(VerQueryValueA(&info[0], "\\StringFileInfo\\040904B0\\ProductVersion", (void**)&value, &length));
    EXPECT_STREQ("1.3.3 / 2.2.3 (" TIDEWAR_COMMIT_ID ")", value);
}
