// The gameplay component types the shots test for by presence: the player
// and enemy units they damage and the damaging and rough ground pieces they
// pass through. Each is defined by its own module; this header gathers them.
// (The render passes learn which objects are units and ground pieces through
// the sprite-kind hooks the game hands the engine at start.)
#pragma once

#include "game/units/enemy.h"
#include "game/environment/environmentground.h"
#include "game/units/player.h"
