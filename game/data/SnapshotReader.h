#pragma once
#include <cstdint>
#include <iosfwd>
#include <istream>

#include "game/data/FastBinnayReader.h"
#include "game/data/SnapshotType.h"

namespace game {

// Reads a snapshot from the start of its stream and puts the stream back where it was.
class SnapshotReader {
public:
    // Remembers where the stream stands, then reads it from position 0.
    void Init(std::istream& stream);
    std::uint32_t ReadUint() { return _reader.ReadUInt32(); }
    std::int32_t ReadInt() { return _reader.ReadInt32(); }
    bool ReadBool() { return _reader.ReadBoolean(); }
    // Tags are not stored; see SnapshotWriter::Log.
    SnapshotType ReadLog() { return SnapshotType::Uint; }
    // Moves the stream back to where Init found it and lets go of it.
    void Reset();
    void clear();

private:
    FastBinnayReader _reader;
    std::istream* _s = nullptr;
    std::streampos _rawPosition = 0;
};

}  // namespace game
