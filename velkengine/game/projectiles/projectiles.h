// The seven projectile kinds of the units' weapons, for the code that fires
// them (a weapon's kind is the projectile component its object carries).
#pragma once

#include "game/projectiles/projectilebounce.h"
#include "game/projectiles/projectiledefault.h"
#include "game/projectiles/projectileexplosion.h"
#include "game/projectiles/projectilepierce.h"
#include "game/projectiles/projectilepush.h"
#include "game/projectiles/projectileswap.h"
#include "game/projectiles/projectilevacuum.h"
