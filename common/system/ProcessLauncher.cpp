/*
 * Routes each detached start through a seam whose real function calls SpawnDetached, so a test can
 * take it over; the seam is made on first use.
 */
#include "common/system/ProcessLauncher.h"

#include "common/system/DetachedSpawn.h"

namespace pindra {

bool StartProgramDetached(const QString &program, const QStringList &arguments)
{
    return ProgramStarterSeam()(program, arguments);
}

Seam<ProgramStarter> &ProgramStarterSeam()
{
    static Seam<ProgramStarter> seam([](const QString &program, const QStringList &arguments) {
        return SpawnDetached(program, arguments);
    });
    return seam;
}

} // namespace pindra
