// vantori-sim: a meter on a pseudo-terminal, for the window, the cli and their tests.
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "profiles/ProfileFile.h"
#include "sim/SimLoop.h"
#include "sim/SimOptions.h"
#include "version/Version.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) {
    g_stop = 1;
}

// Puts a symbolic link at `link`; an older link there is replaced, anything else is kept.
bool MakeLink(const std::string& link, const char* target) {
    struct stat st {};
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "vantori-sim: --link: %s exists and is not a symbolic link\n",
                         link.c_str());
            return false;
        }
        unlink(link.c_str());
    }
    if (symlink(target, link.c_str()) != 0) {
        std::fprintf(stderr, "vantori-sim: --link: %s: %s\n", link.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// Removes the link only while it still points to our terminal: another run may own it now.
void RemoveLink(const std::string& link, const char* target) {
    char buf[4096];
    const ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    if (n < 0)
        return;
    buf[n] = '\0';
    if (std::strcmp(buf, target) == 0)
        unlink(link.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vantori::sim;
    const SimOptionsResult parsed =
        ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vantori-sim: %s\n%s", parsed.error.c_str(), SimUsage());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(SimUsage(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("vantori-sim %s\n", vantori::VersionText());
        return 0;
    }
    SimOptions options = parsed.options;
    if (!options.profilePath.empty()) {
        vantori::ProfileFileResult read = vantori::ReadProfileFile(options.profilePath);
        if (!read.profile) {
            std::fprintf(stderr, "vantori-sim: --profile: %s\n", read.error.c_str());
            return 2;
        }
        options.profile = std::move(read.profile);
    }

    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "vantori-sim: openpty: %s\n", std::strerror(errno));
        return 1;
    }
    // We keep the terminal side open ourselves: the master then never reports a hang-up while
    // no client has the port, and the line discipline stays raw between clients.
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    if (!options.link.empty() && !MakeLink(options.link, name))
        return 1;

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    // Let the stop signals through while waiting, even if our parent had them blocked.
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::printf("%s\n", name);
    std::fflush(stdout);

    SimLoop loop(options, master);
    const int rc = loop.Run(g_stop, waitMask);
    if (!options.link.empty())
        RemoveLink(options.link, name);
    close(master);
    close(slave);
    return rc;
}
