/*
 * Compares dotted version strings by parsing each into four integers and comparing the arrays.
 */
#include "common/paths/VersionCompare.h"

#include "common/text/SplitText.h"

#include <array>

namespace pindra {

namespace {
constexpr int versionPartCount = 4;
using VersionNumber = std::array<int, versionPartCount>;

VersionNumber ParseVersion(const QString &text)
{
    QStringList parts;
    SplitText(QLatin1Char('.'), text, parts);
    VersionNumber number{};
    // Extra parts are ignored and absent ones stay 0, so "1.4" parses to {1,4,0,0} and "1.x.2" to
    // {1,0,2,0}.
    for (int i = 0; i < versionPartCount && i < parts.size(); ++i) {
        bool ok = false;
        const int value = parts.at(i).toInt(&ok, 10);
        number[i] = ok ? value : 0;
    }
    return number;
}
} // namespace

bool IsNewerVersion(const QString &current, const QString &candidate)
{
    // Lexicographic comparison: the most significant differing part decides.
    return ParseVersion(candidate) > ParseVersion(current);
}

} // namespace pindra
