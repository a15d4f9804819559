#pragma once

#include <QFontMetrics>
#include <QString>

// A line cut to a row: as it is when its width plus 2 is at most cellWidth minus 18, otherwise its
// longest beginning that fits followed by "...". When not even "..." fits, "..." alone.
QString FitText(const QFontMetrics &metrics, const QString &line, int cellWidth);
