#include "browser/NoteScanner.h"

#include <QThreadPool>
#include <atomic>
#include <mutex>

struct NoteScanner::Job
{
    std::atomic<bool> cancelled{false};
};

// Lets a finished scan reach the scanner only while it exists.
struct NoteScanner::Receiver
{
    std::mutex mutex;
    NoteScanner *scanner = nullptr;
};

namespace {
// Scans have threads of their own, so that other work on Qt's shared pool never holds one up. Two,
// so that a new scan need not wait for a cancelled one to wind down.
QThreadPool &ScanPool()
{
    static QThreadPool pool;
    pool.setMaxThreadCount(2);
    return pool;
}
} // namespace

NoteScanner::NoteScanner(RowsReady rowsReady, QObject *parent)
    : QObject(parent), m_rowsReady(std::move(rowsReady)), m_receiver(std::make_shared<Receiver>())
{
    m_receiver->scanner = this;
}

NoteScanner::~NoteScanner()
{
    Cancel();
    const std::lock_guard lock(m_receiver->mutex);
    m_receiver->scanner = nullptr;
}

void NoteScanner::Start(const NoteScanRequest &request)
{
    Cancel();
    auto job = std::make_shared<Job>();
    m_running = job;
    const quint64 generation = ++m_generation;
    std::shared_ptr<Receiver> receiver = m_receiver;
    ScanPool().start([job, receiver, generation, request] {
        if (job->cancelled)
            return;
        std::vector<TNoteItem> rows = ScanNotes(request, job->cancelled);
        if (job->cancelled)
            return;
        const std::lock_guard lock(receiver->mutex);
        if (NoteScanner *scanner = receiver->scanner) {
            // Queued to the scanner's thread; dropped if the scanner goes before it arrives.
            QMetaObject::invokeMethod(
                scanner,
                [scanner, generation, rows]() mutable { scanner->Deliver(generation, std::move(rows)); },
                Qt::QueuedConnection);
        }
    });
}

void NoteScanner::Cancel()
{
    if (m_running)
        m_running->cancelled = true;
    m_running.reset();
    ++m_generation; // a result already on its way is stale now
}

void NoteScanner::Deliver(quint64 generation, std::vector<TNoteItem> rows)
{
    if (generation != m_generation)
        return;
    m_running.reset();
    m_rowsReady(std::move(rows));
}
