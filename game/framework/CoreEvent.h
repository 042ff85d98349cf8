#pragma once
#include <utility>

namespace game {

// One event: its id (ECoreEventType) and its payload.
template <class T>
class CoreEvent {
public:
    CoreEvent(int type, T data) : m_EventType(type), m_Data(std::move(data)) {}
    int EventType() const { return m_EventType; }
    const T& Data() const { return m_Data; }

private:
    int m_EventType;
    T m_Data;
};

}  // namespace game
