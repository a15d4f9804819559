#pragma once

#include <QString>

class QWidget;

namespace pindra {

// Tells the user about one kind of failure (a settings file that cannot be written, a note that
// cannot be saved) once per run of failures: the first failure shows a warning box, the ones after
// it stay quiet until a success ends the run. While its box is open no second one opens for the
// same failure, and nothing opens while the program is ending.
class FailureNotice
{
public:
    void failed(QWidget *parent, const QString &text);
    void succeeded();

    bool isReported() const { return m_reported; }

private:
    bool m_reported = false;
    bool m_showing = false;
};

} // namespace pindra
