#pragma once

namespace game {

class SnapshotReader;
class SnapshotWriter;

// Something that can save its state and later return to it.
class IRollbackAble {
public:
    virtual ~IRollbackAble() = default;
    virtual void TakeSnapshot(SnapshotWriter& writer) = 0;
    virtual void RollBackTo(SnapshotReader& reader) = 0;
};

}  // namespace game
