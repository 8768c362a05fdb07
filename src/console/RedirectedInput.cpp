#include "console/RedirectedInput.h"
