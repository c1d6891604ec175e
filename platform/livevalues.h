#pragma once
// Registry keys that this machine provides live off Windows, beside the store file:
//   \SOFTWARE\Microsoft\Windows\CurrentVersion            "ProgramFilesDir": a programs folder
//       the user can write to (/opt for root, ~/.local/opt otherwise; made when first asked for)
//   ...\CurrentVersion\Explorer\Shell Folders              "Common Desktop": the XDG desktop folder,
//                                                          "Common Programs": the XDG applications menu folder
//                                                          (made when first asked for)
//   \HARDWARE\DESCRIPTION\System\CentralProcessor\<n>      "ProcessorNameString", "~MHz" per CPU
// HOME and the XDG_* variables decide the folders, so tests point them at temporary folders.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform::live {

struct LiveValue {
    QString name;
    bool dword = false;
    QString text;
    quint32 number = 0;
};

// Normalised key paths (no leading backslash) that exist live, parents included.
QStringList keys();
// The live values of a key; nullopt when the key is not a live one.
std::optional<std::vector<LiveValue>> values(const QString &normalisedKey);

inline constexpr char kProcessorRoot[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor";

} // namespace platform::live
