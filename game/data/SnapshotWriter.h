#pragma once
#include <cstdint>
#include <iosfwd>

#include "game/data/FastBinnayWriter.h"
#include "game/data/SnapshotType.h"

namespace game {

// Writes an object's state for a later roll-back.
class SnapshotWriter {
public:
    void Init(std::ostream& stream) { _writer.Init(stream); }
    void Write(std::uint32_t value) { _writer.Write(value); }
    void Write(std::int32_t value) { _writer.Write(value); }
    void Write(bool value) { _writer.Write(value); }
    template <class T>
    void Write(T*) = delete;
    // Record tags are not written: the reader knows the order of the values.
    void Log(SnapshotType) {}
    void Reset() {}
    // Sends everything to the stream, then lets go of it.
    void Flush() {
        _writer.Flush();
        _writer.clear();
    }
    void clear() { _writer.clear(); }

private:
    FastBinnayWriter _writer;
};

}  // namespace game
