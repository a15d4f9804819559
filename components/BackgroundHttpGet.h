#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace pindra {

class HttpGet;

// One GET on a worker thread of its own, so that the UI thread never waits for the network.
// The answer comes back on the thread that started the request; the object then deletes itself.
// Deleting it earlier aborts the request and joins the worker, which gives up at once in every
// phase (a name lookup under way is left to libcurl's resolver thread, see HttpGet), and no
// answer comes.
class BackgroundHttpGet : public QObject
{
    Q_OBJECT
public:
    // The body as text, or nothing when the request failed.
    using Done = std::function<void(const std::optional<QString> &text)>;

    // Starts at once; the time-outs are taken from HttpLimitsSeam() here.
    BackgroundHttpGet(const QString &url, Done done, QObject *parent);
    ~BackgroundHttpGet() override;

private:
    void Finish(const std::optional<QString> &text);

    std::unique_ptr<HttpGet> m_request;
    Done m_done;
    std::thread m_worker;
};

} // namespace pindra
