#include "common/audio/SoundFileOpener.h"

#include <QMetaObject>
#include <mutex>
#include <system_error>
#include <thread>

namespace pindra {

namespace {

std::atomic<int> liveThreads{0};

// A stream that has not reached whoever asked for it: freed unless it is taken.
class PendingStream
{
public:
    explicit PendingStream(HSTREAM stream) : m_stream(stream) {}
    ~PendingStream()
    {
        if (m_stream)
            BASS_ChannelStop(m_stream);
    }
    PendingStream(const PendingStream &) = delete;
    PendingStream &operator=(const PendingStream &) = delete;
    HSTREAM take() { return std::exchange(m_stream, HSTREAM(0)); }

private:
    HSTREAM m_stream;
};

} // namespace

OpenedSound OpenSoundFile(const QString &path, const std::atomic<bool> &cancelled)
{
    const HSTREAM stream = StreamCreateFileCancellable(path, BASS_UNICODE | BASS_STREAM_AUTOFREE, cancelled);
    return {stream, stream ? BASS_OK : BASS_ErrorGetCode()};
}

Seam<SoundFileOpen> &SoundFileOpenSeam()
{
    static auto *seam = new Seam<SoundFileOpen>(OpenSoundFile);
    return *seam;
}

// Shared by an opener and its thread. `owner` is cleared, under the mutex, when the opener no
// longer wants the result, so the thread never posts to an opener that is going away.
struct SoundFileOpener::Job
{
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    SoundFileOpener *owner = nullptr;
};

SoundFileOpener::SoundFileOpener(QObject *parent) : QObject(parent) {}

SoundFileOpener::~SoundFileOpener()
{
    cancel();
}

void SoundFileOpener::open(const QString &path, Opened opened)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->owner = this;
    m_job = job;
    m_opened = std::move(opened);
    ++liveThreads;
    try {
        std::thread([job, path] {
            const OpenedSound opened = SoundFileOpenSeam()(path, job->cancelled);
            auto pending = std::make_shared<PendingStream>(opened.stream);
            {
                std::lock_guard lock(job->mutex);
                if (SoundFileOpener *owner = job->owner) {
                    // Dropped with its stream if the owner goes before the call is delivered.
                    QMetaObject::invokeMethod(
                        owner,
                        [owner, job, pending, error = opened.error] {
                            owner->Deliver(job, {pending->take(), error});
                        },
                        Qt::QueuedConnection);
                }
            }
            pending.reset(); // frees the stream here when nobody was told of it
            // The decoder's library keeps per-thread state (its last error) that only it can free.
            AudioThreadEnded();
            --liveThreads;
        }).detach();
    } catch (const std::system_error &) {
        --liveThreads;
        QMetaObject::invokeMethod(
            this,
            [this, job] {
                Deliver(job, {0, BASS_ERROR_UNKNOWN});
            },
            Qt::QueuedConnection);
    }
}

void SoundFileOpener::cancel()
{
    if (!m_job)
        return;
    m_job->cancelled = true;
    {
        std::lock_guard lock(m_job->mutex);
        m_job->owner = nullptr;
    }
    m_job.reset();
    m_opened = nullptr;
}

int SoundFileOpener::runningThreads()
{
    return liveThreads;
}

void SoundFileOpener::Deliver(const std::shared_ptr<Job> &job, const OpenedSound &opened)
{
    if (job != m_job) {
        // Cancelled after the result was posted.
        if (opened.stream)
            BASS_ChannelStop(opened.stream);
        return;
    }
    m_job.reset();
    const Opened done = std::move(m_opened);
    m_opened = nullptr;
    done(opened);
}

} // namespace pindra
