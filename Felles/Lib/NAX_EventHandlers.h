#pragma once

#include <QList>
#include <array>
#include <cstring>
#include <functional>

// An event handler as the platform's events keep one: an object and one of its methods. Two
// handlers are equal when both the object and the method are, so that a list can refuse a
// handler it already has and drop it again.
template <class... Args>
class TNaxEventHandler {
public:
    template <class T>
    TNaxEventHandler(T* object, void (T::*method)(Args...))
        : m_object(object), m_call([object, method](Args... args) { (object->*method)(args...); })
    {
        static_assert(sizeof method <= sizeof(TMethodKey), "a method pointer larger than the key");
        std::memcpy(m_method.data(), &method, sizeof method);
    }

    void operator()(Args... args) const { m_call(args...); }
    bool operator==(const TNaxEventHandler& other) const
    {
        return m_object == other.m_object && m_method == other.m_method;
    }

private:
    using TMethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

    const void* m_object;
    TMethodKey m_method{};
    std::function<void(Args...)> m_call;
};

// Handlers of one event in the order they were added, each once.
template <class Handler>
class TNaxEventHandlerList {
public:
    void Add(const Handler& handler)
    {
        if (!m_handlers.contains(handler))
            m_handlers.append(handler);
    }
    void Remove(const Handler& handler) { m_handlers.removeAll(handler); }
    // Calls each handler with call(handler). A handler may add or remove handlers while it
    // is called: one added waits for the next round, one removed is not called any more.
    template <class Call>
    void ForEach(Call&& call) const
    {
        const QList<Handler> round = m_handlers;
        for (const Handler& handler : round)
            if (m_handlers.contains(handler))
                call(handler);
    }

private:
    QList<Handler> m_handlers;
};
