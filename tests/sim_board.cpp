#include "tests/sim_board.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

SimBoard::SimBoard() {
    char name[128] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    path_ = QString::fromLocal8Bit(name);
    // Raw, so that request bytes pass the line discipline untouched and
    // answers are not echoed back to the board.
    termios settings{};
    ::tcgetattr(slave_, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(slave_, TCSANOW, &settings);
    injects_ = CanInject();
    if (::pipe(wake_) != 0) throw std::runtime_error("pipe failed");
    thread_ = std::thread([this] { Run(); });
    AnswerPromptly(thread_);
}

// A real board answers within a fraction of a millisecond, whatever the PC
// is doing; the exchanges allow it 2 ms. On a busy machine an ordinary thread
// may wait longer than that for a processor, so the board's thread takes a
// real-time priority where the system permits it (as it does for root).
void SimBoard::AnswerPromptly(std::thread& thread) {
    sched_param priority{};
    priority.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
    ::pthread_setschedparam(thread.native_handle(), SCHED_FIFO, &priority);
}

// Bytes written to the far end of a pseudo-terminal reach the program's side
// through a kernel worker thread of ordinary priority, which on a busy
// machine may wait for a processor longer than the exchanges allow. Where the
// system permits it (as it does for root), the board puts its bytes straight
// into the program's side of the line instead, as the line itself would.
bool SimBoard::CanInject() {
    const char probe = 0;
    if (::ioctl(slave_, TIOCSTI, &probe) != 0) return false;
    ::tcflush(slave_, TCIFLUSH);
    return true;
}

SimBoard::~SimBoard() {
    StopFlood();
    stop_ = true;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
    if (thread_.joinable()) thread_.join();
    for (const int fd : {master_, slave_, wake_[0], wake_[1]})
        if (fd >= 0) ::close(fd);
}

void SimBoard::SetSampleAnswer(std::vector<std::uint8_t> bytes) {
    const std::lock_guard lock(mutex_);
    sampleAnswer_ = std::move(bytes);
}

void SimBoard::SetSample(std::uint8_t ch1, std::uint8_t ch2, std::uint8_t ch3, std::uint8_t ch4) {
    SetSampleAnswer({ch1, ch2, ch3, ch4});
}

void SimBoard::SetIdentifyAnswer(std::uint8_t answer) {
    const std::lock_guard lock(mutex_);
    identifyAnswer_ = answer;
}

void SimBoard::SetSilent(bool silent) {
    const std::lock_guard lock(mutex_);
    silent_ = silent;
}

void SimBoard::SetIdentifyDelay(std::chrono::milliseconds delay) {
    const std::lock_guard lock(mutex_);
    identifyDelay_ = delay;
}

void SimBoard::SetSampleDelay(std::chrono::milliseconds delay) {
    const std::lock_guard lock(mutex_);
    sampleDelay_ = delay;
}

void SimBoard::SendUnasked(const std::vector<std::uint8_t>& bytes) {
    Write(bytes, -1, std::chrono::milliseconds(0));
}

// Straight to the far end, never through the program's side, so that the
// flood meets the line's own limits as a real device's does.
void SimBoard::Flood() {
    if (flooding_.exchange(true)) return;
    // A write into a full line must not hold the flood past StopFlood.
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    flood_ = std::thread([this] {
        std::vector<std::uint8_t> bytes(4096);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(1 + i % 250);
        while (flooding_) {
            pollfd watch{master_, POLLOUT, 0};
            if (::poll(&watch, 1, 20) != 1) continue;
            const ssize_t written = ::write(master_, bytes.data(), bytes.size());
            if (written > 0) flooded_ += static_cast<std::uint64_t>(written);
        }
    });
}

void SimBoard::StopFlood() {
    flooding_ = false;
    if (!flood_.joinable()) return;
    flood_.join();
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) & ~O_NONBLOCK);
}

std::vector<SimBoard::Sent> SimBoard::SentBytes() const {
    const std::lock_guard lock(mutex_);
    return sent_;
}

std::vector<std::uint8_t> SimBoard::Received() const {
    const std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::chrono::steady_clock::time_point> SimBoard::ReceivedTimes() const {
    const std::lock_guard lock(mutex_);
    return receivedTimes_;
}

bool SimBoard::WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return received_changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

termios SimBoard::LineSettings() const {
    termios settings{};
    ::tcgetattr(slave_, &settings);
    return settings;
}

// The pseudo-terminal hands bytes over to the other side a moment after they
// were written; the board's own handle on the program's side tells how many
// have come and are not yet read.
bool SimBoard::WaitForDelivered(std::size_t count, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int waiting = 0;
        if (slave_ >= 0 && ::ioctl(slave_, FIONREAD, &waiting) == 0 &&
            static_cast<std::size_t>(waiting) >= count)
            return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void SimBoard::ClearReceived() {
    const std::lock_guard lock(mutex_);
    received_.clear();
    receivedTimes_.clear();
    sent_.clear();
}

void SimBoard::HangUp() {
    StopFlood();
    stop_ = true;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
    if (thread_.joinable()) thread_.join();
    ::close(master_);
    master_ = -1;
    ::close(slave_);
    slave_ = -1;
}

void SimBoard::Run() {
    while (!stop_) {
        pollfd watch[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(watch, 2, -1) < 0) continue;
        if (stop_ || (watch[1].revents & POLLIN)) break;
        if (!(watch[0].revents & POLLIN)) continue;
        std::uint8_t bytes[64];
        const ssize_t count = ::read(master_, bytes, sizeof bytes);
        if (count <= 0) continue;
        const auto now = std::chrono::steady_clock::now();
        for (ssize_t i = 0; i < count; ++i) {
            int index = 0;
            {
                const std::lock_guard lock(mutex_);
                index = static_cast<int>(received_.size());
                received_.push_back(bytes[i]);
                receivedTimes_.push_back(now);
            }
            received_changed_.notify_all();
            Answer(bytes[i], index);
        }
    }
}

void SimBoard::Answer(std::uint8_t request, int index) {
    std::vector<std::uint8_t> answer;
    std::chrono::milliseconds delay{0};
    {
        const std::lock_guard lock(mutex_);
        if (silent_) return;
        if (request == 0x6F) {
            answer = {identifyAnswer_};
            delay = identifyDelay_;
        } else if (request == 0x00) {
            answer = sampleAnswer_;
            delay = sampleDelay_;
        }
    }
    if (answer.empty()) return;
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    Write(answer, index, delay);
}

void SimBoard::Write(const std::vector<std::uint8_t>& bytes, int request,
                     std::chrono::milliseconds delay) {
    const std::lock_guard lock(writing_);
    if (master_ < 0 || bytes.empty()) return;
    {
        const std::lock_guard record(mutex_);
        const auto now = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < bytes.size(); ++i) sent_.push_back({now, request, delay});
    }
    if (injects_) {
        for (const std::uint8_t byte : bytes) {
            const char value = static_cast<char>(byte);
            ::ioctl(slave_, TIOCSTI, &value);
        }
        return;
    }
    [[maybe_unused]] const ssize_t written = ::write(master_, bytes.data(), bytes.size());
}
