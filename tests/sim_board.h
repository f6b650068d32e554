#pragma once

#include <termios.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// A stand-in for the A/D board at the far end of a pseudo-terminal. It
// answers the identify request and the sample request from a thread of its
// own, and can be told to misbehave in the ways a real board or line does.
class SimBoard {
  public:
    SimBoard();
    ~SimBoard();
    SimBoard(const SimBoard&) = delete;
    SimBoard& operator=(const SimBoard&) = delete;

    // The device the program opens to reach this board.
    QString DevicePath() const { return path_; }
    // The line settings the far end of the line has now, as the program left
    // them.
    termios LineSettings() const;

    // What the board answers to a sample request: four bytes normally, fewer
    // for a short answer, more for a surplus byte.
    void SetSampleAnswer(std::vector<std::uint8_t> bytes);
    void SetSample(std::uint8_t ch1, std::uint8_t ch2, std::uint8_t ch3, std::uint8_t ch4);
    void SetIdentifyAnswer(std::uint8_t answer);
    // A silent board takes requests and answers nothing (unplugged, unpowered).
    void SetSilent(bool silent);
    void SetIdentifyDelay(std::chrono::milliseconds delay);
    void SetSampleDelay(std::chrono::milliseconds delay);

    // Bytes the board sends unasked, as if left over from earlier.
    void SendUnasked(const std::vector<std::uint8_t>& bytes);
    // Sends unasked bytes as fast as the line takes them until StopFlood, as
    // a wrong device on the converter or a board with faulty firmware may.
    void Flood();
    void StopFlood();
    // How many bytes the flood has put on the line so far.
    std::uint64_t FloodedBytes() const { return flooded_; }

    // A byte the board has put on the line: when, and what it answered.
    struct Sent {
        std::chrono::steady_clock::time_point time;
        // The index in Received() of the request it answers; -1 for a byte
        // sent unasked.
        int request;
        // How long the board was told to wait before answering.
        std::chrono::milliseconds delay;
    };
    // Every byte sent so far; ClearReceived clears this too.
    std::vector<Sent> SentBytes() const;

    // Every byte the host has sent so far.
    std::vector<std::uint8_t> Received() const;
    // When the board read each of those bytes, in the same order.
    std::vector<std::chrono::steady_clock::time_point> ReceivedTimes() const;
    bool WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const;
    // Waits until at least count bytes the board sent wait unread on the
    // program's side of the line, as a byte does once it has crossed it.
    bool WaitForDelivered(std::size_t count, std::chrono::milliseconds timeout) const;
    void ClearReceived();

    // The far end goes away, as when a converter is pulled out.
    void HangUp();

  private:
    static void AnswerPromptly(std::thread& thread);
    bool CanInject();
    void Run();
    void Answer(std::uint8_t request, int index);
    void Write(const std::vector<std::uint8_t>& bytes, int request,
               std::chrono::milliseconds delay);

    int master_ = -1;
    int slave_ = -1;
    int wake_[2] = {-1, -1};
    QString path_;
    std::thread thread_;
    std::thread flood_;
    std::atomic<bool> flooding_{false};
    std::atomic<std::uint64_t> flooded_{0};
    std::atomic<bool> stop_{false};
    bool injects_ = false;
    std::mutex writing_;

    mutable std::mutex mutex_;
    mutable std::condition_variable received_changed_;
    std::vector<std::uint8_t> received_;
    std::vector<std::chrono::steady_clock::time_point> receivedTimes_;
    std::vector<Sent> sent_;
    std::vector<std::uint8_t> sampleAnswer_{0, 0, 0, 0};
    std::uint8_t identifyAnswer_ = 0xDE;
    bool silent_ = false;
    std::chrono::milliseconds identifyDelay_{0};
    std::chrono::milliseconds sampleDelay_{0};
};
