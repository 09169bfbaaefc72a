#pragma once
// A simulator's record of what reached it, for tests: off until a test turns it on, and then
// keeping only the newest entries, so that a board left polling for hours holds no more memory
// than a test needs to look at.
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace vnt::sim {

template <class T>
class BoundedLog {
public:
    static constexpr std::size_t kDefaultLimit = 100000;

    explicit BoundedLog(bool on = false, std::size_t limit = kDefaultLimit) : on_(on), limit_(limit) {}

    void SetOn(bool on) { on_ = on; }
    bool On() const { return on_; }
    void Add(T entry)
    {
        if (!on_)
            return;
        if (entries_.size() >= limit_)
            entries_.pop_front();
        entries_.push_back(std::move(entry));
    }
    std::vector<T> Entries() const { return {entries_.begin(), entries_.end()}; }
    std::size_t Size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    bool on_;
    std::size_t limit_;
    std::deque<T> entries_;
};

} // namespace vnt::sim
