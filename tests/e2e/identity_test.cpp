// What a player sees of the file itself: the manifest asks for elevation, the common controls 6 and per-monitor
// DPI awareness, the version resource names it and its commit, and it carries an icon of its own at every size.
#include "commit_id.h"
#include "e2e_support.h"

#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

// The value of one setting of the manifest's windowsSettings, as the loader reads it; empty when absent.
static std::wstring ManifestSetting(HANDLE context, const wchar_t* schema, const wchar_t* name)
{
    wchar_t value[128] = L"";
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context, schema, name, value, sizeof value / sizeof value[0], &written))
        return L"";
    return value;
}

TEST(ProgramIdentity, ManifestAsksForPerMonitorDpiAwareness)
{
    std::string path = UtilityPath();
    ACTCTXA request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = MAKEINTRESOURCEA(1);
    HANDLE context = CreateActCtxA(&request);
    ASSERT_NE(INVALID_HANDLE_VALUE, context) << GetLastError();
    EXPECT_EQ(L"PerMonitorV2, PerMonitor",
              ManifestSetting(context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"));
    EXPECT_EQ(L"true/pm",
              ManifestSetting(context, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"));
    ReleaseActCtx(context);
}

#pragma pack(push, 2)
struct IconGroupEntry {   // one image of an RT_GROUP_ICON resource
    BYTE width, height;   // 0 stands for 256
    BYTE colours, reserved;
    WORD planes, bitsPerPixel;
    DWORD bytes;
    WORD iconId;   // the RT_ICON resource that holds the image
};
#pragma pack(pop)

// Every size Explorer and the title bars ask for, from the 256-pixel image (PNG, as Vista and later read it)
// down to 16 pixels, each an image of its own that Windows decodes at that size.
TEST(ProgramIdentity, IconHasEverySize)
{
    HMODULE module = LoadLibraryExA(UtilityPath().c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, module);
    HRSRC groupResource = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14));   // RT_GROUP_ICON
    ASSERT_NE(nullptr, groupResource);
    const BYTE* group = (const BYTE*)LockResource(LoadResource(module, groupResource));
    DWORD groupBytes = SizeofResource(module, groupResource);
    ASSERT_GE(groupBytes, 6u);
    int count = group[4] | group[5] << 8;
    ASSERT_EQ(6u + count * sizeof(IconGroupEntry), groupBytes);

    std::vector<int> sizes;
    for (int i = 0; i < count; i++) {
        IconGroupEntry entry;
        memcpy(&entry, group + 6 + i * sizeof entry, sizeof entry);
        int size = entry.width == 0 ? 256 : entry.width;
        sizes.push_back(size);
        SCOPED_TRACE(size);
        EXPECT_EQ(entry.width, entry.height);
        EXPECT_EQ(32, entry.bitsPerPixel);
        HRSRC imageResource = FindResourceA(module, MAKEINTRESOURCEA(entry.iconId), MAKEINTRESOURCEA(3));   // RT_ICON
        ASSERT_NE(nullptr, imageResource);
        BYTE* image = (BYTE*)LockResource(LoadResource(module, imageResource));
        DWORD imageBytes = SizeofResource(module, imageResource);
        EXPECT_EQ(entry.bytes, imageBytes);
        ASSERT_GE(imageBytes, 40u);
        static const BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_EQ(size == 256, memcmp(image, kPngSignature, sizeof kPngSignature) == 0);

        HICON icon = CreateIconFromResourceEx(image, imageBytes, TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(nullptr, icon);
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour = {};
        GetObjectA(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(size, colour.bmWidth);
        EXPECT_EQ(size, colour.bmHeight);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    EXPECT_EQ((std::vector<int>{256, 64, 48, 32, 24, 16}), sizes);
    FreeLibrary(module);
}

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
