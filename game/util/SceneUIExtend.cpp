/*
 * Small helpers over UI widgets that accept null: they set and trim texts, convert positions
 * between spaces and pivots, fit rectangles to their content and run scroll and shader tweens.
 * Fitting goes through CalculateRelativeRectTransformBounds, which refreshes the layout and
 * gathers world corners in the rectangle's own space before anything is resized. Delayed fits and
 * tween callbacks hold handles instead of raw pointers and look the object up again when they run.
 * The image effects borrow a pooled material, which their completion callback hands back through
 * ReturnEffect.
 */
#include "game/util/SceneUIExtend.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/async/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/text/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/ScrollRect.h"
#include "game/data/CStrUtil.h"
#include "game/resources/MaterialPool.h"
#include "game/resources/ObjectPool.h"

namespace game {

namespace {

using Axis = eng::RectTransform::Axis;

// Grows the box lo..hi by the four corners of r. All four are needed, since a rectangle turned
// relative to the target space can have any of them outermost.
void Corners(eng::RectTransform* r, const glm::mat4& worldToLocal, bool& any, glm::vec3& lo, glm::vec3& hi) {
    glm::vec3 c[4];
    r->GetWorldCorners(c);
    for (const glm::vec3& w : c) {
        const glm::vec3 p(worldToLocal * glm::vec4(w, 1.f));
        // The first corner replaces the seed values instead of being compared with them: content
        // from 5 to 9 must give lo = 5, not the 0 that lo starts with.
        lo = any ? glm::min(lo, p) : p;
        hi = any ? glm::max(hi, p) : p;
        any = true;
    }
}

void Descendants(eng::GameObject* go, bool considerInactive, const glm::mat4& worldToLocal, bool& any,
                 glm::vec3& lo, glm::vec3& hi) {
    for (const auto& child : go->children()) {
        // Below an inactive object nothing is active in the hierarchy either.
        if (!considerInactive && !child->activeInHierarchy()) continue;
        if (auto* r = dynamic_cast<eng::RectTransform*>(child->transform()))
            Corners(r, worldToLocal, any, lo, hi);
        // The recursion also passes through children that have no rectangle of their own, because
        // rectangles may sit further down.
        Descendants(child.get(), considerInactive, worldToLocal, any, lo, hi);
    }
}

// Sizes rect to the content plus each margin and moves it so the margins sit on their sides,
// whatever its pivot; the direct children keep their world positions.
void FitToContent(eng::RectTransform* rect, bool considerInactive, float left, float right, float up,
                  float down) {
    if (!rect) return;
    // World positions are noted before the rectangle changes, since moving and resizing the parent
    // can carry the children along.
    std::vector<std::pair<eng::Transform*, glm::vec3>> kept;
    kept.reserve(static_cast<std::size_t>(rect->childCount()));
    for (int i = 0; i < rect->childCount(); ++i) {
        eng::Transform* child = rect->GetChild(i);
        // The child's layout is refreshed before its position is read; a stale position would be
        // written back at the end.
        if (auto* cr = dynamic_cast<eng::RectTransform*>(child)) cr->UpdateLayout();
        kept.emplace_back(child, child->position());
    }
    // The rectangle itself is left out, otherwise its old size would keep it from shrinking. With
    // no rectangle below it the box is empty and the margins alone give the new size.
    const eng::Bounds b =
        SceneUIExtend::CalculateRelativeRectTransformBounds(rect, false, considerInactive, true);
    // The layout is flat: only the plane of the rectangle moves.
    rect->localPosition += glm::vec3(b.center.x, b.center.y, 0.f);
    const glm::vec2 content(b.size());
    const float width = content.x + left + right;
    const float height = content.y + up + down;
    rect->SetSizeWithCurrentAnchors(Axis::Horizontal, width);
    rect->SetSizeWithCurrentAnchors(Axis::Vertical, height);
    // The pivot now sits at the content's centre; the rectangle's lower-left corner belongs at
    // (centre - half the content - left/down margin), which is pivot × size below the pivot.
    const glm::vec2 pivot = rect->pivot();
    // Example with content 100 wide, left 10, right 30 and pivot 0.5: the width is 140 and the
    // shift is 70 - (50 + 10) = 10. Measured from the content's centre, the edges land at 10 - 70
    // = -60 and 10 + 70 = 80, which is the content's -50 and 50 plus the margins.
    rect->localPosition.x += pivot.x * width - (content.x * 0.5f + left);
    rect->localPosition.y += pivot.y * height - (content.y * 0.5f + down);
    // This comes last, because the moves and resizes above would displace children restored
    // earlier.
    for (const auto& [child, world] : kept) child->SetPosition(world);
}

// A count of 0 or less awaits no frame end at all.
eng::Task<void> WaitFrameEnds(int frames) {
    for (int i = 0; i < frames; ++i) co_await eng::EndOfFrame{};
}

// A material from the pool, made the image's own; the record comes back to the pool through
// ReturnEffect.
using PooledMaterial = std::shared_ptr<std::unique_ptr<MaterialPool>>;

// The record sits in a unique_ptr inside a shared_ptr, so callbacks can hold copies of the slot
// while the single record can still be moved out when it is given back.
PooledMaterial TakeEffectMaterial(eng::Image& image) {
    auto slot = std::make_shared<std::unique_ptr<MaterialPool>>(ObjectPool<MaterialPool>::Spawn());
    auto& record = **slot;
    // A record that already carries a material keeps it; a new one is built only for a record
    // without.
    if (!record.Material) {
        record.Material = std::make_shared<eng::Material>("UI/ImageEffect");
        record.Material->name = "ImageEffect";
    }
    image.material = record.Material;
    return slot;
}

// The image leaves the effect's material only if it still shows it (a later effect may have
// replaced it); either way nobody draws with it any more, so it goes back to the pool.
void ReturnEffect(const eng::Handle<eng::Image>& image, const PooledMaterial& slot) {
    // An empty slot means there is no record to give back.
    if (!slot || !*slot) return;
    // The handle yields null once the image is gone; the record still goes back to the pool in
    // that case.
    if (eng::Image* img = image.Get(); img && img->material == (*slot)->Material) img->material.reset();
    ObjectPool<MaterialPool>::Despawn(std::move(*slot));
}

}  // namespace

// --- texts ---

void SceneUIExtend::SetTxt(eng::Text* text, std::string_view str) {
    if (text) text->SetText(CStrUtil::toRealStr(str));
}

void SceneUIExtend::setText(eng::Button* button, std::string_view str) {
    if (!button) return;
    // SetTxt ignores null, so a button without a text label needs no check here.
    SetTxt(button->gameObject()->GetComponentInChildren<eng::Text>(true), str);
}

void SceneUIExtend::SetTextAlignment(eng::Text* text, eng::Text::Alignment alignment) {
    if (text) text->alignment = alignment;
}

std::string SceneUIExtend::getTrimText(eng::Text* text, std::string_view str, float width,
                                       std::string_view suffix) {
    // An empty string must leave here: it would give no character starts, and starts.size() - 1
    // below would wrap around to a huge count.
    if (!text || str.empty()) return std::string(str);
    auto fits = [&](std::string_view s) { return text->Measure(s, 0.f, false).size.x <= width; };
    // The whole text is tried without the suffix first, so a text that fits exactly is never
    // shortened to make room for it.
    if (fits(str)) return std::string(str);
    // Cut only between characters: the byte offset where each one starts.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < str.size();) {
        // For "aéb" in UTF-8 the starts are 0, 1 and 3, since the second character takes two
        // bytes; cutting at 2 would split it.
        starts.push_back(i);
        eng::NextCodePoint(str, i);
    }
    // The width grows with each character kept, so the longest prefix that fits is found by halving.
    std::string candidate;
    auto withSuffix = [&](std::size_t chars) -> const std::string& {
        candidate.assign(str.substr(0, chars < starts.size() ? starts[chars] : str.size()));
        candidate += suffix;
        return candidate;
    };
    // lo and hi count the characters kept before the suffix. lo is the best count known so far and
    // hi the largest still possible.
    std::size_t lo = 0, hi = starts.size() - 1;  // the whole text does not fit
    while (lo < hi) {
        // Rounding up makes the loop end: with lo = 3 and hi = 4 it tries 4, whereas rounding down
        // would try 3 again without progress. Example with 10 characters of which 6 fit: 5 fits, 7
        // does not, 6 fits, and lo = hi = 6.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (fits(withSuffix(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    // The candidate is built again because the last one tried may have been too wide. If not even
    // one character fits, lo stays 0 and the suffix is returned alone, even when it is wider than
    // width.
    return withSuffix(lo);
}

int SceneUIExtend::GetcharacterCountVisible(eng::Text* text) {
    if (!text) return 0;
    // The count depends on the rectangle's current size, so the layout is refreshed first.
    if (eng::RectTransform* r = text->rectTransform()) r->UpdateLayout();
    return text->characterCountVisible();
}

float SceneUIExtend::ForceGetPreferredHeight(eng::Text* text) {
    if (!text) return 0.f;
    if (eng::RectTransform* r = text->rectTransform()) r->UpdateLayout();
    return text->preferredHeight();
}

// --- placement ---

eng::RectTransform* SceneUIExtend::GetRectTrans(eng::GameObject* go) {
    return go ? dynamic_cast<eng::RectTransform*>(go->transform()) : nullptr;
}

void SceneUIExtend::SetAlpha(eng::Graphic* graphic, float a) {
    if (graphic) graphic->color.a = a;
}

// The three setters for single angles read all Euler angles, replace one and write the set back,
// so the other two go in as they were read.
void SceneUIExtend::setLocalRotationX(eng::RectTransform* rect, float x) {
    if (!rect) return;
    glm::vec3 e = rect->localEulerAngles();
    e.x = x;
    rect->SetLocalEulerAngles(e);
}

void SceneUIExtend::setLocalRotationY(eng::RectTransform* rect, float y) {
    if (!rect) return;
    glm::vec3 e = rect->localEulerAngles();
    e.y = y;
    rect->SetLocalEulerAngles(e);
}

void SceneUIExtend::setLocalRotationZ(eng::RectTransform* rect, float z) {
    if (!rect) return;
    glm::vec3 e = rect->localEulerAngles();
    e.z = z;
    rect->SetLocalEulerAngles(e);
}

void SceneUIExtend::SetAnchoredPositionX(eng::RectTransform* rect, float x) {
    if (rect) rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
}

void SceneUIExtend::SetAnchoredPositionY(eng::RectTransform* rect, float y) {
    if (rect) rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
}

void SceneUIExtend::SetAnchoredWidth(eng::RectTransform* rect, float width) {
    if (rect) rect->SetSizeDelta({width, rect->sizeDelta().y});
}

void SceneUIExtend::SetAnchoredHeight(eng::RectTransform* rect, float height) {
    if (rect) rect->SetSizeDelta({rect->sizeDelta().x, height});
}

void SceneUIExtend::SetLayoutElementHeight(eng::GameObject* go, float height) {
    if (!go) return;
    auto* element = go->GetComponent<eng::LayoutElement>();
    // An existing element is reused, so repeated calls do not pile up components.
    if (!element) element = go->AddComponent<eng::LayoutElement>();
    element->preferredHeightValue = height;
}

glm::vec2 SceneUIExtend::GetPreferredSize(eng::RectTransform* rect) {
    if (!rect) return glm::vec2(0.f);
    rect->UpdateLayout();
    return {eng::LayoutUtility::GetPreferredSize(rect, Axis::Horizontal),
            eng::LayoutUtility::GetPreferredSize(rect, Axis::Vertical)};
}

void SceneUIExtend::HandleSelfFittingAlongAxis(eng::RectTransform* rect, Axis axis, FitMode fit) {
    if (!rect || fit == FitMode::Unconstrained) return;
    // The layout is refreshed before the size is asked for, so the answer reflects the present
    // content. Unconstrained has already returned and does not even cause this refresh.
    rect->UpdateLayout();
    const float size = fit == FitMode::MinSize ? eng::LayoutUtility::GetMinSize(rect, axis)
                                               : eng::LayoutUtility::GetPreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors(axis, size);
}

void SceneUIExtend::QucikReEnable(eng::GameObject* go) {
    // An object that is switched off itself must stay off; without this check the second call
    // would turn it on.
    if (!go || !go->activeSelf()) return;
    go->SetActive(false);
    go->SetActive(true);
}

void SceneUIExtend::FollowInputPosition(eng::RectTransform* rect) {
    if (!rect) return;
    const glm::vec2 screen = eng::Input::mousePosition();
    if (auto* parent = dynamic_cast<eng::RectTransform*>(rect->parent())) {
        glm::vec2 local;
        // When the pointer cannot be mapped into the parent's space, the rectangle stays where it
        // was.
        if (!parent->ScreenPointToLocalPoint(screen, local)) return;
        rect->localPosition.x = local.x;
        rect->localPosition.y = local.y;
    } else {
        // Without a parent rectangle the screen coordinates serve directly as world coordinates.
        // Depth is kept here as in the other branch.
        rect->SetPosition(glm::vec3(screen, rect->position().z));
    }
}

glm::vec3 SceneUIExtend::TransformToCanvasLocalPosition(eng::Transform* current, eng::Canvas* canvas) {
    if (!current || !canvas) return glm::vec3(0.f);
    return canvas->transform()->InverseTransformPoint(current->position());
}

glm::vec3 SceneUIExtend::TransformLocalPositionToTargetLocalPosition(eng::Transform* current,
                                                                     eng::Transform* target) {
    if (!current || !target) return glm::vec3(0.f);
    return target->InverseTransformPoint(current->position());
}

glm::vec3 SceneUIExtend::TransformPositionToSelfLocalposition(eng::Transform* self,
                                                              const glm::vec3& worldPosition) {
    if (!self) return worldPosition;
    eng::Transform* parent = self->parent();
    // A local position is expressed in the parent's space, not in self's own, so the parent does
    // the conversion. For a transform without a parent, local and world position are the same.
    return parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
}

glm::vec2 SceneUIExtend::getAnchoredPositionByCustomPivot(eng::RectTransform* rect, glm::vec2 pivot) {
    if (!rect) return glm::vec2(0.f);
    // The offset between the two pivots is a fraction of the size. With size 200 x 100, own pivot
    // (0.5, 0.5) and asked pivot (0, 1) it is (-100, 50), so an anchored position of (10, 20)
    // gives (-90, 70). Scale and rotation do not enter.
    return rect->anchoredPosition() + (pivot - rect->pivot()) * rect->rect().size();
}

void SceneUIExtend::setAnchoredPositionByCustomPivot(eng::RectTransform* rect, glm::vec2 pivot,
                                                     glm::vec2 anchoredPosition) {
    if (!rect) return;
    // Exact inverse of the getter: with the same rectangle, (-90, 70) for pivot (0, 1) sets the
    // anchored position back to (10, 20).
    rect->SetAnchoredPosition(anchoredPosition - (pivot - rect->pivot()) * rect->rect().size());
}

glm::vec3 SceneUIExtend::getCustomPivotLocalPosition(eng::RectTransform* rect, glm::vec2 pivot) {
    if (!rect) return glm::vec3(0.f);
    const glm::vec2 offset = (pivot - rect->pivot()) * rect->rect().size();
    // The offset is scaled first and rotated second, which brings it into the parent's space. With
    // scale 2 and a quarter turn about z, (-100, 50) becomes (-200, 100) and then (-100, -200).
    return rect->localPosition + rect->localRotation * (rect->localScale * glm::vec3(offset, 0.f));
}

eng::Tween SceneUIExtend::DOVerticalNormalizedPosition(eng::ScrollListAdapter* list, float from, float to,
                                                       float duration) {
    if (!list) return {};
    // The start value is applied at once, so the list does not show its old position until the
    // tween's first update.
    list->SetVerticalNormalizedPosition(from);
    eng::Handle<eng::ScrollListAdapter> h(list);
    return eng::tween::Value(from, to, duration,
                             [h](float v) {
                                 if (eng::ScrollListAdapter* l = h.Get()) l->SetVerticalNormalizedPosition(v);
                             })
        .SetLink(list);
}

namespace {
// Shared body of the two scroll rectangle tweens; the member pointer selects the axis. The start
// value is applied immediately, and each update goes through a handle, so it does nothing once the
// rectangle is gone.
eng::Tween ScrollTween(eng::ScrollRect* scroll, float from, float to, float duration,
                       void (eng::ScrollRect::*set)(float)) {
    if (!scroll) return {};
    (scroll->*set)(from);
    eng::Handle<eng::ScrollRect> h(scroll);
    return eng::tween::Value(from, to, duration,
                             [h, set](float v) {
                                 if (eng::ScrollRect* s = h.Get()) (s->*set)(v);
                             })
        .SetLink(scroll);
}
}  // namespace

eng::Tween SceneUIExtend::DOHorizontalNormalizedPosition(eng::ScrollRect* scroll, float from, float to,
                                                         float duration) {
    return ScrollTween(scroll, from, to, duration, &eng::ScrollRect::SetHorizontalNormalizedPosition);
}

eng::Tween SceneUIExtend::DOVerticalNormalizedPosition(eng::ScrollRect* scroll, float from, float to,
                                                       float duration) {
    return ScrollTween(scroll, from, to, duration, &eng::ScrollRect::SetVerticalNormalizedPosition);
}

// --- content bounds and fitting ---

eng::Bounds SceneUIExtend::CalculateRelativeRectTransformBounds(eng::RectTransform* rect, bool considerSelf,
                                                                bool considerInactive,
                                                                bool considerChildren) {
    eng::Bounds out;
    if (!rect) return out;
    rect->UpdateLayout();
    rect->UpdateLayoutRecursive();
    // The matrix is taken after the layout refresh, because the layout can change the rectangle it
    // describes. Working in the rectangle's own space keeps the box aligned with it even when it
    // is rotated or scaled in the world.
    const glm::mat4 worldToLocal = rect->worldToLocalMatrix();
    bool any = false;
    glm::vec3 lo(0.f), hi(0.f);
    if (considerSelf && (considerInactive || rect->gameObject()->activeInHierarchy()))
        Corners(rect, worldToLocal, any, lo, hi);
    if (considerChildren) Descendants(rect->gameObject(), considerInactive, worldToLocal, any, lo, hi);
    // Without a single corner, out keeps its default value; lo and hi are then only seeds.
    if (any) out.SetMinMax(lo, hi);
    return out;
}

void SceneUIExtend::FitBounds(eng::RectTransform* rect, bool considerInactive, glm::vec2 margin) {
    // Each margin component counts on both sides: content 100 wide with margin.x = 10 gives a
    // width of 120.
    FitToContent(rect, considerInactive, margin.x, margin.x, margin.y, margin.y);
}

void SceneUIExtend::FitBounds(eng::RectTransform* rect, bool considerInactive, float left, float right,
                              float up, float down) {
    FitToContent(rect, considerInactive, left, right, up, down);
}

eng::Task<void> SceneUIExtend::FitBounds(eng::Handle<eng::RectTransform> rect, bool considerInactive,
                                         glm::vec2 margin, float delay) {
    if (delay > 0.f) co_await eng::Seconds(delay);
    // The rectangle may be destroyed during the wait. It is looked up only now, and a null result
    // makes the fit do nothing.
    FitBounds(rect.Get(), considerInactive, margin);
}

eng::Task<void> SceneUIExtend::FitBoundsCor(eng::Handle<eng::RectTransform> rect, bool considerInactive,
                                            float left, float right, float up, float down, int frames) {
    co_await WaitFrameEnds(frames);
    FitBounds(rect.Get(), considerInactive, left, right, up, down);
}

void SceneUIExtend::FitHeight(eng::RectTransform* rect, bool considerInactive, float margin) {
    if (!rect) return;
    const eng::Bounds b = CalculateRelativeRectTransformBounds(rect, false, considerInactive, true);
    // The margin is added once in total, unlike in FitBounds: content 100 high with margin 10
    // gives 110. The rectangle is not recentred on its content, and the children's positions are
    // not restored.
    rect->SetSizeWithCurrentAnchors(Axis::Vertical, b.size().y + margin);
}

eng::Task<void> SceneUIExtend::FitHeightCor(eng::Handle<eng::RectTransform> rect, bool considerInactive,
                                            float margin, int frames) {
    co_await WaitFrameEnds(frames);
    FitHeight(rect.Get(), considerInactive, margin);
}

// --- image effects ---

eng::Tween SceneUIExtend::NoiseEffect(eng::Image* image, float dur, float _ScanLinePercent,
                                      float _ScanLineJitter, float _VerticalJump, float _VerticalJumpSpeed,
                                      float _HorizontalShake, float _ColorDriftX, float _ColorDriftY) {
    if (!image) return {};
    // The ids are looked up once, on the first call. Their order must match that of values below,
    // because the two arrays are walked with one index.
    static const std::array<int, 7> ids = {
        eng::Shader::PropertyToID("_ScanLinePercent"), eng::Shader::PropertyToID("_ScanLineJitter"),
        eng::Shader::PropertyToID("_VerticalJump"),    eng::Shader::PropertyToID("_VerticalJumpSpeed"),
        eng::Shader::PropertyToID("_HorizontalShake"), eng::Shader::PropertyToID("_ColorDriftX"),
        eng::Shader::PropertyToID("_ColorDriftY"),
    };
    const std::array<float, 7> values = {_ScanLinePercent, _ScanLineJitter, _VerticalJump, _VerticalJumpSpeed,
                                         _HorizontalShake, _ColorDriftX,    _ColorDriftY};
    PooledMaterial slot = TakeEffectMaterial(*image);
    // The update callback holds its own reference to the material, so it does not depend on the
    // record still being in the slot.
    std::shared_ptr<eng::Material> mat = (*slot)->Material;
    // Full strength is written before the tween starts, so the material does not show settings
    // left from an earlier use.
    for (std::size_t i = 0; i < ids.size(); ++i) mat->SetFloat(ids[i], values[i]);
    const eng::Handle<eng::Image> img(image);
    return eng::tween::Value(0.f, 1.f, dur,
                             [mat, values](float p) {
                                 // Every value fades by the same factor: one that starts at 0.8
                                 // stands at 0.6 when p is 0.25 and reaches 0 at p = 1.
                                 for (std::size_t i = 0; i < ids.size(); ++i)
                                     mat->SetFloat(ids[i], values[i] * (1.f - p));
                             })
        .SetEase(eng::Ease::Linear)
        .SetLink(image)
        .OnComplete([img, slot] { ReturnEffect(img, slot); });
}

eng::Tween SceneUIExtend::MosaicEffect(eng::Image* image, float dur, float from, float to) {
    if (!image) return {};
    static const int id = eng::Shader::PropertyToID("_MosaicSize");
    PooledMaterial slot = TakeEffectMaterial(*image);
    std::shared_ptr<eng::Material> mat = (*slot)->Material;
    // The start value has to be in place before the first tween update, as the material may come
    // from an earlier effect.
    mat->SetFloat(id, from);
    const eng::Handle<eng::Image> img(image);
    return eng::tween::Value(from, to, dur, [mat](float v) { mat->SetFloat(id, v); })
        .SetEase(eng::Ease::Linear)
        .SetLink(image)
        .OnComplete([img, slot, to] {
            // The test is on the requested end value, not the animated one, so comparing with
            // exactly 0 is reliable. For any other end the image keeps its reference to the
            // material and goes on showing the mosaic.
            if (to == 0.f) ReturnEffect(img, slot);
        });
}

// Works on an image whose MosaicEffect ended at a size other than 0, because that image still has
// the effect's material.
void SceneUIExtend::SetMosaic(eng::Image* image, float size) {
    if (!image) return;
    if (!image->material) {
        // The default material is shared by every image: changing it would pixelate them all.
        eng::Log::Warning("[SceneUIExtend] SetMosaic: " + image->gameObject()->name() +
                          " draws with the shared default material; give it its own first");
        return;
    }
    image->material->SetFloat("_MosaicSize", size);
}

}  // namespace game
