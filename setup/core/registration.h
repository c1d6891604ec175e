#pragma once
// The installer's registry entries under HKEY_LOCAL_MACHINE: the product key, whose existence
// switches the installer into removal mode and whose "Inst" records the install base, and the
// uninstall entry that the system's list of installed programs shows.
#include <QString>

namespace setup {

inline constexpr char16_t kProductKey[] = u"\\SOFTWARE\\KV37";
inline constexpr char16_t kUninstallKey[] = u"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KV37";
inline constexpr char16_t kInstValue[] = u"Inst";
inline constexpr char16_t kDisplayName[] = u"КВ-37м связь";
// The maker's display name written to the uninstall entry.
inline constexpr char16_t kPublisher[] = u"Tarnell";

// Creates the product key when missing and writes one string value into it.
bool WriteProductValue(const QString &name, const QString &data);
// Opens (or creates) the uninstall entry and writes DisplayName, UninstallString (the path in double
// quotes), "Publiser" (spelled so: other tools read that name) and DisplayIcon (the path as it is).
// Nothing is written when the key cannot be opened.
bool WriteUninstallEntry(const QString &displayName, const QString &setupPath);
// Deletes the uninstall entry with everything below it.
bool DeleteUninstallEntry();
// DeleteUninstallEntry for the removal: true when the entry is gone afterwards (a missing one too).
bool removeUninstallEntry();

// The registration step of the install run: "Inst" = the base ending in its separator, then the
// uninstall entry for the installer copy in the install root.
bool registerInstallation(const QString &installBase);

} // namespace setup
