#pragma once
#include <memory>

namespace game {

namespace detail {
// Every singleton type registers how to forget its instance, so a test can start from nothing.
void RegisterSingletonReset(void (*reset)());
void ResetAllSingletons();
}  // namespace detail

// Base of the plain (non-scene) managers: a lazily made instance, Init/Dispose.
template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    static T& Instance() {
        if (!instance_) {
            instance_.reset(new T());
            static const bool registered = (detail::RegisterSingletonReset(&Reset), true);
            (void)registered;
        }
        return *instance_;
    }
    static bool HasInstance() { return instance_ != nullptr; }

    virtual void Init() {}
    // Forgets the instance; the next Instance() makes a fresh one. The old object is kept until
    // the next disposal, so a manager may dispose of itself from inside one of its own calls.
    virtual void Dispose() { retired_ = std::move(instance_); }

protected:
    Singleton() = default;

private:
    static void Reset() {
        instance_.reset();
        retired_.reset();
    }
    static inline std::unique_ptr<T> instance_;
    static inline std::unique_ptr<T> retired_;
};

}  // namespace game
