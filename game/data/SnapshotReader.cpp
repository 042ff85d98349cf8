#include "game/data/SnapshotReader.h"

namespace game {

void SnapshotReader::Init(std::istream& stream) {
    _s = &stream;
    _s->clear();
    _rawPosition = _s->tellg();
    if (_rawPosition == std::streampos(-1)) _rawPosition = 0;
    _s->seekg(0);
    _reader.Init(stream);
}

void SnapshotReader::Reset() {
    if (!_s) return;
    _s->clear();  // reading to the end leaves eof set, which would block the seek
    _s->seekg(_rawPosition);
    _s = nullptr;
    _reader.clear();
}

void SnapshotReader::clear() {
    _s = nullptr;
    _reader.clear();
}

}  // namespace game
