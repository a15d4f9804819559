#pragma once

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

} // namespace pindra
