// A request whose name lookup never ends: neither deleting it nor its total time-out may wait for
// the lookup. This program defines getaddrinfo itself, so libcurl's resolver thread calls the
// stand-in below, which stalls on one name until the test lets it go (or a bound passes, so that
// a faulty build fails instead of hanging). Every other name goes to the system.
#include "components/HttpGet.h"
#include "components/VersionUpdate.h"

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <optional>

using namespace pindra;
using namespace std::chrono_literals;

namespace {

constexpr const char *StalledName = "stalled-lookup.pindra.test";
constexpr auto StallBound = 20s;

struct StalledLookups
{
    std::mutex mutex;
    std::condition_variable changed;
    int entered = 0;
    int ended = 0;
    bool released = false;
};

StalledLookups &Stalled()
{
    static StalledLookups lookups;
    return lookups;
}

int Stall()
{
    StalledLookups &lookups = Stalled();
    std::unique_lock lock(lookups.mutex);
    ++lookups.entered;
    lookups.changed.notify_all();
    lookups.changed.wait_for(lock, StallBound, [&lookups] { return lookups.released; });
    ++lookups.ended;
    lookups.changed.notify_all();
    return EAI_AGAIN;
}

// Waits at most `bound` for the condition; answers whether it came.
template <typename Condition> bool WaitForLookups(Condition condition, std::chrono::milliseconds bound)
{
    StalledLookups &lookups = Stalled();
    std::unique_lock lock(lookups.mutex);
    return lookups.changed.wait_for(lock, bound, [&] { return condition(lookups); });
}

} // namespace

extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints,
                           struct addrinfo **result)
{
    if (node && std::strcmp(node, StalledName) == 0)
        return Stall();
    using Lookup = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    static const auto system = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return system(node, service, hints, result);
}

enum class Ending { Deleted, TotalTimeout };
Q_DECLARE_METATYPE(Ending)

class TestHttpNameLookup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void stalledLookupIsNotWaitedFor_data();
    void stalledLookupIsNotWaitedFor();
};

void TestHttpNameLookup::init()
{
    // A proxy would be looked up instead of the name.
    for (const char *name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    std::lock_guard lock(Stalled().mutex);
    Stalled().entered = 0;
    Stalled().ended = 0;
    Stalled().released = false;
}

void TestHttpNameLookup::stalledLookupIsNotWaitedFor_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::newRow("deleted, as at Exit") << Ending::Deleted;
    QTest::newRow("total time-out") << Ending::TotalTimeout;
}

void TestHttpNameLookup::stalledLookupIsNotWaitedFor()
{
    QFETCH(Ending, ending);
    HttpLimits limits;
    limits.totalTimeout = 200ms;
    const ScopedSeam<HttpLimits()> shortLimits(HttpLimitsSeam(), [&limits] { return limits; });

    auto update = std::make_unique<TVersionUpdate>();
    update->setURLVersionFile(QStringLiteral("http://") + QLatin1String(StalledName) +
                              QStringLiteral("/Pindra/verdescription.txt"));
    std::optional<bool> answer;
    update->IsNewerVersionAvailable([&answer](bool newer) { answer = newer; });
    QVERIFY2(WaitForLookups([](const StalledLookups &l) { return l.entered > 0; }, 10s),
             "the request never looked the name up");

    if (ending == Ending::Deleted)
        update.reset();
    else
        QVERIFY(QTest::qWaitFor([&answer] { return answer.has_value(); }, 10000));
    // The lookup is still stalled: whatever ended the request did not wait for it.
    const bool lookupRunning = WaitForLookups([](const StalledLookups &l) { return l.ended == 0; }, 0ms);
    {
        std::lock_guard lock(Stalled().mutex);
        Stalled().released = true;
    }
    Stalled().changed.notify_all();
    QVERIFY2(lookupRunning, "the request waited for its name lookup to end");
    if (ending == Ending::TotalTimeout)
        QCOMPARE(answer, std::optional<bool>(false));
    // libcurl's resolver thread ends by itself once the lookup returns.
    QVERIFY(WaitForLookups([](const StalledLookups &l) { return l.ended == l.entered; }, 10s));
}

QTEST_GUILESS_MAIN(TestHttpNameLookup)
#include "tst_http_name_lookup.moc"
