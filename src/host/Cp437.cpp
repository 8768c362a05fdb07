#include "host/Cp437.h"
