#pragma once
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "game/util/ArgumentError.h"

namespace game {

// Fixed-capacity circular buffer: appending to a full buffer overwrites the oldest item. Items
// are read by age (0 = oldest) and taken off either end.
template <class T>
class RingBuffer {
public:
    explicit RingBuffer(int _capacity)
        : capacity_(CheckedCapacity(_capacity)), buffer(static_cast<std::size_t>(capacity_)) {}

    int Capacity() const { return capacity_; }
    int Count() const { return count_; }

    void Enqueue(T item) {
        buffer[static_cast<std::size_t>(tail)] = std::move(item);
        tail = (tail + 1) % capacity_;
        if (count_ < capacity_) ++count_;
    }

    T Dequeue() {
        if (count_ == 0) throw ArgumentError("Buffer is empty!");
        T& slot = buffer[Slot(0)];
        T item = std::move(slot);
        slot = T();
        --count_;
        return item;
    }

    T DequeueTail() {
        if (count_ == 0) throw ArgumentError("Buffer is empty!");
        StepTailBack();
        --count_;
        T& slot = buffer[static_cast<std::size_t>(tail)];
        T item = std::move(slot);
        slot = T();
        return item;
    }

    // The newest item; the buffer is left empty with the write position on that item's slot.
    T DequeueTailAndClear() {
        if (count_ == 0) throw ArgumentError("Buffer is empty!");
        StepTailBack();
        T item = std::move(buffer[static_cast<std::size_t>(tail)]);
        count_ = 0;
        for (T& slot : buffer) slot = T();
        return item;
    }

    T& operator[](int index) { return buffer[CheckedSlot(index)]; }
    const T& operator[](int index) const { return buffer[CheckedSlot(index)]; }

    void Clear() {
        for (T& slot : buffer) slot = T();
        tail = 0;
        count_ = 0;
    }

    // Oldest first. The end is Count as it stands at each step, so taking items off while
    // walking ends the walk early instead of reading stale slots.
    template <class Buffer, class Ref>
    class Iterator {
    public:
        Iterator(Buffer* owner, int index) : owner_(owner), index_(index) {}
        Ref operator*() const { return (*owner_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(const Iterator&) const { return index_ < owner_->Count(); }
        bool operator==(const Iterator& o) const { return !(*this != o); }

    private:
        Buffer* owner_;
        int index_;
    };
    using iterator = Iterator<RingBuffer, T&>;
    using const_iterator = Iterator<const RingBuffer, const T&>;
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, 0); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, 0); }

private:
    static int CheckedCapacity(int capacity) {
        if (capacity <= 0) throw ArgumentError("Invalid capacity!", "_capacity");
        return capacity;
    }
    std::size_t Slot(int index) const {
        const int s = ((tail - count_ + index) % capacity_ + capacity_) % capacity_;
        return static_cast<std::size_t>(s);
    }
    std::size_t CheckedSlot(int index) const {
        if (index < 0 || index >= count_) throw std::out_of_range("");
        return Slot(index);
    }
    void StepTailBack() { tail = tail == 0 ? capacity_ - 1 : tail - 1; }

    int capacity_;
    int count_ = 0;
    std::vector<T> buffer;
    int tail = 0;
};

}  // namespace game
