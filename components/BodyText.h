#pragma once

#include <QByteArray>
#include <QString>

namespace pindra {

// The charset parameter of a Content-Type header value, unquoted; empty when it names none.
QByteArray CharsetOf(const QByteArray &contentType);

// A response body as text: decoded by the charset its Content-Type names when we know that
// charset, as UTF-8 otherwise.
QString DecodeBody(const QByteArray &body, const QByteArray &contentType);

} // namespace pindra
