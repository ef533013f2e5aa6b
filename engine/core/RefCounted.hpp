#pragma once
// Intrusive reference counting for nodes, actions and other shared engine objects.
//
//   RefCounted   base class holding the count; copy and move are disabled.
//   Ref<T>       owning handle: retains on copy, releases on destruction.
//   makeRef<T>() the one way to create a counted object (no naked new/delete).
//
// A count that goes negative or an object destroyed while still referenced is a bug:
// both abort in debug builds via the checks below, and the live-object counter lets tests
// prove that a scene leaves nothing behind.

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace lumi {

class RefCounted {
public:
    RefCounted() noexcept { s_live.fetch_add(1, std::memory_order_relaxed); }
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void retain() const noexcept { ++m_refs; }
    void release() const noexcept {
        if (m_refs <= 0) std::abort();  // over-release: a double free in the making
        if (--m_refs == 0) delete this;
    }
    int refCount() const noexcept { return m_refs; }

    // Number of counted objects alive in the process (for leak checks in tests and the monkey run).
    static long liveObjects() noexcept { return s_live.load(std::memory_order_relaxed); }

protected:
    virtual ~RefCounted() {
        if (m_refs != 0) std::abort();  // destroyed while someone still holds it
        s_live.fetch_sub(1, std::memory_order_relaxed);
    }

private:
    mutable int m_refs = 0;
    static inline std::atomic<long> s_live{0};
};

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    explicit Ref(T* p) noexcept : m_p(p) {
        if (m_p) m_p->retain();
    }
    Ref(const Ref& o) noexcept : m_p(o.m_p) {
        if (m_p) m_p->retain();
    }
    Ref(Ref&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) noexcept : m_p(o.get()) {
        if (m_p) m_p->retain();
    }
    ~Ref() {
        if (m_p) m_p->release();
    }

    Ref& operator=(Ref o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }
    void reset() noexcept { Ref().swap(*this); }
    void swap(Ref& o) noexcept { std::swap(m_p, o.m_p); }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept {
        assert(m_p);
        return m_p;
    }
    T& operator*() const noexcept {
        assert(m_p);
        return *m_p;
    }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.m_p == b.m_p; }
    friend bool operator==(const Ref& a, const T* b) noexcept { return a.m_p == b; }

private:
    T* m_p = nullptr;
};

template <class T, class... Args>
Ref<T> makeRef(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// Down-cast a handle; empty if the object is not a T.
template <class T, class U>
Ref<T> refCast(const Ref<U>& r) noexcept {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace lumi
