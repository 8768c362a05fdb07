#include "console/LineEditor.h"
