/*
 * Reads and writes whole files through C streams, in binary mode so that no line ending is
 * translated. Both readers share one helper and differ in how they report a failure. The writers
 * all end in WriteText, which replaces an existing file.
 */
#include "test_files.h"

#include <stdio.h>

// The file's bytes into bytes; false when it cannot be opened or read to its end.
static bool ReadWhole(const std::string& path, std::string* bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes->append(buffer, got);
    // fread returns 0 both at the end and on an error; ferror tells them apart and has to be asked
    // before fclose.
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

std::string FileText(const std::string& path)
{
    std::string bytes;
    return ReadWhole(path, &bytes) ? bytes : std::string("<missing>");
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::string bytes;
    if (!ReadWhole(path, &bytes))
        return std::vector<uint8_t>();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool WriteText(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may be written only at fclose, so its result counts too.
    ok &= fclose(file) == 0;
    return ok;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteText(path, std::string(bytes.begin(), bytes.end()));
}

bool WriteFileOfSize(const std::string& path, uint32_t size)
{
    std::string bytes(size, '\0');
    // Byte 36 is 255 and byte 37 wraps from 262 to 6.
    for (uint32_t i = 0; i < size; i++)
        bytes[i] = (char)(unsigned char)(i * 7 + 3);
    if (size >= 2) {
        bytes[0] = 'M';
        bytes[1] = 'Z';
    }
    return WriteText(path, bytes);
}
