#pragma once
// Enemy type IDs are 0..kEnemyTypeCount-1: they index the kill and damage arrays of a run, the
// save record's per-type statistics and the per-type pictures of the results tables.
constexpr int kEnemyTypeCount = 11;
