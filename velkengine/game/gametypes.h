// The gameplay component types the render passes test for by presence: the
// player and enemy units (death and "once" strips end differently for units)
// and the damaging and rough environment pieces (drawn by the environment
// pass). Each is defined by its own module; this header gathers them.
#pragma once

#include "game/units/enemy.h"
#include "game/environment/environmentground.h"
#include "game/units/player.h"
