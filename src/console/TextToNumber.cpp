#include "console/TextToNumber.h"
