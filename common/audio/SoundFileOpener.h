#pragma once

#include "common/audio/Audio.h"
#include "common/system/Seam.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace pindra {

// What making a stream of a sound file gave: the stream, or 0 and the attempt's error code.
struct OpenedSound
{
    HSTREAM stream = 0;
    int error = BASS_OK;
};

// Makes a self-freeing stream of the file (BASS_StreamCreateFile with BASS_STREAM_AUTOFREE), giving
// up once `cancelled` is set. The opener runs this on its own thread, through the seam below.
OpenedSound OpenSoundFile(const QString &path, const std::atomic<bool> &cancelled);
using SoundFileOpen = OpenedSound(const QString &path, const std::atomic<bool> &cancelled);
// Never destroyed, since an opener's thread may still be in it while the program exits.
Seam<SoundFileOpen> &SoundFileOpenSeam();

// Makes a stream of a sound file on a thread of its own, so that a large or broken file never
// holds up the UI thread, and hands the result to `opened` on the thread that owns the opener.
// One file at a time: a new open cancels the one before. Cancelling, or deleting the opener,
// waits for nothing: the result is dropped, and the thread gives up at its next read of the file
// (or, inside a decoder that has read all it wants, once the decoder is done), frees what it made
// and ends by itself.
class SoundFileOpener : public QObject
{
    Q_OBJECT
public:
    using Opened = std::function<void(const OpenedSound &opened)>;

    explicit SoundFileOpener(QObject *parent = nullptr);
    ~SoundFileOpener() override;

    void open(const QString &path, Opened opened);
    // A file is being opened: its result has not been handed over yet.
    bool isOpening() const { return static_cast<bool>(m_job); }
    void cancel();

    // Threads of all openers that have not ended yet, given up ones included.
    static int runningThreads();

private:
    struct Job;
    void Deliver(const std::shared_ptr<Job> &job, const OpenedSound &opened);

    std::shared_ptr<Job> m_job;
    Opened m_opened;
};

} // namespace pindra
