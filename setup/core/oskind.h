#pragma once
// The version table of the start's survey: kind 0..11 from the version query's major and minor
// version and platform id. Plain C++, so the Windows tests check it against the real query.
namespace setup {

inline constexpr unsigned long kPlatformNt = 2;

constexpr unsigned osKindFor(unsigned long major, unsigned long minor, unsigned long platformId)
{
    if (major == 3)
        return 4;
    if (major == 4 && minor == 0)
        return platformId == kPlatformNt ? 5 : 1;
    if (major == 4 && minor == 10)
        return 2;
    if (major == 4 && minor == 90)
        return 3;
    if ((major == 5 || major == 6) && minor <= 2)
        return (major == 5 ? 6 : 9) + unsigned(minor);
    return 0;
}

} // namespace setup
