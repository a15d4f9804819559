#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace pindra {

// Clears list and fills it with the parts of text. Parts end at delimiter or at any character up to
// U+0020 (runs of those separate parts and are dropped). Adjacent delimiters give an empty part
// between them, and a delimiter that ends the text gives a final empty part. A part starting with '"'
// runs to its closing quote, a doubled quote inside standing for one.
void SplitText(QChar delimiter, const QString &text, QStringList &list);

} // namespace pindra
