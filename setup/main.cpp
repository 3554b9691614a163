// KorvaneSetupCustomAction64: the installer's driver setup tool. One action
// from the command line, a trace in "KorvaneSetup.log" and on stderr, and
// always exit code 0 so that the installer never fails because of it.

#include "SetupActions.h"
#include "SetupCommandLine.h"
#include "SetupLinuxPlatform.h"
#include "SetupLog.h"

#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char PackageName[] = "MIRELO_U3V";

// Standard streams the installer closed are put on /dev/null, so that no file
// the tool opens takes their place.
void openStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1)
            continue;
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    openStandardStreams();
    // The started programs are waited for: an ignored SIGCHLD from the
    // installer would let them vanish unseen.
    std::signal(SIGCHLD, SIG_DFL);

    const SetupLinuxPlatform platform;

    logMessage(">>> _tWinMain\n");
    const std::tm now = platform.localTime();
    logMessage("\nCall: %d/%d/%d %d:%d:%d Build: %s %s\n", now.tm_mon + 1, now.tm_mday, now.tm_year + 1900,
               now.tm_hour, now.tm_min, now.tm_sec, __DATE__, __TIME__);

    const SetupCommandLine commandLine = SetupCommandLine::parse(argc, argv);
    for (const std::string& token : commandLine.tokens())
        logMessage("_tWinMain: %s\n", token.c_str());

    switch (commandLine.action()) {
    case SetupCommandLine::Action::Install:
        logMessage(">>> KorvaneSetupInstall\n");
        ForceDeleteLibUsb(platform, PackageName);
        LibUsb32Setup(platform, commandLine.hidden());
        logMessage("<<< KorvaneSetupInstall\n");
        break;
    case SetupCommandLine::Action::Uninstall:
        logMessage(">>> KorvaneSetupUninstall\n");
        ForceDeleteLibUsb(platform, PackageName);
        logMessage("<<< KorvaneSetupUninstall\n");
        break;
    case SetupCommandLine::Action::CheckUsb30:
        PreInstallCheckUsb3(platform);
        break;
    case SetupCommandLine::Action::None:
        break;
    }

    logMessage("<<< _tWinMain\n");
    return 0;
}
