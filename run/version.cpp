#include "version.h"

// Plain byte-wise order: right for "d.d.d" versions because each part is a single digit.
int VersionIsNewer(const char* a, const char* b)
{
    const unsigned char* left = (const unsigned char*)a;
    const unsigned char* right = (const unsigned char*)b;
    while (*left != '\0' && *left == *right) {
        left++;
        right++;
    }
    return *left > *right ? 1 : 0;
}
