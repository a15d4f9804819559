// Test fixtures delete the notes folder and the settings files of whoever runs them. Started from
// an IDE, a debugger or a shell instead of through tests/run-isolated.sh, a test program would
// wipe the developer's own ~/Documents/Pindra. Every test program links this file: before
// anything else of the program runs, it checks that the program sits in the private home that
// run-isolated.sh makes, and ends it otherwise.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *SandboxVariable = "PINDRA_TEST_SANDBOX";
// run-isolated.sh writes this file into each private home it makes, so that a variable alone
// (left over in a shell, copied into an IDE's run configuration) lets nothing through.
constexpr const char *MarkerName = "/.pindra-test-home";
// Every folder a program may write to in the user's name has to lie inside the private home.
constexpr const char *FolderVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                           "XDG_RUNTIME_DIR"};
// EX_CONFIG of sysexits.h: the surroundings, not the test, are wrong.
constexpr int RefusalExitCode = 78;

std::optional<std::string> CanonicalPath(const char *path)
{
    char *resolved = realpath(path, nullptr);
    if (!resolved)
        return std::nullopt;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

bool IsInside(const std::string &path, const std::string &folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

bool IsPrivateToUs(const struct stat &info)
{
    return info.st_uid == getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Why this is not the private test home, or nothing when it is.
std::optional<std::string> ReasonToRefuse()
{
    const char *value = std::getenv(SandboxVariable);
    if (!value || !*value)
        return std::string(SandboxVariable) + " is not set";
    const std::optional<std::string> sandbox = CanonicalPath(value);
    struct stat info;
    if (!sandbox || stat(sandbox->c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !IsPrivateToUs(info))
        return std::string(SandboxVariable) + "=" + value + " is no private folder of this user";
    const std::string marker = *sandbox + MarkerName;
    if (lstat(marker.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !IsPrivateToUs(info))
        return *sandbox + " holds no " + (MarkerName + 1) + " marker of run-isolated.sh";

    for (const char *name : FolderVariables) {
        const char *folder = std::getenv(name);
        const std::optional<std::string> canonical = folder ? CanonicalPath(folder) : std::nullopt;
        if (!canonical || !IsInside(*canonical, *sandbox))
            return std::string(name) + "=" + (folder ? folder : "") + " is not a folder inside " + *sandbox;
    }

    // A private home wrapped around the account's real one would protect nothing.
    if (const passwd *account = getpwuid(getuid()); account && account->pw_dir) {
        const std::optional<std::string> realHome = CanonicalPath(account->pw_dir);
        if (realHome && (*realHome == *sandbox || IsInside(*realHome, *sandbox)))
            return *sandbox + " holds the account's own home folder " + *realHome;
    }
    return std::nullopt;
}

// Priority 101 is the earliest a program may use: no other static initializer runs before it.
[[gnu::constructor(101)]] void RefuseOutsideTestHome()
{
    const std::optional<std::string> reason = ReasonToRefuse();
    if (!reason)
        return;
    std::fprintf(stderr,
                 "%s: refusing to run outside the private test home: %s.\n"
                 "Its clean-up deletes the notes and settings of the home folder it runs in.\n"
                 "Run it through ctest, or as: tests/run-isolated.sh %s [arguments]\n",
                 program_invocation_short_name, reason->c_str(), program_invocation_name);
    std::_Exit(RefusalExitCode);
}

} // namespace
