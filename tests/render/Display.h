#pragma once
// Makes sure the GL tests have an X display: uses $DISPLAY when set, else starts a private Xvfb
// (it picks a free display number itself) that lives exactly as long as the test process.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace bulwark::test {

class Display {
public:
    // True when a display is available (possibly after starting Xvfb); `why` says why not.
    static bool Ensure(std::string& why) {
        static Display d;
        why = d.why_;
        return d.ok_;
    }

private:
    // Runs after the shared window's last use (the window is never closed, see GlTestSupport.h).
    ~Display() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Display() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        const char* env = std::getenv("DISPLAY");
        if (env && *env) {
            ok_ = true;
            return;
        }
        if (access("/usr/bin/Xvfb", X_OK) != 0) {
            why_ = "no DISPLAY and no Xvfb (scripts/deps installs xvfb)";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            why_ = "pipe failed";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            // The server also goes when the test process is killed before its exit handlers run.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display number once it accepts connections.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            why_ = "Xvfb did not start";
            return;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        ok_ = true;
    }

    bool ok_ = false;
    std::string why_;
    pid_t pid_ = -1;
};

}  // namespace bulwark::test
