#include "console/TextScreen.h"
