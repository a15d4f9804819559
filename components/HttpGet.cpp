#include "components/HttpGet.h"

#include "components/BodyText.h"

#include <QUrl>
#include <algorithm>
#include <curl/curl.h>

namespace pindra {

namespace {

using Clock = std::chrono::steady_clock;

// Longest single wait for the sockets: a lost wake-up must not keep an abort waiting longer.
constexpr std::chrono::milliseconds MaxPollWait{1000};
constexpr const char *WebProtocols = "http,https";

struct Transfer
{
    QByteArray body;
    qsizetype maxBodyBytes = 0;
    Clock::time_point lastData = Clock::now();
};

size_t ReceiveBody(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    transfer->lastData = Clock::now();
    if (transfer->body.size() + static_cast<qsizetype>(bytes) > transfer->maxBodyBytes)
        return CURL_WRITEFUNC_ERROR;
    transfer->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

size_t ReceiveHeader(char *, size_t size, size_t count, void *user)
{
    static_cast<Transfer *>(user)->lastData = Clock::now();
    return size * count;
}

void InitCurlOnce()
{
    // Function-local statics start once even with several threads; curl wants this before any use.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

void SetOptions(CURL *easy, const QString &url, const HttpLimits &limits, Transfer &transfer)
{
    curl_easy_setopt(easy, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, WebProtocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocolsFor(url).constData());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    // Signals are no way to time out a request on a worker thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // An abort or time-out during a name lookup does not wait for the system's resolver, which
    // may take many seconds with a name server that does not answer; the lookup's thread ends by
    // itself.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, ReceiveBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReceiveHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
}

bool IsConnected(CURL *easy)
{
    curl_off_t connectTime = 0;
    return curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0;
}

bool SucceededWithBody(CURL *easy, CURLcode result)
{
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return result == CURLE_OK && status >= 200 && status < 300;
}

QByteArray ContentType(CURL *easy)
{
    const char *type = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) != CURLE_OK || !type)
        return {};
    return QByteArray(type);
}

} // namespace

Seam<HttpLimits()> &HttpLimitsSeam()
{
    static Seam<HttpLimits()> seam([] { return HttpLimits{}; });
    return seam;
}

bool IsWebAddress(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QByteArray RedirectProtocolsFor(const QString &url)
{
    // A page fetched over TLS must not be replaced by one anybody on the way could have written.
    if (QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return QByteArrayLiteral("https");
    return QByteArray(WebProtocols);
}

HttpGet::HttpGet(QString url, HttpLimits limits) : m_url(std::move(url)), m_limits(limits)
{
    InitCurlOnce();
    m_multi = curl_multi_init();
}

HttpGet::~HttpGet()
{
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

void HttpGet::Abort()
{
    m_abort = true;
    if (m_multi)
        curl_multi_wakeup(m_multi);
}

// Drives the transfer until it ends, the read time-out passes or an abort comes; answers libcurl's
// result when the transfer ended, which includes libcurl's own connect and total time-outs.
// libcurl's speed limit counts in whole seconds, so the idle clock is kept here: it starts once
// the connection stands (the connect time-out covers the time before) and restarts with each byte.
namespace {

std::optional<CURLcode> RunTransfer(CURLM *multi, CURL *easy, const HttpLimits &limits,
                                    const std::atomic<bool> &abort, Transfer &transfer)
{
    bool connected = false;
    while (!abort) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            return std::nullopt;
        int queued = 0;
        if (CURLMsg *message = curl_multi_info_read(multi, &queued); message && message->msg == CURLMSG_DONE)
            return message->data.result;
        if (!connected && IsConnected(easy)) {
            connected = true;
            transfer.lastData = Clock::now();
        }
        const auto idle =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - transfer.lastData);
        if (connected && idle >= limits.readTimeout)
            return std::nullopt;
        const auto wait = connected ? std::min(MaxPollWait, limits.readTimeout - idle) : MaxPollWait;
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::max<qint64>(1, wait.count())), nullptr);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> HttpGet::Run()
{
    if (!m_multi || !IsWebAddress(m_url))
        return std::nullopt;
    CURL *easy = curl_easy_init();
    if (!easy)
        return std::nullopt;
    Transfer transfer;
    transfer.maxBodyBytes = m_limits.maxBodyBytes;
    SetOptions(easy, m_url, m_limits, transfer);
    curl_multi_add_handle(m_multi, easy);

    const std::optional<CURLcode> result = RunTransfer(m_multi, easy, m_limits, m_abort, transfer);
    std::optional<QString> text;
    if (result && !m_abort && SucceededWithBody(easy, *result))
        text = DecodeBody(transfer.body, ContentType(easy));
    curl_multi_remove_handle(m_multi, easy);
    curl_easy_cleanup(easy);
    return text;
}

} // namespace pindra
