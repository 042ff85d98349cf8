/*
 * Plays a burst of currency icons. CollectFX settles the template, the start point and the number
 * of copies, then BoombToCollectCurrency builds the copies under a fresh group and animates them.
 * They scatter around the start point first; a timer on the group then sends them to the target,
 * and a second timer destroys the group with what is left in it. A caller that goes straight to
 * BoombToCollectCurrency has to set the start point and the template beforehand.
 */
#include "game/ui/UICurrencyCollect.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

void CopyGraphic(const eng::Graphic& from, eng::Graphic& to) {
    to.color = from.color;
    to.materialName = from.materialName;
    to.material = from.material;
    // Flying coins are decoration: they must not catch the clicks meant for what lies beneath.
    to.raycastTarget = false;
}

// A copy of a UI object as it looks: its rectangle, image and text, and those of its children.
// `root` copies keep the template's drawn size wherever they are put.
eng::GameObject* CopyUiObject(const eng::GameObject& from, eng::Transform* parent, bool root) {
    // Built from an empty object, so the template's scripts, buttons and other components do not
    // come along.
    eng::GameObject* go = eng::GameObject::Create(from.name(), parent);
    go->layer = from.layer;
    eng::RectTransform* dst = eng::RectTransform::Ensure(*go);
    if (auto* src = dynamic_cast<eng::RectTransform*>(from.transform())) {
        if (root) {
            // A stretched template's sizeDelta depends on its parent, and the burst group has zero
            // size. Centre anchors with the drawn size avoid that: an icon drawn at 64 by 64 stays
            // 64 by 64.
            const eng::Rect r = src->rect();
            dst->SetPlacement({0.5f, 0.5f}, {0.5f, 0.5f}, src->pivot(), {0.f, 0.f}, r.size());
        } else {
            dst->SetPlacement(src->anchorMin(), src->anchorMax(), src->pivot(), src->anchoredPosition(),
                              src->sizeDelta());
        }
    }
    dst->localRotation = from.transform()->localRotation;
    dst->localScale = from.transform()->localScale;
    if (const auto* img = from.GetComponent<eng::Image>()) {
        auto* c = go->AddComponent<eng::Image>();
        CopyGraphic(*img, *c);
        c->sprite = img->sprite;
        c->type = img->type;
        c->fillMethod = img->fillMethod;
        c->preserveAspect = img->preserveAspect;
        c->SetFillAmount(img->fillAmount());
    }
    if (const auto* txt = from.GetComponent<eng::Text>()) {
        auto* c = go->AddComponent<eng::Text>();
        CopyGraphic(*txt, *c);
        c->fontSize = txt->fontSize;
        c->font = txt->font;
        c->alignment = txt->alignment;
        c->richText = txt->richText;
        c->lineSpacing = txt->lineSpacing;
        c->SetText(txt->text());
    }
    // Children keep their own anchors and offsets, which still fit because the copied root has the
    // template's drawn size. Hidden ones are not part of the look.
    for (const auto& child : from.children())
        if (child->activeSelf()) CopyUiObject(*child, dst, false);
    return go;
}

// A point inside the unit circle, uniformly.
glm::vec2 InsideUnitCircle() {
    // The area within a radius grows with its square, so the root evens out the density: a value
    // of 0.25 gives radius 0.5, and a quarter of the points fall inside that half radius.
    const float r = std::sqrt(eng::Random::value());
    const float a = eng::Random::value() * 6.2831853f;
    return {r * std::cos(a), r * std::sin(a)};
}

}  // namespace

// Lists the tunable settings and the template; run-time state such as the start point and the
// newest group stays out.
void UICurrencyCollect::Reflect(eng::Fields<UICurrencyCollect>& f) {
    f.Add("maxIcon", &UICurrencyCollect::maxIcon)
        .Add("minIcon", &UICurrencyCollect::minIcon)
        .Add("range", &UICurrencyCollect::range)
        .Add("timeToBoom", &UICurrencyCollect::timeToBoom)
        .Add("timeToStop", &UICurrencyCollect::timeToStop)
        .Add("timeToCollect", &UICurrencyCollect::timeToCollect)
        .Add("iconTemplate", &UICurrencyCollect::iconTemplate);
}

void UICurrencyCollect::CollectFX(const glm::vec3& /*worldPos*/, eng::Image* image) {
    // A given image stays the template, so a later call without one uses it again.
    if (image) iconTemplate = image;
    // This replaces a start point set earlier through setStartPos, even when the call then fails
    // for want of an icon.
    _startPos = transform()->position();
    eng::Image* icon = iconTemplate.Get();
    if (!icon) {
        eng::Log::Error("[UICurrencyCollect] " + gameObject()->name() + " has no icon to collect into");
        return;
    }
    // With the defaults 5 and 10 this draws 5 to 9 copies.
    const int count = eng::Random::Range(minIcon, maxIcon);
    BoombToCollectCurrency(count, icon->transform()->position());
}

void UICurrencyCollect::BoombToCollectCurrency(int count, const glm::vec3& to) {
    if (isPlaying()) return;
    eng::Image* icon = iconTemplate.Get();
    if (!icon) {
        eng::Log::Error("[UICurrencyCollect] " + gameObject()->name() + " has no icon to copy");
        return;
    }
    // std::clamp needs ordered bounds, so they are put right first. A negative minIcon counts as
    // 0; with minIcon 5 and maxIcon 3 both bounds become 5, and whatever count was asked for turns
    // into 5.
    int lo = std::max(minIcon, 0);
    int hi = maxIcon;
    if (hi < lo) {
        eng::Log::Warning("[UICurrencyCollect] " + gameObject()->name() + ": maxIcon " +
                          std::to_string(maxIcon) + " is below minIcon " + std::to_string(minIcon) +
                          "; bursting minIcon copies");
        hi = lo;
    }
    count = std::clamp(count, lo, hi);

    eng::GameObject* group = eng::GameObject::Create("parentOfCurrency", transform());
    eng::RectTransform* groupRect = eng::RectTransform::Ensure(*group);
    groupRect->SetPlacement({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    // The world position comes after the placement, whose zero offset would otherwise put the
    // group back at its parent's centre.
    groupRect->SetPosition(_startPos);
    groupRect->localScale = glm::vec3(1.f);
    parentOfCurrency = groupRect;
    // The callbacks below hold this handle and not parentOfCurrency, which the next burst points
    // at its own group.
    const eng::Handle<eng::GameObject> ownGroup(group);
    // An empty burst starts no timers, so nothing later would remove its group.
    if (count == 0) {
        eng::Destroy(group);
        return;
    }

    // Handles rather than pointers, because the flight starts after this function has returned and
    // a copy may be gone by then.
    std::vector<eng::Handle<eng::Transform>> copies;
    copies.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        eng::GameObject* copy = CopyUiObject(*icon->gameObject(), groupRect, true);
        copy->SetActive(true);
        // CopyUiObject carried over the template's own scale, for instance one caught in
        // mid-animation; the copies start from 1 instead.
        copy->transform()->localScale = glm::vec3(1.f);
        copy->transform()->SetPosition(groupRect->position());
        copies.emplace_back(copy->transform());
    }

    for (int i = 0; i < count; ++i) {
        eng::Transform* t = copies[static_cast<std::size_t>(i)].Get();
        const glm::vec2 off = InsideUnitCircle() * range;
        const glm::vec3 scatter = t->position() + glm::vec3(off.x, off.y, 0.f);
        eng::Tween move = eng::tween::Move(t, scatter, timeToBoom).SetEase(eng::Ease::OutCirc);
        // Only the last copy waits. With the defaults the others scatter from 0 to 0.5 s and the
        // last from 0.3 to 0.8 s, which is also when the group's timer below ends.
        if (i == count - 1) move.SetDelay(timeToStop);
    }

    // The phases are timed on the group rather than on its last copy, so that a copy taken away
    // early cannot leave the others hanging; the timing is the last copy's.
    const float collect = timeToCollect;
    // This runs after the function has returned, so it captures by value and leaves the component
    // out; changing timeToCollect in mid-burst does not affect a burst already under way.
    const auto fly = [copies, to, collect, ownGroup] {
        if (!ownGroup) return;
        for (const auto& h : copies)
            if (eng::Transform* t = h.Get()) eng::tween::Move(t, to, collect).SetEase(eng::Ease::OutCirc);
        // The value itself is unused; the tween serves as a clock as long as the flight. With the
        // defaults the group goes 0.8 + 0.6 = 1.4 s after the start.
        eng::tween::Value(0.f, 1.f, collect, {}).SetLink(ownGroup.Get()).OnComplete([ownGroup] {
            // Only this burst's own copies go; a newer burst keeps flying.
            if (eng::GameObject* g = ownGroup.Get()) eng::Destroy(g);
        });
    };
    eng::tween::Value(0.f, 1.f, timeToBoom, {})
        .SetEase(eng::Ease::OutCirc)
        .SetDelay(timeToStop)
        .SetLink(group)
        .OnComplete(fly);

    ani = 0;
}

ENG_REGISTER_COMPONENT(UICurrencyCollect);

}  // namespace game
