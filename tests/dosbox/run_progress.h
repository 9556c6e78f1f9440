// A progress line on stderr while DOSBox runs, so a countdown's wait is not silent:
// booting, running RERADIZ.EXE, captured. At a terminal one line is rewritten with
// the seconds gone; elsewhere each stage is a line of its own.
#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace dosbox {

class RunProgress {
  public:
    RunProgress() : started_(std::chrono::steady_clock::now()), terminal_(isatty(STDERR_FILENO)) {
        stage("booting DOSBox");
        if (terminal_)
            ticker_ = std::thread([this] { tick(); });
    }
    ~RunProgress() { finish("stopped"); }
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // Called from DOSBox's file watcher: the program's own file is being loaded.
    void fileOpened(const std::string& name) {
        if (name == "RERADIZ.EXE" && !running_.exchange(true))
            stage("running RERADIZ.EXE");
    }

    void finish(const std::string& last) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (done_)
                return;
            done_ = true;
        }
        wake_.notify_all();
        if (ticker_.joinable())
            ticker_.join();
        stage(last);
        if (terminal_)
            std::fputs("\n", stderr);
    }

  private:
    void stage(const std::string& name) {
        std::lock_guard<std::mutex> hold(lock_);
        stage_ = name;
        show();
        if (!terminal_)
            std::fputs("\n", stderr);
    }
    // Holds lock_.
    void show() {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        std::fprintf(stderr, "%sreradiz-dos: %s, %.0f s%s", terminal_ ? "\r" : "", stage_.c_str(),
                     seconds, terminal_ ? "\x1b[K" : "");
        std::fflush(stderr);
    }
    void tick() {
        std::unique_lock<std::mutex> hold(lock_);
        while (!wake_.wait_for(hold, std::chrono::milliseconds(500), [this] { return done_; })) {
            show();
        }
    }

    std::chrono::steady_clock::time_point started_;
    bool terminal_;
    std::atomic<bool> running_{false};
    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false;
    std::string stage_;
    std::thread ticker_;
};

}  // namespace dosbox
