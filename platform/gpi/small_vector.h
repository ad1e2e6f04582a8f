// A vector that holds its first N elements inside itself and goes to the heap only beyond them,
// so the few rectangles of an ordinary region are copied, combined and dropped without an
// allocation. For trivially copyable elements only: they are moved as bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>

namespace os2::gpi {

template <class T, size_t N> class SmallVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    using value_type = T;

    SmallVector() = default;
    SmallVector(std::initializer_list<T> items) { Append(items.begin(), items.size()); }
    explicit SmallVector(std::span<const T> items) { Append(items.data(), items.size()); }
    SmallVector(const SmallVector& other) { Append(other.data(), other.size_); }
    SmallVector(SmallVector&& other) noexcept { Take(other); }
    SmallVector& operator=(const SmallVector& other) {
        if (this != &other) {
            size_ = 0;
            Append(other.data(), other.size_);
        }
        return *this;
    }
    SmallVector& operator=(SmallVector&& other) noexcept {
        if (this != &other) {
            heap_.reset();
            capacity_ = N;
            Take(other);
        }
        return *this;
    }

    T* data() { return heap_ ? heap_.get() : inline_; }
    const T* data() const { return heap_ ? heap_.get() : inline_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& back() { return data()[size_ - 1]; }
    const T& back() const { return data()[size_ - 1]; }

    void push_back(const T& item) {
        T copy = item; // `item` may live in this vector
        Reserve(size_ + 1);
        data()[size_++] = copy;
    }
    void clear() { size_ = 0; }
    void resize(size_t count, const T& fill = T{}) {
        Reserve(count);
        std::fill(data() + std::min(size_, count), data() + count, fill);
        size_ = count;
    }
    // Drops [first, end()): what std::unique and std::remove_if leave behind.
    void erase(const T* first, const T* last) {
        size_t from = static_cast<size_t>(first - data()), to = static_cast<size_t>(last - data());
        std::memmove(data() + from, data() + to, (size_ - to) * sizeof(T));
        size_ -= to - from;
    }

  private:
    void Reserve(size_t wanted) {
        if (wanted <= capacity_)
            return;
        size_t capacity = std::max(wanted, capacity_ * 2);
        auto grown = std::make_unique_for_overwrite<T[]>(capacity);
        std::memcpy(grown.get(), data(), size_ * sizeof(T));
        heap_ = std::move(grown);
        capacity_ = capacity;
    }
    void Append(const T* items, size_t count) {
        if (count == 0)
            return;
        Reserve(size_ + count);
        std::memcpy(data() + size_, items, count * sizeof(T));
        size_ += count;
    }
    // Takes `other`'s heap block, or copies its inline elements; `other` is left empty.
    void Take(SmallVector& other) {
        if (other.heap_) {
            heap_ = std::move(other.heap_);
            capacity_ = other.capacity_;
            size_ = other.size_;
        } else {
            size_ = 0;
            Append(other.inline_, other.size_);
        }
        other.capacity_ = N;
        other.size_ = 0;
    }

    std::unique_ptr<T[]> heap_;
    size_t size_ = 0;
    size_t capacity_ = N;
    T inline_[N];
};

} // namespace os2::gpi
