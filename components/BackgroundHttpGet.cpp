#include "components/BackgroundHttpGet.h"

#include "components/HttpGet.h"

#include <QMetaObject>

namespace pindra {

BackgroundHttpGet::BackgroundHttpGet(const QString &url, Done done, QObject *parent)
    : QObject(parent), m_request(std::make_unique<HttpGet>(url, HttpLimitsSeam()())), m_done(std::move(done))
{
    m_worker = std::thread([this] {
        const std::optional<QString> text = m_request->Run();
        // Queued to this object: if it is deleted before the answer is delivered, Qt drops the answer.
        QMetaObject::invokeMethod(
            this, [this, text] { Finish(text); }, Qt::QueuedConnection);
    });
}

BackgroundHttpGet::~BackgroundHttpGet()
{
    m_request->Abort();
    if (m_worker.joinable())
        m_worker.join();
}

void BackgroundHttpGet::Finish(const std::optional<QString> &text)
{
    // The worker's last step was to post this answer, so it ends at once.
    m_worker.join();
    deleteLater();
    const Done done = std::move(m_done);
    done(text);
}

} // namespace pindra
