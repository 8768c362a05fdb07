#include "console/FieldInput.h"
