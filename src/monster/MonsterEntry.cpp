#include "monster/MonsterEntry.h"
