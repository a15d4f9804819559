#pragma once

#include "common/system/Seam.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <optional>

typedef void CURLM;

namespace pindra {

// How long and how much one GET may take. A read time-out ends a request that received nothing
// for that long; the total time-out ends it however it trickles along, name lookup and redirects
// included; a body above the size limit ends it too, since nothing we fetch is that big.
struct HttpLimits
{
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds readTimeout{10000};
    std::chrono::milliseconds totalTimeout{30000};
    qsizetype maxBodyBytes = 64 * 1024;
    long maxRedirects = 10;
};
// Tests shorten the time-outs here; read on the thread that starts the request.
Seam<HttpLimits()> &HttpLimitsSeam();

// Only these are fetched or followed; anything else counts as a failed request.
bool IsWebAddress(const QString &url);

// The schemes a request starting at `url` may be redirected to, as libcurl lists them: an https
// request stays on https, an http one may go to either.
QByteArray RedirectProtocolsFor(const QString &url);

// One GET with libcurl: redirects followed as RedirectProtocolsFor() allows, TLS verified against
// the system's certificates, an HTTP error status counting as a failure. Run() blocks, so it
// belongs on a worker thread; Abort() may come from any thread and makes Run() give up at once,
// in every phase: where libcurl allows it (7.87 and later), a name lookup still running is left
// to finish on libcurl's resolver thread, which cleans up after itself, rather than waited for.
class HttpGet
{
public:
    HttpGet(QString url, HttpLimits limits);
    ~HttpGet();
    HttpGet(const HttpGet &) = delete;
    HttpGet &operator=(const HttpGet &) = delete;

    // The body decoded to text, or nothing when the request failed or was aborted.
    std::optional<QString> Run();
    void Abort();

private:
    QString m_url;
    HttpLimits m_limits;
    CURLM *m_multi = nullptr;
    std::atomic<bool> m_abort = false;
};

} // namespace pindra
