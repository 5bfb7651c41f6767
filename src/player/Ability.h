#pragma once
// The ability indices of the save record and the shop: what each equipped ability is.
namespace ability {

enum Index : int {
    None = 0,
    /// A smashed jester freezes every enemy instead of turning the picture.
    FreezeJester = 1,
    /// Life is refilled at every 150th kill of a run.
    Health = 2,
    /// Bombers touched by the player drop and explode harmlessly.
    SafeBombers = 3,
    /// Archers' arrows turn into the player's fan of arrows.
    RicochetArrows = 4,
    /// An area blast around the body from the 4th kill of a combo.
    ComboBlast = 5,
    /// A dying noble gives reward stars.
    NobleStars = 6,
    /// A boomerang whose thrower dies hunts enemies.
    HuntingBoomerang = 7,
    /// New enemies may be fire-marked and burst into burning fragments.
    Fire = 8,
    /// A smashed knight leaves a diving shadow.
    Shadow = 9,
    /// Smashed enemies are electrocuted, and so is every enemy near them.
    Electric = 10,
    /// How many there are: the record's arrays of abilities have this many entries.
    Count = 11,
};

}  // namespace ability
