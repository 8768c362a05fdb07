#include "console/ConsoleOutput.h"
