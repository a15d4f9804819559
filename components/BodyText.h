#pragma once

#include <QByteArray>
#include <QString>

namespace pindra {

// A response body as text: decoded by the charset its Content-Type names when we know that
// charset, as UTF-8 otherwise.
QString DecodeBody(const QByteArray &body, const QByteArray &contentType);

} // namespace pindra
