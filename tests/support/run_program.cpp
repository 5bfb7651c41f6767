/*
 * Starts a child process with its three standard streams tied to files in a temp folder, polls
 * until it ends or runs out of time, then reads the output files back. Files instead of pipes mean
 * the child never stalls on a full pipe while the parent only waits. The folder goes when
 * RunProgram returns, so both outputs are copied into the result first.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/content_folder.h"

namespace testsupport {

double TimeLimitScale() {
#ifdef BB_SANITIZE
    return 5;
#else
    return 1;
#endif
}

namespace {
std::string Slurp(const std::filesystem::path& f) {
    std::ifstream s(f, std::ios::binary);
    std::stringstream ss;
    ss << s.rdbuf();
    return ss.str();
}
}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& input, double seconds) {
    TempFolder dir("run");
    const std::string in = (dir.root() / "in").string(), out = (dir.root() / "out").string(),
                      err = (dir.root() / "err").string();
    // The unnamed stream closes at the end of this statement, so the input is on disk before the
    // child opens it.
    std::ofstream(in, std::ios::binary) << input;

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null; the pointers borrow from argv, which
    // outlives the call.
    args.push_back(nullptr);

    ProgramRun r;
    const pid_t child = ::fork();
    if (child < 0) {
        r.err = "fork failed";
        return r;
    }
    if (child == 0) {
        const int fds[3] = {::open(in.c_str(), O_RDONLY),
                            ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                            ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
        // A failed open, dup2 or execv ends the child with 127. _exit keeps it from flushing or
        // cleaning up what it copied from the parent.
        for (int i = 0; i < 3; ++i)
            if (fds[i] < 0 || ::dup2(fds[i], i) < 0) ::_exit(127);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    // Polling keeps this free of signal handlers; a few milliseconds do not matter here.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * TimeLimitScale());
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child still runs, so the loop goes on to the deadline check.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            r.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.exitCode = !r.timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

}  // namespace testsupport
