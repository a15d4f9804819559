#pragma once

#include <QDateTime>

namespace pindra {

// The one source of "now" for the programs, so that tests can set the time.
class Clock
{
public:
    virtual ~Clock() = default;

    static QDateTime currentDateTime(); // local time
    static qint64 currentMSecsSinceEpoch();

protected:
    virtual QDateTime currentDateTimeImpl() const;

    // Installs a replacement clock; nullptr restores the system clock. Not owned.
    static void setInstance(Clock *clock);

private:
    static Clock &instance();
};

} // namespace pindra
