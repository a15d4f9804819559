#pragma once

#include <QString>

// What the about box tells about the product and its maker, kept in one place.
namespace AboutInfo {

inline const QString Copyright = QStringLiteral("Copyright \u00A9 2026 Velmoth");
inline const QString Homepage = QStringLiteral("https://velmoth.com/pindra");
inline const QString ContactEmail = QStringLiteral("pindra@velmoth.com");
inline const QString MailSubject = QStringLiteral("Pindra");

} // namespace AboutInfo
