#pragma once

#include "common/audio/SoundFileOpener.h"
#include "common/system/Seam.h"

#include <QList>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Takes over the opening of sound files for as long as it lives: counts the opens and, when told
// to, holds each one on the opener's thread until the test lets it go; then it opens for real and
// notes the stream made and the thread it was made on.
class HeldSoundOpens
{
public:
    // An open made on the test's own thread would hold the test for ever: after this it goes on,
    // and the test's next look at what is held fails instead.
    static constexpr std::chrono::seconds HoldAtMost{10};

    explicit HeldSoundOpens(bool hold = false)
        : held_(hold),
          seam_(pindra::SoundFileOpenSeam(), [this](const QString &path, const std::atomic<bool> &cancelled) {
              std::unique_lock lock(mutex_);
              ++opens_;
              ++waiting_;
              released_.wait_for(lock, HoldAtMost, [this] { return !held_; });
              --waiting_;
              lock.unlock();
              const pindra::OpenedSound opened = pindra::OpenSoundFile(path, cancelled);
              lock.lock();
              made_.append(opened.stream);
              threads_.append(std::this_thread::get_id());
              return opened;
          })
    {}
    // Lets every open go and waits until the openers' threads have ended, so the seam can go back.
    ~HeldSoundOpens()
    {
        release();
        if (!QTest::qWaitFor([] { return pindra::SoundFileOpener::runningThreads() == 0; }, 10000))
            qFatal("A sound file opener's thread did not end");
    }
    HeldSoundOpens(const HeldSoundOpens &) = delete;
    HeldSoundOpens &operator=(const HeldSoundOpens &) = delete;

    int opens()
    {
        std::lock_guard lock(mutex_);
        return opens_;
    }
    // The streams the opens made (0 for a failed one), whoever got them, and where they were made.
    QList<pindra::HSTREAM> made()
    {
        std::lock_guard lock(mutex_);
        return made_;
    }
    QList<std::thread::id> threads()
    {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    // An open is being held now.
    bool holding()
    {
        std::lock_guard lock(mutex_);
        return waiting_ > 0;
    }
    [[nodiscard]] bool waitUntilHolding()
    {
        return QTest::qWaitFor([this] { return holding(); }, 10000);
    }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_;
    int opens_ = 0;
    int waiting_ = 0;
    QList<pindra::HSTREAM> made_;
    QList<std::thread::id> threads_;
    pindra::ScopedSeam<pindra::SoundFileOpen> seam_;
};
