#pragma once
// Plain 2D geometry behind the collision shapes: convex hulls, convexity and splitting a
// polygon into pieces Box2D accepts (convex, at most b2_maxPolygonVertices corners).
#include <vector>

#include "platform/Math.h"

namespace eng::geometry {

/// Counter-clockwise convex hull without collinear or near-duplicate points (closer than
/// `weld`). Fewer than 3 points back means the input has no area.
std::vector<Vec2> ConvexHull(std::vector<Vec2> points, float weld);

/// Twice the signed area (positive when counter-clockwise).
float SignedArea2(const std::vector<Vec2>& polygon);

/// True for a simple convex polygon in either winding (collinear corners allowed).
bool IsConvex(const std::vector<Vec2>& polygon);

/// Splits a simple polygon (either winding) into convex pieces of at most `maxCorners` corners:
/// convex polygons are fanned, concave ones ear-clipped and the triangles merged back while they
/// stay convex. Returns false, with `out` empty, for a polygon that is not simple enough to clip.
bool Decompose(const std::vector<Vec2>& polygon, int maxCorners, std::vector<std::vector<Vec2>>& out);

}  // namespace eng::geometry
