#pragma once
// The physics layers the game code switches objects to. Which of them collide is scene data
// (the arena's layer list); these names only say what each layer is for.
namespace layer {

/// A boomerang in flight: the default layer, so it hits everything on its way.
constexpr int kFlyingBoomerang = 0;
/// The game's own layers; at scene load every pair of them the scene does not list stops colliding.
constexpr int kFirstGame = 8;
constexpr int kLastGame = 19;
/// The player's fan of enemy-killing arrows.
constexpr int kFanArrow = 8;
constexpr int kCaughtBoomerang = 9;
/// An enemy after climbing or escaping, and a dying enemy's parts at first.
constexpr int kEscaped = 10;
/// A knight's dash, and a dying enemy's parts once they have fallen apart.
constexpr int kDash = 13;
/// Climbing, and a leap that does not pass the player.
constexpr int kClimbing = 14;
/// Dropped and thrown items.
constexpr int kItems = 15;
/// A leap that passes through the player.
constexpr int kLeapThrough = 18;

static_assert(kFanArrow >= kFirstGame && kLeapThrough <= kLastGame, "the game's layers are 8 to 19");

}  // namespace layer
