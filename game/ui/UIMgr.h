#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/framework/CoreEvent.h"
#include "game/framework/SingletonComponent.h"
#include "game/ui/UIData.h"

namespace game {

class UIBase;

// Opens, stacks and closes the game's pages.
class UIMgr : public SingletonComponent<UIMgr> {
    ENG_COMPONENT(UIMgr)
public:
    void Init() override;
    void Dispose() override;

    void OnUILoadFail(const CoreEvent<UIData>& e);
    void OnLoadSuccess(const CoreEvent<UIData>& e);
    void OnUIWaitingState(const CoreEvent<int>& e);
    int depth() const { return m_iDepth; }

private:
    int m_iDepth = 0;
    std::vector<eng::Handle<UIBase>> m_OpenList;
};

}  // namespace game
