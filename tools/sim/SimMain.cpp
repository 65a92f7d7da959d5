// vantori-sim: a meter on a pseudo-terminal or a TCP port, for the window, the cli and their
// tests.
#ifndef _WIN32
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "sim/PtyLine.h"
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "profiles/ProfileFile.h"
#include "sim/ModbusTcpServer.h"
#include "sim/SimLoop.h"
#include "sim/SimOptions.h"
#include "sim/TcpLine.h"
#ifdef _WIN32
#include "sim/ComLine.h"
#endif
#include "version/Version.h"

namespace {

using namespace vantori::sim;

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) {
    g_stop = 1;
}

#ifdef _WIN32

// Windows: Ctrl+C and the end of a console arrive as SIGINT and SIGTERM from the C runtime;
// the line's waits are short, so the loop sees the flag.
void CatchStopSignals() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

#else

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

// SIGINT and SIGTERM stay blocked but while the line waits: the mask the wait takes.
sigset_t CatchStopSignals() {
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
    return waitMask;
}

int RunOnPty(const SimOptions& options) {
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

    PtyLine line(master, CatchStopSignals());
    std::printf("%s\n", name);
    std::fflush(stdout);

    SimLoop loop(options, line);
    const int rc = loop.Run(g_stop);
    if (!options.link.empty())
        RemoveLink(options.link, name);
    close(master);
    close(slave);
    return rc;
}

#endif

int RunOnTcp(const SimOptions& options) {
    std::string error;
    auto line = TcpLine::Listen(*options.tcpPort, error);
    if (!line) {
        std::fprintf(stderr, "vantori-sim: --tcp %u: %s\n", unsigned(*options.tcpPort),
                     error.c_str());
        return 1;
    }
#ifdef _WIN32
    CatchStopSignals();
#else
    line->SetWaitMask(CatchStopSignals());
#endif
    std::printf("tcp://127.0.0.1:%u\n", unsigned(line->Port()));
    std::fflush(stdout);
    SimLoop loop(options, *line);
    return loop.Run(g_stop);
}

int RunModbusTcp(const SimOptions& options) {
    std::string error;
    auto server = ModbusTcpServer::Listen(options, *options.modbusTcpPort, error);
    if (!server) {
        std::fprintf(stderr, "vantori-sim: --modbus-tcp %u: %s\n", unsigned(*options.modbusTcpPort),
                     error.c_str());
        return 1;
    }
#ifdef _WIN32
    CatchStopSignals();
#else
    server->SetWaitMask(CatchStopSignals());
#endif
    std::printf("modbus-tcp://127.0.0.1:%u\n", unsigned(server->Port()));
    std::fflush(stdout);
    return server->Run(g_stop);
}

#ifdef _WIN32
int RunOnCom(const SimOptions& options) {
    std::string error;
    auto line = ComLine::Open(options.comPort, options.baud, options.parity, error);
    if (!line) {
        std::fprintf(stderr, "vantori-sim: --com %s: %s\n", options.comPort.c_str(), error.c_str());
        return 1;
    }
    CatchStopSignals();
    std::printf("%s\n", options.comPort.c_str());
    std::fflush(stdout);
    SimLoop loop(options, *line);
    return loop.Run(g_stop);
}
#endif

}  // namespace

int main(int argc, char** argv) {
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
    if (options.modbusTcpPort)
        return RunModbusTcp(options);
    if (options.tcpPort)
        return RunOnTcp(options);
#ifdef _WIN32
    if (!options.comPort.empty())
        return RunOnCom(options);
    std::fprintf(stderr,
                 "vantori-sim: Windows has no pseudo-terminals: give --tcp PORT or --com NAME\n");
    return 2;
#else
    if (!options.comPort.empty()) {
        std::fprintf(stderr,
                     "vantori-sim: --com: only on Windows (here: the pseudo-terminal, "
                     "or --tcp)\n");
        return 2;
    }
    return RunOnPty(options);
#endif
}
