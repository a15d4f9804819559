/*
 * Decodes an HTTP response body using the charset parameter of its Content-Type header, and falls
 * back to UTF-8.
 */
#include "components/BodyText.h"

#include <QList>
#include <QStringDecoder>

namespace pindra {

QByteArray CharsetOf(const QByteArray &contentType)
{
    // The first piece is the media type itself, so the parameter search starts at index 1.
    const QList<QByteArray> parameters = contentType.split(';');
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QByteArray parameter = parameters.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        // For example, "text/html; charset=\"utf-8\"" yields utf-8.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

QString DecodeBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = CharsetOf(contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        // A charset name that Qt's decoder does not know falls through to UTF-8.
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

} // namespace pindra
