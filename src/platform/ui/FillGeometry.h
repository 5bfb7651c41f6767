#pragma once
// The triangles of a partly filled picture: a bar that grows from one side, or a clock hand
// sweep around the centre. Positions are in the rectangle's units; texture coordinates follow
// the position across the rectangle, so the visible part of the picture stays where it was.
#include <array>
#include <utility>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/ui/NamedEnum.h"
#include "platform/ui/UiRect.h"

namespace eng {

enum class FillMethod : std::uint8_t { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };
inline constexpr std::array<std::pair<FillMethod, const char*>, 4> kFillMethodNames{
    {{FillMethod::None, "None"},
     {FillMethod::Horizontal, "Horizontal"},
     {FillMethod::Vertical, "Vertical"},
     {FillMethod::Radial360, "Radial360"}}};
template <>
struct SettingTraits<FillMethod> : NamedEnumTraits<FillMethod, kFillMethodNames> {};

/// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
/// Radial360: the hand starts pointing at 0 bottom, 1 right, 2 top, 3 left.
struct FillShape {
    FillMethod method = FillMethod::None;
    int origin = 0;
    bool clockwise = true;
    float amount = 1;  // 0..1 (clamped)
};

/// Appends the triangles (white, counter-clockwise) that show `fill` of `rect`; `uvBottomLeft`
/// and `uvTopRight` are the picture's texture coordinates (v up) at the rectangle's corners. Nothing
/// for an amount of 0; the whole rectangle (two triangles) for 1 or no fill.
void BuildFill(const UiRect& rect, Vec2 uvBottomLeft, Vec2 uvTopRight, const FillShape& fill,
               std::vector<DrawVertex>& out);

}  // namespace eng
