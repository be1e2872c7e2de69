// The seven projectile kinds of the units' weapons, for the code that fires
// them (a weapon's kind is the projectile component its object carries).
#pragma once

#include "game/projectilebounce.h"
#include "game/projectiledefault.h"
#include "game/projectileexplosion.h"
#include "game/projectilepierce.h"
#include "game/projectilepush.h"
#include "game/projectileswap.h"
#include "game/projectilevacuum.h"
