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
// Scans have threads of their own, so that other work on Qt's shared pool never holds one up. Four:
// a view's scan, the store's load, its newest notes and a reread never wait for each other, and a
// cancelled scan winds down beside the next one.
QThreadPool &ScanPool()
{
    static QThreadPool pool;
    pool.setMaxThreadCount(4);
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
    CancelAll();
    const std::lock_guard lock(m_receiver->mutex);
    m_receiver->scanner = nullptr;
}

template <typename Result>
void NoteScanner::Run(Slot &slot, std::function<Result(const std::atomic<bool> &)> work,
                      std::function<void(Result)> deliver)
{
    CancelSlot(slot);
    auto job = std::make_shared<Job>();
    slot.running = job;
    const quint64 generation = slot.generation;
    Slot *const target = &slot;
    std::shared_ptr<Receiver> receiver = m_receiver;
    ScanPool().start(
        [job, receiver, generation, target, work = std::move(work), deliver = std::move(deliver)] {
            if (job->cancelled)
                return;
            auto result = std::make_shared<Result>(work(job->cancelled));
            if (job->cancelled)
                return;
            const std::lock_guard lock(receiver->mutex);
            if (NoteScanner *scanner = receiver->scanner) {
                // Queued to the scanner's thread; dropped if the scanner goes before it arrives, or if a
                // newer piece of work has taken the slot meanwhile.
                QMetaObject::invokeMethod(
                    scanner,
                    [target, generation, result, deliver] {
                        if (generation != target->generation)
                            return;
                        target->running.reset();
                        deliver(std::move(*result));
                    },
                    Qt::QueuedConnection);
            }
        });
}

void NoteScanner::CancelSlot(Slot &slot)
{
    if (slot.running)
        slot.running->cancelled = true;
    slot.running.reset();
    ++slot.generation; // a result already on its way is stale now
}

void NoteScanner::Start(const NoteScanRequest &request)
{
    Run<std::vector<TNoteItem>>(
        m_view, [request](const std::atomic<bool> &cancelled) { return ScanNotes(request, cancelled); },
        m_rowsReady);
}

void NoteScanner::Select(std::shared_ptr<const std::vector<TNoteItem>> all, const NoteScanRequest &request)
{
    Run<std::vector<TNoteItem>>(
        m_view,
        [all = std::move(all), request](const std::atomic<bool> &cancelled) {
            return SelectNotes(*all, request, cancelled);
        },
        m_rowsReady);
}

void NoteScanner::Cancel()
{
    CancelSlot(m_view);
}

bool NoteScanner::IsScanning() const
{
    return static_cast<bool>(m_view.running);
}

void NoteScanner::Load(const QString &folder, NotesLoaded loaded, NotesLoaded newest)
{
    // Enough for the first screen of any list window.
    constexpr int NewestCount = 64;
    CancelSlot(m_load);
    if (!newest) {
        LoadAll(folder, std::move(loaded));
        return;
    }
    // The newest notes first, with the cores to themselves; then the rest.
    Run<std::vector<TNoteItem>>(
        m_newest,
        [folder](const std::atomic<bool> &cancelled) { return NewestNotes(folder, NewestCount, cancelled); },
        [this, folder, loaded = std::move(loaded), newest = std::move(newest)](std::vector<TNoteItem> notes) {
            LoadAll(folder, loaded);
            newest(std::move(notes));
        });
}

void NoteScanner::LoadAll(const QString &folder, NotesLoaded loaded)
{
    const NoteScanRequest everything{folder, DateFilter(ShowAll, QDateTime(), 0, 0), std::nullopt};
    Run<std::vector<TNoteItem>>(
        m_load, [everything](const std::atomic<bool> &cancelled) { return ScanNotes(everything, cancelled); },
        std::move(loaded));
}

bool NoteScanner::IsLoading() const
{
    return m_load.running || m_newest.running;
}

void NoteScanner::Reread(const QString &folder, const QStringList &names, NotesReread reread)
{
    Run<std::vector<RereadNote>>(
        m_reread,
        [folder, names](const std::atomic<bool> &cancelled) { return RereadNotes(folder, names, cancelled); },
        std::move(reread));
}

bool NoteScanner::IsRereading() const
{
    return static_cast<bool>(m_reread.running);
}

void NoteScanner::CancelAll()
{
    CancelSlot(m_view);
    CancelSlot(m_load);
    CancelSlot(m_newest);
    CancelSlot(m_reread);
}
