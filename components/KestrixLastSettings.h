#pragma once

#include <QString>
#include <cstdint>

namespace pindra {

// What the system dialog fallback remembers of one dialog: where and with which filter the user
// last confirmed a choice.
struct TKestrixLastSettings
{
    QString Folder;
    std::int32_t FilterIndex = 0;
};

// Kept in QSettings (organisation "Velmoth", application "Kestrix") in the group
// "App settings/<GUID text>", values "Folder" and "Filter index". A missing value reads as its
// default; a "Filter index" that is not an integer reads as 0.
TKestrixLastSettings LoadLastSettings(const QString &dialogGuid);
// Writes "Folder" only when it names an existing directory (links followed), so an older
// stored folder stays; "Filter index" always.
void SaveLastSettings(const QString &dialogGuid, const TKestrixLastSettings &settings);

} // namespace pindra
