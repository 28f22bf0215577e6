#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

namespace zib::detail {

// Calling an empty ErasedFunction throws std::bad_function_call, as the standard wrapper does.
[[noreturn]] void throwEmptyFunctionCall();

template <typename Signature>
class ErasedFunction;

// A function object of any type that can be called with `Args`: a lambda with or without
// captures, a function pointer, a standard function wrapper, a functor. Copies are copies of the
// function object, as with the standard wrapper, so a mutable lambda's state is its copy's own.
// Empty, it stands for no function: made with nothing, nullptr, a null function pointer or a
// function object that tests false (an empty standard wrapper). When R is void, the function
// object's result, if any, is dropped.
template <typename R, typename... Args>
class ErasedFunction<R(Args...)> {
  public:
    ErasedFunction() noexcept = default;
    ErasedFunction(decltype(nullptr)) noexcept {}
    template <typename F>
    requires(!std::same_as<std::remove_cvref_t<F>, ErasedFunction> &&
             std::copy_constructible<std::decay_t<F>> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) ErasedFunction(F&& function) {
        using Target = std::decay_t<F>;
        // A function named as such is never null; any other function object may test false.
        if constexpr (!std::is_function_v<std::remove_reference_t<F>> &&
                      requires(const Target& f) { static_cast<bool>(f); }) {
            if (!static_cast<bool>(function)) {
                return;
            }
        }
        target_ = new Target(std::forward<F>(function));
        ops_ = &opsFor<Target>;
    }
    ErasedFunction(const ErasedFunction& other)
        : target_(other.ops_ != nullptr ? other.ops_->copy(other.target_) : nullptr),
          ops_(other.ops_) {}
    ErasedFunction(ErasedFunction&& other) noexcept
        : target_(std::exchange(other.target_, nullptr)),
          ops_(std::exchange(other.ops_, nullptr)) {}
    // Copy and move alike: the old function object ends only after this wrapper holds the new
    // one, so self-assignment keeps it.
    ErasedFunction& operator=(ErasedFunction other) noexcept {
        std::swap(target_, other.target_);
        std::swap(ops_, other.ops_);
        return *this;
    }
    ~ErasedFunction() {
        if (ops_ != nullptr) {
            ops_->end(target_);
        }
    }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    // Calls the function object. As with the standard wrapper, a const wrapper calls its
    // function object as it is, so a mutable lambda may change.
    R operator()(Args... args) const {
        if (ops_ == nullptr) {
            throwEmptyFunctionCall();
        }
        return ops_->call(target_, std::forward<Args>(args)...);
    }

  private:
    // What a wrapper does with its function object, one table per type of function object.
    struct Ops {
        R (*call)(void* target, Args&&... args);
        void* (*copy)(const void* target);
        void (*end)(void* target) noexcept;
    };
    template <typename Target>
    static R callTarget(void* target, Args&&... args) {
        if constexpr (std::is_void_v<R>) {
            (*static_cast<Target*>(target))(std::forward<Args>(args)...);
        } else {
            return (*static_cast<Target*>(target))(std::forward<Args>(args)...);
        }
    }
    template <typename Target>
    static void* copyTarget(const void* target) {
        return new Target(*static_cast<const Target*>(target));
    }
    template <typename Target>
    static void endTarget(void* target) noexcept {
        delete static_cast<Target*>(target);
    }
    template <typename Target>
    static constexpr Ops opsFor{&callTarget<Target>, &copyTarget<Target>, &endTarget<Target>};

    void* target_ = nullptr;
    const Ops* ops_ = nullptr;
};

}  // namespace zib::detail
