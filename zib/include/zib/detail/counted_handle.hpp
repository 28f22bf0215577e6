#pragma once

#include <utility>

namespace zib::detail {

// What the handles of one object share: how many there are, and how to end the object with its
// count once the last one goes. The ending is fixed where the object is made, so the handles
// work with a type that is only declared where they are copied and dropped.
struct HandleCount {
    long handles;
    void (*end)(HandleCount* count) noexcept;
};

// A handle to one object that its copies share: the object lives as long as any handle to it,
// and ends with the last one. Not for use across threads, as Tk itself is not: the count is a
// plain number. Two handles are equal when they name the same object (or both none).
template <typename T>
class CountedHandle {
  public:
    CountedHandle() noexcept = default;
    CountedHandle(const CountedHandle& other) noexcept
        : object_(other.object_), count_(other.count_) {
        if (count_ != nullptr) {
            ++count_->handles;
        }
    }
    CountedHandle(CountedHandle&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)),
          count_(std::exchange(other.count_, nullptr)) {}
    // Copy and move alike: the old object is let go only after this handle names the new one,
    // so an object that a handle reaches only through its own object stays whole meanwhile.
    CountedHandle& operator=(CountedHandle other) noexcept {
        std::swap(object_, other.object_);
        std::swap(count_, other.count_);
        return *this;
    }
    ~CountedHandle() { reset(); }

    // Makes a T of the arguments, its first handle. Only code that sees T whole calls it.
    template <typename... Args>
    static CountedHandle make(Args&&... args) {
        Box* box = new Box(std::forward<Args>(args)...);
        CountedHandle handle;
        handle.object_ = &box->object;
        handle.count_ = box;
        return handle;
    }

    // Lets go of the object, which ends when this was its last handle; the handle names none
    // from then on, also while the object ends.
    void reset() noexcept {
        HandleCount* count = std::exchange(count_, nullptr);
        object_ = nullptr;
        if (count != nullptr && --count->handles == 0) {
            count->end(count);
        }
    }

    T* get() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    T* operator->() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    // How many handles name the object: 0 for none.
    long handles() const noexcept { return count_ != nullptr ? count_->handles : 0; }

    friend bool operator==(const CountedHandle& a, const CountedHandle& b) noexcept {
        return a.object_ == b.object_;
    }

  private:
    // The object with its count, made and freed in one piece.
    struct Box : HandleCount {
        template <typename... Args>
        explicit Box(Args&&... args)
            : HandleCount{1, &Box::endBox}, object(std::forward<Args>(args)...) {}
        static void endBox(HandleCount* count) noexcept { delete static_cast<Box*>(count); }
        T object;
    };

    T* object_ = nullptr;
    HandleCount* count_ = nullptr;
};

}  // namespace zib::detail
