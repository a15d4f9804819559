#pragma once

#include <QString>

namespace pindra {

// Version strings a program file carries about itself. Any file without them (another program, a
// document, a damaged or missing file) yields the fallback given with each getter.

// The FileVersion string, or "Unknown version".
QString GetFileVersion(const QString &fileName);

// The FileDescription string, or empty.
QString GetFileDescription(const QString &fileName);

// The CompanyName string as stored, or empty; a name that is only white space counts as empty.
QString GetCompanyName(const QString &fileName);

} // namespace pindra
