#pragma once

#include "browser/NoteScan.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Runs the notes list's scans off the user-interface thread, so that a large folder never
// freezes the window. A new scan cancels the one before it, and only the newest result is
// handed over, on the user-interface thread.
class NoteScanner : public QObject
{
    Q_OBJECT
public:
    using RowsReady = std::function<void(std::vector<TNoteItem> rows)>;

    explicit NoteScanner(RowsReady rowsReady, QObject *parent = nullptr);
    ~NoteScanner() override;

    void Start(const NoteScanRequest &request);
    void Cancel();
    bool IsScanning() const { return static_cast<bool>(m_running); }

private:
    struct Job;
    struct Receiver;
    void Deliver(quint64 generation, std::vector<TNoteItem> rows);

    RowsReady m_rowsReady;
    std::shared_ptr<Job> m_running;
    std::shared_ptr<Receiver> m_receiver;
    quint64 m_generation = 0;
};
