#include "common/system/ProcessLauncher.h"

#include <QProcess>

namespace pindra {

namespace {
ProgramStarter &testStarter()
{
    static ProgramStarter starter;
    return starter;
}
} // namespace

bool StartProgramDetached(const QString &program, const QStringList &arguments)
{
    if (testStarter())
        return testStarter()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void SetProgramStarterForTests(ProgramStarter starter)
{
    testStarter() = std::move(starter);
}

} // namespace pindra
