#include "note/RemainingTime.h"

namespace {
QString TwoDigits(quint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

QString RemainingTimeText(quint64 seconds)
{
    const quint64 hours = seconds / 3600;
    const quint64 minutes = (seconds - hours * 3600) / 60;
    const quint64 rest = seconds - hours * 3600 - minutes * 60;
    return TwoDigits(hours) + QLatin1Char(':') + TwoDigits(minutes) + QLatin1Char(':') + TwoDigits(rest);
}
