#pragma once
#include <functional>
#include <thread>

namespace plat {

// A worker thread the layer owns; joined when it goes away, so no thread outlives its owner.
class Thread {
public:
    Thread() = default;
    explicit Thread(std::function<void()> body) : m_thread(std::move(body)) {}
    Thread(Thread&&) = default;
    Thread& operator=(Thread&& other) {
        Join();
        m_thread = std::move(other.m_thread);
        return *this;
    }
    ~Thread() { Join(); }

    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }
    bool Running() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
};

} // namespace plat
