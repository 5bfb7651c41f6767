#pragma once
// The in-memory shape of the .NET generic list that streams store: its values plus the length of
// its backing array (capacity), which a stream keeps and which may exceed the count. It grows the
// way the .NET list grows, so a list read from a file and changed by the same operations is
// written back as .NET would write it.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace nrbf {

template <class T>
class List {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    List() = default;
    List(std::initializer_list<T> values) : items_(values), capacity_(items_.size()) {}
    /// The first `count` entries of a backing array of `capacity` entries (capacity >= count).
    List(std::vector<T> values, std::size_t capacity)
        : items_(std::move(values)), capacity_(std::max(capacity, items_.size())) {}

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    /// Length of the backing array.
    std::size_t capacity() const { return capacity_; }
    /// Sets the backing array's length, never below the count (the .NET Capacity setter).
    void reserve(std::size_t n) { capacity_ = std::max(n, items_.size()); }

    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const std::vector<T>& values() const { return items_; }

    void push_back(const T& v) {
        if (items_.size() == capacity_) capacity_ = capacity_ == 0 ? 4 : capacity_ * 2;
        items_.push_back(v);
    }
    iterator insert(const_iterator pos, const T& v) {
        auto at = pos - items_.cbegin();
        push_back(v);
        std::rotate(items_.begin() + at, items_.end() - 1, items_.end());
        return items_.begin() + at;
    }
    iterator erase(const_iterator pos) { return items_.erase(pos); }
    iterator erase(const_iterator first, const_iterator last) { return items_.erase(first, last); }
    void clear() { items_.clear(); }
    /// Count changes keep the backing array, as in .NET (shrinking never frees it).
    void resize(std::size_t n, const T& fill = T{}) {
        while (items_.size() < n) push_back(fill);
        if (items_.size() > n) items_.resize(n);
    }

    /// Equal values in equal order; the capacity is storage, not content.
    bool operator==(const List& o) const { return items_ == o.items_; }

private:
    std::vector<T> items_;
    std::size_t capacity_ = 0;
};

}  // namespace nrbf
