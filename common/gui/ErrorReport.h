#pragma once

#include "common/gui/FailureNotice.h"

#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace pindra {

// Shows an error that escaped an event handler in a warning box; the program goes on.
void ShowErrorMessage(QWidget *parent, const std::exception &error);

// Runs one event handler's work; an error it raises stops that work and is shown to the user.
template <typename Work> void RunReportingErrors(QWidget *parent, Work &&work)
{
    try {
        std::forward<Work>(work)();
    } catch (const std::exception &error) {
        ShowErrorMessage(parent, error);
    }
}

// The same for work that may fail again and again (a write at every message or key release): the
// failure is shown once per run of failures, and a success ends the run.
template <typename Work> void RunReportingErrors(QWidget *parent, FailureNotice &notice, Work &&work)
{
    try {
        std::forward<Work>(work)();
    } catch (const std::exception &error) {
        notice.failed(parent, QString::fromUtf8(error.what()));
        return;
    }
    notice.succeeded();
}

} // namespace pindra
