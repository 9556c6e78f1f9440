/*
 * Runs a scenario in a DOSBox process on the host and gathers what it left on its drive. A
 * configuration whose autoexec section starts CAPTURE.EXE is written beside a temporary drive;
 * DOSBox is then spawned under faketime, waited for with a time limit, and the drive's files are
 * read back once it has ended. A scenario with a Ctrl+Break also gets a private X server and a
 * watcher of file opens, so that the key can be timed against what the DOS program does. Failures
 * come back as text in the outcome's problem, and the first one found is kept.
 */
#include "tests/dosbox/dosbox_session.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "tests/dosbox/scenario_drive.h"

namespace fs = std::filesystem;

namespace dosbox {

namespace {

using Clock = std::chrono::steady_clock;

// How long a run may take before it is stopped; a test of the stopping sets it
// shorter through the environment.
double bootTimeoutSeconds() {
    // Text that is not a number reads as 0 and so falls back to the default: "20" gives 20
    // seconds, "abc" or "-5" gives 90.
    const char* text = std::getenv("RERADIZ_DOSBOX_SECONDS");
    return text != nullptr && std::atof(text) > 0 ? std::atof(text) : 90;
}

// A file that cannot be opened reads as an empty vector, the same as an empty file.
std::vector<uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// Returns the child's process id to the caller without waiting, so the caller must reap it through
// waitFor or stopAll. The entries of `environment` are added to the inherited environment. A
// program that cannot be started shows up only later, as exit status 127.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const fs::path& logFile, int extraFd = -1) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // A process group of its own: faketime runs DOSBox as its child, and stopping the
    // run must stop every process of it.
    setpgid(0, 0);
    // putenv keeps the pointer rather than a copy; the strings belong to the child's own copy of
    // the vector, which stays alive until execvp replaces the process.
    for (const std::string& entry : environment)
        putenv(const_cast<char*>(entry.c_str()));
    if (!logFile.empty()) {
        // Appending lets several writers share one log, but it also means that a caller who wants
        // only this run's output must remove the file first, as outputOf does.
        FILE* log = fopen(logFile.c_str(), "a");
        if (log != nullptr) {
            dup2(fileno(log), 1);
            dup2(fileno(log), 2);
        }
    }
    // Descriptors of the parent, such as the watcher's inotify handle, must not leak into the
    // program. Output already goes through 1 and 2, so the log's own descriptor can go too;
    // `extraFd` is spared for Xvfb, which reports through it.
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != extraFd)
            close(fd);
    }
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Reached past this call only when the program could not be started. _exit leaves without
    // running the exit handlers or flushing the stdio buffers copied from the parent.
    execvp(argv[0], argv.data());
    _exit(127);
}

// Stops a spawned program and every process it started.
void stopAll(pid_t pid) {
    // The negative number addresses the process group that spawn made, whose id equals the pid.
    // The waitpid after it reaps the leader so that no zombie stays behind.
    kill(-pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// The exit status, or -1 when the program had to be stopped.
int waitFor(pid_t pid, double timeoutSeconds) {
    // Polls every 10 ms, because waitpid has no time limit of its own. The steady clock keeps the
    // deadline independent of changes to the host's time.
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // No such child is left to wait for, for instance because stopAll has already reaped it.
        if (done < 0)
            return -1;
        if (Clock::now() > deadline) {
            stopAll(pid);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Output of a short host command, or "" when it failed.
std::string outputOf(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const fs::path& scratch) {
    const fs::path out = scratch / "command.out";
    // spawn appends to its log, so output of an earlier command would otherwise be read as part of
    // this one.
    fs::remove(out);
    const pid_t pid = spawn(arguments, environment, out);
    // A command that succeeds and prints nothing also gives "", so callers that test for empty
    // output cannot tell it from a failure.
    if (waitFor(pid, 10) != 0)
        return "";
    const std::vector<uint8_t> bytes = readBytes(out);
    return std::string(bytes.begin(), bytes.end());
}

// A private X server for the keystroke scenario; stopped when this goes away.
class XServer {
  public:
    // Xvfb picks a free display itself and writes its number to the pipe: "99" and a newline
    // become ":99". On any failure the constructor returns early and ready() stays false.
    explicit XServer(const fs::path& scratch) : scratch_(scratch) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24",
                      "-nolisten", "tcp"},
                     {}, scratch / "xvfb.log", fds[1]);
        // The parent must drop its write end: if Xvfb dies without naming a display, the read
        // below then meets the end of the pipe instead of blocking forever.
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        close(fds[0]);
        if (number.empty())
            return;
        display_ = ":" + number;
        // The server answers requests only a moment after it has named its display.
        for (int attempt = 0; attempt < 200; ++attempt) {
            // Any answer from xdotool proves that the server accepts clients. The 200 attempts
            // with 25 ms between them allow at least 5 seconds.
            if (!outputOf({"xdotool", "getdisplaygeometry"}, {"DISPLAY=" + display_}, scratch_)
                     .empty()) {
                ready_ = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    ~XServer() {
        // The id is still -1 when no pipe could be made, and kill(-1) would signal every process
        // the user may signal. SIGTERM lets the server shut down by itself; waitFor kills its
        // group after 5 seconds.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitFor(pid_, 5);
        }
    }
    bool ready() const { return ready_; }
    const std::string& display() const { return display_; }

  private:
    fs::path scratch_;
    pid_t pid_ = -1;
    std::string display_;
    bool ready_ = false;
};

// Records IN_OPEN events on the drive's root while DOSBox runs.
class OpenWatcher {
  public:
    OpenWatcher(const fs::path& folder, Clock::time_point origin,
                std::function<void(const std::string&)> onOpen = {})
        : origin_(origin), onOpen_(std::move(onOpen)) {
        fd_ = inotify_init1(IN_NONBLOCK);
        if (fd_ < 0 || inotify_add_watch(fd_, folder.c_str(), IN_OPEN) < 0)
            return;
        thread_ = std::thread([this] { watch(); });
    }
    ~OpenWatcher() { stop(); }
    // May be called again, as the destructor does after an explicit stop: the thread is then no
    // longer joinable and the descriptor is -1. The join comes before the close and the unlocked
    // read of opens_, since the thread uses both.
    std::vector<FileOpen> stop() {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
        return opens_;
    }
    bool seen(const std::string& name) {
        std::lock_guard<std::mutex> hold(lock_);
        for (const FileOpen& open : opens_) {
            if (open.name == name)
                return true;
        }
        return false;
    }

  private:
    void watch() {
        alignas(inotify_event) char buffer[4096];
        while (!done_) {
            pollfd p{fd_, POLLIN, 0};
            // The 5 ms limit is what lets the loop notice done_ when no file is being opened.
            if (poll(&p, 1, 5) <= 0)
                continue;
            const auto now = Clock::now();
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // An event on the watched folder itself carries no name and is skipped.
                if (event->len > 0) {
                    std::lock_guard<std::mutex> hold(lock_);
                    opens_.push_back(FileOpen{std::chrono::duration<double>(now - origin_).count(),
                                              event->name});
                    // The callback runs on the watcher's thread with lock_ held, so it must not
                    // call seen(), which would wait for the same mutex.
                    if (onOpen_)
                        onOpen_(event->name);
                }
                // Records vary in size: `len` counts the name with its padding, so the next record
                // starts that far beyond the fixed part.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }
    Clock::time_point origin_;
    std::function<void(const std::string&)> onOpen_;
    int fd_ = -1;
    std::atomic<bool> done_{false};
    std::mutex lock_;
    std::thread thread_;
    std::vector<FileOpen> opens_;
};

// The autoexec lines run in order, so directory, DOS version and video mode are in place before
// CAPTURE.EXE starts the program. Paths to CAPTURE.EXE and its files are absolute because `cd` may
// have moved away from the root.
std::string configuration(const Scenario& scenario, const fs::path& drive) {
    std::ostringstream conf;
    conf << "[sdl]\noutput=surface\nusescancodes=true\n"
            "[dosbox]\nmachine=svga_s3\nmemsize=16\n"
            "[cpu]\ncore=auto\ncputype=auto\ncycles=auto\n"
            "[mixer]\nnosound=true\n"
            "[speaker]\npcspeaker=false\n"
            "[autoexec]\n"
            "@echo off\n"
            "mount c \""
         << drive.string() << "\"\nc:\n";
    if (!scenario.directory.empty())
        conf << "cd \\" << dosPath(scenario.directory) << "\n";
    if (scenario.dosVersion)
        conf << "ver set " << *scenario.dosVersion << "\n";
    // DOSBox's CLS sets mode 3 again, so another mode is set after it; setting a
    // mode clears the screen too.
    conf << "cls\n";
    if (scenario.videoMode)
        conf << "C:\\CAPTURE.EXE /V " << *scenario.videoMode << "\n";
    conf << "C:\\CAPTURE.EXE " << (scenario.keepProgramSegment ? "/F " : "") << "C:\\OUT.BIN C:\\"
         << dosPath(scenario.program);
    if (scenario.environment)
        conf << " C:\\ENV.TXT";
    // Closes DOSBox once CAPTURE.EXE returns; without it the emulator would sit at its prompt
    // until the time limit.
    conf << "\nexit\n";
    return conf.str();
}

}  // namespace

std::string reradizExePath() {
    return RERADIZ_DOS_EXE;
}
std::string captureExePath() {
    return RERADIZ_CAPTURE_EXE;
}

// Empty both when the drive holds no such file and when its bytes do not parse as a capture.
std::optional<Capture> Outcome::captureFile(const std::string& name) const {
    const auto found = driveFiles.find(name);
    if (found == driveFiles.end())
        return std::nullopt;
    return parseCapture(found->second);
}

// Gives a list such as "Xvfb, xdotool", or an empty string when nothing is lacking. Tools are
// looked up on the path, the two DOS programs by their file.
std::string missingTools(bool needDisplay) {
    std::string missing;
    std::vector<std::string> tools{"dosbox", "faketime"};
    if (needDisplay) {
        tools.push_back("Xvfb");
        tools.push_back("xdotool");
    }
    for (const std::string& tool : tools) {
        if (!onPath(tool))
            missing += (missing.empty() ? "" : ", ") + tool;
    }
    for (const std::string& program : {reradizExePath(), captureExePath()}) {
        if (!fs::exists(program))
            missing += (missing.empty() ? "" : ", ") + program;
    }
    return missing;
}

int runHostProgram(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, double timeoutSeconds) {
    // With no log file the program writes to the caller's own output.
    return waitFor(spawn(arguments, environment, {}), timeoutSeconds);
}

Outcome runScenario(const Scenario& scenario) {
    const char* emulator = getenv("RERADIZ_EMULATOR");
    if (emulator != nullptr && std::string(emulator) == "dosbox-x")
        return runScenarioInDosboxX(scenario);
    if (emulator != nullptr && std::string(emulator) == "dosbox-x-286")
        return runScenarioInDosboxXOn80286(scenario);
    Outcome outcome;
    if (scenario.processor != Processor::i80386) {
        outcome.problem = "DOSBox is always an 80386 or later";
        return outcome;
    }
    const bool needDisplay = scenario.ctrlBreak.has_value();
    outcome.problem = missingTools(needDisplay);
    if (!outcome.problem.empty()) {
        outcome.problem = "not installed or not built: " + outcome.problem;
        return outcome;
    }

    const ScenarioDrive scenarioDrive(scenario, "dosbox");
    if (!scenarioDrive.ready()) {
        outcome.problem = "cannot make a temporary directory";
        return outcome;
    }
    const fs::path& scratch = scenarioDrive.scratch();
    const fs::path& drive = scenarioDrive.drive();
    const fs::path conf = scratch / "dosbox.conf";
    writeBytes(conf, configuration(scenario, drive));
    const fs::path log = scratch / "dosbox.log";

    const std::vector<std::string> command{"faketime", scenario.date, "dosbox",
                                           "-conf",    conf.string(), "-noconsole"};
    const auto started = Clock::now();
    std::optional<OpenWatcher> watcher;
    // A Ctrl+Break scenario needs the watcher even if it records no opens, because the key is
    // timed by watcher->seen() below.
    if (scenario.recordFileOpens || needDisplay)
        watcher.emplace(drive, started, scenario.onFileOpen);
    int status = -1;
    if (scenario.window && !needDisplay) {
        status = waitFor(spawn(command, {"SDL_AUDIODRIVER=dummy"}, log), bootTimeoutSeconds());
    } else if (!needDisplay) {
        // SDL's dummy video driver lets DOSBox run without any display.
        status = waitFor(spawn(command, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, log),
                         bootTimeoutSeconds());
    } else {
        // Lives until the end of this block, past the wait for DOSBox, which would lose its window
        // if the server went first.
        XServer server(scratch);
        if (!server.ready()) {
            outcome.problem = "Xvfb did not come up";
        } else {
            const std::vector<std::string> display{"DISPLAY=" + server.display(),
                                                   "SDL_AUDIODRIVER=dummy"};
            const pid_t pid = spawn(command, display, log);
            // On a loaded machine DOSBox can take many seconds to open its window.
            std::string window;
            const auto windowDeadline =
                Clock::now() + std::chrono::duration<double>(bootTimeoutSeconds());
            while (window.empty() && Clock::now() < windowDeadline) {
                window = outputOf({"xdotool", "search", "--name", "DOSBox"}, display, scratch);
                if (window.empty())
                    std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            // xdotool prints one window id per line; the first is taken. Without a newline, find
            // gives npos and the whole text is kept.
            window = window.substr(0, window.find('\n'));
            if (window.empty()) {
                const std::vector<uint8_t> text = readBytes(log);
                outcome.problem = "the DOSBox window did not appear; dosbox said: " +
                                  std::string(text.begin(), text.end());
                // This already reaps DOSBox, so the waitFor below returns -1 at once; the problem
                // set here is not overwritten by the checks at the end.
                stopAll(pid);
            } else {
                outputOf({"xdotool", "windowfocus", "--sync", window}, display, scratch);
                const auto deadline =
                    Clock::now() + std::chrono::duration<double>(bootTimeoutSeconds());
                // If the file is never opened, the loop ends at the deadline and the key is sent
                // all the same.
                while (!watcher->seen(scenario.ctrlBreak->afterOpening) &&
                       Clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                std::this_thread::sleep_for(
                    std::chrono::duration<double>(scenario.ctrlBreak->seconds));
                // Typed first so that these keystrokes are already waiting when the break arrives.
                if (!scenario.ctrlBreak->typedBefore.empty()) {
                    outputOf({"xdotool", "type", "--delay", "30", scenario.ctrlBreak->typedBefore},
                             display, scratch);
                }
                outputOf({"xdotool", "key", "ctrl+Scroll_Lock"}, display, scratch);
            }
            status = waitFor(pid, bootTimeoutSeconds());
        }
    }
    outcome.wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (watcher)
        outcome.fileOpens = watcher->stop();

    outcome.driveFiles = scenarioDrive.files();
    // The name must match the one configuration() passes to CAPTURE.EXE, and driveFiles must be
    // filled first, since captureFile looks there.
    outcome.capture = outcome.captureFile("OUT.BIN");
    if (outcome.problem.empty() && status != 0) {
        outcome.problem = "dosbox did not end by itself (status " + std::to_string(status) + ")";
    }
    // DOSBox ended normally here, so its log is the best hint at why OUT.BIN is absent or
    // unreadable.
    if (outcome.problem.empty() && !outcome.capture) {
        const std::vector<uint8_t> text = readBytes(log);
        outcome.problem =
            "no capture file was written; dosbox said: " + std::string(text.begin(), text.end());
    }
    return outcome;
}

}  // namespace dosbox
